/*
 * Tests the control that turns a press and release of Space into one playback command: stop, start
 * at the marking cursor, or resume. runFrames drives the control the way the presenter does. For
 * each frame it feeds the message and reads commandOf. It checks that productForModel exists
 * exactly when a command does, then replies with a Status whose playbackActive follows that
 * command. The cases cover modifiers held at the release, input between press and release,
 * repeated presses, and decisions based on the latest reply. A final group checks the edits each
 * start request makes to an AppState.
 */
#include "Screens/Editing/Presenter/PlaybackControl.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <vector>

#include "Screens/Editing/Model/State.hpp"
#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::playbackControlTest {
namespace {
using namespace fixtures;
using enum PlaybackCommand;
using Command = std::optional<PlaybackCommand>;

// Only playbackActive is set; the control learns whether the device is playing from this reply
// alone.
Status replyWith(bool playing) {
    Status status;
    status.playbackActive = playing;
    return status;
}

// One frame of input, with the command expected in that frame (none where the optional is empty).
struct Frame {
    ViewToPresenter message;
    Command command;  ///< what the control asks for in this message's frame
};

// Runs frames as the presenter does: the message, the control's request, then the reply, which reports
// the device playing after a start and stopped after a stop (and as before without a request).
void runFrames(bool playing, const std::vector<Frame>& frames) {
    PlaybackControl control;
    // The first reply comes before any message, so even the first release is judged against a
    // known playing state.
    control.reactWithModel(replyWith(playing));
    // The input context is carried across frames so that held keys persist from one message to the
    // next.
    InputContext input = shared::presenter::defaultInputContext;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "frame " << i << ": " << frames[i].message);
        input = feed(control, {frames[i].message}, input);
        const Command command = control.commandOf();
        EXPECT_EQ(command, frames[i].command);
        // A request reaches the model exactly in the frames where a command is decided.
        EXPECT_EQ(control.productForModel().has_value(), command.has_value());
        // Start and Resume leave the device playing, while Stop stops it; a frame without a
        // command keeps the previous state. For example, starting stopped, the release gives
        // StartAtMarking and playing becomes true, so the next release gives Stop.
        if (command) playing = *command != Stop;
        control.reactWithModel(replyWith(playing));
    }
}

const ViewToPresenter spaceDown = keyDown(KeyName::KeySpace);
const ViewToPresenter spaceUp = keyUp(KeyName::KeySpace);

TEST(PlaybackControl, SpaceReleaseTogglesPlayback) {
    // The same press and release gives opposite commands depending only on the reply the control
    // last received.
    runFrames(false, {{spaceDown, {}}, {spaceUp, StartAtMarking}});
    runFrames(true, {{spaceDown, {}}, {spaceUp, Stop}});
    // Started, stopped, resumed with Cmd, stopped, started again at the marking cursor.
    runFrames(false, {{spaceDown, {}},
                      {spaceUp, StartAtMarking},
                      {spaceDown, {}},
                      {spaceUp, Stop},
                      {keyDown(KeyName::MetaCmd), {}},
                      {spaceDown, {}},
                      {spaceUp, Resume},
                      {keyUp(KeyName::MetaCmd), {}},
                      {spaceDown, {}},
                      {spaceUp, Stop},
                      {spaceDown, {}},
                      {spaceUp, StartAtMarking}});
}

TEST(PlaybackControl, CmdOrCtrlAtTheReleaseResumes) {
    for (const KeyName modifier : {KeyName::MetaCmd, KeyName::MetaCtrl}) {
        SCOPED_TRACE(::testing::Message() << modifier);
        const ViewToPresenter down = keyDown(modifier);
        const ViewToPresenter up = keyUp(modifier);
        // Cmd or Ctrl pressed before Space and pressed between Space's press and release both give
        // Resume, since only the keys held at the release count.
        runFrames(false, {{down, {}}, {spaceDown, {}}, {spaceUp, Resume}});
        runFrames(false, {{spaceDown, {}}, {down, {}}, {spaceUp, Resume}});
        // Only the keys held at the release count.
        runFrames(false, {{down, {}}, {spaceDown, {}}, {up, {}}, {spaceUp, StartAtMarking}});
        // While playing, Space stops whatever is held.
        runFrames(true, {{down, {}}, {spaceDown, {}}, {spaceUp, Stop}});
    }
    // Releasing one of two command keys still leaves one held.
    runFrames(false, {{keyDown(KeyName::MetaCmd), {}},
                      {keyDown(KeyName::MetaCtrl), {}},
                      {spaceDown, {}},
                      {keyUp(KeyName::MetaCmd), {}},
                      {spaceUp, Resume}});
}

