#include "Screens/Shared/View/Event.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Screens/Shared/Fixtures.hpp"

namespace tavren::screens::shared::view::eventTest {
namespace {
using namespace fixtures;
using K = KeyName;

SDL_Event windowEvent(Uint8 kind, Sint32 data1 = 0, Sint32 data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = kind;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}
SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = key;
    return e;
}
SDL_Event buttonEvent(Uint32 type, Uint8 button, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event wheelEvent(Sint32 x, Sint32 y, Uint32 direction) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.x = x;
    e.wheel.y = y;
    e.wheel.direction = direction;
    return e;
}
SDL_Event motionEvent(Sint32 x, Sint32 y, Sint32 dx, Sint32 dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}
SDL_Event typed(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}
SDL_Event dropEvent(Uint32 type, char* file) {
    SDL_Event e{};
    e.type = type;
    e.drop.file = file;
    return e;
}

ViewToPresenter unspecified() { return fromview::Interactivity{UnspecifiedInput{}}; }
ViewToPresenter displaying(bool shown) { return fromview::ContentDisplaying{shown}; }

struct Translation {
    const char* name;
    SDL_Event event;
    ViewToPresenter message;
};
void expectTranslations(const std::vector<Translation>& table) {
    for (const auto& t : table) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(translateEvent(t.event), t.message);
    }
}

TEST(EventTranslation, WindowEvents) {
    expectTranslations({
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), displaying(true)},
        {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), displaying(true)},
        {"maximized", windowEvent(SDL_WINDOWEVENT_MAXIMIZED), displaying(true)},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), displaying(true)},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), displaying(false)},
        {"minimized", windowEvent(SDL_WINDOWEVENT_MINIMIZED), displaying(false)},
        {"size changed", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 700), windowResized(1024, 700)},
        // Every size change comes as SIZE_CHANGED; RESIZED would report a user's change twice.
        {"resized", windowEvent(SDL_WINDOWEVENT_RESIZED, 1024, 700), renderMessage()},
        {"moved", windowEvent(SDL_WINDOWEVENT_MOVED, 5, 5), renderMessage()},
        {"pointer enters", windowEvent(SDL_WINDOWEVENT_ENTER), unspecified()},
        {"pointer leaves", windowEvent(SDL_WINDOWEVENT_LEAVE), pointerLost()},
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), renderMessage()},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), renderMessage()},
        {"close", windowEvent(SDL_WINDOWEVENT_CLOSE), closeRequested()},
        {"take focus", windowEvent(SDL_WINDOWEVENT_TAKE_FOCUS), renderMessage()},
        {"unknown kind", windowEvent(200), renderMessage()},
        // The application-wide quit is not the window's close.
        {"quit", typed(SDL_QUIT), renderMessage()},
    });
}

