#include "Screens/Shared/View/SdlDialog.hpp"

#include <SDL.h>

#include <exception>
#include <iostream>
#include <sstream>
#include <variant>

#include "Graphics/ResourceDirectory.hpp"
#include "Overloaded.hpp"
#include "Screens/Shared/View/BoxHelperProtocol.hpp"
#include "Screens/Shared/View/SdlBox.hpp"

namespace tavren::screens::shared::view {
namespace {
// What SDL does around a box it shows itself, for the time a helper shows one: the cursor shown, the mouse
// neither captured nor relative, no key held; afterwards the window that had the keyboard raised again, the
// cursor and the mouse's mode as they were.
class AroundBox {
public:
    AroundBox()
        : focused_(SDL_GetKeyboardFocus()),
          relative_(SDL_GetRelativeMouseMode()),
          cursorShown_(SDL_ShowCursor(SDL_QUERY)) {
        if (focused_ && (SDL_GetWindowFlags(focused_) & SDL_WINDOW_MOUSE_CAPTURE) != 0) SDL_CaptureMouse(SDL_FALSE);
        SDL_SetRelativeMouseMode(SDL_FALSE);
        SDL_ShowCursor(SDL_ENABLE);
        SDL_ResetKeyboard();
    }
    AroundBox(const AroundBox&) = delete;
    AroundBox& operator=(const AroundBox&) = delete;
    ~AroundBox() {
        if (focused_) SDL_RaiseWindow(focused_);
        if (cursorShown_ >= 0) SDL_ShowCursor(cursorShown_);
        SDL_SetRelativeMouseMode(relative_);
    }

private:
    SDL_Window* focused_;
    SDL_bool relative_;
    int cursorShown_;
};

// The box as the helper's output and its ending tell it. The helper writes its line only once the box has closed:
// a whole line counts also where how it ended cannot be had (the kernel reaped it itself), but not from a helper
// that ended otherwise than with status 0.
BoxAnswer shownBy(const machine::Finished& finished) {
    const bool answered = std::visit(Overloaded{[](const machine::Exited& exited) { return exited.status == 0; },
                                                [](const machine::Signalled&) { return false; },
                                                [](const machine::WaitFailed&) { return true; }},
                                     finished.ending);
    if (answered)
        if (std::optional<BoxAnswer> answer = answerOfHelperOutput(finished.output)) return std::move(*answer);
    std::ostringstream reason;
    reason << "no answer from the box's process, which " << finished.ending;
    if (!finished.output.empty())
        reason << "; it wrote \"" << finished.output.substr(0, finished.output.find('\n')) << '"';
    return BoxNotShown{reason.str()};
}
}  // namespace

HelperShowing showInHelper(const std::string& helperPath, const ButtonBox& box) {
    const machine::ProgramRun run = machine::runProgram(helperPath, helperArgumentsOf(box));
    if (const auto* notStarted = std::get_if<machine::NotStarted>(&run)) return *notStarted;
    return shownBy(std::get<machine::Finished>(run));
}

BoxAnswer SdlDialogs::show(const ButtonBox& box) const {
    const AroundBox around;
    std::string helper;
    std::string reason;
    try {
        helper = helperPath_ ? *helperPath_ : graphics::besideExecutable(boxHelperFile);
        HelperShowing showing = showInHelper(helper, box);
        if (auto* answer = std::get_if<BoxAnswer>(&showing)) return std::move(*answer);
        reason = std::get<machine::NotStarted>(showing).reason;
    } catch (const std::exception& error) {
        reason = error.what();
    }
    std::cerr << "The message box program " << (helper.empty() ? std::string(boxHelperFile) : helper)
              << " could not be started (" << reason << "): the program shows the box \"" << box.title
              << "\" itself" << std::endl;
    return showSdlBox(box);
}

void SdlDialogs::showSimple(BoxKind kind, const std::string& title, const std::string& message) const {
    const ButtonBox box{kind, title, message, {}};
    const BoxAnswer answer = show(box);
    const auto* notShown = std::get_if<BoxNotShown>(&answer);
    if (notShown == nullptr) return;
    // The user may not have read it: standard error keeps what it says, and a fresh process shows it once more,
    // where it can be shown now (its process was killed, its window closed by force). The program goes on.
    std::cerr << "tavren: the box \"" << title << "\" could not be shown (" << notShown->reason << "). It says:\n"
              << message << std::endl;
    (void)show(box);
}

void SdlDialogs::alert(const std::string& title, const std::string& message) {
    showSimple(BoxKind::Error, title, message);
}

void SdlDialogs::notify(const std::string& title, const std::string& message) {
    showSimple(BoxKind::Information, title, message);
}

std::optional<std::int32_t> SdlDialogs::prompt(const std::string& title, const std::string& message,
                                               const std::vector<DialogOption>& options) {
    return promptAnswer(show(questionBox(title, message, options)));
}
}  // namespace tavren::screens::shared::view
