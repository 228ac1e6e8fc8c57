#pragma once
// The status-bar item that shows the loaded file's sample rate.
#include <cstdint>
#include <iosfwd>

#include "Graphics/Renderable.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::view {
struct SampleRate {
    /// Hertz, 0 .. 4294967295 (a WAVE header's 32-bit field).
    std::int64_t hertz = 0;
    friend bool operator==(const SampleRate&, const SampleRate&) = default;
};

/// Draws "Sample rate: ", the rate's decimal digits and "Hz" from the bounds' top-left corner.
void render(const graphics::RenderContext& context, const SampleRate& rate, const primitive::Rectangle& bounds);
/// The width of the row of a seven-digit rate (1000000 Hz), in window units, whatever the rate.
[[nodiscard]] tesk::OptionalSize requiredWidth(const SampleRate& rate, const graphics::TextureSizes& sizes);
/// The height of "Hz", in window units.
[[nodiscard]] tesk::OptionalSize requiredHeight(const SampleRate& rate, const graphics::TextureSizes& sizes);

std::ostream& operator<<(std::ostream& out, const SampleRate& rate);
}  // namespace tavren::screens::editing::view
