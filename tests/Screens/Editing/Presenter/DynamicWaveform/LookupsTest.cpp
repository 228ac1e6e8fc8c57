/*
 * Checks two lookups of the dynamic waveform presenter. sampleUnderMouse maps a pointer position
 * in the waveform rectangle to a sample offset from the view's start, through either per-sample or
 * per-extremes columns. removalPreview turns an anchor and a pointer offset into the span a
 * removal would cover, widened to segment boundaries. Both give nothing when their input falls
 * outside what the columns or segments cover.
 */
#include "Screens/Editing/Presenter/DynamicWaveform/Lookups.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace tavren::screens::editing::presenter::dynamicwaveform::lookupsTest {
namespace {
using audio::Clip;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
using primitive::Coordinates;
using primitive::Rectangle;
using view::waveform::Extremes;
using view::waveform::Samples;
using Offset = std::optional<SampleCount>;
// Expected value when no sample lies under the pointer.
constexpr Offset none = std::nullopt;

// Columns 100 .. 107 and rows 50 .. 69.
const Rectangle bounds{{100, 50}, {8, 20}};

TEST(DynamicWaveformLookups, SampleUnderTheMouseByColumn) {
    // Column c maps to c × 10 / 4 rounded half to even, so column 1's 2.5 gives 2 and column 3's
    // 7.5 gives 8; the first value, 1000, does not shift the offsets.
    const view::waveform::WaveformColumns tenOverFour = Samples{1000, 10, 4};
    const view::waveform::WaveformColumns oneOverFour = Samples{0, 1, 4};
    // A column's sample is its first sample less the first column's, so column 2 gives 540 − 500 =
    // 40.
    const view::waveform::WaveformColumns extremes = Extremes{{{500, 519}, {520, 539}, {540, 559}}, 60};
    struct Case {
        const char* name;
        view::waveform::WaveformColumns viewModel;
        std::optional<Coordinates> position;
        Offset expected;
    };
    // Row 50 is inside and row 70, at y + height, is not. Columns past the view model's last one
    // give nothing even inside the rectangle, as x 104 does with four columns and x 103 with
    // three.
    const Case cases[] = {
        {"column 0", tenOverFour, Coordinates{100, 60}, 0},
        {"column 1: 2.5 goes to 2", tenOverFour, Coordinates{101, 60}, 2},
        {"column 2", tenOverFour, Coordinates{102, 60}, 5},
        {"column 3: 7.5 goes to 8", tenOverFour, Coordinates{103, 60}, 8},
        {"inside the rectangle but past the columns", tenOverFour, Coordinates{104, 60}, none},
        {"the top row counts", tenOverFour, Coordinates{103, 50}, 8},
        {"below the rectangle", tenOverFour, Coordinates{103, 70}, none},
        {"left of the rectangle", tenOverFour, Coordinates{99, 60}, none},
        {"pointer left the window", tenOverFour, std::nullopt, none},
        {"one sample over four columns: 0.5 goes to 0", oneOverFour, Coordinates{101, 60}, 0},
        {"one sample over four columns, column 2", oneOverFour, Coordinates{102, 60}, 0},
        {"one sample over four columns: one past the span", oneOverFour, Coordinates{103, 60}, 1},
        {"extremes: from the first column's first sample", extremes, Coordinates{102, 60}, 40},
        {"extremes: past the columns", extremes, Coordinates{103, 60}, none},
        {"a view model that shows nothing", view::waveform::emptyWaveformViewModel, Coordinates{100, 60}, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sampleUnderMouse(bounds, c.viewModel, c.position), c.expected);
    }
}

TEST(DynamicWaveformLookups, RemovalPreviewWidensLikeTheModelsRemoval) {
    // Offsets 0 .. 99, 100 .. 149 and 150 .. 349.
    const Segments clipGapClip{Clip{0, 100}, InsertedGap{50}, Clip{400, 200}};
    // An empty gap after the first clip, as a split leaves it: an end in that clip does not move
    // across it, so 20 .. 30 stays 20 .. 30.
    const Segments afterASplit{Clip{0, 100}, InsertedGap{0}, Clip{100, 200}};
    // Anchor 10 lies in the first reference gap and moves forward to the clip at 40; pointer 50
    // lies in the clip and widens to the next gap at 100.
    const Segments referenceGaps{ReferenceGap{0, 40, 40}, Clip{40, 60}, ReferenceGap{100, 30, 30}};
    using Span = std::optional<RemovalSpan>;
    struct Case {
        const char* name;
        Segments segments;
        SampleCount anchor;
        Offset pointer;
        Span expected;
    };
    // The two ends are ordered first, then clamped to 0 .. 349. An end in a clip moves to the
    // start of a non-empty gap after it, a start in a gap moves to the next clip, and an end in
    // the last segment stays, so 120 .. 200 becomes 150 .. 200. Both ends in one gap give nothing.
    const Case cases[] = {
        {"start stays in the clip, end moves to the gap", clipGapClip, 20, 30, RemovalSpan{20, 100}},
        {"both at one sample of a clip", clipGapClip, 30, 30, RemovalSpan{30, 100}},
        {"the pointer first; the end stays in the gap", clipGapClip, 130, 20, RemovalSpan{20, 130}},
        {"both in one gap", clipGapClip, 120, 130, std::nullopt},
        {"start moves from the gap to the next clip; end in the last segment", clipGapClip, 120, 200,
         RemovalSpan{150, 200}},
        {"a negative anchor is the first sample", clipGapClip, -50, 130, RemovalSpan{0, 130}},
        {"a pointer past the end is the last sample", clipGapClip, 10, 1000, RemovalSpan{10, 349}},
        {"an anchor past the end becomes the second end", clipGapClip, 5000, 130, RemovalSpan{150, 349}},
        {"no pointer sample", clipGapClip, 10, none, std::nullopt},
        {"an empty segment after the clip keeps the end in the clip", afterASplit, 20, 30, RemovalSpan{20, 30}},
        {"reference gaps are gaps", referenceGaps, 10, 50, RemovalSpan{40, 100}},
        {"both in one reference gap", referenceGaps, 100, 120, std::nullopt},
        {"no segments", Segments{}, 0, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removalPreview(c.segments, c.anchor, c.pointer), c.expected);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::dynamicwaveform::lookupsTest
