/*
 * Runs the editing presenter's cycle: view input goes into the component context, the components'
 * model requests are merged into one request for the model stage, and the Status it answers with
 * is mixed back into every component before the first presenter action is taken. When a cycle
 * shows an alert or a prompt, awaiting_ keeps that cycle's Status, so the next view message is
 * read as the reply rather than as input. Failed saves queue in failedSaves_ and are shown one box
 * per reply ahead of any action, which waits in heldAction meanwhile. A model answer that is an
 * Output is passed straight back, ending the cycle there.
 */
#include "Screens/Editing/Presenter.hpp"

#include "Overloaded.hpp"
#include "Screens/Editing/Presenter/Guards.hpp"
#include "Screens/Editing/Presenter/Title.hpp"
#include "Screens/Shared/SaveFailure.hpp"

namespace tavren::screens::editing {
using presenter::EditingReactor;

// Walking from the back and putting each request in front of the accumulator gives the right fold:
// for [A, B] the loop builds B <> Monitor, then A <> (B <> Monitor).
PresenterToModel mergeModelRequests(const std::vector<PresenterToModel>& requests) {
    PresenterToModel merged = Monitor{};
    for (auto request = requests.rbegin(); request != requests.rend(); ++request) merged = combine(*request, merged);
    return merged;
}

Presenter::Presenter(EditingContext context, ModelStage& model, std::string programName)
    : context_(std::move(context)), model_(model), programName_(std::move(programName)) {}

shared::Served<shared::PresenterToView> Presenter::serve(const shared::ViewToPresenter& message) {
    // While a box is open, the message is its reply and is never integrated as input.
    if (awaiting_) return answerReply(message);
    return cycle(message);
}

shared::Served<shared::PresenterToView> Presenter::cycle(const shared::ViewToPresenter& message) {
    context_.integrateInput(message);
    const auto requests = context_.getOutput([](const EditingReactor& r) { return r.productForModel(); });
    shared::Served<Status> answer = model_.serve(mergeModelRequests(requests));
    // An Output from the model ends the screen; it is returned before any component reacts to it.
    if (auto* output = std::get_if<shared::Output>(&answer)) return std::move(*output);
    Status status = std::move(std::get<Status>(answer));
    noteFailedSave(status);
    // The presenter actions are read only after this, so they are produced by components that have
    // already seen this Status.
    context_.addReactant(shared::presenter::mixInModel(status));
    // Only the first action of a cycle counts; the others are dropped with the cycle.
    const auto actions = context_.getOutput([](const EditingReactor& r) { return r.productForPresenter(); });
    std::optional<presenter::PresenterAction> action;
    if (!actions.empty()) action = actions.front();
    return afterModel(std::move(status), std::move(action));
}

void Presenter::noteFailedSave(const Status& status) {
    if (const auto& failure = saveErrorOf(status))
        failedSaves_.push_back(shared::saveFailedAlert(*failure));
}

shared::Served<shared::PresenterToView> Presenter::afterModel(Status status,
                                                              std::optional<presenter::PresenterAction> action) {
    // A queued failure comes before the action: the action is parked in heldAction and comes back
    // through afterModel once the box is closed, so two queued failures take two replies before
    // the action runs.
    if (!failedSaves_.empty()) {
        shared::Alert alert = std::move(failedSaves_.front());
        failedSaves_.pop_front();
        alert.behind = frameOf(status);
        awaiting_ = AwaitingReply{std::move(status), std::nullopt, std::move(action)};
        return shared::PresenterToView(std::move(alert));
    }
    if (action) return handleAction(*action, std::move(status));
    return respondWithFrame(status);
}

shared::Served<shared::PresenterToView> Presenter::handleAction(const presenter::PresenterAction& action,
                                                                Status status) {
    // The guard, given the save state, picks the variant: SendRequest goes to the model again
    // within this cycle, ShowAlert waits with no accept request, and AskFirst keeps onAccept for
    // the reply.
    return std::visit(Overloaded{
                          [&](const presenter::SendRequest& s) { return sendSecond(s.request, status); },
                          [&](const presenter::ShowAlert& s) -> shared::Served<shared::PresenterToView> {
                              shared::Alert alert = s.alert;
                              alert.behind = frameOf(status);
                              awaiting_ = AwaitingReply{std::move(status), std::nullopt, std::nullopt};
                              return shared::PresenterToView(std::move(alert));
                          },
                          [&](const presenter::AskFirst& s) -> shared::Served<shared::PresenterToView> {
                              shared::Prompt prompt = s.prompt;
                              prompt.behind = frameOf(status);
                              awaiting_ = AwaitingReply{std::move(status), s.onAccept, std::nullopt};
                              return shared::PresenterToView(std::move(prompt));
                          },
                      },
                      presenter::guardAction(action, saveStatusOf(status)));
}

shared::Served<shared::PresenterToView> Presenter::answerReply(const shared::ViewToPresenter& reply) {
    // awaiting_ is emptied before handling, so afterModel or sendSecond can open a new box for the
    // same cycle.
    AwaitingReply awaiting = std::move(*awaiting_);
    awaiting_.reset();
    // A reply to a failed-save box: the held action goes through afterModel, which shows any
    // further queued box first.
    if (awaiting.heldAction) return afterModel(std::move(awaiting.status), std::move(awaiting.heldAction));
    const PresenterToModel request =
        awaiting.onAccept ? presenter::promptDecision(*awaiting.onAccept, reply) : PresenterToModel(Monitor{});
    return sendSecond(request, awaiting.status);
}

shared::Served<shared::PresenterToView> Presenter::sendSecond(const PresenterToModel& request,
                                                              const Status& cycleStatus) {
    shared::Served<Status> answer = model_.serve(request);
    if (auto* output = std::get_if<shared::Output>(&answer)) return std::move(*output);
    Status status = std::move(std::get<Status>(answer));
    noteFailedSave(status);
    context_.addReactant(shared::presenter::mixInModel(std::move(status)));
    // A failure reported by this second Status gets its box next; the frame and box titles still
    // come from the cycle's first Status.
    if (!failedSaves_.empty()) return afterModel(cycleStatus, std::nullopt);
    return respondWithFrame(cycleStatus);
}

std::unique_ptr<Presenter> startPresenter(primitive::Dimensions window, shared::presenter::LayoutContext& layoutContext,
                                          presenter::EditingComponents components, ModelStage& model,
                                          std::string programName) {
    return std::make_unique<Presenter>(
        EditingContext(presenter::makeEditingLayout(window.width, window.height, layoutContext, std::move(components))),
        model, std::move(programName));
}

shared::PresenterToView Presenter::respondWithFrame(const Status& cycleStatus) { return frameOf(cycleStatus); }

// The content reflects the components as they stand now, including their reaction to a second
// Status, while the title is taken from the cycle's Status.
shared::Display Presenter::frameOf(const Status& cycleStatus) {
    shared::DisplayContent content = context_.renderViewOutput();
    return shared::Display{std::move(content), presenter::composeWindowTitle(programName_, cycleStatus)};
}
}  // namespace tavren::screens::editing
