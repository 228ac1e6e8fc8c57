#pragma once
// The box on the full waveform around the span the detail waveform shows: highlighted under the pointer
// and while dragged; dragging it, or pressing beside it, moves the detail view.
#include <optional>

#include "Graphics/Renderable.hpp"
#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Model/Edit.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Editing/View/ViewWindow.hpp"
#include "Screens/Editing/View/Waveform/ViewModel.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::editing::presenter {
using model::SampleCount;

/// The sample of the edited audio under the pointer in the full waveform's columns. The column is the
/// pointer's offset from the left edge, raised to 0 left of it; none without a position and right of
/// the last column.
[[nodiscard]] std::optional<SampleCount> pointerSampleIn(const primitive::Rectangle& bounds,
                                                         const std::optional<primitive::Coordinates>& position,
                                                         const view::waveform::WaveformColumns& fullViewModel);
/// Samples from the box start to the grabbed sample: the sample's offset when it lies in the box,
/// else half the box length rounded down, so that a press beside the box centres it on the pointer.
[[nodiscard]] SampleCount grabOffset(SampleCount sample, SampleCount boxStart, SampleCount boxLength);
/// The grab after a view message, given where the pointer is now. A left press inside the area over a
/// sample starts a drag (`grabOffset` of that sample); a press without a sample, any other button
/// message, the pointer leaving the window, a key other than Space and Shift, an unspecified input and
/// every message of the window end it; pointer motion, the wheel, Space, Shift and Render keep it.
[[nodiscard]] std::optional<SampleCount> grabAfter(const shared::ViewToPresenter& message, bool pointerInside,
                                                   std::optional<SampleCount> pointerSample,
                                                   std::optional<SampleCount> grab, SampleCount boxStart,
                                                   SampleCount boxLength);
/// The edit that makes the main view start at `target`, or at the first or the last sample when the
/// target lies beyond them ("moveViewStartTo 300"). It reads the view start of the state it is applied
/// to, so it sets an absolute start and applying it twice changes nothing more. Only the main view
/// changes. The autoscroll sends it too.
[[nodiscard]] model::Edit moveViewStartTo(SampleCount target);

/// The presenter side of the box: where the model last put the detail view, the full waveform's
/// columns, and the pointer's relation to the area and the box. While a drag is on and the pointer has
/// a sample, every frame asks for the detail view to start where the grabbed sample stays under the
/// pointer. Needs no room of its own.
class ViewWindow : public shared::presenter::Reactable {
public:
    /// The box follows the main view of every status.
    void reactWithModel(const Status& status);
    void reactWithView(const shared::presenter::InputContext& input);
    /// Takes the full waveform's columns; other records change nothing.
    void reactWithViewModel(const ViewModelRecord& record);
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds);
    [[nodiscard]] std::optional<PresenterToModel> productForModel() const;
    [[nodiscard]] graphics::Rendering productForView() const;

    /// The box as the view draws it: dragged while a grab is on, hovered when the pointer is inside over
    /// a sample of the box, else neutral.
    [[nodiscard]] view::ViewWindow boxOf() const;

    [[nodiscard]] const primitive::Rectangle& viewWindowBoundsOf() const { return bounds_; }
    [[nodiscard]] bool pointerInsideOf() const { return pointerInside_; }
    [[nodiscard]] const std::optional<SampleCount>& pointerSampleOf() const { return pointerSample_; }
    [[nodiscard]] const std::optional<SampleCount>& grabOffsetOf() const { return grabOffset_; }
    [[nodiscard]] const view::waveform::WaveformColumns& fullViewModelOf() const { return fullViewModel_; }
    [[nodiscard]] SampleCount visibleSpanOf() const { return visibleSpan_; }
    [[nodiscard]] SampleCount visibleStartOf() const { return visibleStart_; }

private:
    primitive::Rectangle bounds_ = primitive::zeroRect;
    bool pointerInside_ = false;
    std::optional<SampleCount> pointerSample_;
    std::optional<SampleCount> grabOffset_;
    view::waveform::WaveformColumns fullViewModel_ = view::waveform::emptyWaveformViewModel;
    SampleCount visibleSpan_ = 0;
    SampleCount visibleStart_ = 0;
};
}  // namespace tavren::screens::editing::presenter
