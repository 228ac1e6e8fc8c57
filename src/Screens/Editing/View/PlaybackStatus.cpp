/*
 * Renders the playback-status item as the label, the separator and one of two fixed value
 * textures. It is sized from both rows, so the room asked for does not change when playback starts
 * or stops.
 */
#include "Screens/Editing/View/PlaybackStatus.hpp"

#include <ostream>

#include "Screens/Editing/View/StatusBarItem.hpp"

namespace tavren::screens::editing::view {
namespace {
using graphics::TextureKind;

const graphics::TEXT playing{TextureKind::EditScreenStatusBarPlaying};
const graphics::TEXT stopped{TextureKind::EditScreenStatusBarStopped};

graphics::TEXT playbackRowOf(const graphics::TEXT& value) {
    return statusBarRow(TextureKind::EditScreenStatusBarPlaybackStatusLabel, value);
}
}  // namespace

void render(const graphics::RenderContext& context, PlaybackStatus status, const primitive::Rectangle& bounds) {
    // Any value other than Playing shows "Stopped".
    renderStatusBarRow(context.canvas, playbackRowOf(status == PlaybackStatus::Playing ? playing : stopped), bounds);
}

tesk::OptionalSize requiredWidth(PlaybackStatus, const graphics::TextureSizes& sizes) {
    // Both rows are measured on every call, whichever status is passed.
    return widestRow(sizes, {playbackRowOf(playing), playbackRowOf(stopped)});
}

tesk::OptionalSize requiredHeight(PlaybackStatus, const graphics::TextureSizes& sizes) {
    return heightOf(sizes, TextureKind::EditScreenStatusBarStopped);
}

std::ostream& operator<<(std::ostream& out, PlaybackStatus status) {
    // Likewise, every value other than Playing prints as Stopped.
    return out << (status == PlaybackStatus::Playing ? "Playing" : "Stopped");
}
}  // namespace tavren::screens::editing::view
