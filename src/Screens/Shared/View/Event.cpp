#include "Screens/Shared/View/Event.hpp"

#include <SDL.h>

#include <optional>
#include <utility>

namespace tavren::screens::shared::view {
namespace {
ViewToPresenter interactivity(UserInput input) { return fromview::Interactivity{std::move(input)}; }
ViewToPresenter mouse(MouseInput input) { return interactivity(Mouse{std::move(input)}); }

ViewToPresenter translateWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: return fromview::ContentDisplaying{true};
        case SDL_WINDOWEVENT_HIDDEN:
        case SDL_WINDOWEVENT_MINIMIZED: return fromview::ContentDisplaying{false};
        case SDL_WINDOWEVENT_SIZE_CHANGED: return fromview::WindowResized{{event.data1, event.data2}};
        case SDL_WINDOWEVENT_ENTER: return interactivity(UnspecifiedInput{});
        case SDL_WINDOWEVENT_LEAVE: return mouse(Lost{});
        case SDL_WINDOWEVENT_CLOSE: return fromview::CloseRequested{};
        // A user's resize also arrives as SIZE_CHANGED, which alone reports it.
        default: return fromview::Render{};
    }
}

std::optional<KeyName> keyNameOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_q: return KeyName::KeyQ;
        case SDLK_s: return KeyName::KeyS;
        case SDLK_y: return KeyName::KeyY;
        case SDLK_z: return KeyName::KeyZ;
        case SDLK_F4: return KeyName::KeyF4;
        case SDLK_END: return KeyName::KeyEnd;
        case SDLK_HOME: return KeyName::KeyHome;
        case SDLK_PAGEDOWN: return KeyName::KeyPageDown;
        case SDLK_PAGEUP: return KeyName::KeyPageUp;
        case SDLK_SPACE: return KeyName::KeySpace;
        case SDLK_AUDIONEXT: return KeyName::MediaAudioNext;
        case SDLK_AUDIOPREV: return KeyName::MediaAudioPrev;
        case SDLK_AUDIOPLAY: return KeyName::MediaAudioPlay;
        case SDLK_AUDIOSTOP: return KeyName::MediaAudioStop;
        case SDLK_LALT:
        case SDLK_RALT: return KeyName::MetaAlt;
        case SDLK_LGUI:
        case SDLK_RGUI: return KeyName::MetaCmd;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return KeyName::MetaCtrl;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return KeyName::MetaShift;
        default: return std::nullopt;
    }
}

InputState inputStateOf(Uint8 state) { return state == SDL_PRESSED ? InputState::Down : InputState::Up; }

// The modifier bits of the key itself and of both keys of its pair; none for a key that is no modifier.
struct ModifierBits {
    Uint16 own = 0;
    Uint16 pair = 0;
};
ModifierBits modifierBitsOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_LALT: return {KMOD_LALT, KMOD_ALT};
        case SDLK_RALT: return {KMOD_RALT, KMOD_ALT};
        case SDLK_LGUI: return {KMOD_LGUI, KMOD_GUI};
        case SDLK_RGUI: return {KMOD_RGUI, KMOD_GUI};
        case SDLK_LCTRL: return {KMOD_LCTRL, KMOD_CTRL};
        case SDLK_RCTRL: return {KMOD_RCTRL, KMOD_CTRL};
        case SDLK_LSHIFT: return {KMOD_LSHIFT, KMOD_SHIFT};
        case SDLK_RSHIFT: return {KMOD_RSHIFT, KMOD_SHIFT};
        default: return {};
    }
}

// True when the press or release of a modifier key leaves its modifier as it was, because the other key of
// its pair is down. SDL stamps each key event with the modifier keys held once the event has happened, left
// and right apart, and keeps that state across focus changes: it releases every key as the window loses the
// focus and presses the modifiers found held as it gains it, one key at a time.
bool otherKeyOfPairHeld(const SDL_KeyboardEvent& event) {
    const ModifierBits bits = modifierBitsOf(event.keysym.sym);
    return (event.keysym.mod & bits.pair & ~bits.own) != 0;
}

