#include "Machine/ChildProcess.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Support/ChildWatchdog.hpp"
#include "Support/EveryByte.hpp"
#include "Support/TempDir.hpp"

namespace tavren::machine::childProcessTest {
namespace {
using testing::everyByteButNul;
const std::string shell = "/bin/sh";

// A shell running the script, with the arguments as $1, $2...
ProgramRun runScript(const std::string& script, std::vector<std::string> arguments = {}) {
    arguments.insert(arguments.begin(), {"-c", script, "sh"});
    return runProgram(shell, arguments);
}

TEST(ChildProcess, SaysHowTheProgramEnded) {
    struct Case {
        const char* name;
        const char* script;
        ProgramRun expected;
    };
    const Case cases[] = {
        {"exit 0 after its output", "printf 'shown 1\\n'", Finished{"shown 1\n", Exited{0}}},
        {"an exit status", "printf half; exit 3", Finished{"half", Exited{3}}},
        {"killed", "printf before; kill -9 $$", Finished{"before", Signalled{SIGKILL}}},
        {"terminated", "kill -TERM $$", Finished{"", Signalled{SIGTERM}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runScript(c.script), c.expected);
    }
}

// The arguments arrive byte for byte and in order, an empty one too; an output many times a pipe's buffer comes
// back whole.
TEST(ChildProcess, PassesItsArgumentsAndReadsItsOutputWhole) {
    const std::vector<std::string> arguments{everyByteButNul(), "", "\n", "last"};
    const ProgramRun echoed = runScript("printf '%s\\0' \"$@\"", arguments);
    std::string joined;
    for (const std::string& argument : arguments) joined += argument + '\0';
    EXPECT_EQ(echoed, ProgramRun(Finished{joined, Exited{0}}));

    std::ostringstream counted;
    for (int i = 1; i <= 200000; ++i) counted << i << '\n';
    const ProgramRun counting = runProgram("/usr/bin/seq", {"1", "200000"});
    ASSERT_TRUE(std::holds_alternative<Finished>(counting)) << counting;
    EXPECT_EQ(std::get<Finished>(counting).output.size(), counted.str().size());
    EXPECT_TRUE(std::get<Finished>(counting).output == counted.str());
    EXPECT_EQ(std::get<Finished>(counting).ending, Ending(Exited{0}));
}

TEST(ChildProcess, AProgramThatCannotBeStartedSaysWhy) {
    const testing::TempDir directory;
    const std::string notExecutable = directory.write("script", testing::Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h'});
    chmod(notExecutable.c_str(), 0600);
    struct Case {
        const char* name;
        std::string path;
        std::string reason;
    };
    const Case cases[] = {
        {"missing", directory.file("missing"), "No such file or directory"},
        {"not executable", notExecutable, "Permission denied"},
        {"a directory", directory.path().string(), "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(runProgram(c.path, {"an argument"}), ProgramRun(NotStarted{c.reason}));
    }
}

// Dispositions and a mask the test sets for its own duration, put back as they were at its end: the signals a
// parent may leave ignored (SIGCHLD) and those the program ignores itself (SIGXFSZ, SIGPIPE) ignored, one blocked.
class SignalsSet {
public:
    SignalsSet() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        for (std::size_t i = 0; i < std::size(ignored); ++i) sigaction(ignored[i], &ignore, &before_[i]);
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, SIGUSR1);
        pthread_sigmask(SIG_BLOCK, &blocked, &mask_);
    }
    SignalsSet(const SignalsSet&) = delete;
    SignalsSet& operator=(const SignalsSet&) = delete;
    ~SignalsSet() {
        pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
        for (std::size_t i = std::size(ignored); i-- > 0;) sigaction(ignored[i], &before_[i], nullptr);
    }

private:
    static constexpr int ignored[] = {SIGCHLD, SIGXFSZ, SIGPIPE};
    struct sigaction before_[std::size(ignored)] {};
    sigset_t mask_{};
};

// The signals a mask line of /proc/PID/status names (e.g. "SigIgn:\t0000000000010000" names 17, SIGCHLD), from
// the standard signals (1 to 31): the C library's own real-time signals are none of the test's concern. Empty
// when there is no such line.
std::vector<int> signalsIn(const std::string& status, const std::string& name) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with(name + ":\t")) continue;
        const unsigned long long mask = std::stoull(line.substr(name.size() + 2), nullptr, 16);
        std::vector<int> signals;
        for (int signal = 1; signal < 32; ++signal)
            if ((mask >> (signal - 1)) & 1) signals.push_back(signal);
        return signals;
    }
    ADD_FAILURE() << "no line " << name << " in " << status;
    return {};
}

// Started by a caller that ignores SIGCHLD (as a parent may leave it, inherited across exec), ignores SIGXFSZ and
// SIGPIPE (as the program does) and blocks a signal: the program ignores and blocks nothing, so it can wait for
// children of its own and a write to a reader that has gone ends it as it expects. The kernel reaps it itself, so how
// it ended cannot be had: the wait's failure says so, and its output still comes.
TEST(ChildProcess, TheProgramStartsWithEverySignalAtItsDefault) {
    ProgramRun run;
    {
        const SignalsSet signals;
        run = runProgram("/bin/cat", {"/proc/self/status"});
    }
    ASSERT_TRUE(std::holds_alternative<Finished>(run)) << run;
    const Finished& finished = std::get<Finished>(run);
    EXPECT_EQ(finished.ending, Ending(WaitFailed{ECHILD}));
    EXPECT_EQ(signalsIn(finished.output, "SigIgn"), std::vector<int>{});
    EXPECT_EQ(signalsIn(finished.output, "SigBlk"), std::vector<int>{});
    // With SIGCHLD as it was, the wait says how the program ended again.
    EXPECT_EQ(runScript("exit 4"), ProgramRun(Finished{"", Exited{4}}));
}

// Threads that start programs at the same moment each read their own program's output, whole, and its ending.
TEST(ChildProcess, ThreadsRunProgramsAtOnce) {
    const testing::ChildWatchdog watchdog(std::chrono::seconds(120));
    constexpr int threads = 4;
    constexpr int runs = 10;
    std::vector<std::vector<ProgramRun>> seen(threads);
    {
        std::vector<std::thread> running;
        for (int t = 0; t < threads; ++t)
            running.emplace_back([t, &seen] {
                for (int r = 0; r < runs; ++r)
                    seen[t].push_back(runScript("printf '%s' \"$1\"; exit \"$2\"",
                                                {"thread " + std::to_string(t) + " run " + std::to_string(r),
                                                 std::to_string(t * runs + r)}));
            });
        for (std::thread& thread : running) thread.join();
    }
    EXPECT_FALSE(watchdog.fired());
    for (int t = 0; t < threads; ++t)
        for (int r = 0; r < runs; ++r)
            EXPECT_EQ(seen[t][r], ProgramRun(Finished{"thread " + std::to_string(t) + " run " + std::to_string(r),
                                                      Exited{t * runs + r}}));
}
}  // namespace
}  // namespace tavren::machine::childProcessTest
