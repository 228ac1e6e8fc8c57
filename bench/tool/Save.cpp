#include "Save.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "Audio/AudioFile.hpp"
#include "Audio/Segmentation.hpp"

namespace tavren::bench {
namespace {
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// A fresh directory under the system's temporary directory, removed with everything in it on every way out:
/// the copy a run makes there is as large as the file it measures.
class TemporaryDirectory {
public:
    TemporaryDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavren-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary directory");
        path_ = pattern;
    }
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    ~TemporaryDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::string quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

/// Flushes the file at `path` to disk, as a recording that has long been on disk is.
void flushToDisk(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) throw std::runtime_error("cannot flush " + path);
}

struct SaveTimes {
    double total = 0;
    /// Until the first report: the backup is made and flushed.
    double backup = 0;
    /// Until the last report: every sample has been handed to the file (its flush to disk follows).
    double samplesWritten = 0;
};

SaveTimes timedSave(const std::string& path, const audio::AudioFile& loaded, const audio::Segments& segments) {
    const auto start = std::chrono::steady_clock::now();
    SaveTimes times{0, -1, 0};
    (void)audio::saveAudioFile(path, loaded.waveFileOf(), segments, [&](float fraction) {
        if (times.backup < 0) times.backup = secondsSince(start);
        if (fraction >= 1.0F) times.samplesWritten = secondsSince(start);
    });
    times.total = secondsSince(start);
    return times;
}
}  // namespace

int runSave(const std::string& file) {
    namespace fs = std::filesystem;
    const TemporaryDirectory temporary;
    const fs::path& dir = temporary.path();
    const std::string path = (dir / "bench.wav").string();
    fs::copy_file(file, path);

    const audio::AudioFile loaded = audio::readAudioFile(path, [](float) {});
    // The default settings: -60 dB, 50 ms.
    const audio::Segments segments = audio::segmentWaveFile(loaded.waveFileOf(), -60.0F, 50, [](float) {});

    // The same bytes through cp, in the same run, as the yardstick.
    auto start = std::chrono::steady_clock::now();
    const std::string command = "cp " + quoted(file) + " " + quoted((dir / "cp.wav").string());
    if (std::system(command.c_str()) != 0) throw std::runtime_error("cp failed");
    const double cpSeconds = secondsSince(start);
    // cp leaves its copy in the page cache; a save must flush both the backup and the new file to
    // disk, so the copy flushed too is the fairer yardstick.
    start = std::chrono::steady_clock::now();
    const std::string flushed = (dir / "cp-sync.wav").string();
    const std::string syncCommand = "cp " + quoted(file) + " " + quoted(flushed) + " && sync " + quoted(flushed);
    if (std::system(syncCommand.c_str()) != 0) throw std::runtime_error("cp failed");
    const double cpSyncSeconds = secondsSince(start);

    // No yardstick copy waits to be written to the disk while the save is timed, and the save starts as it does for a
    // user: over a file that has long been on disk.
    fs::remove(dir / "cp.wav");
    fs::remove(flushed);
    flushToDisk(path);
    const SaveTimes save = timedSave(path, loaded, segments);
    // The same save over a copy still in the page cache, as this tool measured it before: the backup is copied from
    // unflushed pages and the file written over them.
    fs::remove(path);
    fs::copy_file(file, path);
    const SaveTimes unflushed = timedSave(path, loaded, segments);

    std::cout << "save_s " << save.total << '\n'
              << "cp_s " << cpSeconds << '\n'
              << "save_over_cp " << save.total / cpSeconds << '\n'
              << "cp_sync_s " << cpSyncSeconds << '\n'
              << "save_over_cp_sync " << save.total / cpSyncSeconds << '\n'
              << "save_backup_s " << save.backup << '\n'
              << "save_samples_written_s " << save.samplesWritten << '\n'
              << "save_unflushed_s " << unflushed.total << '\n'
              << "save_unflushed_over_cp_sync " << unflushed.total / cpSyncSeconds << '\n'
              << "segments " << audio::segmentCountOf(segments) << '\n';
    return 0;
}
}  // namespace tavren::bench
