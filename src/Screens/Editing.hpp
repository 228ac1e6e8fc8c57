#pragma once
// The editing screen from a loaded file to the output with which the user leaves it: the shared view asks
// the editing presenter, which asks the editing model, all on the calling thread. The presenter is laid out
// on the view's first message and the model (with its playback device) set up on the presenter's first
// request, so the device opens only after the view has initialised the audio driver.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Audio/Audio.hpp"
#include "Audio/Segments.hpp"
#include "Config/Settings.hpp"
#include "Config/Style.hpp"
#include "Graphics/Context.hpp"
#include "Screens/Shared/Chain.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens {
/// What the editing screen uses of the running program; everything must outlive the screen.
struct EditingServices {
    const graphics::GraphicsContext& graphics;
    const config::Settings& settings;
    const config::Style& style;
    const std::string& programName;
};

/// Runs a screen's chain from its view until a stage ends it: the program's is the SDL view's run; a
/// benchmark's may watch the frames.
using RunView =
    std::function<shared::Output(const std::vector<std::string>& startupMessages,
                                 shared::Stage<shared::ViewToPresenter, shared::PresenterToView>& presenter)>;

/// Runs the editing screen until the model's Stop: a dropped file's FileDropped or CloseRequested. The
/// window's size is read once, at the start. A save still running goes on; the program waits for it at exit.
[[nodiscard]] shared::Output editingScreen(
    const EditingServices& services, const std::vector<std::string>& startupMessages,
    std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
    std::shared_ptr<const editing::view::waveform::WaveformRepresentation> representation);

/// The same through the given view.
[[nodiscard]] shared::Output editingScreen(
    const EditingServices& services, const std::vector<std::string>& startupMessages,
    std::shared_ptr<const audio::AudioFile> audioFile, audio::Segments segments,
    std::shared_ptr<const editing::view::waveform::WaveformRepresentation> representation, const RunView& runView);

/// The same for the program's context (anything offering getGraphicsContext, getSettings, getStyle and
/// getProgramName) and the loading screen's FileLoaded.
template <class Context>
[[nodiscard]] shared::Output editingScreen(const Context& context, const std::vector<std::string>& startupMessages,
                                           const shared::FileLoaded& loaded) {
    return editingScreen(EditingServices{getGraphicsContext(context), getSettings(context), getStyle(context),
                                         getProgramName(context)},
                         startupMessages, loaded.audioFile, loaded.segments, loaded.representation);
}
}  // namespace tavren::screens
