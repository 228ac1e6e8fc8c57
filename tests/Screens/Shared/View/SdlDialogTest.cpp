#include "Screens/Shared/View/SdlDialog.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Graphics/SdlCallFailure.hpp"
#include "Support/TempDir.hpp"

namespace tavren::screens::shared::view::sdlDialogTest {
namespace {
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

// Every byte but NUL, in a title and a message with quotes, a shell's words and lines of their own.
std::string everyByte() {
    std::string text = "-n $HOME `id` ; rm -rf * | \"q\" 'q' \\ ";
    for (int byte = 1; byte < 256; ++byte) text.push_back(static_cast<char>(byte));
    return text;
}

// The helper gets the box as its arguments, byte for byte: the kind, the title, the message, then each button's
// flags, id and label; its answer is read back.
TEST(BoxHelper, GetsTheTextsUnchangedAndItsAnswerIsRead) {
    const testing::TempDir directory;
    SdlDialogs dialogs(fakeHelper(directory, "echo 'shown 2147483647'"));
    const std::string title = "Work unsaved!\n" + everyByte();
    const std::string message = everyByte() + "\n\nquit anyway?";
    EXPECT_EQ(dialogs.prompt(title, message,
                             {{DialogOptionBinding::AcceptBinding, "Qu\xc3\xaft", 2147483647},
                              {DialogOptionBinding::NoBinding, everyByte(), -7},
                              {DialogOptionBinding::RejectBinding, "Cancel", 1}}),
              2147483647);
    EXPECT_EQ(argumentsKept(directory),
              (std::vector<std::string>{"32", title, message, "1", "2147483647", "Qu\xc3\xaft", "0", "-7",
                                        everyByte(), "2", "1", "Cancel"}));

    dialogs.alert(everyByte(), "no space");
    EXPECT_EQ(argumentsKept(directory), (std::vector<std::string>{"16", everyByte(), "no space"}));
    dialogs.notify("Issue during initialization", "");
    EXPECT_EQ(argumentsKept(directory), (std::vector<std::string>{"64", "Issue during initialization", ""}));
}

// What the helper may say or do instead of an answer: a box that could not be shown, whose reason the program
// keeps; a question closed without a choice. A question never reads as a choice unless the helper said one.
TEST(BoxHelper, AnswersOtherThanAChoice) {
    struct Case {
        const char* name;
        const char* body;
        std::optional<std::int32_t> answer;
        const char* alertError;  // null: the alert is shown
    };
    const Case cases[] = {
        {"closed without a choice", "echo 'shown -1'", std::nullopt, nullptr},
        {"could not show it", "echo 'failed No display: here'", std::nullopt, "No display: here"},
        {"no answer", "exit 0", std::nullopt, "the box's process ended without an answer ()"},
        {"an answer and a failing status", "echo 'shown 0'; exit 1", std::nullopt,
         "the box's process ended without an answer (shown 0)"},
        {"a garbled answer", "echo 'shown x'", std::nullopt, "the box's process ended without an answer (shown x)"},
        {"killed", "kill -9 $$", std::nullopt, "the box's process ended on signal 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempDir directory;
        SdlDialogs dialogs(fakeHelper(directory, c.body));
        EXPECT_EQ(dialogs.prompt("Work unsaved!", "quit anyway?",
                                 {{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()}),
                  c.answer);
        if (c.alertError == nullptr) {
            EXPECT_NO_THROW(dialogs.alert("Save failed!", "no space"));
            continue;
        }
        try {
            dialogs.alert("Save failed!", "no space");
            ADD_FAILURE() << "the box was taken for shown";
        } catch (const graphics::SdlCallFailure& failure) {
            EXPECT_EQ(failure.labelOf(), "SDL.Video.showSimpleMessageBox");
            EXPECT_EQ(failure.sdlErrorOf(), c.alertError);
        }
    }
}
}  // namespace
}  // namespace tavren::screens::shared::view::sdlDialogTest
