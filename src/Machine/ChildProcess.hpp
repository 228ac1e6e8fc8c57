#pragma once
// Running another program to its end and reading what it printed. The program is started without a shell, with
// every signal at its default disposition and none blocked, whatever this process ignores or blocks: an ignored
// signal stays ignored across exec, and a program that finds SIGCHLD ignored cannot wait for children of its own.
// Its standard output comes back whole, through a pipe that no other program started meanwhile inherits. Safe to
// call beside other threads: the new process does nothing but exec (posix_spawn).
#include <iosfwd>
#include <string>
#include <variant>
#include <vector>

namespace tavren::machine {
/// The program ended through exit, with this status.
struct Exited {
    int status = 0;
    friend bool operator==(const Exited&, const Exited&) = default;
};
/// The program was ended by this signal.
struct Signalled {
    int signal = 0;
    friend bool operator==(const Signalled&, const Signalled&) = default;
};
/// How the program ended could not be had: waiting for it failed with this errno (ECHILD where this process
/// ignores SIGCHLD, and the kernel then reaps its children itself).
struct WaitFailed {
    int error = 0;
    friend bool operator==(const WaitFailed&, const WaitFailed&) = default;
};
/// How a program that was started ended.
using Ending = std::variant<Exited, Signalled, WaitFailed>;

/// A program that ran to its end: all it wrote on its standard output, and how it ended.
struct Finished {
    std::string output;
    Ending ending;
    friend bool operator==(const Finished&, const Finished&) = default;
};
/// A program that could not be started, with the system's reason, e.g. "No such file or directory".
struct NotStarted {
    std::string reason;
    friend bool operator==(const NotStarted&, const NotStarted&) = default;
};
/// What running a program came to.
using ProgramRun = std::variant<Finished, NotStarted>;

/// Runs the program at `path` (no search of PATH) with these arguments after its name, which is `path`; its
/// standard input and error are this process's. Returns once its standard output has been closed by every process
/// that holds it and the program has ended.
[[nodiscard]] ProgramRun runProgram(const std::string& path, const std::vector<std::string>& arguments);

/// Readable forms, e.g. "exited with status 1", "ended on signal 9", "could not be waited for (No child
/// processes)", "Finished{exited with status 0, \"shown 1\\n\"}", "NotStarted{No such file or directory}".
std::ostream& operator<<(std::ostream& out, const Exited& exited);
std::ostream& operator<<(std::ostream& out, const Signalled& signalled);
std::ostream& operator<<(std::ostream& out, const WaitFailed& failed);
std::ostream& operator<<(std::ostream& out, const Ending& ending);
std::ostream& operator<<(std::ostream& out, const Finished& finished);
std::ostream& operator<<(std::ostream& out, const NotStarted& notStarted);
std::ostream& operator<<(std::ostream& out, const ProgramRun& run);
}  // namespace tavren::machine
