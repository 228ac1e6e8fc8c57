/*
 * Implements the operations on a segment, a variant holding a clip, an inserted gap or a reference
 * gap: reading its start, trimming samples from either end, splitting it in two, widening or
 * narrowing a gap, and stream output for each alternative. Each operation dispatches with
 * std::visit over an Overloaded set of lambdas, one per alternative, and returns a new value
 * without changing its argument. Splitting is built from the two trims.
 */
#include "Audio/Segment.hpp"

#include <algorithm>
#include <ostream>
#include <string>

#include "Overloaded.hpp"
#include "Primitive/Saturating.hpp"

namespace tavren::audio {

NoMatchInRecordSelector::NoMatchInRecordSelector(const char* field)
    : InvariantFailure(std::string("No match in record selector ") + field) {}

SampleCount startOf(const Segment& segment) {
    // An InsertedGap has no file position, so asking for its start is treated as a broken
    // invariant and throws.
    return std::visit(Overloaded{[](const Clip& c) { return c.start; },
                                 [](const ReferenceGap& g) { return g.start; },
                                 [](const InsertedGap&) -> SampleCount { throw NoMatchInRecordSelector("startOf"); }},
                      segment);
}

SampleCount referenceLengthOf(const ReferenceGap& gap) { return gap.referenceLength; }

std::optional<SampleCount> offsetOfFirstSampleIn(const Segment& segment) {
    // Only emptiness matters: the first sample of any non-empty segment is at offset 0.
    if (lengthOf(segment) == 0) return std::nullopt;
    return SampleCount{0};
}

Segment trimBeginning(SampleCount k, const Segment& segment) {
    return std::visit(Overloaded{[k](const Clip& c) -> Segment { return Clip{c.start + k, c.length - k}; },
                                 [k](const InsertedGap& g) -> Segment { return InsertedGap{g.length - k}; },
                                 [k](const ReferenceGap& g) -> Segment {
                                     // The comparison is strict: for ReferenceGap{100, 50, 30}, k
                                     // = 10 gives {110, 40, 20}, while k = 30 uses up every backed
                                     // sample and gives InsertedGap{20}.
                                     if (g.referenceLength > k)
                                         return ReferenceGap{g.start + k, g.length - k, g.referenceLength - k};
                                     return InsertedGap{g.length - k};
                                 }},
                      segment);
}

Segment trimEnd(SampleCount k, const Segment& segment) {
    return std::visit(Overloaded{[k](const Clip& c) -> Segment { return Clip{c.start, c.length - k}; },
                                 [k](const InsertedGap& g) -> Segment { return InsertedGap{g.length - k}; },
                                 [k](const ReferenceGap& g) -> Segment {
                                     return ReferenceGap{g.start, g.length - k, g.referenceLength};
                                 }},
                      segment);
}

std::optional<std::pair<Segment, Segment>> splitSegment(SampleCount k, const Segment& segment) {
    const SampleCount length = lengthOf(segment);
    // A k at either end would leave one part empty, so no split is made.
    if (k <= 0 || k >= length) return std::nullopt;
    // Both parts are cut from the whole segment: for length 10 and k = 4, trimEnd(6) keeps the
    // first 4 samples and trimBeginning(4) keeps the last 6.
    return std::pair{trimEnd(length - k, segment), trimBeginning(k, segment)};
}

Segment expandGap(SampleCount d, const Segment& segment) {
    // Widening by more than fits in a count saturates instead of wrapping.
    const auto widened = [d](SampleCount length) {
        // The sum saturates first and is then clamped at zero, so length 5 with d = -8 gives 0,
        // not -3.
        return std::max<SampleCount>(0, primitive::saturatingAdd(length, d));
    };
    return std::visit(Overloaded{[](const Clip& c) -> Segment { return c; },
                                 [&](const InsertedGap& g) -> Segment { return InsertedGap{widened(g.length)}; },
                                 [&](const ReferenceGap& g) -> Segment {
                                     return ReferenceGap{g.start, widened(g.length), g.referenceLength};
                                 }},
                      segment);
}

std::ostream& operator<<(std::ostream& out, const Clip& clip) {
    return out << "Clip{start=" << clip.start << ", length=" << clip.length << '}';
}

std::ostream& operator<<(std::ostream& out, const InsertedGap& gap) {
    return out << "InsertedGap{length=" << gap.length << '}';
}

std::ostream& operator<<(std::ostream& out, const ReferenceGap& gap) {
    return out << "ReferenceGap{start=" << gap.start << ", length=" << gap.length
               << ", referenceLength=" << gap.referenceLength << '}';
}

std::ostream& operator<<(std::ostream& out, const Segment& segment) {
    // Dispatches to the overload for the alternative the segment holds, so each alternative prints
    // in its own form.
    std::visit([&out](const auto& s) { out << s; }, segment);
    return out;
}

}  // namespace tavren::audio
