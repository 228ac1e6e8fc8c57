// The whole command line, through the real executable, with HOME pointed at a fresh directory.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "Config/Style.hpp"
#include "Support/Bytes.hpp"

// Runs the built program as a child process for each case and checks its exit status, its standard
// output and error, and the files it leaves behind. The CommandLine fixture gives each test a
// fresh temporary root holding a home directory and a working directory. Its tavren method copies
// this process's environment (read through environ), overrides HOME, XDG_CONFIG_HOME and the video
// driver, forks, arranges the standard streams as streams_ asks, applies any file-size limit, and
// execs. Tests set xdg_, stdout_, fileSizeLimit_ and streams_ before calling tavren. Those fields
// keep their values across calls within one test, and gtest builds a new fixture for each test.
extern char** environ;

namespace commandLineTest {

namespace fs = std::filesystem;

namespace {
/// How a standard stream reaches the program: as usual (the test's input; output and error into the outcome's
/// files), a pipe whose reader has gone (a `| tee log` whose tee ended), or closed (`2>&-`).
enum class Stream { usual, readerGone, closed };

// What one run leaves behind: the exit status and the whole text of the files that standard output
// and standard error were sent to.
struct Outcome {
    int status = -1;  // the exit status; -1 when the program was ended by a signal
    std::string out;
    std::string err;
};

using tavren::testing::readText;

// Missing parent directories are created first, so a test can place a file deep in a tree that
// does not exist yet. Binary mode keeps the text byte for byte, and the temporary stream is
// flushed and closed at the end of the statement.
void writeFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The exact settings file the program must write when none exists, with its keys in sorted order.
// Tests edit copies of it by finding a value and replacing it, for example finding "1024" to make
// a buffer count of 1000.
const std::string defaultFile =
    "audio-driver: null\n"
    "default-view-span-in-seconds: 20\n"
    "file-version: beta\n"
    "max-intraclip-silence-in-ms: 50\n"
    "playback-buffer-sample-count: 1024\n"
    "threshold-in-dB-down: -60.0\n";

// The help text, expected byte for byte on standard output for -h, --help and the help command,
// including its leading and trailing blank lines.
const std::string usage =
    "\n"
    "This program lets you edit long-form narration wave files.\n"
    "\n"
    "You can launch the program without arguments from the command-line and\n"
    "drag-and-drop a file into the UI to load it, or you may give the path of\n"
    "the file you would like to load as an argument at the command-line.\n"
    "\n"
    "In addition, the following command-line options are available:\n"
    "\n"
    "  -v       --version      print version information\n"
    "  -h       --help         print usage information\n"
    "  -c FILE  --config=FILE  use an alternate settings file\n"
    "\n"
    "Note: the '--version' and '--help' flags cannot be used with any other flags.\n"
    "\n"
    "The program also accepts options to set and retrieve configuration values\n"
    "via command-line:\n"
    "\n"
    "  tavren config list                list the configuration settings\n"
    "  tavren config get SETTING         get the value of SETTING\n"
    "  tavren config set SETTING VALUE   set SETTING to VALUE\n"
    "  tavren config set SETTING         clear SETTING (if applicable)\n"
    "\n";

// The video driver every run gets: none by this name exists, so a run that starts the editor fails at once
// where the window would open, instead of opening one on whatever display the test happens to have.
const std::string noVideoDriver = "tavren-test-no-video";
// The whole of standard error expected from any run that goes on to start the editor. Such a run
// exits with status 1, after its configuration has been created.
const std::string editorStartFailure = "SDL call failed: SDL_Init: " + noVideoDriver + " not available\n";

/// The lines that quoted option errors print.
std::string quotedLines(std::initializer_list<const char*> lines) {
    std::string out;
    // Each entry becomes one output line. The entries are raw strings because the program prints
    // each message as a quoted literal with its newline escaped, so the expected text holds a
    // backslash and an n inside the quotes, followed by a real newline.
    for (const char* line : lines) out += std::string(line) + "\n";
    return out;
}

// Labels a case for SCOPED_TRACE by bracketing each argument, so empty arguments and arguments
// with spaces stay visible. For example, {"-c", ""} becomes [-c][], and an empty list becomes "no
// arguments".
std::string describe(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += "[" + arg + "]";
    return text.empty() ? "no arguments" : text;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the trailing XXXXXX in place and creates a directory with a unique
        // name, so concurrent test runs never share a root. The template must end in exactly those
        // six characters.
        std::string pattern = (fs::temp_directory_path() / "tavren-cli-XXXXXX").string();
        // ASSERT ends SetUp on failure, so no test body runs with an empty root_.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        work_ = root_ / "work";
        fs::create_directories(home_);
        fs::create_directories(work_);
    }
    // Removes everything the test or the program wrote, including files named by -c under work_
    // and any XDG directory under root_.
    void TearDown() override { fs::remove_all(root_); }

