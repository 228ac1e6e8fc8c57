#include "Screens/Shared/View/SdlDialog.hpp"

#include <SDL.h>

#include <exception>
#include <iostream>
#include <sstream>
#include <variant>

#include "Graphics/ResourceDirectory.hpp"
#include "Machine/ChildProcess.hpp"
#include "Overloaded.hpp"
#include "Screens/Shared/View/BoxHelperProtocol.hpp"

namespace tavren::screens::shared::view {
static_assert(static_cast<Uint32>(BoxKind::Error) == SDL_MESSAGEBOX_ERROR);
static_assert(static_cast<Uint32>(BoxKind::Warning) == SDL_MESSAGEBOX_WARNING);
static_assert(static_cast<Uint32>(BoxKind::Information) == SDL_MESSAGEBOX_INFORMATION);
static_assert(returnKeyDefault == SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT);
static_assert(escapeKeyDefault == SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT);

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
ShownBox shownBy(const machine::Finished& finished) {
    const bool answered = std::visit(Overloaded{[](const machine::Exited& exited) { return exited.status == 0; },
                                                [](const machine::Signalled&) { return false; },
                                                [](const machine::WaitFailed&) { return true; }},
                                     finished.ending);
    if (answered)
        if (const std::optional<HelperAnswer> answer = answerOfHelperOutput(finished.output))
            return std::visit(Overloaded{[](const BoxClosed& closed) { return ShownBox{0, closed.buttonId, {}}; },
                                         [](const BoxNotShown& notShown) { return ShownBox{-1, -1, notShown.reason}; }},
                              *answer);
    std::ostringstream reason;
    reason << "no answer from the box's process, which " << finished.ending;
    if (!finished.output.empty())
        reason << "; it wrote \"" << finished.output.substr(0, finished.output.find('\n')) << '"';
    return ShownBox{-1, -1, reason.str()};
}

// SDL's own box, shown from this process.
ShownBox showHere(const ButtonBox& box) {
    ShownBox shown;
    if (box.buttons.empty()) {
        shown.buttonId = 0;
        shown.result =
            SDL_ShowSimpleMessageBox(static_cast<Uint32>(box.kind), box.title.c_str(), box.message.c_str(), nullptr);
    } else {
        std::vector<SDL_MessageBoxButtonData> buttons;
        buttons.reserve(box.buttons.size());
        for (const BoxButton& button : box.buttons)
            buttons.push_back({button.flags, button.buttonId, button.text.c_str()});
        const SDL_MessageBoxData data{static_cast<Uint32>(box.kind),
                                      nullptr,
                                      box.title.c_str(),
                                      box.message.c_str(),
                                      static_cast<int>(buttons.size()),
                                      buttons.data(),
                                      nullptr};
        shown.result = SDL_ShowMessageBox(&data, &shown.buttonId);
    }
    if (shown.result < 0) shown.error = SDL_GetError();
    return shown;
}
}  // namespace

std::optional<ShownBox> showInHelper(const std::string& helperPath, const ButtonBox& box, std::string& reason) {
    const machine::ProgramRun run = machine::runProgram(helperPath, helperArgumentsOf(box));
    if (const auto* notStarted = std::get_if<machine::NotStarted>(&run)) {
        reason = notStarted->reason;
        return std::nullopt;
    }
    return shownBy(std::get<machine::Finished>(run));
}

ShownBox SdlDialogs::show(const ButtonBox& box) const {
    const AroundBox around;
    std::string helper;
    std::string reason;
    try {
        helper = helperPath_ ? *helperPath_ : graphics::besideExecutable(boxHelperFile);
        if (std::optional<ShownBox> shown = showInHelper(helper, box, reason)) return std::move(*shown);
    } catch (const std::exception& error) {
        reason = error.what();
    }
    std::cerr << "The message box program " << (helper.empty() ? std::string(boxHelperFile) : helper)
              << " could not be started (" << reason << "): the program shows the box \"" << box.title
              << "\" itself" << std::endl;
    return showHere(box);
}

void SdlDialogs::showSimple(BoxKind kind, const std::string& title, const std::string& message) const {
    const ButtonBox box{kind, title, message, {}};
    const ShownBox shown = show(box);
    if (shown.result >= 0) return;
    // The user may not have read it: standard error keeps what it says, and a fresh process shows it once more,
    // where it can be shown now (its process was killed, its window closed by force). The program goes on.
    std::cerr << "tavren: the box \"" << title << "\" could not be shown (" << shown.error << "). It says:\n"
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
    const ShownBox shown = show(questionBox(title, message, options));
    return promptAnswer(shown.result, shown.buttonId);
}
}  // namespace tavren::screens::shared::view
