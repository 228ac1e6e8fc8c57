/*
 * Defines AudioOutputFailure's destructor out of line; it does no work of its own.
 */
#include "Audio/OutputFailure.hpp"

namespace tavren::audio {
AudioOutputFailure::~AudioOutputFailure() = default;
}  // namespace tavren::audio
