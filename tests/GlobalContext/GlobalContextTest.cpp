/*
 * Checks that updateStyle and withGraphicsContext each return a new context with one part
 * replaced, while the context they were given is left as it was and the other parts carry over.
 * sampleContext builds a context with a set threshold and fixed handle values, so fields that were
 * copied can be recognised in the result.
 */
#include "GlobalContext/GlobalContext.hpp"

#include <gtest/gtest.h>

#include <memory>

namespace tavren::globalcontext::globalContextTest {
namespace {
// Stand-ins for the handles: never dereferenced, only compared.
SDL_Renderer* const renderer = reinterpret_cast<SDL_Renderer*>(0x1000);
SDL_Window* const window = reinterpret_cast<SDL_Window*>(0x2000);

// The threshold of -42 is set so that the second test can check the settings carried over into the
// new context.
GlobalContext sampleContext() {
    config::Settings settings;
    settings.thresholdIndBDown = -42.0F;
    graphics::GraphicsContext graphics;
    graphics.highDPIFlag = std::make_shared<bool>(false);
    graphics.renderer = renderer;
    graphics.window = window;
    return GlobalContext{std::string(programName), config::Config{settings, config::defaultStyle()}, graphics};
}

TEST(GlobalContext, UpdateStyleChangesOnlyTheStyleOfANewContext) {
    const GlobalContext original = sampleContext();
    config::Style other = config::defaultStyle();
    other.loadScreenBackgroundColor = primitive::Color{1, 2, 3, 4};

    const GlobalContext updated = updateStyle(other, original);

    EXPECT_EQ(getStyle(updated), other);
    // The original still holds the default style, which shows that updateStyle left its argument
    // unchanged.
    EXPECT_EQ(getStyle(original), config::defaultStyle());
    EXPECT_EQ(getSettings(updated), getSettings(original));
    EXPECT_EQ(getProgramName(updated), "tavren");
    EXPECT_EQ(rendererOf(getGraphicsContext(updated)), renderer);
    EXPECT_EQ(windowOf(getGraphicsContext(updated)), window);
    // Comparing the shared_ptr values compares the pointers, so this checks that both contexts
    // share one flag object, not merely equal values.
    EXPECT_EQ(getGraphicsContext(updated).highDPIFlag, getGraphicsContext(original).highDPIFlag);
}

TEST(GlobalContext, AnotherGraphicsContextLeavesTheGivenContextAlone) {
    const GlobalContext original = sampleContext();
    graphics::GraphicsContext screens = graphicsContextOf(original);
    // The texture entry is null and is never used; the test only counts it.
    screens.assets.lowDPITextures.emplace(graphics::TextureKind::LoadScreenFilePath, nullptr);

    const GlobalContext screen = withGraphicsContext(screens, original);

    EXPECT_EQ(lowDPITexturesOf(assetsOf(graphicsContextOf(screen))).size(), 1U);
    // One entry in the new context and none in the original show that the texture map was copied
    // rather than shared.
    EXPECT_TRUE(lowDPITexturesOf(assetsOf(graphicsContextOf(original))).empty());
    EXPECT_EQ(getSettings(screen).thresholdIndBDown, -42.0F);
    EXPECT_EQ(programNameOf(screen), programNameOf(original));
}
}  // namespace
}  // namespace tavren::globalcontext::globalContextTest
