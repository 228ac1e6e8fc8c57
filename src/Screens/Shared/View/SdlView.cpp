/*
 * Puts SDL's events, boxes, clock and window behind the view's interfaces and runs screens with
 * them. services_ only holds references to the other members, and run hands it to runView. Because
 * services_ is declared after those members, it is built after them; moving it earlier would hand
 * it members not yet built.
 */
#include "Screens/Shared/View/SdlView.hpp"

#include <utility>

#include "Audio/Device.hpp"
#include "Screens/Shared/SaveFailure.hpp"
#include "Screens/Shared/View/WindowPointer.hpp"

namespace tavren::screens::shared::view {
void SdlScreenWindow::refreshHighDensity() { graphics::updateHighDPIFlag(context_); }

void SdlScreenWindow::setTitle(const std::string& title) { graphics::setWindowTitle(context_, title); }

Dimensions SdlScreenWindow::size() const { return graphics::windowDims(context_); }

// Each event callback captures the SDL window once, here. The driver name moves into the audio
// check, while the saves list is captured by reference.
SdlView::SdlView(const graphics::GraphicsContext& graphics, const config::Style& style,
                 std::optional<std::string> audioDriverName, control::Saves& saves)
    : events_([window = graphics::windowOf(graphics)] { return pointerOverWindow(window); },
              [window = graphics::windowOf(graphics)] { return windowViewable(window); }),
      window_(graphics),
      services_{events_,
                dialogs_,
                clock_,
                window_,
                style,
                [name = std::move(audioDriverName)] { return audio::initializeAudioDriver(name); },
                [&saves](const ShowAlert& show) { tellFailedOrphans(saves, show); }} {}

Output SdlView::run(const std::vector<std::string>& startupMessages, PresenterStage& presenter) {
    return runView(services_, startupMessages, presenter);
}
}  // namespace tavren::screens::shared::view
