#include "Screens/Editing/Presenter/ViewWindow.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter {
namespace {
using namespace fixtures;
using primitive::Coordinates;
using primitive::Rectangle;
using view::waveform::makeWaveformViewModel;
using view::waveform::Samples;

TEST(ViewWindow, PointerSampleClampsLeftOfTheAreaOnly) {
    const Rectangle bounds{{100, 50}, {4, 20}};
    // Ten samples over four columns: offsets 1 and 3 fall on halves (2.5 and 7.5), rounded to even.
    const view::waveform::WaveformColumns tenOverFour = Samples{0, 10, 4};
    // 1000 samples over four columns of 250.
    const auto zoomedOut = makeWaveformViewModel(4, 0, 1000, 32);
    struct Case {
        const char* name;
        std::optional<Coordinates> position;
        const view::waveform::WaveformColumns& model;
        std::optional<SampleCount> expected;
    };
    const Case cases[] = {
        {"left edge", Coordinates{100, 60}, tenOverFour, 0},
        {"a half rounds down to even", Coordinates{101, 60}, tenOverFour, 2},
        {"a half rounds up to even", Coordinates{103, 60}, tenOverFour, 8},
        {"left of the area counts as the first column", Coordinates{90, 60}, tenOverFour, 0},
        {"above the area still has a sample", Coordinates{102, 0}, tenOverFour, 5},
        {"right of the last column", Coordinates{104, 60}, tenOverFour, std::nullopt},
        {"no position", std::nullopt, tenOverFour, std::nullopt},
        {"a column's first sample when zoomed out", Coordinates{102, 60}, zoomedOut, 500},
        {"no column right of the last", Coordinates{104, 60}, zoomedOut, std::nullopt},
        {"an empty view model has no sample", Coordinates{100, 60}, view::waveform::emptyWaveformViewModel,
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointerSampleIn(bounds, c.position, c.model), c.expected);
    }
}

TEST(ViewWindow, GrabKeepsTheOffsetInsideTheBoxAndCentresOutside) {
    struct Case {
        const char* name;
        SampleCount sample, boxStart, boxLength, expected;
    };
    const Case cases[] = {
        {"box start", 100, 100, 100, 0},
        {"inside", 150, 100, 100, 50},
        {"last sample of the box", 199, 100, 100, 99},
        {"just past the box", 200, 100, 100, 50},
        {"before the box", 99, 100, 100, 50},
        {"odd length rounds half down", 500, 100, 11, 5},
        {"no box before the first status", 700, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(grabOffset(c.sample, c.boxStart, c.boxLength), c.expected);
    }
}

TEST(ViewWindow, MoveSetsAnAbsoluteStartWithinTheRecording) {
    struct Case {
        const char* name;
        SampleCount target;
        MainView expected;
    };
    const Case cases[] = {
        {"forward", 3000, {3000, 1000}},
        {"backward", 250, {250, 1000}},
        {"its own start", 1000, {1000, 1000}},
        {"before the first sample", -5, {0, 1000}},
        {"past the last sample", 12000, {9999, 1000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AppState before = stateWithView(10000, {1000, 1000});
        const model::Edit edit = moveViewStartTo(c.target);
        const AppState once = edit(before);
        EXPECT_EQ(mainViewOf(once), c.expected);
        EXPECT_TRUE(onlyTheMainViewChanged(before, once));
        // Repeated every frame of a drag with the pointer held still, it moves nothing more.
        EXPECT_EQ(mainViewOf(edit(once)), c.expected);
    }
}
}  // namespace
}  // namespace tavren::screens::editing::presenter
