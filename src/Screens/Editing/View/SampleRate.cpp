/*
 * Spells the sample rate as decimal status-bar glyphs followed by the Hz texture, behind the
 * sample-rate label. Its width is measured on a fixed seven-digit row rather than on the rate
 * shown.
 */
#include "Screens/Editing/View/SampleRate.hpp"

#include <ostream>
#include <string>

#include "Screens/Editing/View/StatusBarItem.hpp"

namespace tavren::screens::editing::view {
namespace {
using graphics::TextureKind;

graphics::TEXT rowOf(std::int64_t hertz) {
    // std::to_string gives plain decimal digits with no grouping, e.g. 44100 becomes "44100".
    graphics::TEXT value = statusBarGlyphs(std::to_string(hertz));
    value.push_back(TextureKind::EditScreenStatusBarHertz);
    return statusBarRow(TextureKind::EditScreenStatusBarSampleRateLabel, value);
}
}  // namespace

void render(const graphics::RenderContext& context, const SampleRate& rate, const primitive::Rectangle& bounds) {
    renderStatusBarRow(context.canvas, rowOf(rate.hertz), bounds);
}

tesk::OptionalSize requiredWidth(const SampleRate&, const graphics::TextureSizes& sizes) {
    // The row is measured at 1000000 whatever the rate, so the width asked for stays the same from
    // file to file.
    return widestRow(sizes, {rowOf(1000000)});
}

tesk::OptionalSize requiredHeight(const SampleRate&, const graphics::TextureSizes& sizes) {
    return heightOf(sizes, TextureKind::EditScreenStatusBarHertz);
}

std::ostream& operator<<(std::ostream& out, const SampleRate& rate) { return out << "SampleRate " << rate.hertz; }
}  // namespace tavren::screens::editing::view
