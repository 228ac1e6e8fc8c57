/*
 * Runs a program through posix_spawn with its standard output sent into a pipe, reads the pipe to
 * end of file, then reaps the process. runProgram builds the argument vector, opens the pipe and
 * lets SpawnSettings prepare the redirection and the signal attributes. It then spawns, closes its
 * own writing end, reads and waits, in that order. Descriptor and SpawnSettings release what they
 * hold on every return path. The printers give each result a readable form.
 */
#include "Machine/ChildProcess.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>

// The child gets this process's environment as it stands.
extern char** environ;

namespace tavren::machine {
namespace {
// One end of a pipe, closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { close(); }
    [[nodiscard]] int get() const { return fd_; }
    // Setting the descriptor to -1 makes a second close, or the destructor after an explicit
    // close, do nothing. Without it, a number that may meanwhile name another file would be
    // closed.
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// What posix_spawn is told: the pipe's writing end as the program's standard output, every signal at its
// default disposition, none blocked.
class SpawnSettings {
public:
    // Each step runs only if every one before it succeeded. failure_ keeps the first nonzero
    // error, and the two Made flags record which objects were initialised, so the destructor
    // destroys only those.
    explicit SpawnSettings(int output) {
        failure_ = posix_spawn_file_actions_init(&actions_);
        if (failure_ != 0) return;
        actionsMade_ = true;
        failure_ = posix_spawnattr_init(&attributes_);
        if (failure_ != 0) return;
        attributesMade_ = true;
        sigset_t all;
        sigfillset(&all);
        sigset_t none;
        sigemptyset(&none);
        // The pipe's ends are close-on-exec; the copy on standard output is not.
        failure_ = posix_spawn_file_actions_adddup2(&actions_, output, STDOUT_FILENO);
        // The full set resets every signal to its default in the child. Neither this nor the empty
        // mask applies unless the flags below are set.
        if (failure_ == 0) failure_ = posix_spawnattr_setsigdefault(&attributes_, &all);
        if (failure_ == 0) failure_ = posix_spawnattr_setsigmask(&attributes_, &none);
        if (failure_ == 0)
            failure_ = posix_spawnattr_setflags(&attributes_,
                                                static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK));
    }
    SpawnSettings(const SpawnSettings&) = delete;
    SpawnSettings& operator=(const SpawnSettings&) = delete;
    ~SpawnSettings() {
        if (attributesMade_) posix_spawnattr_destroy(&attributes_);
        if (actionsMade_) posix_spawn_file_actions_destroy(&actions_);
    }
    /// The errno of the first step that failed; 0 when all went well.
    [[nodiscard]] int failure() const { return failure_; }
    [[nodiscard]] const posix_spawn_file_actions_t* actions() const { return &actions_; }
    [[nodiscard]] const posix_spawnattr_t* attributes() const { return &attributes_; }

private:
    posix_spawn_file_actions_t actions_{};
    posix_spawnattr_t attributes_{};
    bool actionsMade_ = false;
    bool attributesMade_ = false;
    int failure_ = 0;
};

// Everything written into the pipe until every process holding its other end has closed it.
std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        // Each read appends what it got. A read interrupted by a signal is retried. End of file or
        // any other error returns what was gathered so far.
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            return text;
    }
}

Ending waitFor(pid_t pid) {
    int status = 0;
    // waitpid is retried when a signal interrupts it. Any other failure is reported with its
    // errno.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return WaitFailed{errno};
    // With no options, waitpid reports only ended children, so a status that is not signalled is
    // an exit.
    if (WIFSIGNALED(status)) return Signalled{WTERMSIG(status)};
    return Exited{WEXITSTATUS(status)};
}

// Bytes as C would write them in a string: quotes, backslashes and control characters escaped.
void printEscaped(std::ostream& out, const std::string& text) {
    out << '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\')
            out << '\\' << c;
        else if (c == '\n')
            out << "\\n";
        else if (byte < 0x20 || byte == 0x7f) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            out << escaped;
        } else
            out << c;
    }
    out << '"';
}
}  // namespace

ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments) {
    // The program's own name, argument zero, is the path itself.
    std::vector<std::string> words{path};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    // The pointers stay valid because words is not changed again. The vector ends with the null
    // pointer exec requires.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int ends[2];
    // Close-on-exec: no other program started meanwhile, by any thread, holds the pipe open.
    if (pipe2(ends, O_CLOEXEC) != 0) return NotStarted{std::strerror(errno)};
    Descriptor reading(ends[0]);
    Descriptor writing(ends[1]);
    pid_t pid = 0;
    int failure = 0;
    {
        const SpawnSettings settings(writing.get());
        failure = settings.failure();
        if (failure == 0)
            failure = posix_spawn(&pid, path.c_str(), settings.actions(), settings.attributes(), argv.data(), environ);
    }
    // This process's writing end must close before reading, on success and failure alike.
    // Otherwise read would never see end of file, since this process would still hold a writer.
    writing.close();
    if (failure != 0) return NotStarted{std::strerror(failure)};
    // Reading ends only once every holder of the writing end has closed it, including any process
    // the program started that kept its standard output.
    std::string output = readAll(reading.get());
    reading.close();
    // Waiting comes after reading. Waiting first could stall for good if the program filled the
    // pipe and blocked on writing.
    return Finished{std::move(output), waitFor(pid)};
}

std::ostream& operator<<(std::ostream& out, const Exited& exited) {
    return out << "exited with status " << exited.status;
}

std::ostream& operator<<(std::ostream& out, const Signalled& signalled) {
    return out << "ended on signal " << signalled.signal;
}

std::ostream& operator<<(std::ostream& out, const WaitFailed& failed) {
    return out << "could not be waited for (" << std::strerror(failed.error) << ')';
}

std::ostream& operator<<(std::ostream& out, const Ending& ending) {
    std::visit([&](const auto& alternative) { out << alternative; }, ending);
    return out;
}

std::ostream& operator<<(std::ostream& out, const Finished& finished) {
    out << "Finished{" << finished.ending << ", ";
    printEscaped(out, finished.output);
    return out << '}';
}

std::ostream& operator<<(std::ostream& out, const NotStarted& notStarted) {
    return out << "NotStarted{" << notStarted.reason << '}';
}

std::ostream& operator<<(std::ostream& out, const ProgramRun& run) {
    std::visit([&](const auto& alternative) { out << alternative; }, run);
    return out;
}
}  // namespace tavren::machine
