/*
 * Decides where the precision cursor is drawn from inputs kept by its react methods. These are the
 * recording's sample count from the model, the pointer x from the view, the detail columns and
 * precision mode from the view model, and the bounds from the layout. cursorOf combines them on
 * each call to productForView.
 */
#include "Screens/Editing/Presenter/PrecisionCursor.hpp"

#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter {
namespace {
std::optional<view::PrecisionCursorViewState> viewStateOf(PrecisionCursorMode mode) {
    using view::PrecisionCursorViewState;
    switch (mode) {
        case PrecisionCursorMode::PrecisionCursorActivating: return PrecisionCursorViewState::PrecisionCursorActivating;
        case PrecisionCursorMode::PrecisionCursorIdle: return PrecisionCursorViewState::PrecisionCursorIdle;
        case PrecisionCursorMode::PrecisionCursorModifying: return PrecisionCursorViewState::PrecisionCursorModifying;
        // No precision state means no cursor, and cursorOf then draws nothing.
        case PrecisionCursorMode::PrecisionCursorNone: return std::nullopt;
    }
    return std::nullopt;
}
}  // namespace

void PrecisionCursor::reactWithModel(const Status& status) { totalSamples_ = status.totalSamples; }

void PrecisionCursor::reactWithView(const shared::presenter::InputContext& input) {
    const auto& position = input.mouseState.mousePosition;
    // Tested against bounds_ from the latest layout, so a pointer outside clears the stored x
    // rather than keeping the last x inside.
    pointerX_ = primitive::contains(bounds_, position) ? std::optional(position->x) : std::nullopt;
}

void PrecisionCursor::reactWithViewModel(const ViewModelRecord& record) {
    std::visit(Overloaded{
                   [&](const ViewModelRecord::DynamicWaveform& r) { viewModel_ = r.columns; },
                   [&](const ViewModelRecord::FullWaveform&) {},
                   [&](const ViewModelRecord::PrecisionCursorState& r) { mode_ = r.mode; },
               },
               record.value);
}

void PrecisionCursor::reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    bounds_ = primitive::makeBoundsRect(layout, bounds);
}

std::optional<graphics::Rendering> PrecisionCursor::productForView() const {
    if (auto cursor = cursorOf()) return graphics::Rendering(std::move(*cursor));
    return std::nullopt;
}

std::optional<view::Cursor> PrecisionCursor::cursorOf() const {
    if (!pointerX_) return std::nullopt;
    // For example, bounds at x 100 and a pointer at 130 give an offset of 30, which is passed to
    // pixelOffsetToSample.
    const std::int64_t offset = *pointerX_ - bounds_.coordinates.x;
    // A layout that moved the bounds past the pointer leaves no column under it.
    if (offset < 0) return std::nullopt;
    const auto sample = view::waveform::pixelOffsetToSample(offset, viewModel_);
    // totalSamples_ starts at 0, so nothing is drawn before the first status arrives.
    if (!sample || *sample >= totalSamples_) return std::nullopt;
    const auto state = viewStateOf(mode_);
    if (!state) return std::nullopt;
    return view::Cursor{*sample, view::PrecisionCursor{*state}, viewModel_};
}
}  // namespace tavren::screens::editing::presenter
