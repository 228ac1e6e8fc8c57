/*
 * Tests the four status-bar items: file status, playback status, sample rate and sample type. Each
 * one takes its value only from the model status, through reactWithModel, and exposes it through
 * valueOf. The tests check the values before any status, the mapping from each status field, and
 * that no stale state carries over. They also check that every item asks the same room whatever it
 * shows, and that input, view-model records and layout change nothing. Through a reactor an item
 * gives only a view product.
 */
#include "Screens/Editing/Presenter/StatusBar.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "Screens/Editing/Presenter/Fixtures.hpp"

namespace tavren::screens::editing::presenter::statusBarTest {
namespace {
using namespace fixtures;
using audio::AudioSampleType;

// A status in which only the save status is set.
Status withSaveStatus(SaveStatus saveStatus) {
    Status status;
    status.saveStatus = saveStatus;
    return status;
}

TEST(PresenterStatusBar, ItemsStartAsNothingLoadedYet) {
    // Before any status the items show a saved file, stopped playback, rate 0 and 8-bit samples.
    EXPECT_EQ(FileStatus{}.valueOf(), view::FileStatus{view::Saved{}});
    EXPECT_EQ(PlaybackStatus{}.valueOf(), view::PlaybackStatus::Stopped);
    EXPECT_EQ(SampleRate{}.valueOf(), view::SampleRate{0});
    EXPECT_EQ(SampleType{}.valueOf(), view::SampleType{AudioSampleType::Word8});
}

TEST(PresenterStatusBar, FileStatusFollowsTheSaveStatusOneToOne) {
    struct Case {
        const char* name;
        SaveStatus saveStatus;
        view::FileStatus expected;
    };
    const Case cases[] = {
        {"failed", SaveErrored{}, view::SaveErrored{}},
        {"saved", Saved{}, view::Saved{}},
        {"unsaved", Unsaved{}, view::Unsaved{}},
        {"a save starting", Saving{0.0f}, view::Saving{0.0f}},
        {"half way", Saving{0.5f}, view::Saving{0.5f}},
        {"a save complete is still saving", Saving{1.0f}, view::Saving{1.0f}},
        {"the fraction as it came", Saving{0.29f}, view::Saving{0.29f}},
    };
    // Made from the status alone: whatever the item showed before gives the same result.
    const std::vector<SaveStatus> before = {Saved{}, Saving{0.7f}, SaveErrored{}, Unsaved{}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case runs after each earlier save status, to prove the new value does not depend
        // on the old one.
        for (const auto& previous : before) {
            FileStatus item;
            item.reactWithModel(withSaveStatus(previous));
            item.reactWithModel(withSaveStatus(c.saveStatus));
            EXPECT_EQ(item.valueOf(), c.expected);
        }
    }
    // Nothing of a failed save's text reaches the item.
    Status failed = withSaveStatus(SaveErrored{});
    // Even with a path and a message attached, a failed save reaches the item only as SaveErrored.
    failed.saveError = audio::SaveFailure{"/recordings/take3.wav", audio::IncompleteNewFileAtItsPath{}, "disk full"};
    FileStatus item;
    item.reactWithModel(failed);
    EXPECT_EQ(item.valueOf(), view::FileStatus{view::SaveErrored{}});
}

TEST(PresenterStatusBar, PlaybackStatusFollowsTheDeviceNotThePlaybackPosition) {
    PlaybackStatus item;
    Status status;
    status.playbackActive = true;
    item.reactWithModel(status);
    EXPECT_EQ(item.valueOf(), view::PlaybackStatus::Playing);
    status.playbackActive = false;
    // A position with playback inactive still reads Stopped, since only playbackActive decides.
    status.playbackPosition = 4410;
    item.reactWithModel(status);
    EXPECT_EQ(item.valueOf(), view::PlaybackStatus::Stopped);
}

TEST(PresenterStatusBar, SampleRateAndTypeOfTheLoadedFile) {
    // The largest 32-bit rate must come out as the same positive value in the 64-bit hertz field,
    // not wrap to a negative one.
    for (const std::uint32_t rate : {0u, 8000u, 44100u, 4294967295u}) {
        SCOPED_TRACE(rate);
        Status status;
        status.audioSampleRate = rate;
        SampleRate item;
        item.reactWithModel(status);
        EXPECT_EQ(item.valueOf().hertz, static_cast<std::int64_t>(rate));
        EXPECT_GE(item.valueOf().hertz, 0);
    }
    for (const auto type : {AudioSampleType::Word8, AudioSampleType::Int16, AudioSampleType::Int24,
                            AudioSampleType::Int32, AudioSampleType::Float}) {
        Status status;
        status.audioSampleType = type;
        SampleType item;
        item.reactWithModel(status);
        EXPECT_EQ(item.valueOf(), view::SampleType{type});
    }
}

// The sizes of an item for each value, which must all be the one size of the first.
template <class Item>
void expectOneSizeForEveryValue(const std::vector<typename Item::Value>& values) {
    const AnyTextureSizes textures;
    // Building the item from a value sets what it shows without any status.
    const auto first = requiredSizes(Item{values.front()}, textures);
    EXPECT_TRUE(first.first);
    EXPECT_EQ(first.second, 17);
    for (const auto& value : values) EXPECT_EQ(requiredSizes(Item{value}, textures), first);
}

// A fixed size for each item means the bar's layout does not shift as saving progresses or the
// rate changes length.
TEST(PresenterStatusBar, EachItemAsksTheSameRoomWhateverItShows) {
    expectOneSizeForEveryValue<FileStatus>(
        {view::Saved{}, view::Saving{0.5f}, view::Saving{1.0f}, view::SaveErrored{}, view::Unsaved{}});
    expectOneSizeForEveryValue<PlaybackStatus>({view::PlaybackStatus::Stopped, view::PlaybackStatus::Playing});
    expectOneSizeForEveryValue<SampleRate>({view::SampleRate{0}, view::SampleRate{44100}, view::SampleRate{192000},
                                            view::SampleRate{4294967295}});
    expectOneSizeForEveryValue<SampleType>({view::SampleType{AudioSampleType::Word8},
                                            view::SampleType{AudioSampleType::Float}});
}

TEST(PresenterStatusBar, InputViewModelsAndLayoutChangeNothingAndNothingIsAsked) {
    FileStatus item;
    item.reactWithModel(withSaveStatus(Unsaved{}));
    // Pointer, key and wheel input, a precision-cursor record and a layout all reach the item
    // after it has taken Unsaved.
    feed(item, {leftDown(1, 1), keyDown(KeyName::KeyS), wheel(0, 1)});
    item.reactWithViewModel(ViewModelRecord{ViewModelRecord::PrecisionCursorState{}});
    layOut(item, Rectangle{{0, 0}, {100, 20}});
    EXPECT_EQ(item.valueOf(), view::FileStatus{view::Unsaved{}});
    const shared::presenter::Reactor<ComponentScreen> reactor{item};
    // A status item never asks for a model edit, a view-model change or a presenter message; it
    // only gives a rendering.
    EXPECT_FALSE(reactor.productForModel());
    EXPECT_TRUE(reactor.productForView());
    EXPECT_FALSE(reactor.productForViewModel());
    EXPECT_FALSE(reactor.productForPresenter());
}
}  // namespace
}  // namespace tavren::screens::editing::presenter::statusBarTest
