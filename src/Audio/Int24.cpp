/*
 * Gives Int24 integer arithmetic over its 32-bit value. Addition, subtraction, multiplication and
 * negation wrap modulo 2^32 by working on the unsigned bits. quot and rem truncate toward zero,
 * while div and mod round toward negative infinity. Dividing by zero throws domain_error. Dividing
 * the smallest value by -1 throws overflow_error, and the remainder for a divisor of -1 is 0
 * without dividing. succ and pred throw at the ends of the range.
 */
#include "Audio/Int24.hpp"

#include <limits>
#include <ostream>

namespace tavren::audio {
namespace {
constexpr std::int32_t minCell = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t maxCell = std::numeric_limits<std::int32_t>::max();

Int24 fromBits(std::uint32_t bits) { return Int24{static_cast<std::int32_t>(bits)}; }
std::uint32_t bitsOf(Int24 a) { return static_cast<std::uint32_t>(a.value); }

void checkDivisor(Int24 b) {
    if (b.value == 0) throw std::domain_error("divide by zero");
}
void checkQuotient(Int24 a, Int24 b) {
    if (a.value == minCell && b.value == -1) throw std::overflow_error("arithmetic overflow");
}
}  // namespace

// The wrap means maxCell + 1 gives minCell.
Int24 operator+(Int24 a, Int24 b) { return fromBits(bitsOf(a) + bitsOf(b)); }
Int24 operator-(Int24 a, Int24 b) { return fromBits(bitsOf(a) - bitsOf(b)); }
Int24 operator*(Int24 a, Int24 b) { return fromBits(bitsOf(a) * bitsOf(b)); }
Int24 operator-(Int24 a) { return fromBits(0u - bitsOf(a)); }
Int24 abs(Int24 a) { return a.value < 0 ? -a : a; }
Int24 signum(Int24 a) { return Int24{(a.value > 0) - (a.value < 0)}; }
// Keeps only the low 32 bits of v.
Int24 int24FromInteger(std::int64_t v) { return fromBits(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v))); }

Int24 quot(Int24 a, Int24 b) {
    checkDivisor(b);
    checkQuotient(a, b);
    return Int24{a.value / b.value};
}

Int24 rem(Int24 a, Int24 b) {
    checkDivisor(b);
    // minCell % -1 would overflow in C++, while every remainder by -1 is 0.
    if (b.value == -1) return Int24{0};
    return Int24{a.value % b.value};
}

std::pair<Int24, Int24> quotRem(Int24 a, Int24 b) { return {quot(a, b), rem(a, b)}; }

Int24 div(Int24 a, Int24 b) {
    checkDivisor(b);
    checkQuotient(a, b);
    const std::int32_t q = a.value / b.value;
    const std::int32_t r = a.value % b.value;
    // A remainder whose sign differs from the divisor's moves the quotient down one: div(-7, 2) is
    // -4 where quot gives -3.
    return Int24{(r != 0 && ((r < 0) != (b.value < 0))) ? q - 1 : q};
}

Int24 mod(Int24 a, Int24 b) {
    checkDivisor(b);
    if (b.value == -1) return Int24{0};
    const std::int32_t r = a.value % b.value;
    // The same case shifts the remainder by the divisor: mod(-7, 2) is -1 + 2 = 1.
    return Int24{(r != 0 && ((r < 0) != (b.value < 0))) ? r + b.value : r};
}

std::pair<Int24, Int24> divMod(Int24 a, Int24 b) { return {div(a, b), mod(a, b)}; }

Int24 succ(Int24 a) {
    // The largest value has no successor, and pred below likewise rejects the smallest.
    if (a.value == maxCell) throw std::out_of_range("Enum.succ{Int24}: tried to take `succ' of maxBound");
    return Int24{a.value + 1};
}

Int24 pred(Int24 a) {
    if (a.value == minCell) throw std::out_of_range("Enum.pred{Int24}: tried to take `pred' of minBound");
    return Int24{a.value - 1};
}

NotEnoughBytes::NotEnoughBytes() : std::runtime_error("not enough bytes") {}

std::ostream& operator<<(std::ostream& out, Int24 v) { return out << "Int24{" << v.value << '}'; }
}  // namespace tavren::audio
