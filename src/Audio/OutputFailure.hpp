#pragma once
// The failure of the audio output: a driver that SDL offers but cannot start, or an output device that cannot
// be opened. The editor cannot play without one, so the program ends; the view tells the user first.
#include "Graphics/SdlCallFailure.hpp"

namespace tavren::audio {
/// A failed call of SDL's audio output (SDL_AudioInit, SDL_OpenAudioDevice): an SdlCallFailure with the same
/// text, whose type lets the screen's view show SDL's text in a box before the program ends.
class AudioOutputFailure : public graphics::SdlCallFailure {
public:
    using SdlCallFailure::SdlCallFailure;
    ~AudioOutputFailure() override;
};
}  // namespace tavren::audio