ViewToPresenter translateKey(const SDL_KeyboardEvent& event) {
    // A held key acts once: the system's automatic repeats are nothing to the screens.
    if (event.repeat != 0) return fromview::Render{};
    const std::optional<KeyName> name = keyNameOf(event.keysym.sym);
    if (!name) return interactivity(UnspecifiedInput{});
    // A modifier is held while either of its keys is down: the screens hear of its first key going down and
    // its last key coming up, and nothing of the other key in between.
    if (otherKeyOfPairHeld(event)) return fromview::Render{};
    return interactivity(Keyboard{Key{inputStateOf(event.state), *name}});
}

bool isPointerLost(const ViewToPresenter& message) {
    const auto* input = std::get_if<fromview::Interactivity>(&message);
    const auto* pointer = input ? std::get_if<Mouse>(&input->input) : nullptr;
    return pointer != nullptr && std::holds_alternative<Lost>(pointer->input);
}

ViewToPresenter translateButton(const SDL_MouseButtonEvent& event) {
    if (event.button != SDL_BUTTON_LEFT && event.button != SDL_BUTTON_RIGHT) return interactivity(UnspecifiedInput{});
    const MouseButton button = event.button == SDL_BUTTON_LEFT ? MouseButton::LeftButton : MouseButton::RightButton;
    return mouse(Button{inputStateOf(event.state), button, {event.x, event.y}});
}

// The text of a dropped file or text is SDL's, freed once read.
void freeDropText(SDL_Event& event) {
    if (event.type == SDL_DROPFILE || event.type == SDL_DROPTEXT) SDL_free(event.drop.file);
}

// Takes the rest of a drop off the queue once its first file has been read: the files and texts after it, up
// to and including the drop's end, and no further than the start of another drop. A drop opens only its first
// file, as the command line opens only the first file named. The window system hands a drop on whole, so it
// lies in the queue whole; the other events keep their places.
void skipRestOfDrop() {
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_DROPFILE, SDL_DROPCOMPLETE) > 0 &&
           event.type != SDL_DROPBEGIN) {
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_DROPFILE, SDL_DROPCOMPLETE) <= 0) return;
        freeDropText(event);
        if (event.type == SDL_DROPCOMPLETE) return;
    }
}

ViewToPresenter translateWheel(const SDL_MouseWheelEvent& event) {
    // Natural scrolling turned back, so presenters always see the normal direction.
    const std::int64_t sign = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    return mouse(Scroll{{sign * event.x, sign * event.y}});
}

// A pointer reports up to a thousand motions a second, and each message costs the screens a whole cycle: taken
// one by one, a burst of motion would spend frames on positions no frame shows while every key and click behind
// it waits. The motions directly behind this one join it: the last position, the relative motions summed (64 bits
// hold any queue's sum). The first event of another kind stays queued, so nothing else is merged or reordered.
ViewToPresenter takeMotionRun(const SDL_MouseMotionEvent& first) {
    Movement movement{{first.x, first.y}, {first.xrel, first.yrel}};
    SDL_Event next;
    while (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
           next.type == SDL_MOUSEMOTION) {
        // Only this thread takes events, so the oldest motion is the one just peeked at.
        if (SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) != 1) break;
        movement.movedTo = {next.motion.x, next.motion.y};
        movement.movedBy.dx += next.motion.xrel;
        movement.movedBy.dy += next.motion.yrel;
    }
    return mouse(Position{movement});
}
}  // namespace

ViewToPresenter translateEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_WINDOWEVENT: return translateWindowEvent(event.window);
        case SDL_KEYDOWN:
        case SDL_KEYUP: return translateKey(event.key);
        case SDL_MOUSEMOTION:
            return mouse(Position{Movement{{event.motion.x, event.motion.y}, {event.motion.xrel, event.motion.yrel}}});
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: return translateButton(event.button);
        case SDL_MOUSEWHEEL: return translateWheel(event.wheel);
        case SDL_DROPFILE:
            return event.drop.file ? fromview::FileDropped{event.drop.file} : ViewToPresenter(fromview::Render{});
        default: return fromview::Render{};
    }
}

