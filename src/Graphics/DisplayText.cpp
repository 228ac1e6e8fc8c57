#include "Graphics/DisplayText.hpp"

#include <cstddef>
#include <vector>

namespace tavren::graphics {
namespace {
bool inRange(unsigned char byte, unsigned char low, unsigned char high) { return byte >= low && byte <= high; }

/// The length of the well-formed sequence that starts at `at`, or 0 when the byte there starts none.
std::size_t wellFormedLength(std::string_view bytes, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
    const std::size_t left = bytes.size() - at;
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // The ranges of the second byte exclude overlong forms, surrogates and codes beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char secondLow = 0x80, secondHigh = 0xBF;
    if (inRange(lead, 0xC2, 0xDF)) {
        length = 2;
    } else if (inRange(lead, 0xE0, 0xEF)) {
        length = 3;
        if (lead == 0xE0) secondLow = 0xA0;
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (inRange(lead, 0xF0, 0xF4)) {
        length = 4;
        if (lead == 0xF0) secondLow = 0x90;
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    if (left < length || !inRange(byte(1), secondLow, secondHigh)) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!inRange(byte(i), 0x80, 0xBF)) return 0;
    return length;
}
}  // namespace

std::string displayableUtf8(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        if (const std::size_t length = wellFormedLength(bytes, at); length > 0) {
            text.append(bytes.substr(at, length));
            at += length;
        } else {
            text += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return text;
}

std::string elideToFit(std::string_view utf8, const std::function<bool(std::string_view)>& fits) {
    if (fits(utf8)) return std::string(utf8);
    // Where a tail may start: at every character after the first, and at the end (the empty tail).
    std::vector<std::size_t> starts;
    for (std::size_t at = 1; at < utf8.size(); ++at)
        if ((static_cast<unsigned char>(utf8[at]) & 0xC0) != 0x80) starts.push_back(at);
    starts.push_back(utf8.size());
    const auto elided = [&](std::size_t start) { return "..." + std::string(utf8.substr(start)); };
    // The first start whose tail fits: tails only get narrower further on.
    std::size_t low = 0, high = starts.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (fits(elided(starts[middle])))
            high = middle;
        else
            low = middle + 1;
    }
    return elided(starts[low < starts.size() ? low : starts.size() - 1]);
}
}  // namespace tavren::graphics