    /// Runs tavren with the arguments in work_; HOME is home_, XDG_CONFIG_HOME is xdg_ (unset if none), and no
    /// video driver that exists; standard output goes to stdout_ when set (the outcome's `out` is then empty).
    Outcome tavren(const std::vector<std::string>& args) {
        // When stdout_ names another path, such as /dev/full, output goes there and is never read
        // back.
        const fs::path outPath = stdout_.value_or(root_ / "stdout");
        const fs::path errPath = root_ / "stderr";
        std::vector<std::string> env;
        // Copies the runner's own environment except the three variables the fixture controls.
        // This keeps a real HOME or XDG_CONFIG_HOME out of the child and leaves each of those
        // variables in it exactly once.
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
                !entry.starts_with("SDL_VIDEODRIVER="))
                env.push_back(entry);
        }
        env.push_back("HOME=" + home_.string());
        env.push_back("SDL_VIDEODRIVER=" + noVideoDriver);
        // With xdg_ unset, the variable is absent from the child, not empty; an empty value is a
        // separate case in the XDG test.
        if (xdg_) env.push_back("XDG_CONFIG_HOME=" + *xdg_);
        std::vector<char*> envp;
        // execve wants a null-terminated array of mutable C strings. These pointers point into
        // env, which stays alive in the child until the exec.
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string exe = TAVREN_EXE;
        // A mutable copy, because argv needs char* and args is const. argv[0] is the executable
        // path taken from TAVREN_EXE.
        std::vector<std::string> argStrings = args;
        std::vector<char*> argv{exe.data()};
        for (auto& arg : argStrings) argv.push_back(arg.data());
        argv.push_back(nullptr);

        const pid_t child = ::fork();
        if (child == 0) {
            // In the child only: the output and error files go onto descriptors 1 and 2 before any
            // stream is altered, so a stream left usual always lands in the outcome's files. The
            // chdir makes relative -c paths resolve under work_.
            const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // Exit status 127 marks a failure while setting up the child. The parent sees it as an
            // ordinary exit status, which no case expects.
            if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(work_.c_str()) != 0)
                ::_exit(127);
            // The pipes first: a descriptor closed before would be the number one of their ends takes.
            for (int fd = 0; fd < 3; ++fd) {
                // Closing the read end at once leaves a pipe with no reader. A write to fd then
                // fails with EPIPE, or raises SIGPIPE if the program has not set that signal to be
                // ignored. The write end is moved onto fd and its first descriptor is closed, so
                // only fd refers to it.
                int ends[2];
                if (streams_[fd] == Stream::readerGone &&
                    (::pipe(ends) != 0 || ::close(ends[0]) != 0 || ::dup2(ends[1], fd) < 0 || ::close(ends[1]) != 0))
                    ::_exit(127);
            }
            for (int fd = 0; fd < 3; ++fd)
                if (streams_[fd] == Stream::closed) ::close(fd);
            // The soft and hard limits are the same value. RLIM_INFINITY only fills the struct
            // when no limit is set, and in that case setrlimit is skipped.
            const rlimit limit{fileSizeLimit_.value_or(RLIM_INFINITY), fileSizeLimit_.value_or(RLIM_INFINITY)};
            // The files were already opened and truncated, so the limit binds only what is written
            // later. It survives execve and so applies to the program.
            if (fileSizeLimit_ && ::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(127);
            ::execve(exe.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
        Outcome run;
        int status = 0;
        // The status stays -1 when fork or waitpid fails or a signal ends the child, so a crash
        // never matches an expected 0 or 1.
        if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) run.status = WEXITSTATUS(status);
        if (!stdout_) run.out = readText(outPath);
        run.err = readText(errPath);
        return run;
    }

    // The per-user directory used when XDG_CONFIG_HOME is unset. Tests that set xdg_ build their
    // paths themselves.
    fs::path configDir() const { return home_ / ".config" / "tavren"; }
    fs::path settingsPath() const { return configDir() / "settings.yaml"; }

    // root_ holds everything a test makes. home_ is the child's HOME and work_ is its working
    // directory.
    fs::path root_, home_, work_;
    // The value given to the child's XDG_CONFIG_HOME; nullopt leaves the variable out.
    std::optional<std::string> xdg_;
    // When set, the path that standard output is opened on; the outcome's out is then left empty.
    std::optional<fs::path> stdout_;
    /// The most bytes the program may write to a file (ulimit -f), its signal as a shell leaves it.
    std::optional<rlim_t> fileSizeLimit_;
    /// How standard input, output and error reach the program (the outcome has nothing from a stream not `usual`).
    std::array<Stream, 3> streams_{Stream::usual, Stream::usual, Stream::usual};
};
}  // namespace

// Help and version print only their text with status 0, and create neither the configuration
// directory nor the file given to -c. The cases show that help wins over version in any order or
// combination, as in -vh. They also show that unique prefixes such as --he and --ver are accepted
// and that words after the options are ignored.
TEST_F(CommandLine, HelpAndVersionPrintAndCreateNothing) {
    struct Case { std::vector<std::string> args; std::string out; };
    const Case cases[] = {
        {{"-h"}, usage},
        {{"--help"}, usage},
        {{"--he"}, usage},
        {{"-v", "-h"}, usage},
        {{"-h", "-v"}, usage},
        {{"-vh"}, usage},
        {{"-h", "x.wav", "config", "list"}, usage},
        {{"-h", "-c", "other.yaml"}, usage},
        {{"-v"}, "beta\n"},
        {{"--version"}, "beta\n"},
        {{"--ver"}, "beta\n"},
        {{"-v", "x.wav"}, "beta\n"},
        {{"-c", "other.yaml", "-v", "config", "list"}, "beta\n"},
    };
    // One fixture serves all the cases, so the file checks also prove that no earlier case left a
    // file behind.
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Outcome run = tavren(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_FALSE(fs::exists(home_ / ".config"));
        EXPECT_FALSE(fs::exists(work_ / "other.yaml"));
    }
}

