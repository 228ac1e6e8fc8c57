/*
 * Turns a press and release of Space into a playback request. reactWithView tracks whether Space
 * is armed and whether the current message fires, and reactWithModel tracks whether the device is
 * playing. productForModel maps the resulting command to a model request.
 */
#include "Screens/Editing/Presenter/PlaybackControl.hpp"

#include <ostream>

#include "Screens/Editing/Model/Edits.hpp"

namespace tavren::screens::editing::presenter {
namespace {
using shared::KeyName;
using shared::presenter::InputClass;
using shared::presenter::isKeyPress;
using shared::presenter::isKeyRelease;

// The armed flag after a message: what arms, what keeps and what cancels a pending Space.
bool armedAfter(const shared::ViewToPresenter& message, bool armed) {
    // Space press and release are matched before the input class, so the SpaceKey case below
    // covers only other Space messages.
    if (isKeyPress(message, KeyName::KeySpace)) return true;
    if (isKeyRelease(message, KeyName::KeySpace)) return false;
    switch (shared::presenter::inputClassOf(message)) {
        case InputClass::Render:
        case InputClass::OtherViewMessage:  // not user input
        case InputClass::PointerMotion:
        case InputClass::CommandKey: return armed;
        case InputClass::Wheel:
        case InputClass::PointerLost:
        case InputClass::LeftButtonDown:
        case InputClass::RightButtonDown:
        case InputClass::LeftButtonUp:
        case InputClass::RightButtonUp:
        case InputClass::SpaceKey:
        case InputClass::ShiftKey:
        case InputClass::AltDown:
        case InputClass::AltUp:
        case InputClass::OtherKey:
        case InputClass::UnspecifiedInput: return false;
    }
    return false;
}
}  // namespace

PresenterToModel playbackRequest(PlaybackCommand command) {
    switch (command) {
        case PlaybackCommand::Stop: return PerformAudioAction{AudioAction::StopPlayback};
        case PlaybackCommand::StartAtMarking:
            return PerformActions{
                model::edits::setPlaybackCursorToMarkingCursor(),
                AudioAction::StartPlayback};
        case PlaybackCommand::Resume:
            return PerformActions{model::edits::maybeInitPlaybackCursor(),
                                  AudioAction::StartPlayback};
    }
    // Reached only for a value outside the three enumerators.
    return Monitor{};
}

void PlaybackControl::reactWithModel(const Status& status) { playing_ = status.playbackActive; }

void PlaybackControl::reactWithView(const shared::presenter::InputContext& input) {
    modifier_ = shared::presenter::commandHeld(input.metaKeyStates);
    // Uses the armed flag from before this message. For a press then a release, the press arms,
    // and the release sets toggle_ and then disarms. The next message gives toggle_ false, so the
    // command fires once. Updating the flag first would disarm before this test, and the command
    // would never fire.
    toggle_ = spaceArmed_ && isKeyRelease(input.lastInput, KeyName::KeySpace);
    spaceArmed_ = armedAfter(input.lastInput, spaceArmed_);
}

std::optional<PresenterToModel> PlaybackControl::productForModel() const {
    if (const auto command = commandOf()) return playbackRequest(*command);
    return std::nullopt;
}

std::optional<PlaybackCommand> PlaybackControl::commandOf() const {
    if (!toggle_) return std::nullopt;
    // Stop wins over the modifier. For example, a release with Ctrl held gives Resume while silent
    // but Stop while playing.
    if (playing_) return PlaybackCommand::Stop;
    return modifier_ ? PlaybackCommand::Resume : PlaybackCommand::StartAtMarking;
}

std::ostream& operator<<(std::ostream& out, PlaybackCommand command) {
    switch (command) {
        case PlaybackCommand::Stop: return out << "Stop";
        case PlaybackCommand::StartAtMarking: return out << "StartAtMarking";
        case PlaybackCommand::Resume: return out << "Resume";
    }
    // Out-of-range values print as their number.
    return out << "PlaybackCommand(" << static_cast<int>(command) << ')';
}
}  // namespace tavren::screens::editing::presenter
