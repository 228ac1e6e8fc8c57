#pragma once
// The cursor on the detail waveform at the sample under the pointer while the detail waveform is in a
// precision state, in the colour of the pending precision action: it shows which sample a precision
// click plays from, splits or truncates at.
#include <optional>

#include "Graphics/Renderable.hpp"
#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Editing/View/Cursor.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::editing::presenter {
/// Follows the pointer, the detail waveform's columns and the mode the detail waveform publishes; draws
/// nothing unless all of them place a sample of the recording under the pointer. Needs no room.
class PrecisionCursor : public shared::presenter::Reactable {
public:
    /// Keeps the recording's total number of samples.
    void reactWithModel(const Status& status);
    /// Keeps the pointer's x while the pointer lies inside the bounds as the latest layout gave them.
    void reactWithView(const shared::presenter::InputContext& input);
    /// Takes the detail waveform's columns and the precision mode; the full waveform's columns change
    /// nothing.
    void reactWithViewModel(const ViewModelRecord& record);
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds);
    [[nodiscard]] std::optional<graphics::Rendering> productForView() const;

    /// The cursor to draw: at `pixelOffsetToSample` of the pointer's offset from the left edge, in the view
    /// state named like the mode. None without a pointer inside, left of the current bounds (after a
    /// layout moved them past the pointer), where the columns have no sample, at or past the last sample
    /// of the recording, and in mode PrecisionCursorNone.
    [[nodiscard]] std::optional<view::Cursor> cursorOf() const;

    [[nodiscard]] const primitive::Rectangle& precisionBoundsOf() const { return bounds_; }
    [[nodiscard]] const std::optional<std::int64_t>& precisionPointerXOf() const { return pointerX_; }
    [[nodiscard]] PrecisionCursorMode precisionModeOf() const { return mode_; }
    [[nodiscard]] const view::waveform::WaveformColumns& precisionViewModelOf() const { return viewModel_; }
    [[nodiscard]] std::int64_t precisionTotalSamplesOf() const { return totalSamples_; }

private:
    primitive::Rectangle bounds_ = primitive::zeroRect;
    std::optional<std::int64_t> pointerX_;
    PrecisionCursorMode mode_ = PrecisionCursorMode::PrecisionCursorNone;
    view::waveform::WaveformColumns viewModel_ = view::waveform::emptyWaveformViewModel;
    std::int64_t totalSamples_ = 0;
};
}  // namespace tavren::screens::editing::presenter
