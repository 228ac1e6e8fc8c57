#pragma once
// What the presenter does with a component's wish to save or to leave: a second save while one runs is
// refused with an alert, and work the model does not report as saved is only left after the user agrees.
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/Action.hpp"
#include "Screens/Shared/DialogOption.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens::editing::presenter {
/// What leaving does, as the leave prompt says it: "load" for a dropped file, "quit" for a close request,
/// "perform action" otherwise.
[[nodiscard]] std::string leaveVerb(const shared::Output& output);
/// The verb's words each capitalised (first letter upper case, the rest lower case) and joined: "Load",
/// "Quit", "PerformAction".
[[nodiscard]] std::string pascalCase(std::string_view verb);
/// The prompt's button that goes ahead: chosen by Return, labelled with the verb in Pascal case, id 0.
[[nodiscard]] shared::DialogOption acceptOption(std::string_view verb);

/// The question before leaving with this output in this save state; none when the work is saved.
[[nodiscard]] std::optional<shared::Prompt> leavePrompt(const SaveStatus& saveStatus, const shared::Output& output);
/// The alert of a save asked for while one runs.
[[nodiscard]] shared::Alert alreadySavingAlert();

/// The request after a prompt: `onAccept` when the reply chose the accept option (id 0), Monitor for
/// anything else: Cancel, a box closed or failed without a choice, or a reply that is no answer at all.
[[nodiscard]] PresenterToModel promptDecision(const PresenterToModel& onAccept, const shared::ViewToPresenter& reply);

/// Send this request now (a Stop ends the screen).
struct SendRequest {
    PresenterToModel request;
};
/// Show the alert; the view's next message acknowledges it, and Monitor follows.
struct ShowAlert {
    shared::Alert alert;
};
/// Ask the question; the view's next message is the answer, and promptDecision with `onAccept` follows.
struct AskFirst {
    shared::Prompt prompt;
    PresenterToModel onAccept;
};
using GuardStep = std::variant<SendRequest, ShowAlert, AskFirst>;

/// The first step for an action, decided by the save state of the cycle's Status alone (the fraction of a
/// running save plays no part): a save is refused while saving and sent otherwise (also after a failed
/// save); leaving is sent at once only when saved, else asked about.
[[nodiscard]] GuardStep guardAction(const PresenterAction& action, const SaveStatus& saveStatus);
}  // namespace tavren::screens::editing::presenter
