#pragma once
// Paths at which a configuration reader finds something it must not read: too large, endless, or a
// pipe whose opening would wait for a writer. Reads run in a child bounded in time and memory, so a
// reader that reads such a thing whole, or waits, fails the test instead of stalling the machine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"

namespace tavren::testing {
/// A path that holds something no configuration file can be, and why reading it is refused.
struct UnreadableFile {
    const char* name;
    std::filesystem::path path;
    std::string reason;
};

/// Makes each kind of unreadable file in `dir`.
inline std::vector<UnreadableFile> makeUnreadableFiles(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    const fs::path sparse = dir / "sparse.yaml";
    std::ofstream(sparse).flush();
    fs::resize_file(sparse, std::uintmax_t{4} << 30);  // 4 GiB that take no disk space
    fs::create_symlink("/dev/zero", dir / "zero.yaml");
    if (::mkfifo((dir / "pipe.yaml").c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    fs::create_symlink(dir / "pipe.yaml", dir / "pipe-link.yaml");
    fs::create_directory(dir / "directory.yaml");
    return {{"sparse 4 GiB file", sparse, "File too large"},
            {"link to /dev/zero", dir / "zero.yaml", "not a regular file"},
            {"named pipe without a writer", dir / "pipe.yaml", "not a regular file"},
            {"link to a named pipe", dir / "pipe-link.yaml", "not a regular file"},
            {"directory", dir / "directory.yaml", "Is a directory"}};
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
/// The sanitizers reserve terabytes of address space and end the process when an allocation fails.
inline constexpr bool memoryCanBeLimited = false;
#else
inline constexpr bool memoryCanBeLimited = true;
#endif

/// Limits this process's address space to what it uses now plus `headroom` bytes (only in a child).
inline void limitAddressSpace(rlim_t headroom) {
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    if (!(statm >> pages)) throw std::runtime_error("cannot read /proc/self/statm");
    const rlim_t bytes = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + headroom;
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

/// Runs `body` in a child that ends by SIGALRM after 20 s and, where memory can be limited, may
/// allocate no more than `memory` bytes; returns the text the child produced (see runInChild).
inline std::string runBounded(const std::function<std::string()>& body, rlim_t memory = rlim_t{256} << 20) {
    return runInChild([&] {
        ::alarm(20);
        if (memoryCanBeLimited) limitAddressSpace(memory);
        return body();
    });
}
}  // namespace tavren::testing
