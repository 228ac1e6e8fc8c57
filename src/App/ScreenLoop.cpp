#include "App/ScreenLoop.hpp"

#include <stdexcept>
#include <utility>

#include "Config/ReadSettings.hpp"
#include "Graphics/DisplayText.hpp"
#include "InvariantFailure.hpp"
#include "Overloaded.hpp"

namespace tavren::app {
void nextScreen(const Screens& screens, const GlobalContext& context, Output output) {
    using namespace screens::shared;
    const StartupMessages none;
    for (;;) {
        if (std::holds_alternative<CloseRequested>(output)) return;
        output = std::visit(
            Overloaded{
                [&](const FileDropped& dropped) { return screens.loading(context, none, dropped.path, EarlyRead{}); },
                [&](const FileLoadErrored&) { return screens.instructions(context, none); },
                [&](const FileLoaded& loaded) {
                    if (!screens.editing) throw std::runtime_error("tavren: the editing screen is not built yet");
                    return screens.editing(context, none, loaded);
                },
                [&](const CloseRequested&) -> Output { throw InvariantFailure("a closed screen loop went on"); },
            },
            output);
    }
}

namespace {
graphics::GraphicsContext openWindow(const ScreenLoopServices& services, const config::Style& style,
                                     EarlyRead& startedRead) {
    try {
        return services.initializeGraphics(style, std::string(globalcontext::programName));
    } catch (const audio::AudioOutputFailure& failure) {
        // The program ends on it before any screen could tell the user; the read is of no use while the box waits.
        startedRead.cancel();
        if (services.showAudioFailure) services.showAudioFailure(failure);
        throw;
    }
}
}  // namespace

bool runScreenLoop(const config::ConfigFilePaths& paths, const std::vector<std::string>& positional,
                   const ScreenLoopServices& services) {
    // The file is read from now on, while the window, its renderer and the assets come up; whatever way this ends
    // before the loading screen takes the read over, the read is cancelled and waited for.
    EarlyRead startedRead =
        positional.empty() || !services.startReading ? EarlyRead{} : services.startReading(positional.front());
    config::SettingsRead settings = config::readSettingsFile(paths.settingsFilePath);
    auto [style, styleMessages] = config::readStyleFile(paths.styleFilePath);
    const graphics::GraphicsContext graphics = openWindow(services, style, startedRead);
    const GlobalContext context{std::string(globalcontext::programName),
                                config::Config{std::move(settings.settings), std::move(style)}, graphics};
    StartupMessages messages;
    for (const auto* list : {&settings.messages, &styleMessages})
        for (const std::string& message : *list) messages.push_back(graphics::displayableUtf8(message));
    Output first = positional.empty() ? services.screens.instructions(context, messages)
                                      : services.screens.loading(context, messages, positional.front(),
                                                                 std::move(startedRead));
    nextScreen(services.screens, context, std::move(first));
    services.destroyGraphics(graphics);
    return services.waitForRunningSaves();
}
}  // namespace tavren::app
