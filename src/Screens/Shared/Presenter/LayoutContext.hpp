#pragma once
// What a presenter's components may read while the layout engine asks their sizes.
#include "Config/Style.hpp"
#include "Graphics/Canvas.hpp"

namespace tavren::screens::shared::presenter {
/// The normal-density texture sizes and the style in force. Sizes asked of the layout are whole window
/// units, measured on the normal-density textures whatever the display's density.
struct LayoutContext {
    const graphics::TextureSizes& textures;
    const config::Style& style;
};
}  // namespace tavren::screens::shared::presenter
