#pragma once
// The window control every screen carries: it turns closing the window, Cmd/Ctrl+Q and a dropped file into
// what the screen wants done, and keeps the layout's right and bottom window guides at the window's size.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "Screens/Shared/Output.hpp"
#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"
#include "TESK/Layout.hpp"

namespace tavren::screens::shared::presenter {
/// The user asked to close the window or to quit.
struct CloseRequestEvent {
    friend bool operator==(const CloseRequestEvent&, const CloseRequestEvent&) = default;
};
/// A file was dropped onto the window.
struct FileDropEvent {
    std::string path;
    friend bool operator==(const FileDropEvent&, const FileDropEvent&) = default;
};
/// What the window control reports to its screen.
using WindowEvent = std::variant<CloseRequestEvent, FileDropEvent>;

/// What the latest view message asks of the window; its own namespace, since the screens' outputs share
/// these names.
namespace adjustment {
struct CloseRequested {
    friend bool operator==(const CloseRequested&, const CloseRequested&) = default;
};
struct FileDropped {
    std::string path;
    friend bool operator==(const FileDropped&, const FileDropped&) = default;
};
/// The window's new size in window units.
struct WindowResized {
    std::int64_t width = 0;
    std::int64_t height = 0;
    friend bool operator==(const WindowResized&, const WindowResized&) = default;
};
/// Readable form for test failures, beside the alternatives so that lookup finds it for the variant.
std::ostream& operator<<(std::ostream& out, const std::variant<CloseRequested, FileDropped, WindowResized>& adjustment);
}  // namespace adjustment
using WindowAdjustment = std::variant<adjustment::CloseRequested, adjustment::FileDropped, adjustment::WindowResized>;

/// What the latest message asks of the window: a close (the close control, or Q pressed while Cmd or Ctrl is
/// held), a drop, a resize, or nothing.
[[nodiscard]] std::optional<WindowAdjustment> pendingAdjustmentFrom(const InputContext& input);
/// The layout change a pending resize calls for: the right guide and then the bottom guide moved by the new
/// size minus their positions in this layout (both always, also by 0). None for anything else.
[[nodiscard]] std::optional<LayoutAdjustment> windowLayoutAdjustment(const std::optional<WindowAdjustment>& pending,
                                                                     tesk::GuideId right, tesk::GuideId bottom,
                                                                     const tesk::Layout& layout);

/// The default handler: a close request ends the screen with CloseRequested, a drop with FileDropped.
[[nodiscard]] std::optional<Output> windowEventHandler(const WindowEvent& event);

/// The window's component: it draws nothing, asks nothing of the model and reads no view model. A close or a
/// drop is offered to the presenter in the cycle of its message; a resize reaches the layout in the frame
/// after its message, exactly once.
template <class PresenterOutput>
class WindowControl : public Reactable {
public:
    /// What the screen wants done on a close request or a drop; none drops the event.
    using Handler = std::function<std::optional<PresenterOutput>(const WindowEvent&)>;

    /// With nothing pending: the screen's handler and the guides of the window's right and bottom edges.
    WindowControl(Handler handler, tesk::GuideId right, tesk::GuideId bottom)
        : handler_(std::move(handler)), right_(right), bottom_(bottom) {}

    void reactWithView(const InputContext& input) { pending_ = pendingAdjustmentFrom(input); }
    void reactWithLayout(const tesk::Layout& layout, const tesk::Bounds&) {
        adjustment_ = windowLayoutAdjustment(pending_, right_, bottom_, layout);
    }
    [[nodiscard]] std::optional<PresenterOutput> productForPresenter() const {
        if (!pending_) return std::nullopt;
        if (std::holds_alternative<adjustment::CloseRequested>(*pending_)) return handler_(CloseRequestEvent{});
        if (const auto* drop = std::get_if<adjustment::FileDropped>(&*pending_))
            return handler_(FileDropEvent{drop->path});
        return std::nullopt;
    }
    [[nodiscard]] const std::optional<LayoutAdjustment>& productForLayout() const { return adjustment_; }

    [[nodiscard]] const std::optional<WindowAdjustment>& pendingAdjustmentOf() const { return pending_; }
    /// The guides that follow the window's width and height.
    [[nodiscard]] std::pair<tesk::GuideId, tesk::GuideId> windowGuidesOf() const { return {right_, bottom_}; }

private:
    std::optional<WindowAdjustment> pending_;
    Handler handler_;
    tesk::GuideId right_;
    tesk::GuideId bottom_;
    std::optional<LayoutAdjustment> adjustment_;
};

std::ostream& operator<<(std::ostream& out, const WindowEvent& event);
}  // namespace tavren::screens::shared::presenter
