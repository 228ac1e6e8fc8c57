#include "Screens/Shared/View/Event.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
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

struct EventQueue : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override { SDL_Quit(); }
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
};

// One event per call: a burst waits in the queue for later frames. The dropped path's text is SDL's to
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
    EXPECT_EQ(source.readInput(), renderMessage());
    EXPECT_EQ(readInput(), renderMessage()) << "an empty queue";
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
    EXPECT_EQ(readInput(), renderMessage()) << "an empty queue";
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
    EXPECT_EQ(noneHeld.readInput(), renderMessage()) << "an empty queue";
    EXPECT_EQ(allHeld.readInput(), renderMessage());
}

}  // namespace
}  // namespace tavren::screens::shared::view::eventTest
