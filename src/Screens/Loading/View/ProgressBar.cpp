/*
 * Draws one stage's progress bar from its fraction: barStateOf picks the state, lookOf reads that
 * state's colours and padding from the style, fillWidthOf turns the fraction into image columns,
 * and render combines these with the canvas's density. progressBarSize gives the layout one box
 * from the first stage's image and the inactive padding, whatever the bar's state, so the
 * requested size does not change as the bar moves between states.
 */
#include "Screens/Loading/View/ProgressBar.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <ostream>

#include "Graphics/Draw.hpp"

namespace tavren::screens::loading::view {
namespace {
using graphics::Color;
using graphics::Coordinates;

// Style sizes are unsigned 64-bit values; positions are signed. Sums are taken modulo 2^64, as the renderer's
// integers would take them, so that no size in a style file makes the arithmetic overflow.
std::uint64_t bits(std::int64_t value) { return static_cast<std::uint64_t>(value); }
std::int64_t wrapped(std::uint64_t value) { return static_cast<std::int64_t>(value); }

// The style values for one bar state; render doubles the padding on a high-density canvas.
struct Look {
    Color background;
    Color border;
    std::uint64_t padding;
};

Look lookOf(BarState state, const config::Style& style) {
    switch (state) {
        case BarState::Inactive:
            return {inactiveProgressBarBackgroundColorOf(style), inactiveProgressBarBorderColorOf(style),
                    inactiveProgressBarPaddingSizeOf(style)};
        case BarState::Active:
            return {activeProgressBarBackgroundColorOf(style), activeProgressBarBorderColorOf(style),
                    activeProgressBarPaddingSizeOf(style)};
        case BarState::Complete:
            return {completeProgressBarBackgroundColorOf(style), completeProgressBarBorderColorOf(style),
                    completeProgressBarPaddingSizeOf(style)};
    }
    throw InvariantFailure("a progress bar state outside the three");
}
}  // namespace

std::ostream& operator<<(std::ostream& out, ProgressBarStage stage) {
    switch (stage) {
        case ProgressBarStage::FileLoadProgress: return out << "FileLoadProgress";
        case ProgressBarStage::SegmentationProgress: return out << "SegmentationProgress";
        case ProgressBarStage::VisualsCreationProgress: return out << "VisualsCreationProgress";
    }
    return out << "ProgressBarStage(" << static_cast<int>(stage) << ')';
}

std::ostream& operator<<(std::ostream& out, const ProgressBar& bar) {
    return out << bar.stage << '{' << bar.barFraction << '}';
}

BarState barStateOf(float fraction) {
    // Exact comparisons, so 0.0001 and 0.9999 are both Active, as are fractions below 0 or above
    // 1.
    if (fraction == 0.0F) return BarState::Inactive;
    if (fraction == 1.0F) return BarState::Complete;
    return BarState::Active;
}

graphics::TextureName barImageOf(ProgressBarStage stage) {
    using graphics::TextureKind;
    switch (stage) {
        case ProgressBarStage::FileLoadProgress: return TextureKind::LoadScreenFileBarGraphic;
        case ProgressBarStage::SegmentationProgress: return TextureKind::LoadScreenClipsBarGraphic;
        case ProgressBarStage::VisualsCreationProgress: return TextureKind::LoadScreenVisualsBarGraphic;
    }
    throw InvariantFailure("a progress bar stage outside the three");
}

std::int64_t fillWidthOf(std::int64_t imageWidth, float fraction) {
    // Rounding up means any positive fraction shows at least one column: width 200 at 0.001 gives
    // ceil(0.2) = 1, at 0.5 gives 100; a fraction above 1 asks for more columns than the image
    // has.
    const float columns = std::ceil(static_cast<float>(imageWidth) * fraction);
    if (std::isnan(columns)) return 0;
    constexpr float limit = 9223372036854775808.0F;  // 2^63, exactly representable
    // Out-of-range floats saturate to the int64 ends rather than being converted, which the
    // language leaves undefined; the lower test is strict because -2^63 itself converts exactly.
    if (columns >= limit) return std::numeric_limits<std::int64_t>::max();
    if (columns < -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(columns);
}

Dimensions progressBarSize(const graphics::TextureSizes& textures, const config::Style& style) {
    const Dimensions image = textures.lowDensitySizeOf(barImageOf(ProgressBarStage::FileLoadProgress));
    // Each side adds the padding and one border pixel, so a 300x20 image with padding 4 asks
    // 310x30.
    const std::uint64_t padding = inactiveProgressBarPaddingSizeOf(style);
    return {wrapped(bits(image.width) + 2 * padding + 2), wrapped(bits(image.height) + 2 * padding + 2)};
}

void render(const graphics::RenderContext& context, const ProgressBar& bar, const Rectangle& bounds) {
    graphics::Canvas& canvas = context.canvas;
    // Border and padding are doubled on a high-density canvas; the image is drawn at the size
    // canvas.sizeOf reports, without scaling.
    const std::uint64_t scale = canvas.highDensity() ? 2 : 1;
    const BarState state = barStateOf(bar.barFraction);
    const Look look = lookOf(state, context.style);
    const std::uint64_t border = scale;
    const std::uint64_t padding = look.padding * scale;
    const auto [x, y] = bounds.coordinates;
    // Last pixel column and row inside the bounds, so the border lies on the bounds' edges: x 10
    // and width 100 give right 109.
    const std::int64_t right = wrapped(bits(x) + bits(bounds.dimensions.width) - 1);
    const std::int64_t bottom = wrapped(bits(y) + bits(bounds.dimensions.height) - 1);
    // Length of each bracket's horizontal arms, e.g. padding 3 on a normal canvas gives 2*(3+1) =
    // 8.
    const std::int64_t arm = wrapped(2 * (padding + border));

    draw(canvas, look.background, bounds);
    const graphics::TextureName image = barImageOf(bar.stage);
    const Dimensions imageSize = canvas.sizeOf(image);
    // The portion starts inside the border and padding and takes the image's leftmost fill-width
    // columns at full height.
    const Coordinates inner{wrapped(bits(x) + padding + border), wrapped(bits(y) + padding + border)};
    draw(canvas, graphics::Positioned<graphics::Portion>{
                     inner, graphics::Portion{{{0, 0}, {fillWidthOf(imageSize.width, bar.barFraction), imageSize.height}},
                                              image}});
    // Two open brackets, each three segments through four points, replace the closed outline used
    // for the other states.
    if (state == BarState::Inactive) {
        const std::int64_t leftArm = wrapped(bits(x) + bits(arm));
        const std::int64_t rightArm = wrapped(bits(right) - bits(arm));
        const std::array<Coordinates, 4> leftBracket{{{leftArm, y}, {x, y}, {x, bottom}, {leftArm, bottom}}};
        const std::array<Coordinates, 4> rightBracket{{{rightArm, y}, {right, y}, {right, bottom}, {rightArm, bottom}}};
        draw(canvas, look.border, leftBracket);
        draw(canvas, look.border, rightBracket);
    } else {
        const auto outline = primitive::rectToPoly(bounds);
        draw(canvas, look.border, outline);
    }
}
}  // namespace tavren::screens::loading::view
