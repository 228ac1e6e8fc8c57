#pragma once
// A clickable button's look: one frame of an icon image that holds the four looks side by side, in the
// order of ButtonState, each a quarter of the image wide.
#include <cstdint>
#include <iosfwd>

#include "Graphics/Canvas.hpp"
#include "Graphics/Renderable.hpp"

namespace tavren::screens::shared::view {
using graphics::Dimensions;
using graphics::Rectangle;
using graphics::TextureName;

/// The look of a button, in the order of the icon image's frames.
enum class ButtonState : std::uint8_t { Disabled, Enabled, Hovered, Pressed };

/// What a button draws: its icon image and the look to show.
struct ButtonIcon {
    TextureName iconName;
    ButtonState iconState = ButtonState::Disabled;
    friend bool operator==(const ButtonIcon&, const ButtonIcon&) = default;
};
[[nodiscard]] inline const TextureName& iconNameOf(const ButtonIcon& i) { return i.iconName; }
[[nodiscard]] inline ButtonState iconStateOf(const ButtonIcon& i) { return i.iconState; }

/// Copies the look's frame, unscaled, to the bounds' top-left corner. The frame is as large as the bounds
/// (the layout gives a button exactly one frame) and starts one bounds-width per look from the left.
void render(const graphics::RenderContext& context, const ButtonIcon& icon, const Rectangle& bounds);

/// One frame of the icon image in window units: a quarter of its normal-density width (rounded down) by
/// its height. Throws MissingKey for a name without a texture.
[[nodiscard]] Dimensions buttonIconSize(const graphics::TextureSizes& textures, const TextureName& iconName);

std::ostream& operator<<(std::ostream& out, ButtonState state);
std::ostream& operator<<(std::ostream& out, const ButtonIcon& icon);
}  // namespace tavren::screens::shared::view
