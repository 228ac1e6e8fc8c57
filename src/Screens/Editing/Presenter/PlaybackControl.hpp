#pragma once
// Space starts and stops playback: a press and release stops a playing device and starts a silent one,
// at the marking cursor, or, with Cmd or Ctrl held at the release, where playback last stopped.
#include <iosfwd>
#include <optional>

#include "Screens/Editing/Messages.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::editing::presenter {
/// What one press and release of Space asks for.
enum class PlaybackCommand {
    Stop,            ///< pause the device
    StartAtMarking,  ///< playback cursor := marking cursor, then start
    Resume,          ///< start where the playback cursor is (at the marking cursor when there is none)
};

/// The model request of a command: PerformAudioAction StopPlayback, PerformActions with
/// setPlaybackCursorToMarkingCursor or maybeInitPlaybackCursor and StartPlayback.
[[nodiscard]] PresenterToModel playbackRequest(PlaybackCommand command);

/// Four flags: a command modifier held, the device playing as of the model's latest reply (one reply
/// old when the control decides: that is the reply to the previous frame's request), Space pressed and
/// not cancelled since, and the current message releasing an armed Space. Draws nothing, needs no room.
class PlaybackControl : public shared::presenter::Reactable {
public:
    void reactWithModel(const Status& status);
    /// Space going down arms the control; pointer motion, a Cmd or Ctrl key and every message that is not
    /// user input keep it as it is; any other input disarms it, Space going up firing once when armed.
    void reactWithView(const shared::presenter::InputContext& input);
    [[nodiscard]] std::optional<PresenterToModel> productForModel() const;

    /// The command of the current message: none unless it released an armed Space; Stop while playing,
    /// whatever modifier is held; else Resume with Cmd or Ctrl held, StartAtMarking without.
    [[nodiscard]] std::optional<PlaybackCommand> commandOf() const;

    [[nodiscard]] bool modifierOf() const { return modifier_; }
    [[nodiscard]] bool playingOf() const { return playing_; }
    [[nodiscard]] bool spaceArmedOf() const { return spaceArmed_; }
    [[nodiscard]] bool toggleOf() const { return toggle_; }

private:
    bool modifier_ = false;
    bool playing_ = false;
    bool spaceArmed_ = false;
    bool toggle_ = false;
};

std::ostream& operator<<(std::ostream& out, PlaybackCommand command);
}  // namespace tavren::screens::editing::presenter