TEST(PlaybackControl, OtherInputBetweenPressAndReleaseCancels) {
    struct Case {
        const char* name;
        ViewToPresenter between;
        Command command;
    };
    // Pointer motion, resizes, empty frames and the window being shown again leave the press
    // armed. Mouse buttons, the wheel, any other key (Shift and Alt included), the pointer leaving
    // and unspecified input disarm it.
    const Case cases[] = {
        {"pointer motion keeps it", moveTo(3, 4), StartAtMarking},
        {"a window resize keeps it", windowResized(640, 480), StartAtMarking},
        {"a frame without input keeps it", renderMessage(), StartAtMarking},
        {"the window shown again keeps it", shared::fromview::ContentDisplaying{true}, StartAtMarking},
        {"a mouse button cancels", leftDown(3, 4), std::nullopt},
        {"a button release cancels", leftUp(3, 4), std::nullopt},
        {"the wheel cancels", wheel(0, 1), std::nullopt},
        {"Shift cancels", keyDown(KeyName::MetaShift), std::nullopt},
        {"Alt cancels", keyUp(KeyName::MetaAlt), std::nullopt},
        {"another key cancels", keyDown(KeyName::KeyS), std::nullopt},
        {"the pointer leaving cancels", pointerLost(), std::nullopt},
        {"unspecified input cancels", shared::fromview::Interactivity{shared::UnspecifiedInput{}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With the press cancelled, the release gives nothing, so playing stays false.
        runFrames(false, {{spaceDown, {}}, {c.between, {}}, {spaceUp, c.command}});
    }
}

TEST(PlaybackControl, OneRequestPerPressAndRelease) {
    // A held Space repeats as frames without input.
    runFrames(false, {{spaceDown, {}},
                      {renderMessage(), {}},
                      {renderMessage(), {}},
                      {spaceUp, StartAtMarking},
                      {renderMessage(), {}},
                      {spaceUp, {}}});
    // A release without a press on this screen.
    runFrames(false, {{spaceUp, {}}});
    // A second press before the release re-arms; one release fires once.
    runFrames(false, {{spaceDown, {}}, {spaceDown, {}}, {spaceUp, StartAtMarking}});
}

TEST(PlaybackControl, DecidesOnTheReplyToThePreviousFrame) {
    // The device paused itself at the end of the audio after the last reply: this release still stops.
    PlaybackControl control;
    // The context after Space down is kept so that the release can be fed on top of it.
    const InputContext pressed = feed(control, {spaceDown});
    // This reply arrives after the press, yet the release is judged against it rather than against
    // the stopped state at the time of the press.
    control.reactWithModel(replyWith(true));
    feed(control, {spaceUp}, pressed);
    EXPECT_EQ(control.commandOf(), Stop);
}

// Marking cursor on sample 500, playback cursor (if any) on sample 900, of 3000 samples.
AppState playbackState(bool withPlaybackCursor) {
    AppState state = stateWithView(3000, {0, 3000});
    const auto& segments = state.model.segments;
    const audio::Cursor first = model::firstSampleCursor(segments);
    // advanceCursor returns an optional. The marking cursor needs a value here, while the playback
    // cursor keeps the optional, so it can stay empty.
    state.model.references.markingCursor = *audio::advanceCursor(500, first, segments);
    if (withPlaybackCursor) state.model.references.playbackView.cursor = audio::advanceCursor(900, first, segments);
    return state;
}

TEST(PlaybackControl, RequestsOfTheCommands) {
    // Stop needs no edit to the state: it maps straight to a StopPlayback audio action.
    EXPECT_EQ(std::get<PerformAudioAction>(playbackRequest(Stop)).action, AudioAction::StopPlayback);
    struct Case {
        const char* name;
        PlaybackCommand command;
        bool withPlaybackCursor;
        SampleCount playsFrom;
    };
    const char* const startAtMarking = "PerformActions setPlaybackCursorToMarkingCursor then StartPlayback";
    const char* const resume = "PerformActions maybeInitPlaybackCursor then StartPlayback";
    const Case cases[] = {
        {"start: at the marking cursor", StartAtMarking, true, 500},
        {"start without a playback cursor", StartAtMarking, false, 500},
        {"resume: where playback stopped", Resume, true, 900},
        {"resume after playback ran to the end", Resume, false, 500},
    };
    // With the playback cursor on 900: StartAtMarking moves it to the marking cursor and plays
    // from 500, while Resume keeps it at 900. Without a playback cursor, Resume falls back to the
    // marking cursor at 500.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ((std::ostringstream() << playbackRequest(c.command)).str(),
                  c.command == StartAtMarking ? startAtMarking : resume);
        const auto request = std::get<PerformActions>(playbackRequest(c.command));
        EXPECT_EQ(request.action, AudioAction::StartPlayback);
        const AppState before = playbackState(c.withPlaybackCursor);
        const AppState after = request.edit(before);
        EXPECT_EQ(model::getPlaybackCursorPosition(after), c.playsFrom);
        // The edit may move only the playback cursor. The marking cursor, both history stacks and
        // the saved-match state must come through unchanged.
        EXPECT_EQ(after.model.references.markingCursor, before.model.references.markingCursor);
        EXPECT_EQ(after.undoStack.size(), before.undoStack.size());
        EXPECT_EQ(after.redoStack.size(), before.redoStack.size());
        EXPECT_EQ(model::matchesSavedOf(after.saveState), model::matchesSavedOf(before.saveState));
    }
}

TEST(PlaybackControl, DrawsNothingAndNeedsNoRoom) { expectInvisible(PlaybackControl{}); }
TEST(PlaybackControl, ReactsThroughItsReactor) {
    // The same control wrapped in a Reactor must give the same requests through runFrame.
    shared::presenter::Reactor<ComponentScreen> reactor{PlaybackControl{}};
    const Status playing = replyWith(true);
    const Rectangle none = primitive::zeroRect;
    const auto first = runFrame(reactor, spaceDown, playing, none, {}, shared::presenter::defaultInputContext);
    EXPECT_FALSE(first.request);
    // The reply says the device is playing, so the release in the second frame (fed the first
    // frame's input) yields StopPlayback; the press alone yielded nothing.
    const auto second = runFrame(reactor, spaceUp, playing, none, {}, first.input);
    ASSERT_TRUE(second.request);
    ASSERT_TRUE(std::holds_alternative<PerformAudioAction>(*second.request)) << *second.request;
    EXPECT_EQ(std::get<PerformAudioAction>(*second.request).action, AudioAction::StopPlayback);
}

}  // namespace
}  // namespace tavren::screens::editing::presenter::playbackControlTest
