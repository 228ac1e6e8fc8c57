/*
 * Builds the inputs that presenter tests feed in. Each key and mouse helper wraps its input in
 * fromview::Interactivity. tracked folds a script of these messages through trackInput into an
 * InputContext. layoutOf adds guides to an empty design one at a time and then builds the result.
 * The helpers hold no state, so each call returns a fresh value.
 */
#pragma once
// View messages for presenter tests, the input context a script of them leaves, and small layouts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::shared::fixtures {
inline ViewToPresenter keyDown(KeyName key) { return fromview::Interactivity{Keyboard{Key{InputState::Down, key}}}; }
inline ViewToPresenter keyUp(KeyName key) { return fromview::Interactivity{Keyboard{Key{InputState::Up, key}}}; }
inline ViewToPresenter mouse(MouseInput input) { return fromview::Interactivity{Mouse{std::move(input)}}; }
// The movement always records a delta of (1, 1), whatever the previous position was.
inline ViewToPresenter moveTo(std::int64_t x, std::int64_t y) { return mouse(Position{Movement{{x, y}, {1, 1}}}); }
inline ViewToPresenter press(MouseButton button, std::int64_t x, std::int64_t y) {
    return mouse(Button{InputState::Down, button, {x, y}});
}
inline ViewToPresenter release(MouseButton button, std::int64_t x, std::int64_t y) {
    return mouse(Button{InputState::Up, button, {x, y}});
}
inline ViewToPresenter leftDown(std::int64_t x, std::int64_t y) { return press(MouseButton::LeftButton, x, y); }
inline ViewToPresenter leftUp(std::int64_t x, std::int64_t y) { return release(MouseButton::LeftButton, x, y); }
inline ViewToPresenter rightDown(std::int64_t x, std::int64_t y) { return press(MouseButton::RightButton, x, y); }
inline ViewToPresenter rightUp(std::int64_t x, std::int64_t y) { return release(MouseButton::RightButton, x, y); }
/// The pointer moved dx to the right, to (x, y).
inline ViewToPresenter motion(std::int64_t x, std::int64_t y, std::int64_t dx) {
    // The vertical delta is always 0.
    return mouse(Position{Movement{{x, y}, {dx, 0}}});
}
// Clears the pointer position without moving it anywhere.
inline ViewToPresenter pointerLost() { return mouse(Lost{}); }
inline ViewToPresenter wheel(std::int64_t dx, std::int64_t dy) { return mouse(Scroll{{dx, dy}}); }
inline ViewToPresenter renderMessage() { return fromview::Render{}; }
inline ViewToPresenter closeRequested() { return fromview::CloseRequested{}; }
inline ViewToPresenter fileDropped(std::string path) { return fromview::FileDropped{std::move(path)}; }
inline ViewToPresenter windowResized(std::int64_t w, std::int64_t h) { return fromview::WindowResized{{w, h}}; }

/// The input context after the messages, from the default one.
inline presenter::InputContext tracked(std::initializer_list<ViewToPresenter> messages,
                                       presenter::InputContext context = presenter::defaultInputContext) {
    // Messages are applied in order to a copy of the starting context, so the default is never
    // changed. An empty list returns the start unchanged.
    for (const auto& message : messages) context = presenter::trackInput(message, context);
    return context;
}

/// A built layout of guides added in order (IDs 1, 2, ...), Absolute positions unless given otherwise.
inline tesk::Layout layoutOf(std::initializer_list<tesk::GuideSpec> guides) {
    tesk::LayoutDesign design = tesk::emptyLayoutDesign();
    // addGuide returns a pair, and only its design, the second member, is carried into the next
    // step.
    for (const auto& guide : guides) design = tesk::addGuide(guide, std::move(design)).second;
    return tesk::build(design);
}
}  // namespace tavren::screens::shared::fixtures
