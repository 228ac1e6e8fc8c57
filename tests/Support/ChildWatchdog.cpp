/*
 * Gives a test a time limit on the processes it started. The constructor starts a thread that
 * waits on wake_ until the destructor sets stopping_ or the deadline passes. At the deadline the
 * thread sets fired_ under mutex_ and then scans /proc, sending SIGKILL to each process whose
 * parent is this process. The destructor wakes and joins that thread, and fired() reads the flag
 * under the same mutex.
 */
#include "Support/ChildWatchdog.hpp"

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace tavren::testing {
namespace {
// The parent of a process from /proc/PID/stat (the field after the command, which is in parentheses and may
// hold anything); -1 when it cannot be read.
pid_t parentOf(const std::filesystem::path& process) {
    std::ifstream stat(process / "stat");
    std::string line;
    std::getline(stat, line);
    const std::size_t end = line.rfind(')');
    // end + 4 skips ") S " to reach the parent field; a line too short for that, such as the empty
    // line of an unreadable file, answers -1.
    if (end == std::string::npos || end + 4 >= line.size()) return -1;
    try {
        return static_cast<pid_t>(std::stol(line.substr(end + 4)));  // ") S PPID"
    } catch (const std::exception&) {
        return -1;
    }
}

void killChildren() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename();
        // Only all-digit names under /proc are processes; other entries are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (parentOf(entry.path()) == getpid()) kill(static_cast<pid_t>(std::stol(name)), SIGKILL);
    }
}
}  // namespace

ChildWatchdog::ChildWatchdog(std::chrono::seconds deadline)
    : thread_([this, deadline] {
          std::unique_lock lock(mutex_);
          // With a predicate, wait_for returns true once stopping_ is set, so a watchdog destroyed
          // before its deadline kills nothing.
          if (wake_.wait_for(lock, deadline, [this] { return stopping_; })) return;
          fired_ = true;
          // Unlocked before the scan, so fired() and the destructor are not held up by it.
          lock.unlock();
          killChildren();
      }) {}

ChildWatchdog::~ChildWatchdog() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool ChildWatchdog::fired() const {
    const std::lock_guard lock(mutex_);
    return fired_;
}
}  // namespace tavren::testing
