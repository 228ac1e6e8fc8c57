#include "Control/AudioLoading.hpp"

#include <chrono>
#include <iostream>
#include <vector>

#include "File/File.hpp"

namespace tavren::control {

RunningSaves::Guard::Guard(RunningSaves& registry, std::string key) : registry_(registry), key_(std::move(key)) {}

RunningSaves::Guard::~Guard() {
    {
        const std::lock_guard lock(registry_.mutex_);
        if (--registry_.running_[key_].count == 0) registry_.running_.erase(key_);
    }
    registry_.changed_.notify_all();
}

RunningSaves::Guard RunningSaves::beginSave(const std::string& path) {
    std::string key = fileKeyOf(path);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !running_.contains(key); });
    Running& running = running_[key];
    ++running.count;
    running.path = path;
    return Guard(*this, std::move(key));
}

void RunningSaves::waitForSavesOf(const std::string& path, const ProgressReporter& onWait) {
    const std::string key = fileKeyOf(path);
    std::unique_lock lock(mutex_);
    while (running_.contains(key)) {
        lock.unlock();
        onWait(0.0F);
        lock.lock();
        changed_.wait_for(lock, std::chrono::milliseconds(50), [&] { return !running_.contains(key); });
    }
}

void RunningSaves::waitForAll(std::chrono::steady_clock::duration patience,
                              const std::function<void(const std::string& path)>& onLongWait) {
    std::unique_lock lock(mutex_);
    if (changed_.wait_for(lock, patience, [&] { return running_.empty(); })) return;
    std::vector<std::string> paths;
    for (const auto& [key, running] : running_) paths.push_back(running.path);
    lock.unlock();
    for (const std::string& path : paths) onLongWait(path);
    lock.lock();
    changed_.wait(lock, [&] { return running_.empty(); });
}

int RunningSaves::runningCount() {
    const std::lock_guard lock(mutex_);
    int count = 0;
    for (const auto& [key, running] : running_) count += running.count;
    return count;
}

RunningSaves& runningSaves() {
    // Never destroyed: a save thread may still leave it while the process's statics are torn down.
    static auto* const registry = new RunningSaves();
    return *registry;
}

void waitForRunningSaves() {
    runningSaves().waitForAll(std::chrono::seconds(2), [](const std::string& path) {
        std::cerr << "tavren: waiting for the save of " << path << " to finish" << std::endl;
    });
}

std::string fileKeyOf(const std::string& path) { return file::canonicalFormOf(path); }

audio::AudioFile IOAudioLoader::readAudio(const std::string& path, const ProgressReporter& progress) const {
    // A save of this file that still runs would leave it half-written under the reader.
    runningSaves().waitForSavesOf(path, progress);
    return audio::readAudioFile(path, progress);
}

audio::Segments IOAudioLoader::saveAudio(const audio::AudioFile& audioFile, const audio::Segments& segments,
                                         const ProgressReporter& progress) const {
    const auto running = runningSaves().beginSave(audioFile.pathOf());
    return audio::saveAudioFile(audioFile.pathOf(), audioFile.waveFileOf(), segments, progress);
}

}  // namespace tavren::control
