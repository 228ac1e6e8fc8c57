#include "Screens/Shared/View/SdlDialog.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Graphics/SdlCallFailure.hpp"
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

// Boxes that cannot be shown: an error or information box ends the program, a question reads as no answer.
TEST_F(NoDisplay, BoxesThatCannotBeShown) {
    SdlDialogs dialogs(TAVREN_BOX_HELPER);
    for (const bool error : {true, false}) {
        SCOPED_TRACE(error ? "alert" : "notify");
        try {
            if (error)
                dialogs.alert("Error loading file", "Could not load the file:\n/a.wav\n\nno such file");
            else
                dialogs.notify("Issue during initialization", "Error reading style file");
            ADD_FAILURE() << "the box was shown";
        } catch (const graphics::SdlCallFailure& failure) {
            EXPECT_EQ(failure.labelOf(), "SDL.Video.showSimpleMessageBox");
            EXPECT_EQ(failure.functionOf(), "SDL_ShowSimpleMessageBox");
            EXPECT_NE(failure.sdlErrorOf(), "");
        }
    }
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "You have unsaved work, quit anyway?",
                             {{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()}),
              std::nullopt);
}

// A helper that is not there: the program says so on standard error and shows the box itself, which here
// cannot be shown either; the question still reads as no answer, never as a choice.
TEST_F(NoDisplay, AMissingHelperLeavesTheBoxToTheProgram) {
    const std::string missing = "/nonexistent/tavren-message-box";
    SdlDialogs dialogs(missing);
    ::testing::internal::CaptureStderr();
    EXPECT_THROW(dialogs.alert("Save failed!", "no space"), graphics::SdlCallFailure);
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "quit anyway?",
                             {{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()}),
              std::nullopt);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "The message box program " + missing +
                        " could not be started (No such file or directory): the program shows the box \"Save "
                        "failed!\" itself\n"
                        "The message box program " + missing +
                        " could not be started (No such file or directory): the program shows the box \"Work "
                        "unsaved!\" itself\n");
}

// Stands in for the helper: a script that keeps its arguments, one after another each ended by a NUL, and
// then does what `body` says.
std::string fakeHelper(const testing::TempDir& directory, const std::string& body) {
    const std::string path = directory.file("helper");
    const std::string script =
        "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" + directory.file("arguments") + "'\n" + body + "\n";
    testing::writeBytes(path, testing::Bytes(script.begin(), script.end()));
    chmod(path.c_str(), 0700);
    return path;
}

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

// The helper gets the box as its arguments, byte for byte: the kind, the title, the message, then each button's
// flags, id and label; its answer is read back.
TEST(BoxHelper, GetsTheTextsUnchangedAndItsAnswerIsRead) {
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, "echo 'shown 2147483647'"));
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

    dialogs.alert(everyByteButNul(), "no space");
    EXPECT_EQ(argumentsKept(directory), (std::vector<std::string>{"16", everyByteButNul(), "no space"}));
    dialogs.notify("Issue during initialization", "");
    EXPECT_EQ(argumentsKept(directory), (std::vector<std::string>{"64", "Issue during initialization", ""}));
}

// A helper's ending and output (a script's body) that give no choice. Null error: the error box was shown.
struct NoChoice {
    const char* name;
    const char* body;
    const char* alertError;
};

// Asks a question and shows an error box through a helper that does what the case says: the question reads as no
// answer; the error box, when the helper gave no answer or could not show it, is an error that keeps the reason.
void expectNoChoice(const NoChoice& c) {
    SCOPED_TRACE(c.name);
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, c.body));
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "quit anyway?",
                             {{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()}),
              std::nullopt);
    if (c.alertError == nullptr) {
        EXPECT_NO_THROW(dialogs.alert("Save failed!", "no space"));
        return;
    }
    try {
        dialogs.alert("Save failed!", "no space");
        ADD_FAILURE() << "the box was taken for shown";
    } catch (const graphics::SdlCallFailure& failure) {
        EXPECT_EQ(failure.labelOf(), "SDL.Video.showSimpleMessageBox");
        EXPECT_EQ(failure.sdlErrorOf(), c.alertError);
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
// written once the box closed, still counts: the choice comes back, and a box it could not show keeps its reason.
// Without a whole line the box gave no answer, the failed wait in the reason.
TEST(BoxHelper, AnAnswerCountsWhereHowTheHelperEndedCannotBeHad) {
    const IgnoredChildSignal ignored;
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, "echo 'shown 0'"));
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "quit anyway?",
                             {{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()}),
              0);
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
