#include "Screens/Shared/View/SdlDialog.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Support/EveryByte.hpp"
#include "Support/TempDir.hpp"

namespace tavren::screens::shared::view::sdlDialogTest {
namespace {
using testing::everyByteButNul;
/// Hides every display for the test's duration, so that no box can appear and block it.
class NoDisplay : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Stands in for the helper: a script that counts its starts, a line each, keeps its arguments, one after another
// each ended by a NUL, and then does what `body` says.
std::string fakeHelper(const testing::TempDir& directory, const std::string& body) {
    const std::string path = directory.file("helper");
    const std::string script = "#!/bin/sh\necho started >> '" + directory.file("starts") + "'\nprintf '%s\\0' \"$@\" > '" +
                               directory.file("arguments") + "'\n" + body + "\n";
    testing::writeBytes(path, testing::Bytes(script.begin(), script.end()));
    chmod(path.c_str(), 0700);
    return path;
}

// The helper's starts since the last count.
class Starts {
public:
    explicit Starts(const testing::TempDir& directory) : path_(directory.file("starts")) {}
    int sinceLastCount() {
        const std::string text = testing::readText(path_);
        const int now = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
        const int since = now - counted_;
        counted_ = now;
        return since;
    }

private:
    std::string path_;
    int counted_ = 0;
};

std::vector<std::string> argumentsKept(const testing::TempDir& directory) {
    const std::string text = testing::readText(directory.file("arguments"));
    std::vector<std::string> arguments;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        arguments.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return arguments;
}

// The lines of a text, without their line breaks.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The first line of what standard error says of an error or information box that could not be shown, up to the
// reason.
std::string notShownOpening(const std::string& title) { return "tavren: the box \"" + title + "\" could not be shown ("; }
// All that standard error says of it: its title and why, then its message.
std::string toldOnStandardError(const std::string& title, const std::string& reason, const std::string& message) {
    return notShownOpening(title) + reason + "). It says:\n" + message + "\n";
}

const std::vector<DialogOption> quitOrCancel{{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()};

// Boxes that cannot be shown, by the real helper: an error or information box is told on standard error and shown
// once more by a fresh helper, and the program goes on; a question reads as no answer, asked once.
TEST_F(NoDisplay, BoxesThatCannotBeShown) {
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, std::string("exec '") + TAVREN_BOX_HELPER + "' \"$@\""));
    Starts starts(directory);
    struct Case {
        const char* name;
        bool error;
        std::string title, message;
    };
    const Case cases[] = {
        {"alert", true, "Error loading file", "Could not load the file:\n/a.wav\n\nno such file"},
        {"notify", false, "Issue during initialization", "Error reading style file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::internal::CaptureStderr();
        if (c.error)
            dialogs.alert(c.title, c.message);
        else
            dialogs.notify(c.title, c.message);
        const std::string said = ::testing::internal::GetCapturedStderr();
        // The reason is SDL's: some words on the first line.
        const std::string closing = "). It says:\n" + c.message + "\n";
        EXPECT_TRUE(said.starts_with(notShownOpening(c.title)) && said.ends_with(closing) &&
                    said.size() > notShownOpening(c.title).size() + closing.size() &&
                    linesOf(said).size() == 1 + linesOf(c.message).size())
            << said;
        EXPECT_EQ(starts.sinceLastCount(), 2);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "You have unsaved work, quit anyway?", quitOrCancel), std::nullopt);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(starts.sinceLastCount(), 1);
}

// A helper that is not there: the program says so on standard error and shows the box itself, which here cannot be
// shown either. The error box is told and tried once more, the helper looked for again; the question still reads as
// no answer, never as a choice.
TEST_F(NoDisplay, AMissingHelperLeavesTheBoxToTheProgram) {
    const std::string missing = "/nonexistent/tavren-message-box";
    SdlDialogs dialogs(missing);
    ::testing::internal::CaptureStderr();
    dialogs.alert("Save failed!", "no space");
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "quit anyway?", quitOrCancel), std::nullopt);
    const std::vector<std::string> said = linesOf(::testing::internal::GetCapturedStderr());
    const auto notStarted = [&](const std::string& title) {
        return "The message box program " + missing +
               " could not be started (No such file or directory): the program shows the box \"" + title + "\" itself";
    };
    ASSERT_EQ(said.size(), 5u) << ::testing::PrintToString(said);
    EXPECT_EQ(said[0], notStarted("Save failed!"));
    EXPECT_TRUE(said[1].starts_with(notShownOpening("Save failed!")) && said[1].ends_with("). It says:")) << said[1];
    EXPECT_EQ(said[2], "no space");
    EXPECT_EQ(said[3], notStarted("Save failed!"));
    EXPECT_EQ(said[4], notStarted("Work unsaved!"));
}

