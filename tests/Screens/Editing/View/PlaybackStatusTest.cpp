/*
 * Checks the playback-status item: the label, the separator and the playing or stopped word, drawn
 * as one row from the bounds' corner. Both states ask for the same size on either density.
 */
#include "Screens/Editing/View/PlaybackStatus.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/View/StatusBarFixtures.hpp"
#include "Screens/Editing/View/ViewFixtures.hpp"

namespace tavren::screens::editing::view::playbackStatusTest {
namespace {
using namespace tavren::testing;
using graphics::TextureKind;

TEST(PlaybackStatus, DrawsPlayingOrStoppedAndAsksTheSameRoomForBoth) {
    const std::pair<PlaybackStatus, graphics::TextureName> cases[] = {
        {PlaybackStatus::Playing, TextureKind::EditScreenStatusBarPlaying},
        {PlaybackStatus::Stopped, TextureKind::EditScreenStatusBarStopped},
    };
    for (const bool highDensity : {false, true}) {
        for (const auto& [status, value] : cases) {
            SCOPED_TRACE(::testing::PrintToString(status) + (highDensity ? ", high density" : ""));
            RecordingCanvas canvas = statusBarCanvas(highDensity);
            const graphics::TEXT expected{TextureKind::EditScreenStatusBarPlaybackStatusLabel,
                                          TextureKind::EditScreenStatusBarNameValueSeparator, value};
            // The 1 by 1 bounds still receive the whole row, each texture right after the previous
            // one.
            EXPECT_EQ(rowDrawn(drawn(canvas, status, {{3, 4}, {1, 1}}), {3, 4}), expected);
            // "Playback: Stopped" is the wider row; "Stopped" the measured height.
            EXPECT_EQ(requiredWidth(status, canvas), 80 + 20 + 72);
            // Measured on the wider state, so switching between playing and stopped never changes
            // the room asked for.
            EXPECT_EQ(requiredHeight(status, canvas), 17);
        }
    }
}

}  // namespace
}  // namespace tavren::screens::editing::view::playbackStatusTest
