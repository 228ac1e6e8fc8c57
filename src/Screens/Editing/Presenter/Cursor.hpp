#pragma once
// The component that shows the marking or the playback cursor over one of the two waveforms, where the model
// says it is, in the playing or idle colour.
#include <cstdint>
#include <iosfwd>
#include <optional>

#include "Graphics/Renderable.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Editing/View/Cursor.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::editing::presenter {
/// Which of the model's cursors a cursor component shows.
enum class CursorKind { MarkingCursor, PlaybackCursor };

class Cursor : public shared::presenter::Reactable {
public:
    /// Hidden, not playing, with the view model that shows nothing, until the first status and view model.
    Cursor(CursorKind tracked, WaveformKind host) : tracked_(tracked), host_(host) {}

    /// Takes the cursor's position (the marking position, or the playback position when there is one) and
    /// whether playback runs. Over the detail waveform the position shows only inside the view: from its start
    /// up to, not including, start + span.
    void reactWithModel(const Status& status);
    /// Takes the columns of its own waveform's record; every other record leaves it as it is.
    void reactWithViewModel(const ViewModelRecord& record);

    /// The cursor line while the position shows; nothing while it is hidden.
    [[nodiscard]] std::optional<graphics::Rendering> productForView() const;
    /// The drawing productForView hands out.
    [[nodiscard]] std::optional<view::Cursor> cursorViewOf() const;

    /// The absolute sample the line is drawn at; none while hidden.
    [[nodiscard]] std::optional<std::int64_t> visiblePositionOf() const { return visiblePosition_; }
    [[nodiscard]] CursorKind trackedCursorOf() const { return tracked_; }
    [[nodiscard]] bool playbackRunningOf() const { return playbackRunning_; }
    [[nodiscard]] const view::waveform::WaveformColumns& hostViewModelOf() const { return hostViewModel_; }
    [[nodiscard]] WaveformKind hostWaveformOf() const { return host_; }

private:
    std::optional<std::int64_t> visiblePosition_;
    CursorKind tracked_;
    bool playbackRunning_ = false;
    view::waveform::WaveformColumns hostViewModel_ = view::waveform::emptyWaveformViewModel;
    WaveformKind host_;
};

std::ostream& operator<<(std::ostream& out, CursorKind kind);
}  // namespace tavren::screens::editing::presenter
