// The playback callback over the editing state in its shared cell: what reaches SDL's stream for every
// sample type, that a buffer is filled without allocating or freeing, even where the main thread replaces
// the state the moment the callback puts it back, and the callback racing the main thread's edits (run
// under ThreadSanitizer).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "Audio/Playback.hpp"
#include "Control/Concurrent/Container.hpp"
#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/Fixtures.hpp"
#include "Screens/Editing/Model/State.hpp"

// Every global allocation or release made by a thread while it counts adds one to its counts. The
// replacements serve the whole test binary; like the standard ones they take memory from malloc.
namespace {
thread_local bool countingAllocations = false;
thread_local long allocationsCounted = 0;
thread_local long releasesCounted = 0;

void* allocate(std::size_t size) {
    if (countingAllocations) ++allocationsCounted;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    if (countingAllocations) ++allocationsCounted;
    void* memory = nullptr;
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    if (::posix_memalign(&memory, align, size == 0 ? 1 : size) == 0) return memory;
    throw std::bad_alloc();
}
void release(void* memory) {
    if (countingAllocations && memory != nullptr) ++releasesCounted;
    std::free(memory);
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }
void operator delete(void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept { release(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { release(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { release(memory); }

namespace tavren::screens::editing::model::playbackStateTest {
namespace {

using audio::Clip;
using audio::ContentType;
using audio::InsertedGap;
using audio::ReferenceGap;
using audio::Segments;
namespace deviceformat = audio::deviceformat;

using Callback = audio::PlaybackCallback<AppState, StateCell>;

int pauses = 0;
void countPause(audio::DeviceId device) {
    EXPECT_EQ(device, 9u);
    ++pauses;
}

template <class T>
std::vector<T> valuesOf(const std::vector<std::byte>& stream) {
    std::vector<T> values(stream.size() / sizeof(T));
    std::memcpy(values.data(), stream.data(), values.size() * sizeof(T));
    return values;
}

// A state over `file` whose segments are its four samples then a gap of 2, playing from the start.
std::shared_ptr<StateCell> playingCell(std::shared_ptr<const audio::AudioFile> file, SampleCount buffer = 8) {
    AppState state = initialAppState(std::move(file), Segments{Clip{0, 4}, InsertedGap{2}}, buffer, std::nullopt);
    return control::concurrent::create(setPlaybackCursorToMarkingCursor(state));
}

struct Filled {
    std::vector<std::byte> first;   // the buffer in which the audio ends
    std::vector<std::byte> second;  // the buffer after it
};

Filled playTwice(const std::shared_ptr<const audio::AudioFile>& file, std::uint16_t format, std::size_t bytes) {
    pauses = 0;
    auto cell = playingCell(file);
    Callback callback(cell, 8, sampleTypeOf(readValue(*cell)), countPause);
    callback.deviceOpened(9, format);
    Filled filled{std::vector<std::byte>(bytes, std::byte{0x55}), std::vector<std::byte>(bytes, std::byte{0x55})};
    callback.fill(filled.first);
    EXPECT_EQ(pauses, 0);
    EXPECT_TRUE(playbackSuspended(readValue(*cell)));  // the audio ended inside the buffer
    callback.fill(filled.second);
    EXPECT_EQ(pauses, 1);  // the next buffer finds no cursor and pauses the device
    return filled;
}

TEST(PlaybackState, EverySampleTypeReachesTheStreamThenSilence) {
    {
        SCOPED_TRACE("8-bit");
        const auto f = playTwice(fixtures::word8File({0, 255, 128, 7}), deviceformat::u8, 8);
        EXPECT_EQ(valuesOf<std::uint8_t>(f.first), (std::vector<std::uint8_t>{0, 255, 128, 7, 128, 128, 128, 128}));
        EXPECT_EQ(valuesOf<std::uint8_t>(f.second), std::vector<std::uint8_t>(8, 128));
    }
    {
        SCOPED_TRACE("16-bit");
        const auto f = playTwice(fixtures::int16File(std::vector<std::int16_t>{-32768, 32767, 1, -1}), deviceformat::s16lsb, 16);
        EXPECT_EQ(valuesOf<std::int16_t>(f.first), (std::vector<std::int16_t>{-32768, 32767, 1, -1, 0, 0, 0, 0}));
        EXPECT_EQ(valuesOf<std::int16_t>(f.second), std::vector<std::int16_t>(8, 0));
    }
    {
        SCOPED_TRACE("24-bit plays as float");
        const auto f = playTwice(fixtures::int24File({8388607, -8388608, 0, 4194304}), deviceformat::f32lsb, 32);
        EXPECT_EQ(valuesOf<float>(f.first), (std::vector<float>{1.0f, -8388608 / 8388607.0f, 0.0f,
                                                                  4194304 / 8388607.0f, 0, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("32-bit");
        const auto f = playTwice(fixtures::int32File({2147483647, -2147483647 - 1, 5, -5}), deviceformat::s32lsb, 32);
        EXPECT_EQ(valuesOf<std::int32_t>(f.first),
                  (std::vector<std::int32_t>{2147483647, -2147483647 - 1, 5, -5, 0, 0, 0, 0}));
    }
    {
        SCOPED_TRACE("float");
        const auto f = playTwice(fixtures::floatFile({0.5f, -1.0f, 0.25f, 1.0f}), deviceformat::f32lsb, 32);
        EXPECT_EQ(valuesOf<float>(f.first), (std::vector<float>{0.5f, -1.0f, 0.25f, 1.0f, 0, 0, 0, 0}));
        EXPECT_EQ(valuesOf<float>(f.second), std::vector<float>(8, 0.0f));
    }
}

TEST(PlaybackState, MismatchedFormatsLeaveStreamStateAndDeviceAlone) {
    struct Case {
        const char* name;
        std::shared_ptr<const audio::AudioFile> file;
        std::uint16_t format;
    };
    const Case cases[] = {
        {"16-bit on big-endian 16-bit", fixtures::int16File(std::vector<std::int16_t>{1, 2, 3, 4}), deviceformat::s16msb},
        {"16-bit on float", fixtures::int16File(std::vector<std::int16_t>{1, 2, 3, 4}), deviceformat::f32lsb},
        {"24-bit on 32-bit", fixtures::int24File({1, 2, 3, 4}), deviceformat::s32lsb},
        {"float on 16-bit", fixtures::floatFile({0, 0, 0, 0}), deviceformat::s16lsb},
        {"8-bit on 16-bit", fixtures::word8File({1, 2, 3, 4}), deviceformat::s16lsb},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pauses = 0;
        auto cell = control::concurrent::create(initialAppState(c.file, Segments{Clip{0, 4}}, 8, std::nullopt));
        Callback callback(cell, 8, sampleTypeOf(readValue(*cell)), countPause);
        callback.deviceOpened(9, c.format);
        std::vector<std::byte> stream(32, std::byte{0x55});
        callback.fill(stream);
        EXPECT_EQ(stream, std::vector<std::byte>(32, std::byte{0x55}));
        EXPECT_EQ(pauses, 0);  // not even paused, though there is no playback cursor
    }
}

TEST(PlaybackState, NoCursorPausesPlaysSilenceAndKeepsTheState) {
    pauses = 0;
    auto cell = control::concurrent::create(initialAppState(fixtures::word8File({1, 2, 3, 4}), Segments{Clip{0, 4}}, 8, std::nullopt));
    const AppState before = readValue(*cell);
    Callback callback(cell, 8, audio::AudioSampleType::Word8, countPause);
    callback.deviceOpened(9, deviceformat::u8);
    std::vector<std::byte> stream(8, std::byte{0x55});
    callback.fill(stream);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(stream, std::vector<std::byte>(8, std::byte{0x80}));
    EXPECT_EQ(readValue(*cell).model.references, before.model.references);
}

/// Counts this thread's global allocations (and releases) while it lives.
class AllocationCount {
public:
    AllocationCount() {
        allocationsCounted = 0;
        releasesCounted = 0;
        countingAllocations = true;
    }
    ~AllocationCount() { countingAllocations = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    [[nodiscard]] long operator()() const { return allocationsCounted; }
    [[nodiscard]] long releases() const { return releasesCounted; }
};

std::vector<int>* escaped = nullptr;  // keeps the counter's own check from being optimised away

TEST(PlaybackState, FillingABufferAllocatesNothing) {
    {
        AllocationCount count;
        escaped = new std::vector<int>(4);
        EXPECT_EQ(count(), 2) << "the counter sees allocations";
        delete escaped;
        EXPECT_EQ(count.releases(), 2) << "the counter sees releases";
    }
    // 8 file samples in a clip, an inserted gap, a clip and a reference gap longer than its recording;
    // one buffer of 16 from the second sample of the first clip also pads the final gap with silence.
    const Segments segments{ReferenceGap{0, 1, 1}, Clip{1, 3}, InsertedGap{2}, Clip{4, 2}, ReferenceGap{6, 4, 2}};
    struct Case {
        const char* name;
        std::shared_ptr<const audio::AudioFile> file;
        std::uint16_t format;
        std::vector<std::byte> expected;
    };
    const auto bytesOf = [](const auto& values) {
        std::vector<std::byte> bytes(values.size() * sizeof(values[0]));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    };
    const float f = 8388607.0f;
    const Case cases[] = {
        {"8-bit", fixtures::word8File({1, 2, 3, 4, 5, 6, 7, 8}), deviceformat::u8,
         bytesOf(std::vector<std::uint8_t>{3, 4, 128, 128, 5, 6, 7, 8, 128, 128, 128, 128, 128, 128, 128, 128})},
        {"16-bit", fixtures::int16File(std::vector<std::int16_t>{1, 2, -3, 4, 5, 6, 7, -8}), deviceformat::s16lsb,
         bytesOf(std::vector<std::int16_t>{-3, 4, 0, 0, 5, 6, 7, -8, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"24-bit converted to float", fixtures::int24File({1, 2, -3, 4, 5, 6, 7, -8388608}), deviceformat::f32lsb,
         bytesOf(std::vector<float>{-3 / f, 4 / f, 0, 0, 5 / f, 6 / f, 7 / f, -8388608 / f, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"32-bit", fixtures::int32File({1, 2, -3, 4, 5, 6, 7, -8}), deviceformat::s32lsb,
         bytesOf(std::vector<std::int32_t>{-3, 4, 0, 0, 5, 6, 7, -8, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"float", fixtures::floatFile({1, 2, -0.5f, 0.25f, 5, 6, 7, -1}), deviceformat::f32lsb,
         bytesOf(std::vector<float>{-0.5f, 0.25f, 0, 0, 5, 6, 7, -1, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppState state = initialAppState(c.file, segments, 16, std::nullopt);
        state.model.references.playbackView.cursor = audio::Cursor{1, 1};
        auto cell = control::concurrent::create(state);
        Callback callback(cell, 16, sampleTypeOf(state), countPause);
        callback.deviceOpened(9, c.format);
        std::vector<std::byte> stream(c.expected.size(), std::byte{0x55});
        {
            AllocationCount count;
            callback.fill(stream);
            EXPECT_EQ(count(), 0);
            EXPECT_EQ(count.releases(), 0);
        }
        EXPECT_EQ(stream, c.expected);
        EXPECT_TRUE(playbackSuspended(readValue(*cell)));
    }
}

// The callback's cell, in which the main thread replaces the whole state and drops what it replaced the moment
// the callback first puts the state back, before the callback's thread goes on: the one moment at which the
// callback could still hold the state it took after nothing else does.
class CellReplacedOnPut : public StateCell {
public:
    CellReplacedOnPut(AppState state, AppState replacement)
        : StateCell(std::move(state)), replacement_(std::move(replacement)) {}
    void put(AppState state) {
        StateCell::put(std::move(state));
        if (replaced_) return;
        replaced_ = true;
        // Starting and joining the main thread's stand-in is the test's, not the callback's: not counted.
        const bool counting = std::exchange(countingAllocations, false);
        std::thread main([this] {
            control::concurrent::modifyValue(static_cast<StateCell&>(*this),
                                             [this](const AppState&) { return replacement_; });
            heldOnceReplaced = audio::heldStorage().size();
        });
        main.join();
        countingAllocations = counting;
    }
    std::size_t heldOnceReplaced = 0;

private:
    AppState replacement_;
    bool replaced_ = false;
};

// The audio thread frees nothing and gives no storage back, so takes no lock but the cell's: the main thread,
// replacing the state the callback put back, drops the last view of the long list, gives its storage back,
// and the next long list is made there.
TEST(PlaybackState, TheCallbackFreesNothingEvenWhenItsStateIsReplacedAtOnce) {
    audio::freeHeldStorage();
    constexpr SampleCount count = audio::reusedStorageFrom;
    std::vector<audio::Segment> clips;
    for (SampleCount i = 0; i < count; ++i) clips.emplace_back(Clip{i, 1});
    // The long list is seen by the state in the cell alone.
    auto cell = std::make_shared<CellReplacedOnPut>(
        setPlaybackCursorToMarkingCursor(initialAppState(fixtures::int16File(count),
                                                         audio::concatSegments({Segments(clips)}), 16, std::nullopt)),
        initialAppState(fixtures::int16File(4), Segments{Clip{0, 4}}, 16, std::nullopt));
    const audio::Segment* const listStorage = readValue(*cell).model.segments.begin();
    audio::PlaybackCallback<AppState, CellReplacedOnPut> callback(cell, 16, audio::AudioSampleType::Int16, countPause);
    callback.deviceOpened(9, deviceformat::s16lsb);
    std::vector<std::byte> stream(32);
    {
        AllocationCount count;
        callback.fill(stream);
        EXPECT_EQ(count(), 0);
        EXPECT_EQ(count.releases(), 0);
    }
    EXPECT_EQ(cell->heldOnceReplaced, 1U);
    EXPECT_EQ(audio::concatSegments({Segments(clips)}).begin(), listStorage);
    audio::freeHeldStorage();
}

TEST(PlaybackState, CallbackAndEditsInterleaveWithoutLosingEither) {
    // 200000 samples played in buffers of 64 on one thread while the main thread moves the view and the
    // marking cursor and reads replies; the callback's advances and the edits must all land.
    constexpr SampleCount total = 200000;
    auto cell = control::concurrent::create(setPlaybackCursorToMarkingCursor(
        initialAppState(fixtures::int16File(total), Segments{ReferenceGap{0, 1000, 1000}, Clip{1000, total - 1000}},
                        64, std::nullopt)));
    pauses = 0;
    Callback callback(cell, 64, audio::AudioSampleType::Int16, [](audio::DeviceId) {});
    callback.deviceOpened(9, deviceformat::s16lsb);
    std::promise<void> go;
    auto started = go.get_future().share();
    std::thread audio([&] {
        started.wait();
        std::vector<std::byte> stream(128);
        for (SampleCount i = 0; i < total / 64 + 1; ++i) callback.fill(stream);
    });
    go.set_value();
    for (int i = 0; i < 2000; ++i) {
        control::concurrent::modifyValue(*cell, [](const AppState& s) { return moveViewCursorBy(1, s); });
        const AppState snapshot = readValue(*cell);
        (void)getPlaybackCursorPosition(snapshot);
    }
    audio.join();
    const AppState end = readValue(*cell);
    EXPECT_TRUE(playbackSuspended(end));
    EXPECT_EQ(positionOf(end.model.references.mainView.cursor, end.model.segments), 2000);
}

}  // namespace
}  // namespace tavren::screens::editing::model::playbackStateTest