TEST(EventTranslation, KeysByTheirLayoutsKeyCode) {
    struct Case {
        SDL_Keycode key;
        K name;
    };
    const Case named[] = {
        {SDLK_q, K::KeyQ},
        {SDLK_s, K::KeyS},
        {SDLK_y, K::KeyY},
        {SDLK_z, K::KeyZ},
        {SDLK_F4, K::KeyF4},
        {SDLK_END, K::KeyEnd},
        {SDLK_HOME, K::KeyHome},
        {SDLK_PAGEDOWN, K::KeyPageDown},
        {SDLK_PAGEUP, K::KeyPageUp},
        {SDLK_SPACE, K::KeySpace},
        {SDLK_AUDIONEXT, K::MediaAudioNext},
        {SDLK_AUDIOPREV, K::MediaAudioPrev},
        {SDLK_AUDIOPLAY, K::MediaAudioPlay},
        {SDLK_AUDIOSTOP, K::MediaAudioStop},
        {SDLK_LALT, K::MetaAlt},
        {SDLK_RALT, K::MetaAlt},
        {SDLK_LGUI, K::MetaCmd},
        {SDLK_RGUI, K::MetaCmd},
        {SDLK_LCTRL, K::MetaCtrl},
        {SDLK_RCTRL, K::MetaCtrl},
        {SDLK_LSHIFT, K::MetaShift},
        {SDLK_RSHIFT, K::MetaShift},
    };
    for (const auto& c : named) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        EXPECT_EQ(translateEvent(keyEvent(SDL_KEYDOWN, c.key)), keyDown(c.name));
        EXPECT_EQ(translateEvent(keyEvent(SDL_KEYUP, c.key)), keyUp(c.name));
        // Held keys act once: the system's repeats are nothing.
        EXPECT_EQ(translateEvent(keyEvent(SDL_KEYDOWN, c.key, 1)), renderMessage());
    }
    for (const SDL_Keycode other : {SDLK_AUDIOMUTE, SDLK_DELETE, SDLK_a, SDLK_RETURN, SDLK_F5}) {
        SCOPED_TRACE(SDL_GetKeyName(other));
        EXPECT_EQ(translateEvent(keyEvent(SDL_KEYDOWN, other)), unspecified());
        EXPECT_EQ(translateEvent(keyEvent(SDL_KEYUP, other)), unspecified());
        EXPECT_EQ(translateEvent(keyEvent(SDL_KEYDOWN, other, 1)), renderMessage());
    }
}

TEST(EventTranslation, PointerAndWheel) {
    expectTranslations({
        {"motion", motionEvent(120, 45, -3, 2), mouse(Position{Movement{{120, 45}, {-3, 2}}})},
        {"left press", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20), leftDown(10, 20)},
        {"left release", buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20), leftUp(10, 20)},
        {"right press", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, -4, 7),
         press(MouseButton::RightButton, -4, 7)},
        {"right release", buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 3, 4),
         release(MouseButton::RightButton, 3, 4)},
        {"middle press", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 1), unspecified()},
        {"middle release", buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1), unspecified()},
        {"extra button", buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 1, 1), unspecified()},
        {"wheel", wheelEvent(0, 1, SDL_MOUSEWHEEL_NORMAL), wheel(0, 1)},
        {"flipped wheel turned back", wheelEvent(0, 1, SDL_MOUSEWHEEL_FLIPPED), wheel(0, -1)},
        {"flipped sideways", wheelEvent(-2, 3, SDL_MOUSEWHEEL_FLIPPED), wheel(2, -3)},
        {"flipped at the range's end", wheelEvent(INT32_MIN, 0, SDL_MOUSEWHEEL_FLIPPED), wheel(2147483648LL, 0)},
    });
}

TEST(EventTranslation, DroppedFilesKeepTheirBytesAndOtherEventsAreNothing) {
    char path[] = "/home/me/My Takes/take 3 \xff\xfe.wav";
    EXPECT_EQ(translateEvent(dropEvent(SDL_DROPFILE, path)), fileDropped(path));
    char text[] = "some text";
    expectTranslations({
        {"dropped text", dropEvent(SDL_DROPTEXT, text), renderMessage()},
        {"drop begins", dropEvent(SDL_DROPBEGIN, nullptr), renderMessage()},
        {"drop completes", dropEvent(SDL_DROPCOMPLETE, nullptr), renderMessage()},
        {"text input", typed(SDL_TEXTINPUT), renderMessage()},
        {"text editing", typed(SDL_TEXTEDITING), renderMessage()},
        {"keymap changed", typed(SDL_KEYMAPCHANGED), renderMessage()},
        {"joystick", typed(SDL_JOYAXISMOTION), renderMessage()},
        {"controller", typed(SDL_CONTROLLERBUTTONDOWN), renderMessage()},
        {"audio device", typed(SDL_AUDIODEVICEADDED), renderMessage()},
        {"touch", typed(SDL_FINGERDOWN), renderMessage()},
        {"clipboard", typed(SDL_CLIPBOARDUPDATE), renderMessage()},
        {"user event", typed(SDL_USEREVENT), renderMessage()},
        {"unknown type", typed(0x9999), renderMessage()},
    });
}

