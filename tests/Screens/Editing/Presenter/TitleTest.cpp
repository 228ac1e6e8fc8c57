/*
 * Tests the save gauge and the window title built from the status. saveGauge maps each save status
 * to a fixed byte string. A Saving fraction is placed in a band by single-precision comparison
 * with the thresholds named in the case list. composeWindowTitle joins the gauge, the file name
 * after the last slash, the program name and the full path. The cases cover odd fractions and odd
 * paths.
 */
#include "Screens/Editing/Presenter/Title.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace tavren::screens::editing::presenter::titleTest {
namespace {

// NaN and negative fractions give the same bytes as a started save, and infinity the same as a
// complete one.
TEST(Title, SaveGaugeCharacters) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        SaveStatus status;
        std::string bytes;
    };
    // A fraction exactly at a threshold stays in the lower band, while the next float above it
    // moves up: 0.83f and just above 0.67 give the same bytes.
    const Case cases[] = {
        {"failed", SaveErrored{}, "\xE2\x9A\xA0"},
        {"saved", Saved{}, "\xE2\x98\xB0"},
        {"unsaved", Unsaved{}, "\xE2\x98\xB7"},
        {"complete", Saving{1.0f}, "\xE2\x98\xB1"},
        {"just above 0.83", Saving{std::nextafter(0.83f, 1.0f)}, "\xE2\x98\xB1"},
        {"0.83 in single precision", Saving{0.83f}, "\xE2\x98\xB2"},
        {"just above 0.67", Saving{std::nextafter(0.67f, 1.0f)}, "\xE2\x98\xB2"},
        // 0.67f, 0.33f and 0.17f are a little above the decimals: a double comparison would give the
        // fuller trigram at each of them.
        {"0.67", Saving{0.67f}, "\xE2\x98\xB3"},
        {"just above 0.5", Saving{std::nextafter(0.5f, 1.0f)}, "\xE2\x98\xB3"},
        {"half", Saving{0.5f}, "\xE2\x98\xB4"},
        {"just above 0.33", Saving{std::nextafter(0.33f, 1.0f)}, "\xE2\x98\xB4"},
        {"0.33", Saving{0.33f}, "\xE2\x98\xB5"},
        {"just above 0.17", Saving{std::nextafter(0.17f, 1.0f)}, "\xE2\x98\xB5"},
        {"0.17", Saving{0.17f}, "\xE2\x98\xB6"},
        {"started", Saving{0.0f}, "\xE2\x98\xB6"},
        {"negative", Saving{-1.0f}, "\xE2\x98\xB6"},
        {"not a number", Saving{nan}, "\xE2\x98\xB6"},
        {"beyond the end", Saving{inf}, "\xE2\x98\xB1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The gauge is turned into a std::string so its bytes can be compared.
        EXPECT_EQ(std::string(saveGauge(c.status)), c.bytes);
    }
}

TEST(Title, ComposedFromGaugeNameProgramAndPath) {
    struct Case {
        const char* name;
        std::string path;
        SaveStatus status;
        std::string title;
    };
    // The name is whatever follows the last slash, or the whole path if there is none. A trailing
    // slash or an empty path leaves it empty, so two spaces follow the gauge.
    const Case cases[] = {
        {"absolute path", "/recordings/take3.wav", Saved{}, "☰ take3.wav - tavren - /recordings/take3.wav"},
        {"no slash: the path twice", "take3.wav", Unsaved{}, "☷ take3.wav - tavren - take3.wav"},
        {"ending in a slash: no name", "/recordings/", Saved{}, "☰  - tavren - /recordings/"},
        {"last slash only", "a/b/c d.wav", Saving{0.5f}, "☴ c d.wav - tavren - a/b/c d.wav"},
        {"empty path", "", SaveErrored{}, "⚠  - tavren - "},
        {"relative with dots", "./x/../take.wav", Saved{}, "☰ take.wav - tavren - ./x/../take.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Status status;
        status.filePath = c.path;
        status.saveStatus = c.status;
        EXPECT_EQ(composeWindowTitle("tavren", status), c.title);
    }
}

TEST(Title, ProgramNameAsGiven) {
    Status status;
    status.filePath = "/a.wav";
    // The program name is put in as given, spaces included; with no save status set the gauge is
    // that of Saved.
    EXPECT_EQ(composeWindowTitle("other name", status), "☰ a.wav - other name - /a.wav");
}

}  // namespace
}  // namespace tavren::screens::editing::presenter::titleTest
