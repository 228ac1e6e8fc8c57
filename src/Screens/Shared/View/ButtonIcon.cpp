/*
 * Draws one look of a button from its icon strip, gives the size of one frame of the strip, and
 * prints the look and the icon in readable form.
 */
#include "Screens/Shared/View/ButtonIcon.hpp"

#include <ostream>

#include "Graphics/Draw.hpp"

namespace tavren::screens::shared::view {
void render(const graphics::RenderContext& context, const ButtonIcon& icon, const Rectangle& bounds) {
    // The look's enumerator value is its frame index; for example, Hovered is 2, so with bounds 24
    // wide the source starts at x 48.
    const std::int64_t frame = static_cast<std::int64_t>(icon.iconState);
    const Rectangle source{{frame * bounds.dimensions.width, 0}, bounds.dimensions};
    graphics::draw(context.canvas,
                   graphics::Positioned<graphics::Portion>{bounds.coordinates, {source, icon.iconName}});
}

Dimensions buttonIconSize(const graphics::TextureSizes& textures, const TextureName& iconName) {
    const Dimensions image = textures.lowDensitySizeOf(iconName);
    // The shift divides a non-negative width by four, rounding down, so an image 99 wide gives
    // frames 24 wide.
    return {image.width >> 2, image.height};
}

std::ostream& operator<<(std::ostream& out, ButtonState state) {
    switch (state) {
        case ButtonState::Disabled: return out << "Disabled";
        case ButtonState::Enabled: return out << "Enabled";
        case ButtonState::Hovered: return out << "Hovered";
        case ButtonState::Pressed: return out << "Pressed";
    }
    // Reached only for a value outside the four enumerators, which prints as its number.
    return out << "ButtonState(" << static_cast<int>(state) << ')';
}

std::ostream& operator<<(std::ostream& out, const ButtonIcon& icon) {
    return out << "ButtonIcon{" << icon.iconName << ", " << icon.iconState << '}';
}
}  // namespace tavren::screens::shared::view
