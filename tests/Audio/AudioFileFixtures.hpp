#pragma once
// Real files in a fresh temporary directory, and child processes for faults that need their own
// limits or an unprivileged user.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace tavren::testing {

/// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavren-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        // Permissions a test took away must not keep its files.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            ::chmod(it->path().c_str(), 0700);
        }
        ::chmod(path_.c_str(), 0700);
        std::filesystem::remove_all(path_, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write fixture " + path);
}

/// The file's bytes, or nothing when it cannot be read.
inline std::optional<std::vector<std::uint8_t>> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in) return std::nullopt;
    return bytes;
}

inline bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

inline void putLE(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

/// A canonical mono PCM WAVE file: 44-byte header and the samples, `bytesPerSample` each
/// (1 = unsigned 8-bit, 2 = 16-bit, nothing else), little-endian.
inline std::vector<std::uint8_t> pcmWave(std::uint32_t rate, int bytesPerSample, const std::vector<std::int32_t>& samples,
                                         std::uint16_t channels = 1) {
    const std::uint32_t dataSize = static_cast<std::uint32_t>(samples.size()) * static_cast<std::uint32_t>(bytesPerSample);
    std::vector<std::uint8_t> out;
    for (char c : std::string("RIFF")) out.push_back(static_cast<std::uint8_t>(c));
    putLE(out, 36 + dataSize + (dataSize % 2), 4);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<std::uint8_t>(c));
    putLE(out, 16, 4);
    putLE(out, 1, 2);
    putLE(out, channels, 2);
    putLE(out, rate, 4);
    putLE(out, static_cast<std::uint64_t>(rate) * bytesPerSample * channels, 4);
    putLE(out, static_cast<std::uint64_t>(bytesPerSample) * channels, 2);
    putLE(out, 8 * static_cast<std::uint64_t>(bytesPerSample), 2);
    for (char c : std::string("data")) out.push_back(static_cast<std::uint8_t>(c));
    putLE(out, dataSize, 4);
    out.reserve(out.size() + dataSize + 1);
    for (const auto s : samples) {
        out.push_back(static_cast<std::uint8_t>(s));
        if (bytesPerSample == 2) out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(s) >> 8));
    }
    if (dataSize % 2 != 0) out.push_back(0);
    return out;
}

/// A 16-bit recording of n samples whose values follow the index, so any shift shows.
inline std::vector<std::int32_t> rampSamples(std::size_t n) {
    std::vector<std::int32_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) samples[i] = static_cast<std::int32_t>((i * 7919) % 65536) - 32768;
    return samples;
}

/// Limits the size of every file this process writes (only in a child: the limit stays for its life).
inline void limitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

/// Runs `body` in a forked child and returns the text it produced, or a description of how the child
/// ended otherwise. With `unprivileged`, the child first gives `ownedTree` to the user "nobody" and
/// becomes that user, so permission faults apply even when the tests run as root.
inline std::string runInChild(const std::function<std::string()>& body, bool unprivileged = false,
                              const std::filesystem::path& ownedTree = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        try {
            ::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the write with EFBIG instead of killing
            if (unprivileged && ::geteuid() == 0) {
                constexpr uid_t nobody = 65534;
                std::error_code ignored;
                ::chown(ownedTree.c_str(), nobody, nobody);
                for (auto it = std::filesystem::recursive_directory_iterator(ownedTree, ignored);
                     it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
                    ::lchown(it->path().c_str(), nobody, nobody);
                }
                if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
                    result = "cannot drop privileges";
                }
            }
            if (result.empty()) result = body();
        } catch (const std::exception& e) {
            result = std::string("unexpected exception: ") + e.what();
        } catch (...) {
            result = "unexpected exception";
        }
        const char* data = result.data();
        std::size_t left = result.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], data, left);
            if (n <= 0) break;
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[4096];
    bool timedOut = false;
    while (true) {
        pollfd readable{fds[0], POLLIN, 0};
        const int ready = ::poll(&readable, 1, 60'000);
        if (ready == 0) {
            timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        if (ready < 0 && errno == EINTR) continue;
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (timedOut) return "child timed out";
    if (!WIFEXITED(status)) return "child died with signal " + std::to_string(WTERMSIG(status));
    return text;
}

}  // namespace tavren::testing
