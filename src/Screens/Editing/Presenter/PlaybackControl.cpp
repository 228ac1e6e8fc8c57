#include "Screens/Editing/Presenter/PlaybackControl.hpp"

#include <ostream>

#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::presenter {
namespace {
using shared::InputState;
using shared::KeyName;

// The armed flag after a message: what arms, what keeps and what cancels a pending Space.
bool armedAfter(const shared::ViewToPresenter& message, bool armed) {
    const auto* interactivity = std::get_if<shared::fromview::Interactivity>(&message);
    if (interactivity == nullptr) return armed;  // not user input: Render and the window's messages
    if (const auto* mouse = std::get_if<shared::Mouse>(&interactivity->input))
        return std::holds_alternative<shared::Position>(mouse->input) && armed;
    if (const auto* keyboard = std::get_if<shared::Keyboard>(&interactivity->input)) {
        const shared::Key key = keyboard->key;
        if (key.keyName == KeyName::KeySpace) return key.keyState == InputState::Down;
        if (key.keyName == KeyName::MetaCmd || key.keyName == KeyName::MetaCtrl) return armed;
    }
    return false;
}

bool isSpaceRelease(const shared::ViewToPresenter& message) {
    const auto* interactivity = std::get_if<shared::fromview::Interactivity>(&message);
    if (interactivity == nullptr) return false;
    const auto* keyboard = std::get_if<shared::Keyboard>(&interactivity->input);
    return keyboard != nullptr && keyboard->key == shared::Key{InputState::Up, KeyName::KeySpace};
}
}  // namespace

PresenterToModel playbackRequest(PlaybackCommand command) {
    switch (command) {
        case PlaybackCommand::Stop: return PerformAudioAction{AudioAction::StopPlayback};
        case PlaybackCommand::StartAtMarking:
            return PerformActions{model::setPlaybackCursorToMarkingCursor, AudioAction::StartPlayback};
        case PlaybackCommand::Resume:
            return PerformActions{model::maybeInitPlaybackCursor, AudioAction::StartPlayback};
    }
    return Monitor{};
}

void PlaybackControl::reactWithModel(const Status& status) { playing_ = status.playbackActive; }

void PlaybackControl::reactWithView(const shared::presenter::InputContext& input) {
    modifier_ = shared::presenter::commandHeld(input.metaKeyStates);
    toggle_ = spaceArmed_ && isSpaceRelease(input.lastInput);
    spaceArmed_ = armedAfter(input.lastInput, spaceArmed_);
}

std::optional<PresenterToModel> PlaybackControl::productForModel() const {
    if (const auto command = commandOf()) return playbackRequest(*command);
    return std::nullopt;
}

std::optional<PlaybackCommand> PlaybackControl::commandOf() const {
    if (!toggle_) return std::nullopt;
    if (playing_) return PlaybackCommand::Stop;
    return modifier_ ? PlaybackCommand::Resume : PlaybackCommand::StartAtMarking;
}

std::ostream& operator<<(std::ostream& out, PlaybackCommand command) {
    switch (command) {
        case PlaybackCommand::Stop: return out << "Stop";
        case PlaybackCommand::StartAtMarking: return out << "StartAtMarking";
        case PlaybackCommand::Resume: return out << "Resume";
    }
    return out << "PlaybackCommand(" << static_cast<int>(command) << ')';
}
}  // namespace tavren::screens::editing::presenter
