/*
 * Implements the detail waveform's component. Each kind of message updates only its own fields,
 * and the products read those fields back. A view message is read once into a PointerReading,
 * taken against the bounds and columns held at that moment. The machine step and the request both
 * use that reading. The drawing reads the pointer again, against whatever columns are held when it
 * is asked for.
 */
#include "Screens/Editing/Presenter/DynamicWaveform.hpp"

#include <variant>

#include "Screens/Editing/Presenter/DynamicWaveform/Highlight.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Lookups.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Selection.hpp"

namespace tavren::screens::editing::presenter {
using namespace dynamicwaveform;
using shared::presenter::InputContext;

void DynamicWaveform::reactWithModel(const Status& status) {
    segments_ = visibleSegmentsOf(status);
    clips_ = representationOf(status);
    // The marking cursor is kept as an offset from the view start, the same coordinates as the
    // pointer's samples; e.g. a marking position of 1200 with a view start of 1000 gives 200.
    markingOffset_ = markingPositionOf(status) - viewStartOf(status);
    viewStart_ = viewStartOf(status);
}

void DynamicWaveform::reactWithView(const InputContext& input) {
    const DynamicState current = currentStateOf(state_);
    input_ = input;
    pointer_ = readPointer(input, bounds_, viewModel_);
    const DynamicState next = nextDynamicState(current, pointer_);
    // When the message left the state equal, the state is Static and requestOf gets no previous
    // state; only a Transitioning state hands it the state from before the message.
    if (next == current)
        state_ = shared::presenter::Static<DynamicState>{current};
    else
        state_ = shared::presenter::Transitioning<DynamicState>{current, next};
}

void DynamicWaveform::reactWithViewModel(const ViewModelRecord& record) {
    if (const auto* dynamic = std::get_if<ViewModelRecord::DynamicWaveform>(&record.value)) viewModel_ = dynamic->columns;
}

void DynamicWaveform::reactWithLayout(const tesk::Layout& layout, const tesk::Bounds& bounds) {
    bounds_ = primitive::makeBoundsRect(layout, bounds);
}

std::optional<DynamicRequest> DynamicWaveform::requestOf() const {
    // Stays empty for a Static state, so selectRequest sees the earlier state only when this
    // message changed it.
    std::optional<DynamicState> previous;
    if (const auto* change = std::get_if<shared::presenter::Transitioning<DynamicState>>(&state_)) previous = change->from;
    return selectRequest(previous, currentStateOf(state_), pointer_, segments_, viewModel_);
}

std::optional<PresenterToModel> DynamicWaveform::productForModel() const {
    const auto request = requestOf();
    if (!request) return std::nullopt;
    return modelRequestFor(*request);
}

view::Waveform DynamicWaveform::waveformOf() const {
    // The pointer's sample among the columns drawn, which the model's reply may have moved or zoomed.
    const auto pointer = sampleUnderMouse(bounds_, viewModel_, mousePositionOf(mouseStateOf(input_)));
    return view::Waveform{interactivityOf(currentStateOf(state_), pointer, segments_, markingOffset_), segments_,
                          viewStart_, clips_, viewModel_, {columns_}};
}

ViewModelRecord DynamicWaveform::productForViewModel() const {
    return ViewModelRecord{ViewModelRecord::PrecisionCursorState{precisionCursorModeOf(currentStateOf(state_))}};
}
}  // namespace tavren::screens::editing::presenter
