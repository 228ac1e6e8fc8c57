/*
 * Decides how a save or leave action proceeds, given the save status. guardAction refuses a save
 * with an alert while one is running and sends it otherwise. For an output action, leavePrompt
 * builds a question only when the status is not Saved. The question's title and opening come from
 * leaveTextsFor, its verb from leaveVerb, and its accept button is labelled with pascalCase of
 * that verb. promptDecision later turns the reply into the held request or into Monitor.
 */
#include "Screens/Editing/Presenter/Guards.hpp"

#include <cctype>

#include "Overloaded.hpp"

namespace tavren::screens::editing::presenter {
namespace {
// Both fields point at string literals, which live for the whole program, so the pointers stay
// valid after the call.
struct LeaveTexts {
    const char* title;
    const char* messageStart;
};

std::optional<LeaveTexts> leaveTextsFor(const SaveStatus& saveStatus) {
    return std::visit(Overloaded{
                          [](const Saved&) -> std::optional<LeaveTexts> { return std::nullopt; },
                          [](const Unsaved&) -> std::optional<LeaveTexts> {
                              return LeaveTexts{"Work unsaved!", "You have unsaved work, "};
                          },
                          [](const Saving&) -> std::optional<LeaveTexts> {
                              return LeaveTexts{"Still saving!!!", "Your file is STILL BEING SAVED, "};
                          },
                          [](const SaveErrored&) -> std::optional<LeaveTexts> {
                              return LeaveTexts{"Save errored!", "Your last save errored, "};
                          },
                      },
                      saveStatus);
}
}  // namespace

std::string leaveVerb(const shared::Output& output) {
    return std::visit(Overloaded{
                          [](const shared::FileDropped&) { return std::string("load"); },
                          [](const shared::CloseRequested&) { return std::string("quit"); },
                          [](const auto&) { return std::string("perform action"); },
                      },
                      output);
}

std::string pascalCase(std::string_view verb) {
    std::string result;
    bool wordStart = true;
    for (const char c : verb) {
        // Spaces are dropped and mark the next character as a word start; for example, "perform
        // action" becomes "PerformAction".
        if (c == ' ') {
            wordStart = true;
            continue;
        }
        // The char is widened through unsigned char before toupper and tolower, since those
        // functions take values in the unsigned char range.
        const auto byte = static_cast<unsigned char>(c);
        result += static_cast<char>(wordStart ? std::toupper(byte) : std::tolower(byte));
        wordStart = false;
    }
    return result;
}

shared::DialogOption acceptOption(std::string_view verb) {
    return shared::DialogOption{shared::DialogOptionBinding::AcceptBinding, pascalCase(verb), 0};
}

std::optional<shared::Prompt> leavePrompt(const SaveStatus& saveStatus, const shared::Output& output) {
    const auto texts = leaveTextsFor(saveStatus);
    if (!texts) return std::nullopt;
    const std::string verb = leaveVerb(output);
    // The message joins the opening, the verb and " anyway?", for example "You have unsaved work,
    // quit anyway?".
    return shared::Prompt{texts->title, texts->messageStart + verb + " anyway?",
                          {acceptOption(verb), shared::cancelOption()}};
}

shared::Alert alreadySavingAlert() { return shared::Alert{"Already Saving", "Save already in progress."}; }

PresenterToModel promptDecision(const PresenterToModel& onAccept, const shared::ViewToPresenter& reply) {
    const auto* response = std::get_if<shared::fromview::PromptResponse>(&reply);
    // Only a PromptResponse whose option id equals Ok's id accepts.
    if (response && response->optionId == shared::idOf(shared::OkCancel::Ok)) return onAccept;
    return Monitor{};
}

GuardStep guardAction(const PresenterAction& action, const SaveStatus& saveStatus) {
    return std::visit(Overloaded{
                          [&](const SaveAction&) -> GuardStep {
                              if (std::holds_alternative<Saving>(saveStatus)) return ShowAlert{alreadySavingAlert()};
                              return SendRequest{Save{}};
                          },
                          [&](const OutputAction& a) -> GuardStep {
                              if (auto prompt = leavePrompt(saveStatus, a.output))
                                  return AskFirst{std::move(*prompt), actionRequest(action)};
                              return SendRequest{actionRequest(action)};
                          },
                      },
                      action);
}
}  // namespace tavren::screens::editing::presenter
