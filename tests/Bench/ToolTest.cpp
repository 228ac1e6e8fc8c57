// tavren-bench through the real executable: bad arguments are refused, counts are whole numbers, and no run
// leaves its temporary copy behind. Skipped where the benchmarks were not built.
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Audio/AudioFileFixtures.hpp"
#include "Support/Bytes.hpp"

// Declared here so `bench` can copy the parent's environment into the child's.
extern char** environ;

namespace toolTest {

namespace {
namespace fs = std::filesystem;
using tavren::testing::TempDir;

// `status` stays -1 when the spawn fails, the wait fails or the child ends by a signal; otherwise
// it holds the exit code. `out` and `err` hold what the child wrote to stdout and stderr.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

using tavren::testing::readText;

class BenchTool : public ::testing::Test {
protected:
    void SetUp() override {
        // `temporary_` must exist: TMPDIR points the child at it, and `fs::is_empty` on a missing
        // path would throw rather than report emptiness.
        if (!fs::exists(exe_)) GTEST_SKIP() << "tavren-bench is not built";
        fs::create_directories(temporary_);
    }

    /// Runs tavren-bench with the arguments; its temporary files go to temporary_.
    Outcome bench(std::vector<std::string> args) {
        std::vector<std::string> env{"TMPDIR=" + temporary_.string()};
        // Every inherited TMPDIR entry is dropped, so the child sees only the one set above and
        // its temporary files can land only in `temporary_`.
        for (char** e = environ; *e; ++e)
            if (!std::string(*e).starts_with("TMPDIR=")) env.emplace_back(*e);
        args.insert(args.begin(), exe_.string());
        std::vector<char*> argv, envp;
        // These pointers point into the strings of `args` and `env`, which outlive the spawn.
        // Neither vector may grow after this point.
        for (auto& arg : args) argv.push_back(arg.data());
        for (auto& entry : env) envp.push_back(entry.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        const fs::path outPath = dir_.path() / "stdout", errPath = dir_.path() / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Both streams go to files in `dir_`, outside `temporary_`, so captured output never makes
        // `temporary_` non-empty. O_TRUNC keeps each run from reading an earlier run's output.
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t child = -1;
        Outcome run;
        int status = 0;
        // The exit code is recorded only if the spawn succeeds, the wait reaps this very child,
        // and the child exited normally.
        if (::posix_spawn(&child, exe_.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0 &&
            ::waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        posix_spawn_file_actions_destroy(&actions);
        run.out = readText(outPath);
        run.err = readText(errPath);
        return run;
    }

    const fs::path exe_ = fs::path(TAVREN_EXE).parent_path() / "tavren-bench";
    // Declared before `temporary_` and `wave_`, so it is constructed first and their initialisers
    // can use its path.
    TempDir dir_;
    const fs::path temporary_ = dir_.path() / "tmp";
    // The fixture never creates this file; tests make it with "generate".
    const std::string wave_ = (dir_.path() / "narration.wav").string();
};

TEST_F(BenchTool, BadArgumentsAreRefusedWithTheUsageLine) {
    // The cases cover a negative, a non-numeric, a zero, a NaN, an overflowing and a suffixed
    // duration, extra arguments, a missing path and an unknown command.
    const std::vector<std::string> cases[] = {
        {"generate", wave_, "-5"}, {"generate", wave_, "abc"},    {"generate", wave_, "0"},
        {"generate", wave_, "nan"}, {"generate", wave_, "1e300"}, {"generate", wave_, "2s"},
        {"generate", wave_, "2", "extra"}, {"load", wave_, "extra"}, {"save"}, {"frobnicate", wave_},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 2 ? args[2] : ""));
        const Outcome run = bench(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("usage: tavren-bench ", 0), 0U) << run.err;
        // A refused "generate" must not have written the file.
        EXPECT_FALSE(fs::exists(wave_));
    }
}

TEST_F(BenchTool, CountsArePrintedAsWholeNumbers) {
    // Over a million samples: a floating-point form would show "1.323e+06".
    const Outcome generated = bench({"generate", wave_, "30"});
    ASSERT_EQ(generated.status, 0) << generated.err;
    // 30 seconds give 1323000 samples, that is 44100 per second.
    EXPECT_EQ(generated.out, "generated_samples 1323000\n");
    const Outcome loaded = bench({"load", wave_});
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    // A line "NAME DIGITS" for each count, and nothing else on it.
    const auto printedWhole = [&](const std::string& name) {
        std::istringstream lines(loaded.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(name + " ", 0) == 0) {
                const std::string value = line.substr(name.size() + 1);
                return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            }
        return false;
    };
    for (const char* count : {"clips", "samples"}) EXPECT_TRUE(printedWhole(count)) << count << " in " << loaded.out;
    EXPECT_NE(loaded.out.find("samples 1323000\n"), std::string::npos) << loaded.out;
}

TEST_F(BenchTool, SaveLeavesNoTemporaryCopyWhateverHappens) {
    ASSERT_EQ(bench({"generate", wave_, "1"}).status, 0);
    const Outcome saved = bench({"save", wave_});
    EXPECT_EQ(saved.status, 0) << saved.err;
    // A successful save must leave nothing behind in TMPDIR.
    EXPECT_TRUE(fs::is_empty(temporary_));

    // The file is overwritten with content that starts like a RIFF header but is not a WAVE file,
    // so "save" must fail partway.
    std::ofstream(wave_, std::ios::binary | std::ios::trunc) << "RIFF, but nothing of a WAVE file";
    const Outcome failed = bench({"save", wave_});
    // Exit status 1 marks a failed run, as distinct from the usage error status 2.
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.err.rfind("tavren-bench: ", 0), 0U) << failed.err;
    EXPECT_TRUE(fs::is_empty(temporary_));
}
}  // namespace
}  // namespace toolTest