// A keyboard as SDL keeps it: each key event carries the modifier keys held once it has happened, left and
// right apart.
class StampingKeyboard {
public:
    SDL_Event press(SDL_Keycode key) { return stamped(SDL_KEYDOWN, key); }
    SDL_Event release(SDL_Keycode key) { return stamped(SDL_KEYUP, key); }

private:
    SDL_Event stamped(Uint32 type, SDL_Keycode key) {
        const Uint16 bit = bitOf(key);
        held_ = static_cast<Uint16>(type == SDL_KEYDOWN ? held_ | bit : held_ & ~bit);
        SDL_Event e = keyEvent(type, key);
        e.key.keysym.mod = held_;
        return e;
    }
    static Uint16 bitOf(SDL_Keycode key) {
        switch (key) {
            case SDLK_LCTRL: return KMOD_LCTRL;
            case SDLK_RCTRL: return KMOD_RCTRL;
            case SDLK_LSHIFT: return KMOD_LSHIFT;
            case SDLK_RSHIFT: return KMOD_RSHIFT;
            case SDLK_LALT: return KMOD_LALT;
            case SDLK_RALT: return KMOD_RALT;
            case SDLK_LGUI: return KMOD_LGUI;
            case SDLK_RGUI: return KMOD_RGUI;
            default: return 0;
        }
    }
    Uint16 held_ = KMOD_NONE;
};

// A modifier is held while either of its keys is down, whatever the order in which its two keys go down and
// come up; the screens hear one press and one release of it. SDL releases every key as the window loses the
// focus, in the order of its scan codes (the left keys first), so a focus change still clears what the window
// no longer sees.
TEST(EventTranslation, AModifierIsHeldWhileEitherOfItsKeysIsDown) {
    struct Pair {
        SDL_Keycode left;
        SDL_Keycode right;
        K name;
        bool presenter::MetaKeyStates::*held;
    };
    const Pair pairs[] = {
        {SDLK_LCTRL, SDLK_RCTRL, K::MetaCtrl, &presenter::MetaKeyStates::ctrlHeld},
        {SDLK_LSHIFT, SDLK_RSHIFT, K::MetaShift, &presenter::MetaKeyStates::shiftHeld},
        {SDLK_LALT, SDLK_RALT, K::MetaAlt, &presenter::MetaKeyStates::altHeld},
        {SDLK_LGUI, SDLK_RGUI, K::MetaCmd, &presenter::MetaKeyStates::cmdHeld},
    };
    enum Step { LeftDown, LeftUp, RightDown, RightUp };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool heldAfter;
        int presses;  // what the screens hear
        int releases;
    };
    const Case cases[] = {
        {"left alone", {LeftDown}, true, 1, 0},
        {"left tapped", {LeftDown, LeftUp}, false, 1, 1},
        {"right tapped", {RightDown, RightUp}, false, 1, 1},
        {"left held, right tapped", {LeftDown, RightDown, RightUp}, true, 1, 0},
        {"right held, left tapped", {RightDown, LeftDown, LeftUp}, true, 1, 0},
        {"both, left let go first", {LeftDown, RightDown, LeftUp}, true, 1, 0},
        {"both, right let go first", {RightDown, LeftDown, RightUp}, true, 1, 0},
        {"both let go, left first", {LeftDown, RightDown, LeftUp, RightUp}, false, 1, 1},
        {"both let go, right first", {LeftDown, RightDown, RightUp, LeftUp}, false, 1, 1},
        {"left held, right tapped twice", {LeftDown, RightDown, RightUp, RightDown, RightUp}, true, 1, 0},
        {"hand over from left to right and back",
         {LeftDown, RightDown, LeftUp, LeftDown, RightUp, LeftUp},
         false,
         1,
         1},
        {"pressed again after both let go", {LeftDown, RightDown, RightUp, LeftUp, RightDown}, true, 2, 1},
    };
    for (const Pair& pair : pairs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(SDL_GetKeyName(pair.left)) + ": " + c.name);
            StampingKeyboard keyboard;
            presenter::InputContext context = presenter::defaultInputContext;
            int presses = 0;
            int releases = 0;
            for (const Step step : c.steps) {
                const SDL_Keycode key = step == LeftDown || step == LeftUp ? pair.left : pair.right;
                const bool down = step == LeftDown || step == RightDown;
                const ViewToPresenter message = translateEvent(down ? keyboard.press(key) : keyboard.release(key));
                presses += message == keyDown(pair.name) ? 1 : 0;
                releases += message == keyUp(pair.name) ? 1 : 0;
                context = presenter::trackInput(message, context);
            }
            EXPECT_EQ(context.metaKeyStates.*pair.held, c.heldAfter);
            EXPECT_EQ(presses, c.presses);
            EXPECT_EQ(releases, c.releases);
        }
    }
}

