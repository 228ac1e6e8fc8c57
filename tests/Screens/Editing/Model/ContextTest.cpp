#include "Screens/Editing/Model/Context.hpp"

#include <gtest/gtest.h>

#include "Screens/Editing/Model/Fixtures.hpp"
#include "Screens/Editing/Model/Removal.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing::model::contextTest {
namespace {
using audio::Clip;
using audio::ReferenceGap;
using audio::Segments;

// A reply every frame asks for the positions of the state as it is then: the memo answers as a walk over
// the segments would, whatever changed since the last state (a cursor, the view, the segments), and also
// when the same segments come back in a new array.
TEST(PositionsMemo, AnswersAsAWalkOverTheSegmentsWould) {
    const Segments segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}, ReferenceGap{2500, 500, 500}};
    const AppState start = initialAppState(fixtures::int16File(3000), segments, 1024, std::nullopt);
    struct Step {
        const char* name;
        AppState state;
    };
    const AppState marked = setMarkingCursorInViewTo(1200, start);
    const AppState playing = setPlaybackCursorToMarkingCursor(marked);
    const AppState scrolled = moveViewCursorBy(300, playing);
    AppState copied = scrolled;
    copied.model.segments = Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, 1500}, ReferenceGap{2500, 500, 500}};
    const AppState removed = removeInvolving(1100, copied);
    const Step steps[] = {
        {"the first state", start},
        {"the same state again", start},
        {"the marking cursor moved", marked},
        {"a playback cursor", playing},
        {"the view moved", scrolled},
        {"equal segments in another array", copied},
        {"a clip removed", removed},
        {"back to the first state", start},
    };
    PositionsMemo memo;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(memo.positionsOf(step.state.model.references, step.state.model.segments),
                  positionsOf(step.state.model.references, step.state.model.segments));
    }
    EXPECT_NE(positionsOf(removed.model.references, removed.model.segments),
              positionsOf(copied.model.references, copied.model.segments))
        << "the removal changes the positions";
}
}  // namespace
}  // namespace tavren::screens::editing::model::contextTest
