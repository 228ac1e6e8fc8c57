#pragma once
// What crosses between a screen's view and its presenter, once for each window event a frame takes (at least
// once a frame): the view's report and the presenter's answer.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Graphics/Renderable.hpp"
#include "Primitive/Geometry.hpp"
#include "Screens/Shared/DialogOption.hpp"
#include "Screens/Shared/UserInput.hpp"

namespace tavren::screens::shared {
using primitive::Dimensions;
using primitive::Rectangle;

/// One thing to draw in a frame: the rendering and its rectangles in window units, the item's own bounds
/// first, then each enclosing clip, innermost first. Never without its own bounds.
struct DrawItem {
    graphics::Rendering rendering;
    std::vector<Rectangle> rectangles;
    friend bool operator==(const DrawItem&, const DrawItem&) = default;
};
/// A frame's drawing list, in drawing order (later items cover earlier ones).
using DisplayContent = std::vector<DrawItem>;

/// Draw this frame and set the window title.
struct Display {
    DisplayContent content;
    std::string title;
    friend bool operator==(const Display&, const Display&) = default;
};
/// Show an error box, then ask for the next frame.
struct Alert {
    std::string title;
    std::string message;
    /// The frame the box stands over, drawn and titled before the box is shown; none: the box stands over the
    /// window as the frame's earlier messages left it.
    std::optional<Display> behind = std::nullopt;
    friend bool operator==(const Alert&, const Alert&) = default;
};
/// Show an information box, then ask for the next frame.
struct Notify {
    std::string title;
    std::string message;
    /// As for Alert.
    std::optional<Display> behind = std::nullopt;
    friend bool operator==(const Notify&, const Notify&) = default;
};
/// Ask a question with one button per option, in order; the answer comes back as PromptResponse.
struct Prompt {
    std::string title;
    std::string message;
    std::vector<DialogOption> options;
    /// As for Alert.
    std::optional<Display> behind = std::nullopt;
    friend bool operator==(const Prompt&, const Prompt&) = default;
};
/// The presenter's answer to each message of the view.
using PresenterToView = std::variant<Display, Alert, Notify, Prompt>;

/// What the view reports; its own namespace, since the screens' outputs and the window control share
/// some of these names.
namespace fromview {
/// The window's close control was used.
struct CloseRequested {
    friend bool operator==(const CloseRequested&, const CloseRequested&) = default;
};
/// True: the window was shown, exposed, maximized or restored; false: hidden or minimized.
struct ContentDisplaying {
    bool displaying = true;
    friend bool operator==(const ContentDisplaying&, const ContentDisplaying&) = default;
};
/// A file was dropped onto the window; the path exactly as the system gave it.
struct FileDropped {
    std::string path;
    friend bool operator==(const FileDropped&, const FileDropped&) = default;
};
/// One piece of user input.
struct Interactivity {
    UserInput input;
    friend bool operator==(const Interactivity&, const Interactivity&) = default;
};
/// The answer to the last Prompt: the chosen button's id, or none when the box closed without a choice
/// or could not be shown.
struct PromptResponse {
    std::optional<std::int32_t> optionId;
    friend bool operator==(const PromptResponse&, const PromptResponse&) = default;
};
/// The window's new size in window units.
struct WindowResized {
    Dimensions dimensions;
    friend bool operator==(const WindowResized&, const WindowResized&) = default;
};
/// Nothing to report: answer with the next frame.
struct Render {
    friend bool operator==(const Render&, const Render&) = default;
};

/// Readable form for test failures, e.g. "Interactivity{Keyboard{Down KeyQ}}"; beside the alternatives, so
/// that argument-dependent lookup finds it for the variant.
std::ostream& operator<<(std::ostream& out,
                         const std::variant<CloseRequested, ContentDisplaying, FileDropped, Interactivity,
                                            PromptResponse, WindowResized, Render>& message);
}  // namespace fromview

/// The view's message: what one window event says, or Render.
using ViewToPresenter =
    std::variant<fromview::CloseRequested, fromview::ContentDisplaying, fromview::FileDropped, fromview::Interactivity,
                 fromview::PromptResponse, fromview::WindowResized, fromview::Render>;

/// Readable form for test failures, e.g. "Display{2 items, "title"}"; a box with the frame it stands over, e.g.
/// "Alert{"Save failed!", "..."} over Display{2 items, "title"}".
std::ostream& operator<<(std::ostream& out, const PresenterToView& answer);
}  // namespace tavren::screens::shared
