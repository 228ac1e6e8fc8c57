// Fuzzes segmentation and cursor movement together: the input is read as a recording of loud and
// silent samples, segmented, and then walked with cursors. Any broken guarantee aborts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Audio/Cursor.hpp"
#include "Audio/Segmentation.hpp"
#include "Audio/Segments.hpp"

using namespace tavren::audio;

namespace {
void require(bool condition) {
    if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::int64_t longestMs = data[0] % 8;
    const std::uint8_t editByte = data[1];
    std::vector<bool> silent;
    for (std::size_t i = 2; i < size && silent.size() < 512; ++i) {
        for (int bit = 0; bit < 8; ++bit) silent.push_back(((data[i] >> bit) & 1) != 0);
    }
    const auto n = static_cast<SampleCount>(silent.size());
    SampleCount reports = 0;
    float last = 0.0f;
    const SegmentsReadingContext context{[&](SampleCount i) { return bool(silent[std::size_t(i)]); }, 1000,
                                         longestMs, n};
    const Segments segments = constructSegments(context, [&](float f) {
        require(f >= last && f <= 1.0f);
        last = f;
        ++reports;
    });
    require(reports == n && totalLengthOf(segments) == n);
    if (n == 0) return 0;
    require(last == 1.0f);

    // Walk every sample forward and back from the start, and cut spans from it.
    const Cursor origin{0, offsetOfFirstSampleIn(segmentAt(0, segments))};
    const SampleCount step = 1 + editByte % 7;
    for (SampleCount from = 0; from < n; from += step) {
        const auto at = advanceCursor(from, origin, segments);
        require(at.has_value() && at->offset.has_value());
        require(numSamplesBetween(origin, *at, segments) == from);
        require(retreatCursor(from, *at, segments) == advanceCursor(0, origin, segments));
        const SampleCount span = editByte % 37;
        require(totalLengthOf(getExactSegments({span, SpanMode::Exact}, *at, segments)) == std::min(span, n - from));
        const Segments padded = getExactSegments({span, SpanMode::Padded}, *at, segments);
        if (!std::holds_alternative<Clip>(segmentAt(segments.size() - 1, segments)))
            require(totalLengthOf(padded) == span);
    }
    // Removing between two cursors keeps gaps and clips alternating, and insertAfter undoes it.
    if (segments.size() >= 3) {
        const auto a = advanceCursor(editByte % n, origin, segments);
        const auto b = advanceCursor((editByte * 7 + 3) % n, origin, segments);
        // The editing model never removes from a cursor in the final gap (nothing follows it to remove).
        const Cursor& earlier = cursorBefore(*b, *a) ? *b : *a;
        if (earlier.segmentIndex == segments.size() - 1) return 0;
        const RemovalRange range = arrangeForRemoval(*a, *b, segments);
        const SampleCount first = range.start.segmentIndex;
        const SampleCount count = range.end.segmentIndex - first + 1;
        if (count > 0 && first > 0) {
            const Segments removed = sliceSegments(first, count, segments);
            const Segments after = replaceSegments(range.start, range.end, emptySegments(), segments);
            for (SampleCount k = 0; k < after.size(); ++k)
                require(std::holds_alternative<Clip>(after[k]) == (k % 2 == 1));
            require(insertAfter(Cursor{first - 1, std::nullopt}, removed, after) == segments);
        }
    }
    return 0;
}
