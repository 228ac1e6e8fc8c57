#pragma once
// Real files for the file tests (a fresh temporary directory and WAVE bytes, from Support/), and child
// processes for faults that need their own limits or an unprivileged user.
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

#include "Support/Bytes.hpp"
#include "Support/TempDir.hpp"
#include "Support/WaveBytes.hpp"

namespace tavren::testing {

/// True when anything, a dangling link included, is at the path.
inline bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

/// Limits the size of every file this process writes (only in a child: the limit stays for its life).
inline void limitFileSize(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

/// Who a child runs as: a user, its group and its supplementary groups.
struct ChildUser {
    uid_t uid;
    gid_t gid;
    std::vector<gid_t> groups;
};

/// Runs `body` in a forked child and returns the text it produced, or a description of how the child ended otherwise
/// ("cannot drop privileges" when it cannot become `user`). With `user`, the child first becomes that user (only root
/// can), after `prepare` (run as root in the child, e.g. to give a tree to the user).
inline std::string runInChildAs(const std::function<std::string()>& body, const std::optional<ChildUser>& user,
                                const std::function<void()>& prepare = {}) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        ::close(fds[0]);
        std::string result;
        try {
            ::signal(SIGXFSZ, SIG_IGN);  // a file-size limit fails the write with EFBIG instead of killing
            if (user && ::geteuid() == 0) {
                if (prepare) prepare();
                if (::setgroups(user->groups.size(), user->groups.data()) != 0 || ::setgid(user->gid) != 0 ||
                    ::setuid(user->uid) != 0) {
                    result = "cannot drop privileges";
                }
            } else if (user) {
                result = "cannot drop privileges";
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

/// Runs `body` in a forked child and returns the text it produced, or a description of how the child
/// ended otherwise. With `unprivileged`, the child first gives `ownedTree` to the user "nobody" and
/// becomes that user, so permission faults apply even when the tests run as root.
inline std::string runInChild(const std::function<std::string()>& body, bool unprivileged = false,
                              const std::filesystem::path& ownedTree = {}) {
    constexpr uid_t nobody = 65534;
    if (!unprivileged) return runInChildAs(body, std::nullopt);
    if (::geteuid() != 0) return runInChildAs(body, std::nullopt);  // already without privileges
    return runInChildAs(body, ChildUser{nobody, nobody, {}}, [&] {
        std::error_code ignored;
        ::chown(ownedTree.c_str(), nobody, nobody);
        for (auto it = std::filesystem::recursive_directory_iterator(ownedTree, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            ::lchown(it->path().c_str(), nobody, nobody);
        }
    });
}

}  // namespace tavren::testing
