/*
 * Turns pointer input over the full waveform into moves of the detail view. The status supplies
 * the box (view start and span), the view-model exchange supplies the full waveform's columns, and
 * the layout supplies the area's bounds. reactWithView reads these stored values to find the
 * pointer's sample and to update the grab offset. productForModel then asks for the view start
 * that keeps the grabbed sample under the pointer, and boxOf picks how the box is drawn.
 */
#include "Screens/Editing/Presenter/ViewWindow.hpp"

#include <algorithm>

#include "Screens/Editing/Model/Edits.hpp"

namespace tavren::screens::editing::presenter {
namespace {
// Half-open: start 100 with length 50 holds samples 100 to 149, and a length of 0 holds nothing.
bool inBox(SampleCount sample, SampleCount boxStart, SampleCount boxLength) {
    return boxStart <= sample && sample - boxStart < boxLength;
}
}  // namespace

std::optional<SampleCount> pointerSampleIn(const primitive::Rectangle& bounds,
                                           const std::optional<primitive::Coordinates>& position,
                                           const view::waveform::WaveformColumns& fullViewModel) {
    if (!position) return std::nullopt;
    // Example: area left edge at x 20 and pointer at x 5 give column 0, so a pointer left of the
    // area still maps to the first column's sample.
    const std::int64_t column = std::max<std::int64_t>(0, position->x - bounds.coordinates.x);
    return view::waveform::pixelOffsetToSample(column, fullViewModel);
}

SampleCount grabOffset(SampleCount sample, SampleCount boxStart, SampleCount boxLength) {
    if (inBox(sample, boxStart, boxLength)) return sample - boxStart;
    // Example: a box of 301 samples gives 150, so after a press beside the box the view starts 150
    // samples before the pointer's sample.
    return boxLength >> 1;
}

std::optional<SampleCount> grabAfter(const shared::ViewToPresenter& message, bool pointerInside,
                                     std::optional<SampleCount> pointerSample, std::optional<SampleCount> grab,
                                     SampleCount boxStart, SampleCount boxLength) {
    using shared::presenter::InputClass;
    switch (shared::presenter::inputClassOf(message)) {
        case InputClass::LeftButtonDown:
            // A press outside the area, or over no sample, cancels any grab instead of keeping it.
            if (!pointerInside || !pointerSample) return std::nullopt;
            return grabOffset(*pointerSample, boxStart, boxLength);
        case InputClass::Render:
        case InputClass::PointerMotion:
        case InputClass::Wheel:
        case InputClass::SpaceKey:
        // The grab survives the pointer leaving the area, because a drag needs only a pointer
        // sample, not pointerInside.
        case InputClass::ShiftKey: return grab;
        case InputClass::OtherViewMessage:
        case InputClass::PointerLost:
        case InputClass::RightButtonDown:
        case InputClass::LeftButtonUp:
        case InputClass::RightButtonUp:
        case InputClass::AltDown:
        case InputClass::AltUp:
        case InputClass::CommandKey:
        case InputClass::OtherKey:
        case InputClass::UnspecifiedInput: return std::nullopt;
    }
    // Reached only for a value outside the enumerators; it ends the grab.
    return std::nullopt;
}

model::Edit moveViewStartTo(SampleCount target) {
    return model::edits::moveViewStartTo(target);
}

void ViewWindow::reactWithModel(const Status& status) {
    visibleSpan_ = status.viewSpan;
    visibleStart_ = status.viewStart;
}

void ViewWindow::reactWithView(const shared::presenter::InputContext& input) {
    const auto& position = input.mouseState.mousePosition;
    pointerInside_ = primitive::contains(bounds_, position);
    pointerSample_ = pointerSampleIn(bounds_, position, fullViewModel_);
    // The pointer fields are updated first, so the grab decision sees where this message left the
    // pointer. The box it is measured against is the one from the latest status.
    grabOffset_ = grabAfter(input.lastInput, pointerInside_, pointerSample_, grabOffset_, visibleStart_, visibleSpan_);
}

void ViewWindow::reactWithViewModel(const ViewModelRecord& record) {
    if (const auto* full = std::get_if<ViewModelRecord::FullWaveform>(&record.value)) fullViewModel_ = full->columns;
}

void ViewWindow::reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    bounds_ = primitive::makeBoundsRect(layout, bounds);
}

std::optional<PresenterToModel> ViewWindow::productForModel() const {
    // With no sample under the pointer (no position, or right of the last column) nothing is sent
    // that frame, but the grab stays on.
    if (!pointerSample_ || !grabOffset_) return std::nullopt;
    // Example: grab offset 150 and the pointer over sample 1000 ask for a view start of 850.
    return PerformAction{moveViewStartTo(*pointerSample_ - *grabOffset_)};
}

graphics::Rendering ViewWindow::productForView() const { return boxOf(); }

view::ViewWindow ViewWindow::boxOf() const {
    using view::ViewWindowState;
    ViewWindowState state = ViewWindowState::ViewWindowNeutral;
    // A grab takes precedence over hover, so the box stays drawn as dragged even when the pointer
    // has left it.
    if (grabOffset_)
        state = ViewWindowState::ViewWindowActive;
    else if (pointerInside_ && pointerSample_ && inBox(*pointerSample_, visibleStart_, visibleSpan_))
        state = ViewWindowState::ViewWindowHover;
    return view::ViewWindow{state, fullViewModel_, visibleSpan_, visibleStart_};
}
}  // namespace tavren::screens::editing::presenter
