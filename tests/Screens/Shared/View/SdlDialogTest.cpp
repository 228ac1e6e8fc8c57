#include "Screens/Shared/View/SdlDialog.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Graphics/SdlCallFailure.hpp"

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
    SdlDialogs dialogs;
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
        }
    }
    EXPECT_EQ(dialogs.prompt("Work unsaved!", "You have unsaved work, quit anyway?",
                             {{DialogOptionBinding::AcceptBinding, "Quit", 0}, cancelOption()}),
              std::nullopt);
}
}  // namespace
}  // namespace tavren::screens::shared::view::sdlDialogTest
