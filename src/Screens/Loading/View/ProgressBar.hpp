#pragma once
// One loading stage's progress bar as drawn: a background, the left part of the stage's bar image in
// proportion to the fraction done, and a border; inactive (nothing done yet), active or complete, each in
// its own colours and padding from the style.
#include <cstdint>
#include <iosfwd>

#include "Config/Style.hpp"
#include "Graphics/Renderable.hpp"
#include "Graphics/TextureName.hpp"

namespace tavren::screens::loading::view {
using graphics::Dimensions;
using graphics::Rectangle;

/// Which stage a bar shows, and so which bar image it draws.
enum class ProgressBarStage { FileLoadProgress, SegmentationProgress, VisualsCreationProgress };
std::ostream& operator<<(std::ostream& out, ProgressBarStage stage);

/// A bar to draw: its stage and the fraction of it done, as the model reported it (never clamped).
struct ProgressBar {
    ProgressBarStage stage = ProgressBarStage::FileLoadProgress;
    float barFraction = 0.0F;
    friend bool operator==(const ProgressBar&, const ProgressBar&) = default;
};
[[nodiscard]] inline float barFractionOf(const ProgressBar& bar) { return bar.barFraction; }
std::ostream& operator<<(std::ostream& out, const ProgressBar& bar);

/// How a bar looks: inactive at exactly 0, complete at exactly 1, active otherwise (not-a-number included).
enum class BarState { Inactive, Active, Complete };
[[nodiscard]] BarState barStateOf(float fraction);
/// The stage's bar image.
[[nodiscard]] graphics::TextureName barImageOf(ProgressBarStage stage);
/// Columns of an image `imageWidth` wide that a fraction shows: the width times the fraction in single
/// precision, rounded up; 0 for not-a-number, the integer range's end beyond it.
[[nodiscard]] std::int64_t fillWidthOf(std::int64_t imageWidth, float fraction);

/// The size every bar asks of the layout, whatever its stage or state: the reading stage's normal-density
/// bar image, the inactive padding on each side and a one-pixel border, asked anew at every call.
[[nodiscard]] Dimensions progressBarSize(const graphics::TextureSizes& textures, const config::Style& style);

/// Draws the bar in the bounds (renderer pixels): the state's background over the whole bounds; the part of
/// the image in force that the fraction shows, unscaled, inside the border and the padding (both doubled on a
/// high-density display); a closed one-pixel border for an active or complete bar, two brackets for an
/// inactive one. Sizes from the style wrap as the renderer's integers do.
void render(const graphics::RenderContext& context, const ProgressBar& bar, const Rectangle& bounds);
}  // namespace tavren::screens::loading::view
