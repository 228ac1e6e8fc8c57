/*
 * Gives each input type a readable stream form for test failures, printing a variant by its
 * alternative and nested values by their own operators.
 */
#include "Screens/Shared/UserInput.hpp"

#include <array>
#include <ostream>
#include <string_view>

#include "Overloaded.hpp"

namespace tavren::screens::shared {
std::ostream& operator<<(std::ostream& out, InputState state) {
    // Any state other than Down prints as Up.
    return out << (state == InputState::Down ? "Down" : "Up");
}

std::ostream& operator<<(std::ostream& out, KeyName name) {
    // The names must stay in KeyName's declared order, since each enumerator's value indexes this
    // array; the 18 entries match the 18 enumerators.
    static constexpr std::array<std::string_view, 18> names = {
        "KeyQ",           "KeyS",           "KeyY",      "KeyZ",     "KeyF4",          "KeyEnd",
        "KeyHome",        "KeyPageDown",    "KeyPageUp", "KeySpace", "MediaAudioNext", "MediaAudioPrev",
        "MediaAudioPlay", "MediaAudioStop", "MetaAlt",   "MetaCmd",  "MetaCtrl",       "MetaShift"};
    // at() throws std::out_of_range for a value past the last name rather than reading beyond the
    // array.
    return out << names.at(static_cast<std::size_t>(name));
}

std::ostream& operator<<(std::ostream& out, MouseButton button) {
    // Any button other than LeftButton prints as RightButton.
    return out << (button == MouseButton::LeftButton ? "LeftButton" : "RightButton");
}

std::ostream& operator<<(std::ostream& out, const MouseInput& input) {
    std::visit(
        Overloaded{
            [&](const Button& b) { out << "Button{" << b.state << ' ' << b.button << ' ' << b.position << '}'; },
            [&](const Position& p) { out << "Position{" << p.movement.movedTo << " by " << p.movement.movedBy << '}'; },
            [&](const Scroll& s) { out << "Scroll{" << s.deltas << '}'; },
            [&](const Lost&) { out << "Lost"; },
        },
        input);
    return out;
}

std::ostream& operator<<(std::ostream& out, const UserInput& input) {
    std::visit(Overloaded{
                   [&](const Keyboard& k) { out << "Keyboard{" << k.key.keyState << ' ' << k.key.keyName << '}'; },
                   [&](const Mouse& m) { out << "Mouse{" << m.input << '}'; },
                   [&](const UnspecifiedInput&) { out << "UnspecifiedInput"; },
               },
               input);
    return out;
}
}  // namespace tavren::screens::shared