// The chords a person makes with both keys of a modifier: the letter acts with the modifier still held by the
// other key, and Command stands in for Ctrl whichever of the two is let go.
TEST(EventTranslation, ChordsKeepAModifierThatItsOtherKeyHolds) {
    StampingKeyboard keyboard;
    const auto contextAfter = [&keyboard](std::initializer_list<SDL_Event> events) {
        presenter::InputContext context = presenter::defaultInputContext;
        for (const SDL_Event& event : events) context = presenter::trackInput(translateEvent(event), context);
        return context;
    };
    const presenter::InputContext save =
        contextAfter({keyboard.press(SDLK_LCTRL), keyboard.press(SDLK_RCTRL), keyboard.release(SDLK_RCTRL),
                      keyboard.press(SDLK_s)});
    EXPECT_TRUE(presenter::commandHeld(save.metaKeyStates) && presenter::isKeyPress(save.lastInput, K::KeyS))
        << "left Ctrl held, right Ctrl tapped, S: " << save;
    const presenter::InputContext redo =
        contextAfter({keyboard.release(SDLK_LCTRL), keyboard.release(SDLK_s), keyboard.press(SDLK_LCTRL),
                      keyboard.press(SDLK_LSHIFT), keyboard.press(SDLK_RSHIFT), keyboard.release(SDLK_RSHIFT),
                      keyboard.press(SDLK_z)});
    EXPECT_TRUE(presenter::isRedoCommand(redo)) << "Ctrl and left Shift held, right Shift tapped, Z: " << redo;
    const presenter::InputContext commandForCtrl =
        contextAfter({keyboard.release(SDLK_LSHIFT), keyboard.release(SDLK_z), keyboard.press(SDLK_RGUI),
                      keyboard.release(SDLK_LCTRL), keyboard.press(SDLK_s)});
    EXPECT_TRUE(presenter::commandHeld(commandForCtrl.metaKeyStates)) << commandForCtrl;
    EXPECT_FALSE(commandForCtrl.metaKeyStates.shiftHeld) << commandForCtrl;
}

struct EventQueue : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};

