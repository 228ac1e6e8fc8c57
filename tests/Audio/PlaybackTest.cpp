/*
 * Tests how playback buffers are filled. It covers the cap on buffer length, the pairing of sample
 * types with device formats, and copying a buffer into a stream of another length. FakeSource
 * stands in for the model state, reached through the free functions defined beside it:
 * playbackSuspended, forEachSegmentToPlay, renderInto and recordSamplesPlayed. fillPlaybackBuffer
 * is run on it and must render the segments to play, copy them into the stream, pad with the
 * format's silence and record the buffer as played. PlaybackCallback then does the same from a
 * shared cell once the device format is known, and pauses the device when playback is suspended.
 */
#include "Audio/Playback.hpp"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Control/Concurrent/Container.hpp"

namespace tavren::audio::playbackTest {
namespace {

// A playback source over a made-up recording whose clip samples are their own file index (as int16),
// enough to check how the buffer is filled without a loaded file.
struct FakeSource {
    std::optional<SampleCount> cursor;  // position of the playback cursor
    SampleCount total = 0;              // samples of the recording: one clip from file sample 0
    SampleCount played = 0;             // how many buffers were recorded
    SampleCount extraSegmentLength = 0; // makes the segments to play overrun the buffer when > 0
};

// A source is suspended exactly when it has no playback cursor.
bool playbackSuspended(const FakeSource& s) { return !s.cursor; }

template <class Visit>
void forEachSegmentToPlay(SampleCount n, const FakeSource& s, Visit&& visit) {
    // Without a cursor the whole buffer is one gap, which renders as silence.
    if (!s.cursor) {
        visit(Segment{InsertedGap{n}});
        return;
    }
    // A clip up to the end of the recording, then a gap for the rest. With cursor 96, total 100
    // and n 8, that is Clip{96, 4} then InsertedGap{4}.
    const SampleCount left = std::min(n, s.total - *s.cursor);
    visit(Segment{Clip{*s.cursor, left}});
    visit(Segment{InsertedGap{n - left}});
    // The extra gap makes the segments add up to more than n, which the filler must reject.
    if (s.extraSegmentLength > 0) visit(Segment{InsertedGap{s.extraSegmentLength}});
}

// 16-bit clip samples are their file index; everything else is the format's silence.
void renderInto(const FakeSource&, const Segment& segment, ContentType content, std::span<std::byte> destination) {
    // Each segment must get exactly its own length in bytes of the content type.
    ASSERT_EQ(destination.size(), static_cast<std::size_t>(lengthOf(segment)) * bytesPerSample(content));
    for (SampleCount i = 0; i < lengthOf(segment); ++i) {
        const auto* clip = std::get_if<Clip>(&segment);
        if (content == ContentType::Int16Content) {
            // Clip samples carry their file index; gap samples are 0.
            const auto value = static_cast<std::int16_t>(clip ? clip->start + i : 0);
            std::memcpy(destination.data() + 2 * i, &value, 2);
        }
        // 0x80 is the unsigned 8-bit midpoint, that format's silence.
        if (content == ContentType::Word8Content) destination[static_cast<std::size_t>(i)] = std::byte{0x80};
    }
}

FakeSource recordSamplesPlayed(SampleCount n, const FakeSource& s) {
    FakeSource next = s;
    ++next.played;
    // Moves the cursor on by a whole buffer and removes it once it reaches or passes the end: 96 +
    // 8 = 104 ≥ 100 gives no cursor.
    if (s.cursor) next.cursor = *s.cursor + n < s.total ? std::optional<SampleCount>(*s.cursor + n) : std::nullopt;
    return next;
}

std::vector<std::int16_t> asInt16(std::span<const std::byte> bytes) {
    // An odd trailing byte is dropped.
    std::vector<std::int16_t> values(bytes.size() / 2);
    std::memcpy(values.data(), bytes.data(), values.size() * 2);
    return values;
}

TEST(Playback, BufferLengthIsTheSettingUpToSdlsLimit) {
    struct Case { std::int64_t setting, expected; };
    // The length follows the setting up to 32768 and stays at 32768 for anything above it.
    for (const Case c : {Case{1, 1}, Case{1024, 1024}, Case{32768, 32768}, Case{65536, 32768}, Case{1LL << 40, 32768}}) {
        SCOPED_TRACE(c.setting);
        EXPECT_EQ(playbackBufferLength(c.setting), c.expected);
    }
}

TEST(Playback, SampleTypesPairWithTheirDeviceFormatsOnly) {
    struct Case { AudioSampleType type; std::uint16_t format; std::optional<ContentType> content; };
    // Int24 has no device format of its own and plays as float through f32lsb. Any other pairing
    // of type and format yields no content type.
    const Case cases[] = {
        {AudioSampleType::Word8, deviceformat::u8, ContentType::Word8Content},
        {AudioSampleType::Int16, deviceformat::s16lsb, ContentType::Int16Content},
        {AudioSampleType::Int24, deviceformat::f32lsb, ContentType::FloatContent},
        {AudioSampleType::Int32, deviceformat::s32lsb, ContentType::Int32Content},
        {AudioSampleType::Float, deviceformat::f32lsb, ContentType::FloatContent},
        {AudioSampleType::Int16, deviceformat::s16msb, std::nullopt},
        {AudioSampleType::Int16, deviceformat::f32lsb, std::nullopt},
        {AudioSampleType::Float, deviceformat::s32lsb, std::nullopt},
        {AudioSampleType::Word8, deviceformat::s16lsb, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << " on format " << c.format);
        EXPECT_EQ(contentTypeForDevice(c.type, c.format), c.content);
        if (c.content) {
            // Checked only for matching pairs, since each type has one device format.
            EXPECT_EQ(deviceFormatFor(c.type), c.format);
        }
    }
}

TEST(Playback, StreamGetsWhatFitsAndSilenceAfter) {
    const std::array<std::byte, 4> buffer{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
    std::array<std::byte, 6> longer{};
    // Four bytes into six: the last two are filled with the given byte.
    copyToStream(buffer, longer, std::byte{0x80});
    EXPECT_EQ(longer, (std::array<std::byte, 6>{std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}, std::byte{0x80},
                                                std::byte{0x80}}));
    std::array<std::byte, 3> shorter{};
    // Four bytes into three: only the first three are copied.
    copyToStream(buffer, shorter, std::byte{0});
    EXPECT_EQ(shorter, (std::array<std::byte, 3>{std::byte{1}, std::byte{2}, std::byte{3}}));
    copyToStream(buffer, std::span<std::byte>(), std::byte{0});  // an empty stream takes nothing
}

TEST(Playback, NoCursorPausesAndPlaysSilenceOfTheFormat) {
    for (const auto content : {ContentType::Int16Content, ContentType::Word8Content}) {
        SCOPED_TRACE(content);
        const FakeSource state{std::nullopt, 100};
        // The stream is pre-filled with 0x55 so any byte left unwritten shows.
        std::vector<std::byte> scratch(8 * 4), stream(8 * bytesPerSample(content), std::byte{0x55});
        int pauses = 0;
        // A suspended source triggers the pause callback once and still fills the stream with
        // silence.
        const FakeSource next = fillPlaybackBuffer(state, content, 8, scratch, stream, [&] { ++pauses; });
        EXPECT_EQ(pauses, 1);
        EXPECT_FALSE(next.cursor);
        const std::byte silence = content == ContentType::Word8Content ? std::byte{0x80} : std::byte{0};
        for (const std::byte b : stream) EXPECT_EQ(b, silence);
    }
}

TEST(Playback, AudioEndingInsideABufferIsFollowedBySilenceAndRemovesTheCursor) {
    const FakeSource state{SampleCount{96}, 100};
    std::vector<std::byte> scratch(8 * 4), stream(8 * 2, std::byte{0x55});
    int pauses = 0;
    // The source was not yet suspended, so there is no pause. The cursor is removed instead, and
    // the next fill is the one that pauses.
    const FakeSource next = fillPlaybackBuffer(state, ContentType::Int16Content, 8, scratch, stream, [&] { ++pauses; });
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(asInt16(stream), (std::vector<std::int16_t>{96, 97, 98, 99, 0, 0, 0, 0}));
    EXPECT_FALSE(next.cursor);
    EXPECT_EQ(next.played, 1);
}

TEST(Playback, StreamOfAnotherLengthGetsWhatFitsThenSilence) {
    const FakeSource state{SampleCount{10}, 100};
    std::vector<std::byte> scratch(4 * 4);
    std::vector<std::byte> longer(6 * 2, std::byte{0x55}), shorter(3 * 2, std::byte{0x55}), none;
    // Each fill covers four samples, moving the cursor from 10 to 14, whatever the stream length.
    EXPECT_EQ(fillPlaybackBuffer(state, ContentType::Int16Content, 4, scratch, longer, [] {}).cursor, 14);
    EXPECT_EQ(asInt16(longer), (std::vector<std::int16_t>{10, 11, 12, 13, 0, 0}));
    EXPECT_EQ(fillPlaybackBuffer(state, ContentType::Int16Content, 4, scratch, shorter, [] {}).cursor, 14);
    EXPECT_EQ(asInt16(shorter), (std::vector<std::int16_t>{10, 11, 12}));
    // Nothing to copy into, but the cursor still moves a whole buffer on.
    EXPECT_EQ(fillPlaybackBuffer(state, ContentType::Int16Content, 4, scratch, none, [] {}).cursor, 14);
}

TEST(Playback, SegmentsBeyondTheBufferAreABrokenInvariant) {
    FakeSource state{SampleCount{0}, 100};
    state.extraSegmentLength = 1;
    std::vector<std::byte> scratch(4 * 4), stream(4 * 2);
    // The segments sum to 4 + 0 + 1 = 5 samples for a 4-sample buffer, so the fill throws
    // PlaybackOverrun.
    EXPECT_THROW((void)fillPlaybackBuffer(state, ContentType::Int16Content, 4, scratch, stream, [] {}), PlaybackOverrun);
}

TEST(Playback, CallbackLeavesEverythingAloneOnAMismatchedFormat) {
    auto cell = control::concurrent::create(FakeSource{std::nullopt, 100});
    // Static so the lambda can reach it without capturing; it is reset because a static keeps its
    // value across runs.
    static int pauses = 0;
    pauses = 0;
    PlaybackCallback<FakeSource, control::concurrent::SharedCell<FakeSource>> callback(
        cell, 4, AudioSampleType::Int16, [](DeviceId) { ++pauses; });
    // s16msb does not pair with Int16, so fill writes nothing, neither pauses nor records a
    // buffer, and leaves the state as it was.
    callback.deviceOpened(7, deviceformat::s16msb);
    std::vector<std::byte> stream(8, std::byte{0x55});
    callback.fill(stream);
    for (const std::byte b : stream) EXPECT_EQ(b, std::byte{0x55});
    EXPECT_EQ(pauses, 0);
    EXPECT_EQ(readValue(*cell).played, 0);

    // Once opened with the matching format, the suspended source is paused once and recorded as
    // played, and the stream gets 16-bit silence.
    callback.deviceOpened(7, deviceformat::s16lsb);
    callback.fill(stream);
    EXPECT_EQ(pauses, 1);
    EXPECT_EQ(readValue(*cell).played, 1);
    for (const std::byte b : stream) EXPECT_EQ(b, std::byte{0});
}

}  // namespace
}  // namespace tavren::audio::playbackTest
