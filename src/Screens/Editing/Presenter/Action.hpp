#pragma once
// What an editing component asks of the presenter itself (to leave the screen, or to save), and the message
// types every component of the editing screen is built for.
#include <iosfwd>
#include <variant>

#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/ViewModel.hpp"
#include "Screens/Shared/Output.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::editing::presenter {
/// Leave the screen with this output (a dropped file, a close request), once the leave guard allows it.
struct OutputAction {
    shared::Output output;
    friend bool operator==(const OutputAction&, const OutputAction&) = default;
};
/// Save the file, unless a save is running already.
struct SaveAction {
    friend bool operator==(const SaveAction&, const SaveAction&) = default;
};
using PresenterAction = std::variant<OutputAction, SaveAction>;

/// The plain request of an action: Stop with the output, or Save.
[[nodiscard]] PresenterToModel actionRequest(const PresenterAction& action);

/// The editing screen's messages: the model's Status, the presenter's request, the view models the
/// components exchange, and the presenter actions.
using EditingScreen = shared::presenter::ScreenTypes<Status, PresenterToModel, ViewModelRecord, PresenterAction>;
/// One component of the editing screen with its operations.
using EditingReactor = shared::presenter::Reactor<EditingScreen>;

/// Readable form for test failures, e.g. "OutputAction{FileDropped{/a.wav}}".
std::ostream& operator<<(std::ostream& out, const PresenterAction& action);
}  // namespace tavren::screens::editing::presenter
