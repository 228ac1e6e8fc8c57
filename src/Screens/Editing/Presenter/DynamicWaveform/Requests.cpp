/*
 * Turns each detail-waveform request into the editing model's request. Most become one
 * PerformAction around the matching edit from model::edits. The two playback requests become an
 * edit chain followed by StartPlayback, and completing and aborting a gap resize reuse prebuilt
 * requests. expansionDelta derives a gap resize amount from one pointer motion. operator<< prints
 * a request as its type name and arguments.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Requests.hpp"

#include <ostream>

#include "Overloaded.hpp"
#include "Primitive/Saturating.hpp"
#include "Screens/Editing/Model/Edits.hpp"

namespace tavren::screens::editing::presenter::dynamicwaveform {
namespace {
using model::Edit;
namespace edits = model::edits;

// The requests that are the same for every frame are built once.
const PresenterToModel& completeRequest() {
    // A function-local static is built on the first call and reused afterward; the visiting lambda
    // returns by value, so each caller still gets its own copy.
    static const PresenterToModel request = PerformAction{edits::completeGapExpansion()};
    return request;
}
const PresenterToModel& abortRequest() {
    static const PresenterToModel request = PerformAction{edits::abortGapExpansion()};
    return request;
}

// Marking and playback cursor to where the edit puts the marking cursor, then play.
PresenterToModel playAfter(const Edit& markingEdit) {
    // The marking edit runs first and the playback cursor then copies the marking cursor; in the
    // other order playback would start from the old marking position.
    return PerformActions{
        markingEdit.then(edits::setPlaybackCursorToMarkingCursor()),
        AudioAction::StartPlayback};
}
}  // namespace

PresenterToModel modelRequestFor(const DynamicRequest& request) {
    // Every lambda yields a PresenterToModel, explicitly or by deduction from a value return, as
    // std::visit needs one common result type.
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
                // The two playing requests differ only in the marking edit: here the marking
                // cursor goes to the clip under the offset, below to the exact sample.
                return playAfter(edits::setMarkingCursorToClipInViewAt(r.at));
            },
            [](const SetMarkingCursorInViewTo& r) -> PresenterToModel {
                return PerformAction{edits::setMarkingCursorInViewTo(r.at)};
            },
            [](const RemoveInvolving& r) -> PresenterToModel {
                return PerformAction{edits::removeInvolving(r.at)};
            },
            [](const RemoveInvolvingSpan& r) -> PresenterToModel {
                // The pressed and released offsets go to the edit in that order, unsorted.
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
    // The column before the motion is x - dx; for example, x = 40 after dx = 10 looks up column
    // 30.
    const std::optional<SampleCount> before = view::waveform::sampleOffsetUnderColumn(x - dx, viewModel);
    if (!before) return std::nullopt;
    // The delta is the current sample minus the earlier one, using a saturating negate and add so
    // extreme offsets clamp instead of overflowing; for example, sample 120 now and sample 100
    // under column 30 gives 20.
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
                       // Both offsets are printed, separated by single spaces.
                       out << "RemoveInvolvingSpan " << r.pressedAt << ' ' << r.releasedAt;
                   },
                   [&](const PlayFromSampleInViewAt& r) { out << "PlayFromSampleInViewAt " << r.at; },
                   [&](const SplitClip& r) { out << "SplitClip " << r.at; },
                   [&](const TruncateGap& r) { out << "TruncateGap " << r.at; },
               },
               request);
    // The stream is returned so that output can be chained.
    return out;
}
}  // namespace tavren::screens::editing::presenter::dynamicwaveform