// One event per call: a burst waits in the queue for later calls. The dropped path's text is SDL's to
// free; the leak checker of the sanitizer build sees it if it is not.
TEST_F(EventQueue, ReadInputTakesOneEventPerCall) {
    push(keyEvent(SDL_KEYDOWN, SDLK_q));
    push(motionEvent(5, 6, 1, 1));
    push(dropEvent(SDL_DROPFILE, SDL_strdup("/tmp/a b.wav")));
    push(dropEvent(SDL_DROPTEXT, SDL_strdup("text")));

    EXPECT_EQ(readInput(), keyDown(K::KeyQ));
    EXPECT_EQ(readInput(), mouse(Position{Movement{{5, 6}, {1, 1}}}));
    SdlEventSource source;
    EXPECT_EQ(source.readInput(), fileDropped("/tmp/a b.wav"));
    EXPECT_EQ(source.readInput(), std::nullopt) << "the text went with the drop";
    EXPECT_EQ(readInput(), std::nullopt) << "an empty queue";
}
// A drop of several files opens its first file only: the rest of the drop leaves the queue with it, and the
// events around the drop, and a drop after it, keep their places. (Two files once made the instructions
// screen end on the second, and asked "Work unsaved!" twice on the editing screen.)
TEST_F(EventQueue, ADropGivesItsFirstFileOnly) {
    const auto drop = [](std::vector<const char*> files) {
        push(dropEvent(SDL_DROPBEGIN, nullptr));
        for (const char* file : files) push(dropEvent(SDL_DROPFILE, SDL_strdup(file)));
        push(dropEvent(SDL_DROPCOMPLETE, nullptr));
    };
    push(keyEvent(SDL_KEYDOWN, SDLK_q));
    drop({"/tmp/first.wav", "/tmp/second.wav", "/tmp/third.wav"});
    push(keyEvent(SDL_KEYUP, SDLK_q));
    drop({"/tmp/next drop.wav", "/tmp/its second.wav"});
    drop({});

    EXPECT_EQ(readInput(), keyDown(K::KeyQ));
    EXPECT_EQ(readInput(), renderMessage()) << "the drop begins";
    EXPECT_EQ(readInput(), fileDropped("/tmp/first.wav"));
    EXPECT_EQ(readInput(), keyUp(K::KeyQ));
    // The screen that the first file opened reads on from a queue of its own events only.
    SdlEventSource nextScreen;
    EXPECT_EQ(nextScreen.readInput(), renderMessage()) << "the next drop begins";
    EXPECT_EQ(nextScreen.readInput(), fileDropped("/tmp/next drop.wav"));
    EXPECT_EQ(nextScreen.readInput(), renderMessage()) << "a drop without files begins";
    EXPECT_EQ(nextScreen.readInput(), renderMessage()) << "and ends";
    EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0) << "nothing is left";
}

// A run of motions is one message: the last position and the summed relative motion; the event behind the
// run waits for the next call. Anything but a motion ends a run, and each event of another kind stays one
// message of its own, in the order it came.
TEST_F(EventQueue, MotionsDirectlyBehindAMotionJoinIt) {
    push(motionEvent(10, 10, 1, 2));
    push(motionEvent(20, 15, 10, 5));
    push(motionEvent(30, 40, 10, 25));
    push(keyEvent(SDL_KEYDOWN, SDLK_q));
    push(motionEvent(31, 41, 1, 1));
    push(motionEvent(32, 42, 1, 1));
    push(buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 32, 42));
    push(motionEvent(33, 43, 1, 1));
    push(wheelEvent(0, 1, SDL_MOUSEWHEEL_NORMAL));
    push(windowEvent(SDL_WINDOWEVENT_LEAVE));
    push(motionEvent(-5, 500, -38, 457));
    push(motionEvent(-6, 501, -1, 1));

    EXPECT_EQ(readInput(), mouse(Position{Movement{{30, 40}, {21, 32}}}));
    EXPECT_EQ(readInput(), keyDown(K::KeyQ));
    EXPECT_EQ(readInput(), mouse(Position{Movement{{32, 42}, {2, 2}}}));
    EXPECT_EQ(readInput(), leftDown(32, 42)) << "a press splits the run";
    EXPECT_EQ(readInput(), mouse(Position{Movement{{33, 43}, {1, 1}}}));
    EXPECT_EQ(readInput(), wheel(0, 1));
    EXPECT_EQ(readInput(), pointerLost());
    EXPECT_EQ(readInput(), mouse(Position{Movement{{-6, 501}, {-39, 458}}}));
    EXPECT_EQ(readInput(), std::nullopt) << "an empty queue";
}
// The relative motions add up beyond the 32 bits each event carries, exactly, either way.
TEST_F(EventQueue, MergedRelativeMotionIsExact) {
    push(motionEvent(1, 2, INT32_MAX, INT32_MIN));
    push(motionEvent(3, 4, INT32_MAX, INT32_MIN));
    push(motionEvent(5, 6, 2, -1));
    EXPECT_EQ(readInput(), mouse(Position{Movement{{5, 6}, {4294967296LL, -4294967297LL}}}));
}
// A screen opened with modifier keys held (pressed while the screen before ran) gets their presses first,
// then the queue as it stands; a source made with nothing held hands on the queue alone.
TEST_F(EventQueue, ModifiersHeldWhenTheScreenOpensComeFirstAsPresses) {
    push(keyEvent(SDL_KEYDOWN, SDLK_q));
    SDL_SetModState(static_cast<SDL_Keymod>(KMOD_RCTRL | KMOD_LSHIFT | KMOD_LALT | KMOD_RGUI));
    SdlEventSource allHeld;
    SDL_SetModState(KMOD_LCTRL);
    SdlEventSource ctrlHeld;
    SDL_SetModState(KMOD_NONE);
    SdlEventSource noneHeld;
    EXPECT_EQ(allHeld.readInput(), keyDown(K::MetaAlt));
    EXPECT_EQ(allHeld.readInput(), keyDown(K::MetaCmd));
    EXPECT_EQ(allHeld.readInput(), keyDown(K::MetaCtrl));
    EXPECT_EQ(allHeld.readInput(), keyDown(K::MetaShift));
    EXPECT_EQ(ctrlHeld.readInput(), keyDown(K::MetaCtrl));
    EXPECT_EQ(ctrlHeld.readInput(), keyDown(K::KeyQ));
    EXPECT_EQ(noneHeld.readInput(), std::nullopt) << "an empty queue";
    EXPECT_EQ(allHeld.readInput(), std::nullopt);
}

