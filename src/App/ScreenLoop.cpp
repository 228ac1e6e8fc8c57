#include "App/ScreenLoop.hpp"

#include <utility>

#include "Config/ReadSettings.hpp"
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
                [&](const FileDropped& dropped) { return screens.loading(context, none, dropped.path); },
                [&](const FileLoadErrored&) { return screens.instructions(context, none); },
                [&](const FileLoaded& loaded) { return screens.editing(context, none, loaded); },
                [&](const CloseRequested&) -> Output { throw InvariantFailure("a closed screen loop went on"); },
            },
            output);
    }
}

void runScreenLoop(const config::ConfigFilePaths& paths, const std::vector<std::string>& positional,
                   const ScreenLoopServices& services) {
    config::SettingsRead settings = config::readSettingsFile(paths.settingsFilePath);
    auto [style, styleMessages] = config::readStyleFile(paths.styleFilePath);
    const graphics::GraphicsContext graphics =
        services.initializeGraphics(style, std::string(globalcontext::programName));
    const GlobalContext context{std::string(globalcontext::programName),
                                config::Config{std::move(settings.settings), std::move(style)}, graphics};
    StartupMessages messages = std::move(settings.messages);
    messages.insert(messages.end(), styleMessages.begin(), styleMessages.end());
    Output first = positional.empty() ? services.screens.instructions(context, messages)
                                      : services.screens.loading(context, messages, positional.front());
    nextScreen(services.screens, context, std::move(first));
    services.destroyGraphics(graphics);
    services.waitForRunningSaves();
}
}  // namespace tavren::app
