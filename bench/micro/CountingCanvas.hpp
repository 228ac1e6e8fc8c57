/*
 * A canvas that draws nothing. Each drawing, colour, clipping, copying, clearing or presenting
 * call adds one to calls, and a benchmark reads a frame's cost as the difference between two
 * readings of it. Size queries count nothing and give fixed answers: every texture is 8 by 16, the
 * visible area is 1920 by 1080, and density is low.
 */
#pragma once
// A canvas for the drawing benchmarks: it draws nothing and counts the calls a frame makes.
#include <cstdint>
#include <optional>
#include <span>

#include "Graphics/Canvas.hpp"

namespace tavren::bench {
// Draws nothing; counts the calls a frame makes.
class CountingCanvas final : public graphics::Canvas {
public:
    std::int64_t calls = 0;
    // Grows by the length of each polyline, so one drawLines call with 1600 points adds 1 to calls
    // and 1600 here.
    std::int64_t points = 0;
    [[nodiscard]] primitive::Dimensions lowDensitySizeOf(const graphics::TextureName&) const override {
        return {8, 16};
    }
    [[nodiscard]] bool highDensity() const override { return false; }
    [[nodiscard]] primitive::Dimensions sizeOf(const graphics::TextureName&) const override { return {8, 16}; }
    void setDrawColor(primitive::Color) override { ++calls; }
    void fillRect(const primitive::Rectangle&) override { ++calls; }
    void drawLine(const primitive::Line&) override { ++calls; }
    void drawLines(std::span<const primitive::Coordinates> p) override {
        ++calls;
        points += static_cast<std::int64_t>(p.size());
    }
    void copy(const graphics::TextureName&, const std::optional<primitive::Rectangle>&,
              const primitive::Rectangle&) override {
        ++calls;
    }
    void setClip(const std::optional<primitive::Rectangle>&) override { ++calls; }
    [[nodiscard]] primitive::Rectangle visibleArea() const override { return {{0, 0}, {1920, 1080}}; }
    void clear() override { ++calls; }
    void present() override { ++calls; }
};
}  // namespace tavren::bench
