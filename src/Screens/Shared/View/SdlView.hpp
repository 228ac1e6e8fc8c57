#pragma once
// The view of the running program: the graphics context's window with its canvas, and SDL's events,
// message boxes and clock. Main thread only.
#include <optional>
#include <string>
#include <vector>

#include "Config/Style.hpp"
#include "Control/Saves.hpp"
#include "Graphics/Context.hpp"
#include "Graphics/SdlCanvas.hpp"
#include "Graphics/SdlClock.hpp"
#include "Screens/Shared/Output.hpp"
#include "Screens/Shared/View/Event.hpp"
#include "Screens/Shared/View/SdlDialog.hpp"
#include "Screens/Shared/View/View.hpp"

namespace tavren::screens::shared::view {
/// The window of a graphics context, which must outlive it.
class SdlScreenWindow final : public ScreenWindow {
public:
    explicit SdlScreenWindow(const graphics::GraphicsContext& context) : context_(context), canvas_(context) {}

    /// High density when the renderer's viewport differs from the window's size.
    void refreshHighDensity() override;
    void setTitle(const std::string& title) override;
    [[nodiscard]] graphics::Canvas& canvas() override { return canvas_; }
    [[nodiscard]] Dimensions size() const override;

private:
    const graphics::GraphicsContext& context_;
    graphics::SdlCanvas canvas_;
};

/// Everything a screen's view takes from SDL, for one screen. Each frame it first tells the failed saves of screens
/// that have ended (tellFailedOrphans) in `saves`, whatever the screen.
class SdlView {
public:
    /// The driver name is the settings' audio driver (none: SDL's choice). The context, the style and the list of
    /// saves must outlive the view.
    SdlView(const graphics::GraphicsContext& graphics, const config::Style& style,
            std::optional<std::string> audioDriverName, control::Saves& saves = control::programSaves());
    SdlView(const SdlView&) = delete;
    SdlView& operator=(const SdlView&) = delete;

    /// Runs the screen's chain from its view until a stage ends it (see runView).
    [[nodiscard]] Output run(const std::vector<std::string>& startupMessages, PresenterStage& presenter);
    [[nodiscard]] ScreenWindow& window() { return window_; }

private:
    SdlEventSource events_;
    SdlDialogs dialogs_;
    graphics::SdlClock clock_;
    SdlScreenWindow window_;
    ViewServices services_;
};
}  // namespace tavren::screens::shared::view
