#include "Screens/Editing/Presenter/DynamicWaveform.hpp"

#include <variant>

#include "Screens/Editing/Presenter/DynamicWaveform/Display.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Lookups.hpp"
#include "Screens/Editing/Presenter/DynamicWaveform/Selection.hpp"

namespace tavren::screens::editing::presenter {
using namespace dynamicwaveform;
using shared::presenter::InputContext;

namespace {
// The horizontal distance of a pointer motion; 0 for any other message.
std::int64_t motionDxOf(const shared::ViewToPresenter& message) {
    const auto motion = shared::presenter::motionOf(message);
    return motion ? motion->movedBy.dx : 0;
}
}  // namespace

void DynamicWaveform::reactWithModel(const Status& status) {
    segments_ = visibleSegmentsOf(status);
    clips_ = representationOf(status);
    markingOffset_ = markingPositionOf(status) - viewStartOf(status);
    viewStart_ = viewStartOf(status);
}

void DynamicWaveform::reactWithView(const InputContext& input) {
    const DynamicState current = currentStateOf(state_);
    input_ = input;
    const auto& keys = metaKeyStatesOf(input);
    const InteractionInput interaction{shared::presenter::inputClassOf(lastInputOf(input)), altHeldOf(keys), commandHeld(keys),
                                       primitive::contains(bounds_, mousePositionOf(mouseStateOf(input))),
                                       sampleUnderPointer()};
    const DynamicState next = nextDynamicState(current, interaction);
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

std::optional<SampleOffset> DynamicWaveform::sampleUnderPointer() const {
    return sampleUnderMouse(bounds_, viewModel_, mousePositionOf(mouseStateOf(input_)));
}

std::optional<DynamicRequest> DynamicWaveform::requestOf() const {
    std::optional<DynamicState> previous;
    if (const auto* change = std::get_if<shared::presenter::Transitioning<DynamicState>>(&state_)) previous = change->from;
    const auto& position = mousePositionOf(mouseStateOf(input_));
    const std::optional<std::int64_t> column =
        position ? std::optional<std::int64_t>(position->x - bounds_.coordinates.x) : std::nullopt;
    const SelectionInput selection{shared::presenter::inputClassOf(lastInputOf(input_)), commandHeld(metaKeyStatesOf(input_)),
                                   primitive::contains(bounds_, position), sampleUnderPointer(), column,
                                   motionDxOf(lastInputOf(input_))};
    return selectRequest(previous, currentStateOf(state_), selection, segments_, viewModel_);
}

std::optional<PresenterToModel> DynamicWaveform::productForModel() const {
    const auto request = requestOf();
    if (!request) return std::nullopt;
    return modelRequestFor(*request);
}

view::Waveform DynamicWaveform::waveformOf() const {
    return view::Waveform{interactivityOf(currentStateOf(state_), sampleUnderPointer(), segments_, markingOffset_),
                          segments_, viewStart_, clips_, viewModel_};
}

ViewModelRecord DynamicWaveform::productForViewModel() const {
    return ViewModelRecord{ViewModelRecord::PrecisionCursorState{precisionCursorModeOf(currentStateOf(state_))}};
}
}  // namespace tavren::screens::editing::presenter