// Covered by another window and uncovered, the window hears the pointer leave, then is exposed, then hears the
// pointer come back: the screens learn where the pointer is before the exposure, so that the frame drawn for it
// draws what the pointer is over. Where the screens know the pointer already, or it is not over the window,
// or the window is hidden, the events pass as they came.
TEST_F(EventQueue, AWindowShownAgainFirstTellsWhereThePointerIs) {
    std::optional<Coordinates> pointer = Coordinates{300, 200};
    const auto lookup = [&pointer] { return pointer; };
    const ViewToPresenter restingAt = mouse(Position{Movement{{300, 200}, {0, 0}}});
    push(motionEvent(300, 200, 4, 0));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    push(windowEvent(SDL_WINDOWEVENT_LEAVE));
    push(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    push(windowEvent(SDL_WINDOWEVENT_ENTER));
    push(motionEvent(300, 200, 0, 0));
    push(windowEvent(SDL_WINDOWEVENT_LEAVE));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    push(windowEvent(SDL_WINDOWEVENT_SHOWN));
    SdlEventSource source(lookup);
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{300, 200}, {4, 0}}}));
    EXPECT_EQ(source.readInput(), displaying(true)) << "the pointer is known";
    pointer.reset();
    EXPECT_EQ(source.readInput(), pointerLost());
    EXPECT_EQ(source.readInput(), displaying(false)) << "hidden, nothing is drawn";
    pointer = Coordinates{300, 200};
    EXPECT_EQ(source.readInput(), restingAt) << "uncovered";
    EXPECT_EQ(source.readInput(), displaying(true));
    EXPECT_EQ(source.readInput(), unspecified());
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{300, 200}, {0, 0}}})) << "SDL's own report follows";
    pointer.reset();
    EXPECT_EQ(source.readInput(), pointerLost());
    EXPECT_EQ(source.readInput(), displaying(true)) << "the pointer is elsewhere";
    pointer = Coordinates{10, 20};
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{10, 20}, {0, 0}}}));
    EXPECT_EQ(source.readInput(), displaying(true));
    EXPECT_EQ(source.readInput(), std::nullopt);

    // A screen starts knowing no pointer; the modifiers held come first, as ever.
    push(windowEvent(SDL_WINDOWEVENT_SHOWN));
    SDL_SetModState(KMOD_LSHIFT);
    SdlEventSource nextScreen(lookup);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(nextScreen.readInput(), keyDown(K::MetaShift));
    EXPECT_EQ(nextScreen.readInput(), mouse(Position{Movement{{10, 20}, {0, 0}}}));
    EXPECT_EQ(nextScreen.readInput(), displaying(true));
    EXPECT_EQ(nextScreen.readInput(), std::nullopt);
}

