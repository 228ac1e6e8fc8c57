#pragma once
// The status-bar item that tells whether playback runs.
#include <cstdint>
#include <iosfwd>

#include "Graphics/Renderable.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::view {
enum class PlaybackStatus : std::uint8_t { Playing, Stopped };

/// Draws "Playback: " and "Playing" or "Stopped" from the bounds' top-left corner.
void render(const graphics::RenderContext& context, PlaybackStatus status, const primitive::Rectangle& bounds);
/// The wider of the two rows, in window units, so switching never changes the room asked for.
[[nodiscard]] tesk::OptionalSize requiredWidth(PlaybackStatus status, const graphics::TextureSizes& sizes);
/// The height of "Stopped", in window units.
[[nodiscard]] tesk::OptionalSize requiredHeight(PlaybackStatus status, const graphics::TextureSizes& sizes);

std::ostream& operator<<(std::ostream& out, PlaybackStatus status);
}  // namespace tavren::screens::editing::view
