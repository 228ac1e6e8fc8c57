/*
 * Checks the file-status item: the label, the separator, then a value. The value is the errored,
 * saved or unsaved word, or while saving the whole percent as digit glyphs followed by '%', a
 * space and the saved word. The percent is the single-precision product fraction × 100 floored.
 * The cases show 0 for negative, not-a-number and infinite products. The item asks for the room of
 * its widest possible row, so its size does not follow the status.
 */
#include "Screens/Editing/View/FileStatus.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Screens/Editing/View/StatusBarFixtures.hpp"
#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::fileStatusTest {
namespace {
using namespace tavren::testing;
using graphics::TextureKind;
using graphics::TextureName;

// Builds the expected saving value; its last texture is the same saved word the Saved status
// shows.
graphics::TEXT savingRow(std::string_view percent) {
    graphics::TEXT row = glyphs(percent);
    row.insert(row.end(), {TextureName::statusBarChar(U'%'), TextureName::statusBarChar(U' '),
                           TextureKind::EditScreenStatusBarSaved});
    return row;
}

TEST(FileStatus, SavingShowsTheWholePercentOfASinglePrecisionProduct) {
    struct Case {
        const char* name;
        float fraction;
        const char* percent;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // 0.53F × 100 rounds to 52.999996 in float and floors to 52. 1e9F × 100 is the float
    // 99999997952, printed digit for digit beyond any 32-bit integer. The largest float times 100
    // overflows to infinity and so shows 0.
    const Case cases[] = {
        {"started", 0.0F, "0"},
        {"complete", 1.0F, "100"},
        {"almost complete", 0.999F, "99"},
        {"half a percent is floored", 0.005F, "0"},
        {"0.53 times 100 is 52.999996 in single precision", 0.53F, "52"},
        {"0.59 likewise", 0.59F, "58"},
        {"0.29 is exact", 0.29F, "29"},
        {"0.57 is exact", 0.57F, "57"},
        {"0.42", 0.42F, "42"},
        {"not clamped above", 1.5F, "150"},
        {"a huge fraction: the product's exact digits, not an integer cast", 1e9F, "99999997952"},
        {"a negative fraction shows 0", -0.25F, "0"},
        {"negative zero shows 0", -0.0F, "0"},
        {"not a number shows 0", nan, "0"},
        {"infinity shows 0", infinity, "0"},
        {"a product beyond single precision shows 0", std::numeric_limits<float>::max(), "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(saving(c.fraction), savingRow(c.percent));
    }
}

TEST(FileStatus, DrawsTheLabelSeparatorAndValueFromTheCorner) {
    const auto row = [](graphics::TEXT value) {
        graphics::TEXT row{TextureKind::EditScreenStatusBarFileStatusLabel,
                           TextureKind::EditScreenStatusBarNameValueSeparator};
        row.insert(row.end(), value.begin(), value.end());
        return row;
    };
    struct Case {
        FileStatus status;
        graphics::TEXT expected;
    };
    const Case cases[] = {
        {SaveErrored{}, row({TextureKind::EditScreenStatusBarSaveErrored})},
        {Saved{}, row({TextureKind::EditScreenStatusBarSaved})},
        {Saving{0.42F}, row(savingRow("42"))},
        {Saving{1.0F}, row(savingRow("100"))},
        {Unsaved{}, row({TextureKind::EditScreenStatusBarUnsaved})},
    };
    for (const bool highDensity : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::PrintToString(c.status) + (highDensity ? ", high density" : ""));
            RecordingCanvas canvas = statusBarCanvas(highDensity);
            // The 5 by 5 bounds are far smaller than the row, yet rowDrawn expects every texture
            // copied whole, side by side from (12, 34).
            EXPECT_EQ(rowDrawn(drawn(canvas, c.status, {{12, 34}, {5, 5}}), {12, 34}), c.expected);
        }
    }
}

TEST(FileStatus, AsksForTheWidestRowWhateverItShows) {
    // "File status: 10000% Saved": 110 + 20 + 5 + 4 * 7 + 9 + 4 + 50, wider than "File status: Errored".
    for (const bool highDensity : {false, true}) {
        // Sizes are in window units, so both densities must give the same numbers. Every texture
        // in these rows is 16 high.
        const RecordingCanvas canvas = statusBarCanvas(highDensity);
        for (const FileStatus& status : {FileStatus{SaveErrored{}}, FileStatus{Saved{}}, FileStatus{Saving{0.5F}},
                                         FileStatus{Unsaved{}}}) {
            EXPECT_EQ(requiredWidth(status, canvas), 226);
            EXPECT_EQ(requiredHeight(status, canvas), 16);
        }
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::fileStatusTest
