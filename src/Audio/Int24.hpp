#pragma once
// The 24-bit sample type: a 32-bit cell in memory, three bytes in a file, with flooring and
// truncating division.
#include <compare>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <utility>

namespace tavren::audio {
/// A 24-bit sample held in a 32-bit signed cell: it behaves in every respect as a 32-bit integer (nothing wraps
/// or saturates at 24 bits); only its file form has three bytes. 4 bytes, alignment 4.
struct Int24 {
    std::int32_t value = 0;
    friend bool operator==(Int24, Int24) = default;
    friend auto operator<=>(Int24, Int24) = default;
};
static_assert(sizeof(Int24) == 4 && alignof(Int24) == 4);

/// Arithmetic of the 32-bit cell, wrapping modulo 2^32.
[[nodiscard]] Int24 operator+(Int24 a, Int24 b);
[[nodiscard]] Int24 operator-(Int24 a, Int24 b);
[[nodiscard]] Int24 operator*(Int24 a, Int24 b);
/// Negation wraps: -(-2147483648) is -2147483648; -(-8388608) is +8388608.
[[nodiscard]] Int24 operator-(Int24 a);
[[nodiscard]] Int24 abs(Int24 a);
/// -1, 0 or 1.
[[nodiscard]] Int24 signum(Int24 a);
/// Keeps the low 32 bits of any integer.
[[nodiscard]] Int24 int24FromInteger(std::int64_t v);

/// Truncating quotient and remainder (remainder takes the dividend's sign). Divide by zero throws
/// std::domain_error; the quotient of -2147483648 by -1 throws std::overflow_error (its remainder is 0).
[[nodiscard]] Int24 quot(Int24 a, Int24 b);
[[nodiscard]] Int24 rem(Int24 a, Int24 b);
[[nodiscard]] std::pair<Int24, Int24> quotRem(Int24 a, Int24 b);
/// Flooring quotient and modulus (modulus takes the divisor's sign); failures as for quot/rem.
[[nodiscard]] Int24 div(Int24 a, Int24 b);
[[nodiscard]] Int24 mod(Int24 a, Int24 b);
[[nodiscard]] std::pair<Int24, Int24> divMod(Int24 a, Int24 b);
/// Successor and predecessor within the 32-bit range; beyond it std::out_of_range.
[[nodiscard]] Int24 succ(Int24 a);
[[nodiscard]] Int24 pred(Int24 a);

/// The decoder's failure when the input ends inside a value: text "not enough bytes".
class NotEnoughBytes : public std::runtime_error {
public:
    NotEnoughBytes();
};

/// Forms one 24-bit sample from its bytes (least significant first), sign-extended from bit 23.
[[nodiscard]] constexpr Int24 int24FromBytes(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2) {
    std::uint32_t v = std::uint32_t{b0} | (std::uint32_t{b1} << 8) | (std::uint32_t{b2} << 16);
    if ((b2 & 0x80u) != 0) v |= 0xFF000000u;
    return Int24{static_cast<std::int32_t>(v)};
}

/// Reads one sample from a byte decoder, one byte at a time (a sample may straddle the decoder's chunks).
/// `Decoder::getByte()` returns the next byte or throws NotEnoughBytes at the end of the input.
template <typename Decoder>
[[nodiscard]] Int24 getInt24le(Decoder& in) {
    const std::uint8_t b0 = in.getByte();
    const std::uint8_t b1 = in.getByte();
    const std::uint8_t b2 = in.getByte();
    return int24FromBytes(b0, b1, b2);
}

/// Writes the low 24 bits of `v` as three bytes, least significant first (bits 24..31 are dropped).
inline void putInt24le(Int24 v, std::uint8_t* out) {
    const auto u = static_cast<std::uint32_t>(v.value);
    out[0] = static_cast<std::uint8_t>(u & 0xFFu);
    out[1] = static_cast<std::uint8_t>((u >> 8) & 0xFFu);
    out[2] = static_cast<std::uint8_t>((u >> 16) & 0xFFu);
}

/// Appends one sample to a byte builder; `Builder::reserve(n)` returns a place for n bytes in one buffer (moving
/// to a fresh buffer when fewer are free), `Builder::advance(n)` commits them. The bytes are never split.
template <typename Builder>
void putInt24le(Builder& out, Int24 v) {
    putInt24le(v, out.reserve(3));
    out.advance(3);
}

/// Readable form for test failures, e.g. "Int24{-8388608}".
std::ostream& operator<<(std::ostream& out, Int24 v);
}  // namespace tavren::audio
