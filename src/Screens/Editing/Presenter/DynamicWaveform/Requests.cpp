#include "Screens/Editing/Presenter/DynamicWaveform/Requests.hpp"

#include <cmath>
#include <ostream>

#include "Overloaded.hpp"
#include "Primitive/Saturating.hpp"
#include "Screens/Editing/Model/Edits.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
namespace {
using model::Edit;
namespace edits = model::edits;
using view::waveform::Extremes;
using view::waveform::Samples;

const double twoToThe63 = std::ldexp(1.0, 63);

// The offset from the first sample shown of the sample under column p, which may lie left of the waveform.
std::optional<SampleCount> offsetUnderColumn(std::int64_t p, const view::waveform::WaveformColumns& viewModel) {
    return std::visit(Overloaded{
                          [&](const Samples& s) -> std::optional<SampleCount> {
                              if (s.width <= 0 || p >= s.width) return std::nullopt;
                              // Finite: the divisor is at least 1. Halves go to the even neighbour. Only a
                              // product at the very end of the range can round to 2^63, which no integer holds.
                              const double q = std::nearbyint(static_cast<double>(primitive::saturatingMul(s.span, p)) /
                                                              static_cast<double>(s.width));
                              if (!(q < twoToThe63)) return std::nullopt;
                              return static_cast<SampleCount>(q);
                          },
                          [&](const Extremes& e) -> std::optional<SampleCount> {
                              // No column left of the waveform: no sample to measure from.
                              const auto columns = static_cast<std::int64_t>(e.columnRanges.size());
                              if (p < 0 || p >= columns) return std::nullopt;
                              return e.columnRanges[static_cast<std::size_t>(p)].first -
                                     view::waveform::getStartingIndex(viewModel);
                          },
                      },
                      viewModel);
}

// The requests that are the same for every frame are built once.
const PresenterToModel& completeRequest() {
    static const PresenterToModel request = PerformAction{edits::completeGapExpansion()};
    return request;
}
const PresenterToModel& abortRequest() {
    static const PresenterToModel request = PerformAction{edits::abortGapExpansion()};
    return request;
}

// Marking and playback cursor to where the edit puts the marking cursor, then play.
PresenterToModel playAfter(const Edit& markingEdit) {
    return PerformActions{
        markingEdit.then(edits::setPlaybackCursorToMarkingCursor()),
        AudioAction::StartPlayback};
}
}  // namespace

PresenterToModel modelRequestFor(const DynamicRequest& request) {
    return std::visit(
        Overloaded{
            [](const StartGapExpansion& r) -> PresenterToModel {
                return PerformAction{edits::startGapExpansion(r.at)};
            },
            [](const ContinueGapExpansion& r) -> PresenterToModel {
                return PerformAction{edits::continueGapExpansion(r.by)};
            },
            [](const CompleteGapExpansion&) { return completeRequest(); },
            [](const AbortGapExpansion&) { return abortRequest(); },
            [](const MoveViewCursorBy& r) -> PresenterToModel {
                return PerformAction{edits::moveViewCursorBy(r.by)};
            },
            [](const PlayClipInViewAt& r) {
                return playAfter(edits::setMarkingCursorToClipInViewAt(r.at));
            },
            [](const SetMarkingCursorInViewTo& r) -> PresenterToModel {
                return PerformAction{edits::setMarkingCursorInViewTo(r.at)};
            },
            [](const RemoveInvolving& r) -> PresenterToModel {
                return PerformAction{edits::removeInvolving(r.at)};
            },
            [](const RemoveInvolvingSpan& r) -> PresenterToModel {
                return PerformAction{edits::removeInvolvingSpan(r.pressedAt, r.releasedAt)};
            },
            [](const PlayFromSampleInViewAt& r) {
                return playAfter(edits::setMarkingCursorInViewTo(r.at));
            },
            [](const SplitClip& r) -> PresenterToModel {
                return PerformAction{edits::splitClip(r.at)};
            },
            [](const TruncateGap& r) -> PresenterToModel {
                return PerformAction{edits::truncateGap(r.at)};
            },
        },
        request);
}

std::optional<SampleCount> expansionDelta(const std::optional<SampleCount>& sample, std::int64_t x, std::int64_t dx,
                                          const view::waveform::WaveformColumns& viewModel) {
    if (!sample) return std::nullopt;
    const std::optional<SampleCount> before = offsetUnderColumn(x - dx, viewModel);
    if (!before) return std::nullopt;
    return primitive::saturatingAdd(*sample, primitive::saturatingNegate(*before));
}

std::ostream& operator<<(std::ostream& out, const DynamicRequest& request) {
    std::visit(Overloaded{
                   [&](const StartGapExpansion& r) { out << "StartGapExpansion " << r.at; },
                   [&](const ContinueGapExpansion& r) { out << "ContinueGapExpansion " << r.by; },
                   [&](const CompleteGapExpansion&) { out << "CompleteGapExpansion"; },
                   [&](const AbortGapExpansion&) { out << "AbortGapExpansion"; },
                   [&](const MoveViewCursorBy& r) { out << "MoveViewCursorBy " << r.by; },
                   [&](const PlayClipInViewAt& r) { out << "PlayClipInViewAt " << r.at; },
                   [&](const SetMarkingCursorInViewTo& r) { out << "SetMarkingCursorInViewTo " << r.at; },
                   [&](const RemoveInvolving& r) { out << "RemoveInvolving " << r.at; },
                   [&](const RemoveInvolvingSpan& r) {
                       out << "RemoveInvolvingSpan " << r.pressedAt << ' ' << r.releasedAt;
                   },
                   [&](const PlayFromSampleInViewAt& r) { out << "PlayFromSampleInViewAt " << r.at; },
                   [&](const SplitClip& r) { out << "SplitClip " << r.at; },
                   [&](const TruncateGap& r) { out << "TruncateGap " << r.at; },
               },
               request);
    return out;
}
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
