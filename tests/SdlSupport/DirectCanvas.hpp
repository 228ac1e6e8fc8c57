#pragma once
// A canvas that makes every call on the renderer the moment it is made, always blending the draw colour:
// the plain way of drawing, against which the program's canvas is held pixel for pixel.
#include <functional>
#include <string>
#include <vector>

#include "Graphics/Canvas.hpp"
#include "Graphics/Context.hpp"
#include "Graphics/SdlCanvas.hpp"
#include "SdlSupport/SdlFixtures.hpp"

namespace tavren::testing {
/// Draws on the context's renderer, which must blend its draw colour (as SoftwareTarget's does), one
/// renderer call per canvas call; textures from the map the context's flag selects. Fails with
/// std::runtime_error where a renderer call fails.
class DirectCanvas final : public graphics::Canvas {
public:
    explicit DirectCanvas(const graphics::GraphicsContext& context) : context_(context) {}

    [[nodiscard]] primitive::Dimensions lowDensitySizeOf(const graphics::TextureName& name) const override;
    [[nodiscard]] bool highDensity() const override;
    [[nodiscard]] primitive::Dimensions sizeOf(const graphics::TextureName& name) const override;
    void setDrawColor(primitive::Color color) override;
    void fillRect(const primitive::Rectangle& rectangle) override;
    void drawLine(const primitive::Line& line) override;
    void drawLines(std::span<const primitive::Coordinates> points) override;
    void copy(const graphics::TextureName& name, const std::optional<primitive::Rectangle>& source,
              const primitive::Rectangle& destination) override;
    void setClip(const std::optional<primitive::Rectangle>& clip) override;
    [[nodiscard]] primitive::Rectangle visibleArea() const override;
    void clear() override;
    void present() override;

private:
    const graphics::GraphicsContext& context_;
    std::optional<primitive::Rectangle> clip_;
};

/// One drawing made twice on software targets of one size: plainly through a DirectCanvas, and through
/// the program's SdlCanvas. The two contexts share one density flag; each has no textures until a test
/// gives them some (made on its own target's renderer).
class BothWays {
public:
    BothWays(int width, int height);
    /// Draws on both canvases, then hands on whatever the program's canvas holds back.
    void draw(const std::function<void(graphics::Canvas&)>& drawing);
    /// The pixels where the two targets differ, as "(x, y) plain / program" lines, the first 20 of them.
    [[nodiscard]] std::vector<std::string> differences() const;

    SoftwareTarget plainTarget, programTarget;
    graphics::GraphicsContext plainContext, programContext;

private:
    DirectCanvas plain_{plainContext};
    graphics::SdlCanvas program_{programContext};
};
}  // namespace tavren::testing
