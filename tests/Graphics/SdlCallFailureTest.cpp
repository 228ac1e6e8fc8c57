/*
 * Pins the message SdlCallFailure builds. It is "SDL call failed: ", then the label with the SDL
 * function in parentheses, or the bare function when the label is absent, then a colon and SDL's
 * error text. Each part is also returned by its own accessor.
 */
#include "Graphics/SdlCallFailure.hpp"

#include <gtest/gtest.h>

namespace tavren::graphics::sdlCallFailureTest {
namespace {
TEST(SdlCallFailure, NamesTheOperationTheFunctionAndSdlsError) {
    const SdlCallFailure drawing("SDL.Video.copy", "SDL_RenderCopy", "Invalid texture");
    EXPECT_STREQ(drawing.what(), "SDL call failed: SDL.Video.copy (SDL_RenderCopy): Invalid texture");
    EXPECT_EQ(drawing.labelOf(), "SDL.Video.copy");
    EXPECT_EQ(drawing.functionOf(), "SDL_RenderCopy");
    EXPECT_EQ(drawing.sdlErrorOf(), "Invalid texture");

    const SdlCallFailure loading(std::nullopt, "TTF_OpenFont", "Couldn't open fonts/amble/Amble-Bold.ttf");
    EXPECT_STREQ(loading.what(), "SDL call failed: TTF_OpenFont: Couldn't open fonts/amble/Amble-Bold.ttf");
    EXPECT_FALSE(loading.labelOf());
}
}  // namespace
}  // namespace tavren::graphics::sdlCallFailureTest
