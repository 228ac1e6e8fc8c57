#include "Screens/Shared/View/SdlDialog.hpp"

#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>

#include "Graphics/ResourceDirectory.hpp"
#include "Graphics/SdlCallFailure.hpp"

extern char** environ;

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

std::vector<std::string> helperArguments(const std::string& helperPath, const ButtonBox& box) {
    std::vector<std::string> arguments{helperPath, std::to_string(static_cast<std::uint32_t>(box.kind)), box.title,
                                       box.message};
    for (const BoxButton& button : box.buttons) {
        arguments.push_back(std::to_string(button.flags));
        arguments.push_back(std::to_string(button.buttonId));
        arguments.push_back(button.text);
    }
    return arguments;
}

// Everything the helper wrote before it closed its output.
std::string readAll(int fd) {
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count > 0)
            text.append(buffer, static_cast<std::size_t>(count));
        else if (count == 0 || errno != EINTR)
            return text;
    }
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return status;
}

// The helper's answer from its line and its exit status.
ShownBox answerOf(const std::string& output, int status) {
    const std::string line = output.substr(0, output.find('\n'));
    if (status == 0 && line.starts_with("shown ")) {
        try {
            return ShownBox{0, std::stoi(line.substr(6)), {}};
        } catch (const std::exception&) {
        }
    }
    if (status == 0 && line.starts_with("failed ")) return ShownBox{-1, -1, line.substr(7)};
    if (status != -1 && WIFSIGNALED(status))
        return ShownBox{-1, -1, "the box's process ended on signal " + std::to_string(WTERMSIG(status))};
    return ShownBox{-1, -1, "the box's process ended without an answer (" + line + ")"};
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
    std::vector<std::string> arguments = helperArguments(helperPath, box);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int answer[2];
    // Close-on-exec: no other process this program starts keeps the answer's pipe open.
    if (pipe2(answer, O_CLOEXEC) != 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, answer[1], STDOUT_FILENO);
    // No signal the calling thread blocks stays blocked in the helper.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int failure = posix_spawn(&pid, helperPath.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(answer[1]);
    if (failure != 0) {
        close(answer[0]);
        reason = std::strerror(failure);
        return std::nullopt;
    }
    const std::string output = readAll(answer[0]);
    close(answer[0]);
    return answerOf(output, waitFor(pid));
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
    const ShownBox shown = show(ButtonBox{kind, title, message, {}});
    if (shown.result < 0)
        throw graphics::SdlCallFailure("SDL.Video.showSimpleMessageBox", "SDL_ShowSimpleMessageBox", shown.error);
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