// A window manager maps the window before its frame: told of the showing while the window is not shown yet,
// the screens hear nothing of it (a frame drawn then could appear as the window does, without the pointer), and
// the exposure that follows once it shows tells them where the pointer is first, as ever.
TEST_F(EventQueue, AShowingBeforeTheWindowShowsWaitsForItsExposure) {
    std::optional<Coordinates> pointer;
    bool viewable = false;
    push(windowEvent(SDL_WINDOWEVENT_SHOWN));
    push(windowEvent(SDL_WINDOWEVENT_RESTORED));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    SdlEventSource source([&pointer] { return pointer; }, [&viewable] { return viewable; });
    EXPECT_EQ(source.readInput(), renderMessage());
    EXPECT_EQ(source.readInput(), renderMessage());
    viewable = true;
    pointer = Coordinates{300, 200};
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{300, 200}, {0, 0}}}));
    EXPECT_EQ(source.readInput(), displaying(true));
    pointer.reset();
    EXPECT_EQ(source.readInput(), displaying(true)) << "the pointer is known";
}

// The window manager maps its frame while the program asks about the window: whichever question comes first
// finds the window not shown, the pointer over nothing of the program's; the next finds it shown, with the
// pointer over it. The showing is no frame without the pointer: the exposure that follows draws the window,
// with the pointer first.
TEST_F(EventQueue, AShowingAsTheWindowComesIntoViewIsNeverDrawnWithoutThePointer) {
    bool shows = false;
    const auto pointer = [&shows] {
        const std::optional<Coordinates> over = shows ? std::optional(Coordinates{300, 200}) : std::nullopt;
        shows = true;
        return over;
    };
    const auto viewable = [&shows] { return std::exchange(shows, true); };
    push(windowEvent(SDL_WINDOWEVENT_SHOWN));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    SdlEventSource source(pointer, viewable);
    EXPECT_EQ(source.readInput(), renderMessage());
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{300, 200}, {0, 0}}}));
    EXPECT_EQ(source.readInput(), displaying(true));
}

// The pointer left when another window came over it, and that window was gone again before the leaving was
// read: the pointer rests over the window, which must go on showing what it is over. A leaving read while the
// pointer is elsewhere is a leaving, and the next showing asks again.
TEST_F(EventQueue, ALeavingReadOnceThePointerIsBackIsWhereThePointerIs) {
    std::optional<Coordinates> pointer = Coordinates{300, 200};
    const auto lookup = [&pointer] { return pointer; };
    push(motionEvent(300, 200, 0, 0));
    push(windowEvent(SDL_WINDOWEVENT_LEAVE));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    push(windowEvent(SDL_WINDOWEVENT_ENTER));
    push(windowEvent(SDL_WINDOWEVENT_LEAVE));
    push(windowEvent(SDL_WINDOWEVENT_EXPOSED));
    SdlEventSource source(lookup);
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{300, 200}, {0, 0}}}));
    pointer = Coordinates{301, 202};
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{301, 202}, {0, 0}}})) << "back already";
    EXPECT_EQ(source.readInput(), displaying(true)) << "the pointer is known";
    EXPECT_EQ(source.readInput(), unspecified());
    pointer.reset();
    EXPECT_EQ(source.readInput(), pointerLost());
    pointer = Coordinates{10, 20};
    EXPECT_EQ(source.readInput(), mouse(Position{Movement{{10, 20}, {0, 0}}}));
    EXPECT_EQ(source.readInput(), displaying(true));
}

}  // namespace
}  // namespace tavren::screens::shared::view::eventTest
