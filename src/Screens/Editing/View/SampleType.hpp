#pragma once
// The status-bar item that shows the loaded file's sample type.
#include <iosfwd>

#include "Audio/AudioSample.hpp"
#include "Graphics/Renderable.hpp"
#include "TESK/Component.hpp"

namespace tavren::screens::editing::view {
struct SampleType {
    audio::AudioSampleType type = audio::AudioSampleType::Word8;
    friend bool operator==(const SampleType&, const SampleType&) = default;
};

/// Draws "Sample type: " and the type's name from the bounds' top-left corner.
void render(const graphics::RenderContext& context, const SampleType& type, const primitive::Rectangle& bounds);
/// The width of the row of "8-bit unsigned int", in window units, whatever the type.
[[nodiscard]] tesk::OptionalSize requiredWidth(const SampleType& type, const graphics::TextureSizes& sizes);
/// The height of "Hz", in window units, as the sample-rate item beside it.
[[nodiscard]] tesk::OptionalSize requiredHeight(const SampleType& type, const graphics::TextureSizes& sizes);

std::ostream& operator<<(std::ostream& out, const SampleType& type);
}  // namespace tavren::screens::editing::view
