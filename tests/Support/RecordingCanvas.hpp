#pragma once
// A canvas that draws nothing and records every call, for view tests that compare what a view draws
// against a table.
#include <iosfwd>
#include <map>
#include <optional>
#include <variant>
#include <vector>

#include "Graphics/Canvas.hpp"

namespace tavren::testing {
using graphics::Color;
using graphics::Coordinates;
using graphics::Dimensions;
using graphics::Line;
using graphics::Rectangle;
using graphics::TextureName;

struct SetDrawColor {
    Color color;
    friend bool operator==(const SetDrawColor&, const SetDrawColor&) = default;
};
struct FillRect {
    Rectangle rectangle;
    friend bool operator==(const FillRect&, const FillRect&) = default;
};
struct DrawLine {
    Line line;
    friend bool operator==(const DrawLine&, const DrawLine&) = default;
};
struct DrawLines {
    std::vector<Coordinates> points;
    friend bool operator==(const DrawLines&, const DrawLines&) = default;
};
struct Copy {
    TextureName texture;
    std::optional<Rectangle> source;
    Rectangle destination;
    friend bool operator==(const Copy&, const Copy&) = default;
};
struct SetClip {
    std::optional<Rectangle> clip;
    friend bool operator==(const SetClip&, const SetClip&) = default;
};
struct Clear {
    friend bool operator==(const Clear&, const Clear&) = default;
};
struct Present {
    friend bool operator==(const Present&, const Present&) = default;
};
/// One call made on the canvas.
using DrawCall = std::variant<SetDrawColor, FillRect, DrawLine, DrawLines, Copy, SetClip, Clear, Present>;
std::ostream& operator<<(std::ostream& out, const DrawCall& call);

/// Records the calls in order. Textures have the normal-density sizes it is given; the high-density
/// set is twice as large. A name without a size throws MissingKey, as the real assets do. The target is
/// 4096 pixels square unless a test gives another size; its visible area follows the last clip set.
class RecordingCanvas final : public graphics::Canvas {
public:
    explicit RecordingCanvas(bool highDensity = false, std::map<TextureName, Dimensions> lowDensitySizes = {});

    /// The calls made so far, in order.
    [[nodiscard]] const std::vector<DrawCall>& calls() const { return calls_; }
    /// Forgets the calls made so far.
    void forget() { calls_.clear(); }
    /// Switches the density in force.
    void setHighDensity(bool highDensity) { highDensity_ = highDensity; }
    /// Gives (or replaces) the normal-density size of a texture.
    void setTextureSize(const TextureName& name, Dimensions lowDensitySize);
    /// Gives the target another size, in renderer pixels.
    void setTargetSize(Dimensions target) { target_ = target; }

    [[nodiscard]] Dimensions lowDensitySizeOf(const TextureName& name) const override;
    [[nodiscard]] bool highDensity() const override { return highDensity_; }
    [[nodiscard]] Dimensions sizeOf(const TextureName& name) const override;
    void setDrawColor(Color color) override;
    void fillRect(const Rectangle& rectangle) override;
    void drawLine(const Line& line) override;
    void drawLines(std::span<const Coordinates> points) override;
    void copy(const TextureName& name, const std::optional<Rectangle>& source, const Rectangle& destination) override;
    void setClip(const std::optional<Rectangle>& clip) override;
    [[nodiscard]] Rectangle visibleArea() const override;
    void clear() override;
    void present() override;

private:
    bool highDensity_;
    std::map<TextureName, Dimensions> lowDensitySizes_;
    std::vector<DrawCall> calls_;
    Dimensions target_{4096, 4096};
    std::optional<Rectangle> clip_;
};
}  // namespace tavren::testing
