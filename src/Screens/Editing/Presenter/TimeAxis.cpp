/*
 * Keeps each time axis's end sample, sample rate and columns current. Statuses set the rate and
 * the end, and view-model records set the columns. The tesk component sizes the ruler from the
 * same view::TimeAxis the presenter draws. The full axis remembers the segments it last measured,
 * so their total length is recomputed only when they change.
 */
#include "Screens/Editing/Presenter/TimeAxis.hpp"

#include "Audio/Segments.hpp"

namespace tavren::screens::editing::presenter {
void TimeAxis::reactWithModel(const Status& status) {
    sampleRate_ = status.audioSampleRate;
    switch (kind_) {
        case WaveformKind::Full:
            // Comparing costs nothing while they are the very segments of the last status.
            if (status.currentSegments != measured_) {
                endSample_ = audio::totalLengthOf(status.currentSegments);
                // Stored together with the end just computed, so the cache and endSample_ always
                // describe the same segments.
                measured_ = status.currentSegments;
            }
            break;
        // Example: view start 1000 and visible segments totalling 500 give end 1500. The span is
        // not read, so near the audio's end the ruler ends where the audio does.
        case WaveformKind::Dynamic: endSample_ = status.viewStart + audio::totalLengthOf(status.visibleSegments); break;
    }
}

void TimeAxis::reactWithViewModel(const ViewModelRecord& record) {
    switch (kind_) {
        case WaveformKind::Full:
            // A record of the other waveform, or a precision-cursor state, leaves the columns as
            // they were.
            if (const auto* full = std::get_if<ViewModelRecord::FullWaveform>(&record.value))
                viewModel_ = full->columns;
            break;
        case WaveformKind::Dynamic:
            if (const auto* detail = std::get_if<ViewModelRecord::DynamicWaveform>(&record.value))
                viewModel_ = detail->columns;
            break;
    }
}
}  // namespace tavren::screens::editing::presenter

namespace tesk {
using TimeAxisComponent =
    Component<tavren::screens::editing::presenter::TimeAxis, tavren::screens::shared::presenter::LayoutContext>;

// Both sizes come from the ruler view's own measurement of axisOf(), so layout and drawing agree.
OptionalSize TimeAxisComponent::requiredWidth(const TimeAxis& axis, LayoutContext& context) {
    return tavren::screens::editing::view::requiredWidth(axis.axisOf(), context.textures);
}

OptionalSize TimeAxisComponent::requiredHeight(const TimeAxis& axis, LayoutContext& context) {
    return tavren::screens::editing::view::requiredHeight(axis.axisOf(), context.textures);
}
}  // namespace tesk
