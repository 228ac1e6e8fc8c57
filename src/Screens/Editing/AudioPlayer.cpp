/*
 * Builds the editing screen's playback device, sized by the settings' buffer sample count.
 */
#include "Screens/Editing/AudioPlayer.hpp"

namespace tavren::screens::editing {
std::unique_ptr<model::Player> makeAudioPlayer(const config::Settings& settings) {
    return std::make_unique<AudioPlayer>(settings.playbackBufferSampleCount);
}
}  // namespace tavren::screens::editing
