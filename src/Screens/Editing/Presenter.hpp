#pragma once
// The editing presenter: the middle of the editing screen's chain. For each message of the view its
// components react to the input, their model requests become the one request of the cycle, every component
// reacts to the model's Status, the first presenter action (a save or leaving) passes its guard, and the
// frame is drawn with the title of that Status. A failed save that a Status reports is shown in a box of its own
// first. Every box brings the frame of its cycle, title and all, for the view to draw before it: the window behind
// a box is never older than the box.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Primitive/Geometry.hpp"
#include "Screens/Editing/Messages.hpp"
#include "Screens/Editing/Presenter/Action.hpp"
#include "Screens/Editing/Presenter/Layout.hpp"
#include "Screens/Shared/Chain.hpp"
#include "Screens/Shared/Messages.hpp"
#include "Screens/Shared/Presenter/Context.hpp"
#include "Screens/Shared/Presenter/LayoutContext.hpp"

namespace tavren::screens::editing {
/// The presenter as the view sees it.
using PresenterStage = shared::Stage<shared::ViewToPresenter, shared::PresenterToView>;
/// The presenter's components, laid out.
using EditingContext = shared::presenter::Context<presenter::EditingScreen>;

/// The requests of the components, in item order, folded from the right from Monitor: p1 <> (p2 <> (... <>
/// (pn <> Monitor))). Monitor when there are none.
[[nodiscard]] PresenterToModel mergeModelRequests(const std::vector<PresenterToModel>& requests);

/// The presenter cycle over laid-out components. It never ends the screen itself: only the model's answer
/// to Stop does.
class Presenter final : public PresenterStage {
public:
    /// Components already laid out; the model and the program's name for the title.
    Presenter(EditingContext context, ModelStage& model, std::string programName);

    /// One message of the view: a cycle, or the reply to the alert or the question of the cycle before.
    [[nodiscard]] shared::Served<shared::PresenterToView> serve(const shared::ViewToPresenter& message) override;

    [[nodiscard]] const EditingContext& contextOf() const { return context_; }

private:
    /// A cycle waiting for the view's reply to its alert or its question (the reply is not input).
    struct AwaitingReply {
        /// The Status of the cycle that asked: its frame shows that Status's title.
        Status status;
        /// The request if the question is answered with its accept option; none after an alert.
        std::optional<PresenterToModel> onAccept;
        /// The cycle's action, held back by the box of a failed save: it passes its guard once the box is closed.
        std::optional<presenter::PresenterAction> heldAction;
    };

    [[nodiscard]] shared::Served<shared::PresenterToView> cycle(const shared::ViewToPresenter& message);
    /// Keeps the box of the failed save that the Status reports, if it reports one.
    void noteFailedSave(const Status& status);
    /// The box of the earliest failed save not shown yet, the action held until it is closed; else the action passes
    /// its guard; else the frame.
    [[nodiscard]] shared::Served<shared::PresenterToView> afterModel(Status status,
                                                                     std::optional<presenter::PresenterAction> action);
    [[nodiscard]] shared::Served<shared::PresenterToView> handleAction(const presenter::PresenterAction& action,
                                                                       Status status);
    [[nodiscard]] shared::Served<shared::PresenterToView> answerReply(const shared::ViewToPresenter& reply);
    /// Sends the second request of a cycle; unless it ends the screen, every component reacts to the answer
    /// and the frame follows with the title of the cycle's first Status.
    [[nodiscard]] shared::Served<shared::PresenterToView> sendSecond(const PresenterToModel& request,
                                                                     const Status& cycleStatus);
    [[nodiscard]] shared::PresenterToView respondWithFrame(const Status& cycleStatus);
    /// The frame as the components stand now, titled by the cycle's Status: the answer that ends a cycle, and the
    /// frame that a box of the cycle stands over.
    [[nodiscard]] shared::Display frameOf(const Status& cycleStatus);

    EditingContext context_;
    ModelStage& model_;
    std::string programName_;
    std::optional<AwaitingReply> awaiting_;
    /// Boxes of failed saves to show, oldest first: each failure reaches one Status, and each gets one box.
    std::deque<shared::Alert> failedSaves_;
};

/// The presenter as the editing screen starts it, on the view's first message: the screen laid out once in a
/// window of this size with these components (the sizes read while laying out), its cycle over the model.
/// Nothing reaches the model or the view before the first message is served.
[[nodiscard]] std::unique_ptr<Presenter> startPresenter(primitive::Dimensions window,
                                                        shared::presenter::LayoutContext& layoutContext,
                                                        presenter::EditingComponents components, ModelStage& model,
                                                        std::string programName);
}  // namespace tavren::screens::editing
