#pragma once
// The editing screen's playback device: SDL's default output device, playing the editing state held in the
// model's shared cell. The model alone calls it, on the main thread and never while it holds that cell; the
// device's callback pauses the device itself once playback has run off the end.
#include <memory>

#include "Audio/Device.hpp"
#include "Config/Settings.hpp"
#include "Screens/Editing/Model/Context.hpp"
#include "Screens/Editing/Model/State.hpp"

namespace tavren::screens::editing {
/// The player as the model controls it: open (paused), release, resume, pause, toggle by the device's status,
/// and whether it plays.
using AudioPlayer = audio::SdlAudioPlayer<model::AppState, model::StateCell>;

/// The player for the settings in force: each device buffer is playback-buffer-sample-count samples long
/// (within SDL's limits). Opening a device needs SDL's audio initialised.
[[nodiscard]] std::unique_ptr<model::Player> makeAudioPlayer(const config::Settings& settings);
}  // namespace tavren::screens::editing