std::optional<ViewToPresenter> readInput() {
    SDL_PumpEvents();
    // SDL_PollEvent would pump the queue a second time; peeking takes the oldest event and nothing more.
    SDL_Event event;
    if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) <= 0) return std::nullopt;
    if (event.type == SDL_MOUSEMOTION) return takeMotionRun(event.motion);
    ViewToPresenter message = translateEvent(event);
    if (event.type == SDL_DROPFILE) skipRestOfDrop();
    freeDropText(event);
    return message;
}

std::optional<Coordinates> sdlPointerOverWindow() {
    if (SDL_GetMouseFocus() == nullptr) return std::nullopt;
    int x = 0;
    int y = 0;
    SDL_GetMouseState(&x, &y);
    return Coordinates{x, y};
}

SdlEventSource::SdlEventSource(PointerLookup pointerOverWindow, ViewableLookup windowViewable)
    : pointerOverWindow_(std::move(pointerOverWindow)), windowViewable_(std::move(windowViewable)) {
    const SDL_Keymod held = SDL_GetModState();
    // In the order the presenter keeps them (Alt, Cmd, Ctrl, Shift), taken from the back.
    for (const auto& [mask, key] : {std::pair{KMOD_SHIFT, KeyName::MetaShift}, std::pair{KMOD_CTRL, KeyName::MetaCtrl},
                                    std::pair{KMOD_GUI, KeyName::MetaCmd}, std::pair{KMOD_ALT, KeyName::MetaAlt}}) {
        if ((held & mask) != 0) heldAtStart_.push_back(key);
    }
}

std::optional<ViewToPresenter> SdlEventSource::readInput() {
    if (!heldAtStart_.empty()) {
        const KeyName key = heldAtStart_.back();
        heldAtStart_.pop_back();
        return interactivity(Keyboard{Key{InputState::Down, key}});
    }
    if (showingAfterPointer_) {
        ViewToPresenter showing = std::move(*showingAfterPointer_);
        showingAfterPointer_.reset();
        return showing;
    }
    std::optional<ViewToPresenter> read = view::readInput();
    if (!read) return std::nullopt;
    ViewToPresenter message = std::move(*read);
    if (isPointerLost(message))
        // Read late (a busy machine, a long frame), the pointer's leaving may be over already: the window that
        // covered it has gone again, and the frame drawn for the leaving would show the window without what the
        // pointer rests on until the pointer moves. The window system knows where the pointer is now.
        if (const std::optional<Coordinates> pointer = pointerOverWindow_())
            message = mouse(Position{Movement{*pointer, {0, 0}}});
    follow(message);
    const auto* displaying = std::get_if<fromview::ContentDisplaying>(&message);
    if (pointerKnown_ || !displaying || !displaying->displaying) return message;
    // Whether the window shows is asked first: a window manager may map its frame between the two questions, and
    // a pointer looked for before that is over no window of the program's while the window shows by the time it
    // is asked whether it does. Asked the other way round, a window that shows already holds the pointer.
    if (windowViewable_ && !windowViewable_()) return fromview::Render{};
    const std::optional<Coordinates> pointer = pointerOverWindow_();
    if (!pointer) return message;
    showingAfterPointer_ = std::move(message);
    pointerKnown_ = true;
    return mouse(Position{Movement{*pointer, {0, 0}}});
}

void SdlEventSource::follow(const ViewToPresenter& message) {
    const auto* interactivity = std::get_if<fromview::Interactivity>(&message);
    const auto* pointer = interactivity ? std::get_if<Mouse>(&interactivity->input) : nullptr;
    if (!pointer) return;
    if (std::holds_alternative<Lost>(pointer->input))
        pointerKnown_ = false;
    else if (std::holds_alternative<Position>(pointer->input) || std::holds_alternative<Button>(pointer->input))
        pointerKnown_ = true;
}
}  // namespace tavren::screens::shared::view
