#include "Save.hpp"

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

    // The first report comes when the backup is made and the write starts; the last when every
    // sample has been handed to the file (its flush to disk follows).
    start = std::chrono::steady_clock::now();
    double backupSeconds = -1;
    double samplesSeconds = 0;
    (void)audio::saveAudioFile(path, loaded.waveFileOf(), segments, [&](float fraction) {
        if (backupSeconds < 0) backupSeconds = secondsSince(start);
        if (fraction >= 1.0F) samplesSeconds = secondsSince(start);
    });
    const double saveSeconds = secondsSince(start);

    std::cout << "save_s " << saveSeconds << '\n'
              << "cp_s " << cpSeconds << '\n'
              << "save_over_cp " << saveSeconds / cpSeconds << '\n'
              << "cp_sync_s " << cpSyncSeconds << '\n'
              << "save_over_cp_sync " << saveSeconds / cpSyncSeconds << '\n'
              << "save_backup_s " << backupSeconds << '\n'
              << "save_samples_written_s " << samplesSeconds << '\n'
              << "segments " << audio::segmentCountOf(segments) << '\n';
    return 0;
}
}  // namespace tavren::bench
