/*
 * Tests Int24, a 24-bit sample held in a 32-bit cell. Decoding reads three little-endian bytes
 * from a byte source and sign-extends them. Encoding writes the low 24 bits either to a raw
 * pointer or through a builder's reserve and advance. Arithmetic wraps and divides like int32.
 * ChunkDecoder and SmallBuilder model that source and sink: a sample's bytes may straddle chunks
 * on input, but on output they must land in one buffer.
 */
#include "Audio/Int24.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace tavren::audio::int24Test {
namespace {
// A decoder over a list of chunks, taking the next chunk only when the current one is exhausted.
struct ChunkDecoder {
    // Bytes to hand out in order; chunk and at are the current chunk and the offset within it.
    std::vector<std::vector<std::uint8_t>> chunks;
    std::size_t chunk = 0, at = 0;
    std::uint8_t getByte() {
        // Skips exhausted chunks, empty ones included, before reading, so an empty chunk between
        // bytes is passed over.
        while (chunk < chunks.size() && at == chunks[chunk].size()) {
            ++chunk;
            at = 0;
        }
        // Every chunk is used up, so the read fails the way a short input does.
        if (chunk == chunks.size()) throw NotEnoughBytes();
        return chunks[chunk][at++];
    }
};

// A builder of fixed-size buffers: reserve moves to a fresh buffer when fewer bytes are free.
struct SmallBuilder {
    std::vector<std::vector<std::uint8_t>> buffers;
    std::size_t capacity;
    std::size_t used = 0;
    // The first buffer has firstFree bytes; every later one has capacity bytes, or more if a
    // reservation needs it.
    explicit SmallBuilder(std::size_t firstFree, std::size_t next) : capacity(next) {
        buffers.emplace_back(firstFree);
    }
    std::uint8_t* reserve(std::size_t n) {
        // Too few bytes free: the current buffer is cut to the bytes already used, so its
        // unwritten tail is dropped, and a fresh buffer takes the whole request.
        if (buffers.back().size() - used < n) {
            buffers.back().resize(used);
            buffers.emplace_back(std::max(capacity, n));
            used = 0;
        }
        // Points at free space only; nothing counts as written until advance moves used on.
        return buffers.back().data() + used;
    }
    void advance(std::size_t n) { used += n; }
};

TEST(Int24, DecodesLittleEndianWithSignExtension) {
    struct Case { std::array<std::uint8_t, 3> bytes; std::int32_t expected; };
    // 0x800000 has bit 23 set and so decodes to -8388608, while 0x7FFFFF is the largest positive
    // value, 8388607.
    const Case cases[] = {{{0x00, 0x00, 0x80}, -8388608}, {{0xFF, 0xFF, 0x7F}, 8388607},
                          {{0x01, 0x00, 0x00}, 1},        {{0xFF, 0xFF, 0xFF}, -1},
                          {{0x00, 0x00, 0x00}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ChunkDecoder whole{{{c.bytes.begin(), c.bytes.end()}}};
        EXPECT_EQ(getInt24le(whole), Int24{c.expected});
        // The same bytes split one / two across chunks, with an empty chunk between.
        ChunkDecoder split{{{c.bytes[0]}, {}, {c.bytes[1], c.bytes[2]}}};
        EXPECT_EQ(getInt24le(split), Int24{c.expected});
    }
}

TEST(Int24, DecodingFailsWithFewerThanThreeBytes) {
    for (std::size_t n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        // Zero, one and two bytes each fall short of a sample.
        ChunkDecoder decoder{{std::vector<std::uint8_t>(n, 0x11)}};
        try {
            (void)getInt24le(decoder);
            FAIL() << "no failure";
        } catch (const NotEnoughBytes& e) {
            EXPECT_STREQ(e.what(), "not enough bytes");
        }
    }
}

TEST(Int24, EncodesTheLowTwentyFourBits) {
    struct Case { std::int32_t value; std::array<std::uint8_t, 3> expected; };
    // 8388608 is 0x800000 and encodes to the same bytes as -8388608, since only the low 24 bits
    // are written.
    const Case cases[] = {{-8388608, {0x00, 0x00, 0x80}}, {8388607, {0xFF, 0xFF, 0x7F}},
                          {8388608, {0x00, 0x00, 0x80}},  {-1, {0xFF, 0xFF, 0xFF}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::array<std::uint8_t, 3> out{};
        putInt24le(Int24{c.value}, out.data());
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Int24, EncodingNeverSplitsASampleAcrossBuffers) {
    // Only 2 bytes are free, so reserving 3 moves to a new 16-byte buffer and cuts the first to 0
    // used bytes, leaving it empty.
    SmallBuilder builder(2, 16);
    putInt24le(builder, Int24{1});
    ASSERT_EQ(builder.buffers.size(), 2u);
    EXPECT_TRUE(builder.buffers[0].empty());
    EXPECT_EQ(builder.buffers[1][0], 1);
    EXPECT_EQ(builder.used, 3u);
    // Exactly three bytes free: the sample fills the buffer and no new one is asked for.
    SmallBuilder exact(3, 16);
    putInt24le(exact, Int24{-1});
    EXPECT_EQ(exact.buffers.size(), 1u);
}

TEST(Int24, ArithmeticIsThatOfThe32BitCell) {
    // Results are not wrapped to 24 bits: negating -8388608 gives 8388608, outside the 24-bit
    // range.
    EXPECT_EQ(-Int24{-8388608}, Int24{8388608});
    EXPECT_EQ(Int24{8388607} + Int24{1}, Int24{8388608});
    // Only at the 32-bit ends does arithmetic wrap; negation and abs of INT32_MIN give INT32_MIN
    // back.
    EXPECT_EQ(-Int24{INT32_MIN}, Int24{INT32_MIN});
    EXPECT_EQ(abs(Int24{INT32_MIN}), Int24{INT32_MIN});
    EXPECT_EQ(Int24{INT32_MAX} + Int24{1}, Int24{INT32_MIN});
    // 65536 · 65536 is 2^32, which wraps to 0 in 32 bits.
    EXPECT_EQ(Int24{65536} * Int24{65536}, Int24{0});
    EXPECT_EQ(signum(Int24{-5}), Int24{-1});
    EXPECT_EQ(signum(Int24{0}), Int24{0});
    // Only the low 32 bits are kept: 0x1'0000'0005 becomes 5.
    EXPECT_EQ(int24FromInteger(0x1'0000'0005LL), Int24{5});
    EXPECT_LT(Int24{-1}, Int24{0});
    // Ten values take 40 bytes, four per sample, so arrays of Int24 are not packed to three bytes.
    EXPECT_EQ(sizeof(std::array<Int24, 10>), 40u);
}

TEST(Int24, DivisionRoundsTowardZeroOrDownward) {
    struct Case { std::int32_t a, b, quot, rem, div, mod; };
    // quot and rem truncate toward zero, and div and mod round down. For -7 / 2, quot is -3 with
    // rem -1, and div is -4 with mod 1, since -4·2 + 1 = -7.
    const Case cases[] = {{7, 2, 3, 1, 3, 1}, {-7, 2, -3, -1, -4, 1}, {7, -2, -3, 1, -4, -1}, {-7, -2, 3, -1, 3, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
        EXPECT_EQ(quot(Int24{c.a}, Int24{c.b}), Int24{c.quot});
        EXPECT_EQ(rem(Int24{c.a}, Int24{c.b}), Int24{c.rem});
        EXPECT_EQ(div(Int24{c.a}, Int24{c.b}), Int24{c.div});
        EXPECT_EQ(mod(Int24{c.a}, Int24{c.b}), Int24{c.mod});
    }
    // Dividing by zero throws domain_error for both the truncating and the flooring family.
    EXPECT_THROW((void)quot(Int24{1}, Int24{0}), std::domain_error);
    EXPECT_THROW((void)mod(Int24{1}, Int24{0}), std::domain_error);
    // INT32_MIN / -1 does not fit, so quotients throw overflow_error.
    EXPECT_THROW((void)quot(Int24{INT32_MIN}, Int24{-1}), std::overflow_error);
    EXPECT_THROW((void)divMod(Int24{INT32_MIN}, Int24{-1}), std::overflow_error);
    // The remainder of INT32_MIN / -1 is still 0.
    EXPECT_EQ(rem(Int24{INT32_MIN}, Int24{-1}), Int24{0});
    EXPECT_EQ(mod(Int24{INT32_MIN}, Int24{-1}), Int24{0});
    // succ and pred check the 32-bit limits, not the 24-bit ones, so succ(8388607) succeeds.
    EXPECT_THROW((void)succ(Int24{INT32_MAX}), std::out_of_range);
    EXPECT_THROW((void)pred(Int24{INT32_MIN}), std::out_of_range);
    EXPECT_EQ(succ(Int24{8388607}), Int24{8388608});
}
}  // namespace
}  // namespace tavren::audio::int24Test