// Bad options still end with status 0: each message is printed as a quoted line on standard
// output, and standard error stays empty. The mixed cases fix the order. Errors for a long option
// given an argument come first, then missing-argument errors, then unrecognized options, with each
// group in argument order. The --=x case shows that an empty long name matches all three long
// options.
TEST_F(CommandLine, OptionErrorsArePrintedQuotedInOrderAndTouchNothing) {
    struct Case { std::vector<std::string> args; std::string out; };
    const Case cases[] = {
        {{"-x"}, quotedLines({R"("unrecognized option `-x'\n")"})},
        {{"-c"}, quotedLines({R"("option `-c' requires an argument FILE\n")"})},
        {{"-x", "-c"},
         quotedLines({R"("option `-c' requires an argument FILE\n")", R"("unrecognized option `-x'\n")"})},
        {{"-xv"}, quotedLines({R"("unrecognized option `-x'\n")"})},
        {{"-h", "-y"}, quotedLines({R"("unrecognized option `-y'\n")"})},
        {{"-v", "-q", "-hc"},
         quotedLines({R"("option `-c' requires an argument FILE\n")", R"("unrecognized option `-q'\n")"})},
        {{"--version=1"}, quotedLines({R"("option `--version' doesn't allow an argument\n")"})},
        {{"--he=x"}, quotedLines({R"("option `--he' doesn't allow an argument\n")"})},
        {{"--config"}, quotedLines({R"("option `--config' requires an argument FILE\n")"})},
        {{"--c"}, quotedLines({R"("option `--c' requires an argument FILE\n")"})},
        {{"--foo=bar"}, quotedLines({R"("unrecognized option `--foo=bar'\n")"})},
        {{"--configs"}, quotedLines({R"("unrecognized option `--configs'\n")"})},
        {{"--=x"},
         quotedLines({R"("option `--' is ambiguous; could be one of:\n  -v       --version      print version )"
                      R"(information\n  -h       --help         print usage information\n  -c FILE  --config=FILE  )"
                      R"(use an alternate settings file\n")"})},
        {{"-z", "--bad", "--help=1", "-c"},
         quotedLines({R"("option `--help' doesn't allow an argument\n")", R"("option `-c' requires an argument FILE\n")",
                      R"("unrecognized option `-z'\n")", R"("unrecognized option `--bad'\n")"})},
        {{"-\xC3\xA9"}, quotedLines({R"("unrecognized option `-\233'\n")"})},
        {{"-\"\\"}, quotedLines({R"("unrecognized option `-\"'\n")", R"("unrecognized option `-\\'\n")"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Outcome run = tavren(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        // Option errors create no configuration directory.
        EXPECT_FALSE(fs::exists(home_ / ".config"));
    }
}

// Anything that is not a full, exactly spelled command falls through to starting the editor. This
// includes config with too few or too many words and words that differ only in case. Option
// parsing stops at the first word, after --, or at a lone -. So a -v or -h after that point is a
// word, not an option.
TEST_F(CommandLine, WordsThatAreNoCommandStartTheEditor) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"x.wav"},
        {"x.wav", "-v"},
        {"--", "-v"},
        {"-", "-h"},
        {"x.wav", "y.wav"},
        {"config"},
        {"config", "get"},
        {"config", "list", "more"},
        {"config", "set"},
        {"config", "set", "a", "b", "c"},
        {"config", "delete", "x"},
        {"Config", "list"},
        {"help", "me"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(describe(args));
        // Removed each time, so every case must create the default settings file afresh.
        fs::remove_all(home_ / ".config");
        const Outcome run = tavren(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, editorStartFailure);
        EXPECT_EQ(readText(settingsPath()), defaultFile);
    }
}

// -c consumes -v as its file name, so the version flag is never seen. The settings file is created
// in work_ under that name, and the per-user directory is still made but gets no settings file.
TEST_F(CommandLine, ShortConfigOptionTakesTheNextWordWhateverItIs) {
    const Outcome run = tavren({"-c", "-v", "config", "list"});
    EXPECT_EQ(run.status, 0);
    // 13 is the length of "audio-driver\n", the first line of the list.
    EXPECT_EQ(run.out.substr(0, 13), "audio-driver\n");
    EXPECT_EQ(readText(work_ / "-v"), defaultFile);
    EXPECT_FALSE(fs::exists(settingsPath()));
    EXPECT_TRUE(fs::is_directory(configDir()));
}

// Unlike -h, the help command is a command: it runs after the configuration has been created.
TEST_F(CommandLine, HelpCommandPrintsUsageAfterCreatingTheConfiguration) {
    const Outcome run = tavren({"help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, usage);
    EXPECT_EQ(readText(settingsPath()), defaultFile);
}

// Only an absolute XDG_CONFIG_HOME is used, and it is normalized: root_//a/./b/ gives
// root_/a/b/tavren. A relative or empty value falls back to HOME/.config, and the relative path is
// never created under the working directory.
TEST_F(CommandLine, ConfigurationDirectoryFollowsXdgRules) {
    struct Case { const char* name; std::optional<std::string> xdg; fs::path expected; };
    const Case cases[] = {
        {"unset", std::nullopt, home_ / ".config/tavren/settings.yaml"},
        {"absolute", (root_ / "xdg").string(), root_ / "xdg/tavren/settings.yaml"},
        {"untidy absolute", root_.string() + "//a/./b/", root_ / "a/b/tavren/settings.yaml"},
        {"relative", "relative/config", home_ / ".config/tavren/settings.yaml"},
        {"empty", "", home_ / ".config/tavren/settings.yaml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ / ".config");
        // xdg_ keeps its value for the next case until it is replaced here.
        xdg_ = c.xdg;
        const Outcome run = tavren({"config", "list"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(readText(c.expected), defaultFile);
        EXPECT_FALSE(fs::exists(work_ / "relative"));
    }
}

// Even an unparsable settings file is left byte for byte, with an unchanged modification time, by
// both the config command and an editor start.
TEST_F(CommandLine, ExistingFilesAreNeverRewrittenAtStart) {
    writeFile(settingsPath(), "not: [valid");
    const auto before = fs::last_write_time(settingsPath());
    EXPECT_EQ(tavren({"config", "list"}).status, 0);
    EXPECT_EQ(tavren({"x.wav"}).status, 1);
    EXPECT_EQ(readText(settingsPath()), "not: [valid");
    EXPECT_EQ(fs::last_write_time(settingsPath()), before);
}

TEST_F(CommandLine, SettingsFileOverride) {
    // A missing file in missing directories is created; the per-user directory gets no settings file.
    Outcome run = tavren({"-c", "deep/er/mine.yaml", "config", "list"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readText(work_ / "deep/er/mine.yaml"), defaultFile);
    EXPECT_TRUE(fs::is_directory(configDir()));
    EXPECT_FALSE(fs::exists(settingsPath()));

    // An existing file is read instead of the default one, and is left alone.
    std::string mine = "# mine\n" + defaultFile;
    // The first "50" in mine is the silence value. Turning it into 7 makes a value no default has,
    // so reading 7 back proves that mine.yaml was used.
    mine.replace(mine.find("50"), 2, "7");
    writeFile(work_ / "mine.yaml", mine);
    const std::string get = "max-intraclip-silence-in-ms";
    // Each way of spelling the option: attached short form, --config=, an abbreviated long option
    // with a separate argument, a second -c overriding the first, and -- ending options before the
    // command.
    const std::vector<std::vector<std::string>> forms = {
        {"-cmine.yaml", "config", "get", get},
        {"--config=mine.yaml", "config", "get", get},
        {"--conf", "mine.yaml", "config", "get", get},
        {"-c", "x.yaml", "-c", "mine.yaml", "config", "get", get},
        {"-c", "mine.yaml", "--", "config", "get", get},
    };
    for (const auto& args : forms) {
        SCOPED_TRACE(describe(args));
        run = tavren(args);
        EXPECT_EQ(run.out, "7\n");
        EXPECT_EQ(readText(work_ / "mine.yaml"), mine);
    }
    // "-c" naming a directory cannot be written: an error on standard error and status 1.
    fs::create_directories(work_ / "adir");
    // A directory given to -c cannot be opened as the settings file. The message on standard error
    // names the path.
    run = tavren({"-c", "adir", "config", "list"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("adir"), std::string::npos) << run.err;
}

TEST_F(CommandLine, UncreatableConfigurationDirectoryEndsWithStatus1) {
    // A regular file stands where the configuration directory must be created, so creating it
    // fails.
    writeFile(root_ / "blocker", "a file where a directory must go");
    xdg_ = (root_ / "blocker").string();
    const Outcome run = tavren({"config", "list"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(run.err.empty());
}

TEST_F(CommandLine, OutputThatCannotBeWrittenEndsWithStatus1) {
    // A full device accepts the writes into the buffer and fails the flush: nothing reached the reader.
    writeFile(settingsPath(), defaultFile);
    // Every write to /dev/full fails with ENOSPC, so the reported text is the message for that
    // error.
    stdout_ = "/dev/full";
    // The option error is included because its message also goes to standard output.
    const std::vector<std::string> commands[] = {{"-v"},     {"--help"},   {"help"},    {"config", "list"},
                                                 {"config", "get", "audio-driver"}, {"--unknown"}};
    for (const auto& args : commands) {
        SCOPED_TRACE(describe(args));
        const Outcome run = tavren(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "tavren: could not write to standard output: No space left on device\n");
    }
}

// A standard stream whose reader has gone ends nothing by a signal: what is written there is lost, and standard
// output's loss ends the program with status 1 as a full disk's does. One that came closed takes what is written to
// it as /dev/null would, and none of it lands in the files the program writes.
TEST_F(CommandLine, AStreamWhoseReaderHasGoneOrThatCameClosedEndsNothing) {
    const Stream usual = Stream::usual, gone = Stream::readerGone, closed = Stream::closed;
    const std::string outputLost = "tavren: could not write to standard output: Broken pipe\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::array<Stream, 3> streams;
        int status;
        std::string err;
    };
    // When output's reader is gone, the run ends with status 1 and reports the loss on standard
    // error. When error's reader is gone too, that report is lost, so err is empty but the status
    // is still 1. Closed streams end with status 0, as if the output had been written.
    const Case cases[] = {
        {"list, output's reader gone", {"config", "list"}, {usual, gone, usual}, 1, outputLost},
        {"version, output's reader gone", {"-v"}, {usual, gone, usual}, 1, outputLost},
        {"option error, output's reader gone", {"--unknown"}, {usual, gone, usual}, 1, outputLost},
        {"list, output's and error's reader gone", {"config", "list"}, {usual, gone, gone}, 1, ""},
        {"an editor that cannot start, error's reader gone", {"x.wav"}, {usual, usual, gone}, 1, ""},
        {"list, all three closed", {"config", "list"}, {closed, closed, closed}, 0, ""},
        {"version, all three closed", {"-v"}, {closed, closed, closed}, 0, ""},
        {"option error, all three closed", {"--unknown"}, {closed, closed, closed}, 0, ""},
        {"list, output closed", {"config", "list"}, {usual, closed, usual}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home_ / ".config");
        // streams_ keeps this setting for later calls in the same test; each case sets its own.
        streams_ = c.streams;
        const Outcome run = tavren(c.args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        // The files the program made hold what they are made with, and nothing else came to stand beside them.
        if (fs::exists(configDir())) {
            EXPECT_EQ(readText(settingsPath()), defaultFile);
            EXPECT_EQ(readText(configDir() / "style.yaml"), tavren::config::defaultStyleFileText());
            EXPECT_EQ(std::distance(fs::directory_iterator(configDir()), fs::directory_iterator()), 2);
        }
        // Nothing may appear in the working directory either.
        EXPECT_TRUE(fs::is_empty(work_));
    }
}

// list omits file-version and get treats it as unknown. Optional settings print as Nothing or Just
// followed by the value, required ones as the bare value. Names must match exactly: a different
// case, a trailing space or a prefix is not found. An unknown name is reported on standard output
// with status 0, and set with an unknown name leaves the file as it is.
TEST_F(CommandLine, ConfigListAndGet) {
    struct Case { std::vector<std::string> args; std::string out; };
    const Case cases[] = {
        {{"config", "list"},
         "audio-driver\ndefault-view-span-in-seconds\nmax-intraclip-silence-in-ms\nplayback-buffer-sample-count\n"
         "threshold-in-dB-down\n"},
        {{"config", "get", "audio-driver"}, "Nothing\n"},
        {{"config", "get", "default-view-span-in-seconds"}, "Just 20\n"},
        {{"config", "get", "max-intraclip-silence-in-ms"}, "50\n"},
        {{"config", "get", "playback-buffer-sample-count"}, "1024\n"},
        {{"config", "get", "threshold-in-dB-down"}, "-60.0\n"},
        {{"config", "get", "file-version"}, "Could not find setting named file-version\n"},
        {{"config", "get", "Audio-driver"}, "Could not find setting named Audio-driver\n"},
        {{"config", "get", "audio-driver "}, "Could not find setting named audio-driver \n"},
        {{"config", "get", "audio"}, "Could not find setting named audio\n"},
        {{"config", "set", "file-version", "beta"}, "Could not find setting named file-version\n"},
        {{"config", "set", "Threshold-in-dB-down", "-5"}, "Could not find setting named Threshold-in-dB-down\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.args));
        const Outcome run = tavren(c.args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readText(settingsPath()), defaultFile);
    }
}

TEST_F(CommandLine, ConfigShowsTheFilesMessagesAndChangesNothing) {
    struct Case { const char* name; std::string file; std::string out; };
    std::string buffer1000 = defaultFile;
    // 1000 is not a power of 2. The quoted '2' makes the version a string the program does not
    // know.
    buffer1000.replace(buffer1000.find("1024"), 4, "1000");
    std::string version2 = defaultFile;
    version2.replace(version2.find("beta"), 4, "'2'");
    const Case cases[] = {
        {"bad buffer", buffer1000,
         "playback-buffer-sample-count setting must be an integer that is a power of 2\n\nUsing default value of "
         "1024 instead.\n"},
        {"unknown version", version2, "Unknown or unsupported file version, some settings may not take effect\n"},
        {"key missing", "file-version: beta\n",
         "Error reading settings file:\n\nkey \"max-intraclip-silence-in-ms\": not found\n\nUsing default settings "
         "instead.\n"},
        {"empty", "",
         "Error reading settings file:\n\nthe top level is not a mapping: expected a mapping, found null\n\n"
         "Using default settings instead.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(settingsPath(), c.file);
        const std::vector<std::vector<std::string>> commands = {{"config", "get", "threshold-in-dB-down"},
                                                                {"config", "get", "no-such-name"},
                                                                {"config", "set", "playback-buffer-sample-count", "1024"}};
        // With a bad file, each command prints only the file's message and nothing of its own
        // result, exits 0 and leaves the file as it was.
        for (const auto& args : commands) {
            SCOPED_TRACE(describe(args));
            const Outcome run = tavren(args);
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.out, c.out);
            EXPECT_EQ(readText(settingsPath()), c.file);
        }
        // list still works, because its first line does not depend on the file's values.
        EXPECT_EQ(tavren({"config", "list"}).out.substr(0, 13), "audio-driver\n");
    }
    // The parser's own text for invalid YAML is not fixed, so only the start and end of the
    // message are checked.
    writeFile(settingsPath(), "a: [");
    const std::string out = tavren({"config", "get", "audio-driver"}).out;
    // rfind with position 0 can only match at the start, so a result of 0 means the output begins
    // with that prefix.
    EXPECT_EQ(out.rfind("Error reading settings file:\n\ninvalid YAML: ", 0), 0U) << out;
    EXPECT_TRUE(out.ends_with("\n\nUsing default settings instead.\n")) << out;
}

TEST_F(CommandLine, ConfigSetChecksWritesAndConfirms) {
    struct Case {
        std::string name;
        std::string value;
        std::string refusal;   // empty: accepted, and the confirmation line is printed
        std::string fileLine;  // the changed line of the file, when accepted
        std::string get;       // what config get prints afterwards, when accepted
    };
    // Refusals come in two kinds: a parse message when the text is not a number of the setting's
    // form, and a range message when it parses but breaks the setting's rule.
    const std::string spanError = "default-view-span-in-seconds setting must be a positive, non-zero integer\n";
    const std::string spanParse = "Unable to parse 'default-view-span-in-seconds' value\n";
    const std::string silenceParse = "Unable to parse 'max-intraclip-silence-in-ms' value\n";
    const std::string silenceError = "max-intraclip-silence-in-ms setting must be a non-negative integer\n";
    const std::string bufferError = "playback-buffer-sample-count setting must be an integer that is a power of 2\n";
    const std::string bufferParse = "Unable to parse 'playback-buffer-sample-count' value\n";
    const std::string thresholdError = "threshold-in-dB-down setting should be a negative number\n";
    const std::string thresholdParse = "Unable to parse 'threshold-in-dB-down' value\n";
    // Strings that YAML would read as null, a boolean or a number are single-quoted in the file.
    // Integers accept parentheses, surrounding whitespace, leading zeros as decimal, 0o octal and
    // 0x or 0X hex: ((\t7 )) gives 7, 0o17 gives 15, 0x400 gives 1024. A minus is accepted inside
    // parentheses, as in ( - 5 ), but not before them. Exponents, underscores and + are parse
    // errors. Thresholds must be negative: -65 is stored as -65 but read back as -65.0, and -1e39
    // becomes -inf.
    const Case cases[] = {
        {"audio-driver", "pulse", "", "audio-driver: pulse\n", "Just \"pulse\"\n"},
        {"audio-driver", "", "", "audio-driver: null\n", "Nothing\n"},
        {"audio-driver", "null", "", "audio-driver: 'null'\n", "Just \"null\"\n"},
        {"audio-driver", "yes", "", "audio-driver: 'yes'\n", "Just \"yes\"\n"},
        {"audio-driver", "123", "", "audio-driver: '123'\n", "Just \"123\"\n"},
        {"audio-driver", " a\"b ", "", "audio-driver: ' a\"b '\n", "Just \" a\\\"b \"\n"},
        {"audio-driver", "caf\xC3\xA9\n2", "", "audio-driver: |-\n  caf\xC3\xA9\n  2\n", "Just \"caf\\233\\n2\"\n"},
        {"default-view-span-in-seconds", "", "", "default-view-span-in-seconds: null\n", "Nothing\n"},
        {"default-view-span-in-seconds", "(30)", "", "default-view-span-in-seconds: 30\n", "Just 30\n"},
        {"default-view-span-in-seconds", "0", spanError, "", ""},
        {"default-view-span-in-seconds", "-3", spanError, "", ""},
        {"default-view-span-in-seconds", "20.0", spanParse, "", ""},
        {"default-view-span-in-seconds", "   ", spanParse, "", ""},
        {"default-view-span-in-seconds", "9223372036854775808", spanParse, "", ""},
        {"max-intraclip-silence-in-ms", "", silenceParse, "", ""},
        {"max-intraclip-silence-in-ms", "0", "", "max-intraclip-silence-in-ms: 0\n", "0\n"},
        {"max-intraclip-silence-in-ms", "-1", silenceError, "", ""},
        {"max-intraclip-silence-in-ms", " ( - 5 ) ", silenceError, "", ""},
        {"max-intraclip-silence-in-ms", "((\t7 ))", "", "max-intraclip-silence-in-ms: 7\n", "7\n"},
        {"max-intraclip-silence-in-ms", "017", "", "max-intraclip-silence-in-ms: 17\n", "17\n"},
        {"max-intraclip-silence-in-ms", "0o17", "", "max-intraclip-silence-in-ms: 15\n", "15\n"},
        {"max-intraclip-silence-in-ms", "2e1", silenceParse, "", ""},
        {"max-intraclip-silence-in-ms", "1_000", silenceParse, "", ""},
        {"max-intraclip-silence-in-ms", "--5", silenceParse, "", ""},
        {"max-intraclip-silence-in-ms", "-(5)", silenceParse, "", ""},
        {"max-intraclip-silence-in-ms", "+5", silenceParse, "", ""},
        {"max-intraclip-silence-in-ms", "(5", silenceParse, "", ""},
        {"max-intraclip-silence-in-ms", "5)", silenceParse, "", ""},
        {"playback-buffer-sample-count", "1", "", "playback-buffer-sample-count: 1\n", "1\n"},
        {"playback-buffer-sample-count", "0x400", "", "playback-buffer-sample-count: 1024\n", "1024\n"},
        {"playback-buffer-sample-count", "0X4000", "", "playback-buffer-sample-count: 16384\n", "16384\n"},
        {"playback-buffer-sample-count", "0", bufferError, "", ""},
        {"playback-buffer-sample-count", "-4", bufferError, "", ""},
        {"playback-buffer-sample-count", "1000", bufferError, "", ""},
        {"playback-buffer-sample-count", "4611686018427387904", "",
         "playback-buffer-sample-count: 4611686018427387904\n", "4611686018427387904\n"},
        {"playback-buffer-sample-count", "0x", bufferParse, "", ""},
        {"threshold-in-dB-down", " -45.5 ", "", "threshold-in-dB-down: -45.5\n", "-45.5\n"},
        {"threshold-in-dB-down", "-60", "", "threshold-in-dB-down: -60.0\n", "-60.0\n"},
        {"threshold-in-dB-down", "-0.6E+2", "", "threshold-in-dB-down: -60.0\n", "-60.0\n"},
        {"threshold-in-dB-down", "-6e1", "", "threshold-in-dB-down: -60.0\n", "-60.0\n"},
        {"threshold-in-dB-down", "-0.001", "", "threshold-in-dB-down: -1.0e-3\n", "-1.0e-3\n"},
        {"threshold-in-dB-down", "-65", "", "threshold-in-dB-down: -65\n", "-65.0\n"},
        {"threshold-in-dB-down", "-0x10", "", "threshold-in-dB-down: -16\n", "-16.0\n"},
        {"threshold-in-dB-down", "-Infinity", "", "threshold-in-dB-down: -inf\n", "-Infinity\n"},
        {"threshold-in-dB-down", "-1e39", "", "threshold-in-dB-down: -inf\n", "-Infinity\n"},
        {"threshold-in-dB-down", "0", thresholdError, "", ""},
        {"threshold-in-dB-down", "-0.0", thresholdError, "", ""},
        {"threshold-in-dB-down", "1e3", thresholdError, "", ""},
        {"threshold-in-dB-down", "NaN", thresholdError, "", ""},
        {"threshold-in-dB-down", "Infinity", thresholdError, "", ""},
        {"threshold-in-dB-down", "-1e-50", thresholdError, "", ""},
        {"threshold-in-dB-down", "-60dB", thresholdParse, "", ""},
        {"threshold-in-dB-down", "-.5", thresholdParse, "", ""},
        {"threshold-in-dB-down", "-60.", thresholdParse, "", ""},
        {"threshold-in-dB-down", "-60,0", thresholdParse, "", ""},
        {"threshold-in-dB-down", "-inf", thresholdParse, "", ""},
        {"threshold-in-dB-down", "nan", thresholdParse, "", ""},
        {"threshold-in-dB-down", "", thresholdParse, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " = '" + c.value + "'");
        writeFile(settingsPath(), defaultFile);
        std::vector<std::string> args{"config", "set", c.name};
        // An empty value is sent as no argument at all, which is the clearing form of set; an
        // explicit empty argument is tested separately.
        if (!c.value.empty()) args.push_back(c.value);
        const Outcome run = tavren(args);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        if (!c.refusal.empty()) {
            EXPECT_EQ(run.out, c.refusal);
            EXPECT_EQ(readText(settingsPath()), defaultFile);
            continue;
        }
        // The confirmation repeats the value exactly as typed, even when the file stores another
        // form, for example '0x400' while the file holds 1024.
        EXPECT_EQ(run.out, "Set '" + c.name + "' to '" + c.value + "'.\n");
        // The file is the default file with exactly the one line changed.
        std::string expected = defaultFile;
        const auto start = expected.find(c.name + ":");
        // For audio-driver set to pulse: start is 0 and the first newline is at index 18, so 19
        // characters, "audio-driver: null\n", are replaced by "audio-driver: pulse\n".
        expected.replace(start, expected.find('\n', start) + 1 - start, c.fileLine);
        EXPECT_EQ(readText(settingsPath()), expected);
        EXPECT_EQ(tavren({"config", "get", c.name}).out, c.get);
    }
}

TEST_F(CommandLine, ConfigSetWithAnEmptyValueArgument) {
    writeFile(settingsPath(), defaultFile);
    // An explicit empty argument clears the setting just as omitting the value does, and the
    // confirmation shows two empty quotes.
    const Outcome run = tavren({"config", "set", "default-view-span-in-seconds", ""});
    EXPECT_EQ(run.out, "Set 'default-view-span-in-seconds' to ''.\n");
    EXPECT_EQ(tavren({"config", "get", "default-view-span-in-seconds"}).out, "Nothing\n");
}

TEST_F(CommandLine, ConfigSetRewritesTheWholeFile) {
    // The file has a comment, an unknown key, missing optional keys, keys out of order, a
    // threshold written without a decimal point, and a non-default buffer.
    writeFile(settingsPath(), "# my comment\nextra-key: 1\nfile-version: beta\nmax-intraclip-silence-in-ms: 50\n"
                              "threshold-in-dB-down: -60\nplayback-buffer-sample-count: 2048\n");
    const Outcome run = tavren({"config", "set", "max-intraclip-silence-in-ms", "70"});
    EXPECT_EQ(run.out, "Set 'max-intraclip-silence-in-ms' to '70'.\n");
    // One set rewrites the whole file from the settings it read. The comment and unknown key
    // vanish, missing optional keys become null, the keys return to sorted order, -60 becomes
    // -60.0, and the valid 2048 is kept.
    EXPECT_EQ(readText(settingsPath()),
              "audio-driver: null\ndefault-view-span-in-seconds: null\nfile-version: beta\n"
              "max-intraclip-silence-in-ms: 70\nplayback-buffer-sample-count: 2048\nthreshold-in-dB-down: -60.0\n");
}

TEST_F(CommandLine, ConfigSetReplacesTheTargetOfASymbolicLink) {
    writeFile(root_ / "real/settings.yaml", defaultFile);
    fs::create_directories(configDir());
    fs::create_symlink(root_ / "real/settings.yaml", settingsPath());
    const Outcome run = tavren({"config", "set", "audio-driver", "alsa"});
    EXPECT_EQ(run.out, "Set 'audio-driver' to 'alsa'.\n");
    // The link survives and the file it points to receives the new content. 19 is the length of
    // "audio-driver: alsa\n".
    EXPECT_TRUE(fs::is_symlink(settingsPath()));
    EXPECT_EQ(readText(root_ / "real/settings.yaml").substr(0, 19), "audio-driver: alsa\n");
}

TEST_F(CommandLine, FailedWriteKeepsTheOldFileAndSaysNothingSet) {
    // A name so long that no temporary file beside it can be named: the write must fail.
    const std::string name(250, 's');
    writeFile(work_ / name, defaultFile);
    const Outcome run = tavren({"-c", name, "config", "set", "audio-driver", "alsa"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // The message shows the system's error text for a name that is too long.
    EXPECT_NE(run.err.find("File name too long"), std::string::npos) << run.err;
    EXPECT_EQ(readText(work_ / name), defaultFile);
    // Exactly one entry remains in work_, the untouched original, so no partial file was left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(work_), fs::directory_iterator()), 1);
}

TEST_F(CommandLine, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
    ASSERT_EQ(tavren({"config", "list"}).status, 0);  // the settings and style files, made without a limit
    fileSizeLimit_ = 64;  // below the settings file's size; its message on standard error is cut there too
    // Exceeding the limit must come back as a failed write rather than end the program. The
    // settings file keeps its old content.
    const Outcome run = tavren({"config", "set", "audio-driver", "alsa"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("Could not write ")) << run.err;
    EXPECT_EQ(readText(settingsPath()), defaultFile);
    EXPECT_EQ(std::distance(fs::directory_iterator(configDir()), fs::directory_iterator()), 2);  // and the style file
}

TEST_F(CommandLine, TextThatCannotBeWrittenIsAnErrorAndKeepsTheFile) {
    writeFile(settingsPath(), defaultFile);
    // A value whose bytes cannot be written is refused at write time, with a message that mentions
    // UTF-8.
    const Outcome run = tavren({"config", "set", "audio-driver", "\xff"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("UTF-8"), std::string::npos) << run.err;
    EXPECT_EQ(readText(settingsPath()), defaultFile);
}

TEST_F(CommandLine, StartCreatesTheStyleFileBesideTheSettingsAndKeepsAnExistingOne) {
    // Any command that gets past option parsing creates the style file next to the settings file.
    EXPECT_EQ(tavren({"config", "list"}).status, 0);
    EXPECT_EQ(readText(settingsPath()), defaultFile);
    EXPECT_EQ(readText(configDir() / "style.yaml"), tavren::config::defaultStyleFileText());

    writeFile(configDir() / "style.yaml", "edit-screen: changed\n");
    // An existing style file is kept as it is, even if its content differs from the default.
    EXPECT_EQ(tavren({"help"}).status, 0);
    EXPECT_EQ(readText(configDir() / "style.yaml"), "edit-screen: changed\n");

    // With another settings file the style file still lives in the configuration directory.
    fs::remove(configDir() / "style.yaml");
    // Even with an absolute -c path outside the configuration directory, the style file is
    // recreated in configDir().
    EXPECT_EQ(tavren({"-c", (root_ / "other.yaml").string(), "config", "list"}).status, 0);
    EXPECT_EQ(readText(configDir() / "style.yaml"), tavren::config::defaultStyleFileText());
}
}  // namespace commandLineTest
