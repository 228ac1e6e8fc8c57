/*
 * Shows the sample type as one named texture behind the sample-type label. Its size is measured on
 * a fixed Word8 row and on the Hz texture, never on the type actually shown.
 */
#include "Screens/Editing/View/SampleType.hpp"

#include <ostream>

#include "Screens/Editing/View/StatusBarItem.hpp"

namespace tavren::screens::editing::view {
namespace {
using graphics::TextureKind;

graphics::TEXT rowOf(audio::AudioSampleType type) {
    // The value is a single texture per type rather than spelled glyphs, so no text is converted
    // here.
    return statusBarRow(TextureKind::EditScreenStatusBarSampleTypeLabel, {graphics::TextureName::sampleType(type)});
}
}  // namespace

void render(const graphics::RenderContext& context, const SampleType& type, const primitive::Rectangle& bounds) {
    renderStatusBarRow(context.canvas, rowOf(type.type), bounds);
}

tesk::OptionalSize requiredWidth(const SampleType&, const graphics::TextureSizes& sizes) {
    return widestRow(sizes, {rowOf(audio::AudioSampleType::Word8)});
}

tesk::OptionalSize requiredHeight(const SampleType&, const graphics::TextureSizes& sizes) {
    // The Hz texture is measured rather than the type's own texture.
    return heightOf(sizes, TextureKind::EditScreenStatusBarHertz);
}

std::ostream& operator<<(std::ostream& out, const SampleType& type) {
    return out << "SampleType " << type.type;
}
}  // namespace tavren::screens::editing::view