// The helper gets the box as its arguments, byte for byte: the kind, the title, the message, then each button's
// flags, id and label; its answer is read back. A box shown is shown once.
TEST(BoxHelper, GetsTheTextsUnchangedAndItsAnswerIsRead) {
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, "echo 'shown 2147483647'"));
    Starts starts(directory);
    const std::string title = "Work unsaved!\n" + everyByteButNul();
    const std::string message = everyByteButNul() + "\n\nquit anyway?";
    EXPECT_EQ(dialogs.prompt(title, message,
                             {{DialogOptionBinding::AcceptBinding, "Qu\xc3\xaft", 2147483647},
                              {DialogOptionBinding::NoBinding, everyByteButNul(), -7},
                              {DialogOptionBinding::RejectBinding, "Cancel", 1}}),
              2147483647);
    EXPECT_EQ(argumentsKept(directory),
              (std::vector<std::string>{"32", title, message, "1", "2147483647", "Qu\xc3\xaft", "0", "-7",
                                        everyByteButNul(), "2", "1", "Cancel"}));

    ::testing::internal::CaptureStderr();
    dialogs.alert(everyByteButNul(), "no space");
    EXPECT_EQ(argumentsKept(directory), (std::vector<std::string>{"16", everyByteButNul(), "no space"}));
    dialogs.notify("Issue during initialization", "");
    EXPECT_EQ(argumentsKept(directory), (std::vector<std::string>{"64", "Issue during initialization", ""}));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(starts.sinceLastCount(), 3);
}

// A helper's ending and output (a script's body) that give no choice. Null reason: the error box was shown.
struct NoChoice {
    const char* name;
    const char* body;
    const char* reason;
};

// Asks a question and shows an error box through a helper that does what the case says: the question reads as no
// answer, asked once; the error box, when the helper gave no answer or could not show it, is told on standard error
// with the reason, and the helper started once more; the program goes on.
void expectNoChoice(const NoChoice& c) {
    SCOPED_TRACE(c.name);
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, c.body));
    Starts starts(directory);
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "quit anyway?", quitOrCancel), std::nullopt);
    EXPECT_EQ(starts.sinceLastCount(), 1);
    ::testing::internal::CaptureStderr();
    dialogs.alert("Save failed!", "The file on disk was left as it was.\n\nno space");
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (c.reason == nullptr) {
        EXPECT_EQ(said, "");
        EXPECT_EQ(starts.sinceLastCount(), 1);
    } else {
        EXPECT_EQ(said, toldOnStandardError("Save failed!", c.reason, "The file on disk was left as it was.\n\nno space"));
        EXPECT_EQ(starts.sinceLastCount(), 2);
    }
}

// What the helper may say or do instead of a choice: a question closed without a choice; a box that could not be
// shown, whose reason the program keeps; a helper that ended without a whole answer line (killed, terminated, an
// answer cut short or garbled, or a failing status), which showed no box. A question never reads as a choice unless
// the helper said one.
TEST(BoxHelper, AnswersOtherThanAChoice) {
    const NoChoice cases[] = {
        {"closed without a choice", "echo 'shown -1'", nullptr},
        {"could not show it", "echo 'failed No display: here'", "No display: here"},
        {"no answer", "exit 0", "no answer from the box's process, which exited with status 0"},
        {"an answer and a failing status", "echo 'shown 0'; exit 1",
         "no answer from the box's process, which exited with status 1; it wrote \"shown 0\""},
        {"a garbled answer", "echo 'shown x'",
         "no answer from the box's process, which exited with status 0; it wrote \"shown x\""},
        {"an answer cut short", "printf 'shown 0'",
         "no answer from the box's process, which exited with status 0; it wrote \"shown 0\""},
        {"killed", "kill -9 $$", "no answer from the box's process, which ended on signal 9"},
        {"terminated", "kill -TERM $$", "no answer from the box's process, which ended on signal 15"},
    };
    for (const NoChoice& c : cases) expectNoChoice(c);
}

// SIGCHLD ignored for the test's duration, as a parent may leave it; put back at its end.
class IgnoredChildSignal {
public:
    IgnoredChildSignal() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGCHLD, &ignore, &saved_);
    }
    IgnoredChildSignal(const IgnoredChildSignal&) = delete;
    IgnoredChildSignal& operator=(const IgnoredChildSignal&) = delete;
    ~IgnoredChildSignal() { sigaction(SIGCHLD, &saved_, nullptr); }

private:
    struct sigaction saved_ {};
};

// With SIGCHLD ignored the kernel reaps the helper itself, and how it ended cannot be had. Its whole answer line,
// written once the box closed, still counts: the choice comes back, and a box it could not show is told with its
// reason. Without a whole line the box gave no answer, the failed wait in the reason.
TEST(BoxHelper, AnAnswerCountsWhereHowTheHelperEndedCannotBeHad) {
    const IgnoredChildSignal ignored;
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, "echo 'shown 0'"));
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "quit anyway?", quitOrCancel), 0);
    const char* const waitFailed = "no answer from the box's process, which could not be waited for (No child processes)";
    const NoChoice cases[] = {
        {"closed without a choice", "echo 'shown -1'", nullptr},
        {"could not show it", "echo 'failed No display: here'", "No display: here"},
        {"no answer", "exit 0", waitFailed},
        {"killed", "kill -9 $$", waitFailed},
        {"an answer cut short", "printf 'shown 0'",
         "no answer from the box's process, which could not be waited for (No child processes); it wrote \"shown 0\""},
    };
    for (const NoChoice& c : cases) expectNoChoice(c);
}
}  // namespace
}  // namespace tavren::screens::shared::view::sdlDialogTest
