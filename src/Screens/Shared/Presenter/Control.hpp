#pragma once
// The simplest component on the input context: it draws nothing, takes no room in the layout, ignores the
// model, and turns each input context into at most one model request and one presenter action.
#include <functional>
#include <optional>
#include <utility>

#include "Screens/Shared/Presenter/InputContext.hpp"
#include "Screens/Shared/Presenter/Reactor.hpp"

namespace tavren::screens::shared::presenter {
/// The reaction that never gives anything; it serves as either reaction of a Control.
struct NoControlReaction {
    [[nodiscard]] std::nullopt_t operator()(const InputContext&) const { return std::nullopt; }
};
inline constexpr NoControlReaction noControlReaction{};

/// A keyboard (or other input) command. Its two reactions are pure functions of the input context; its
/// products answer the latest message only and are replaced at the next, so one key press gives one request.
template <class ModelRequest, class PresenterAction>
class Control : public Reactable {
public:
    using ModelReaction = std::function<std::optional<ModelRequest>(const InputContext&)>;
    using PresenterReaction = std::function<std::optional<PresenterAction>(const InputContext&)>;

    /// A control with both products absent.
    Control(ModelReaction modelReaction, PresenterReaction presenterReaction)
        : modelReaction_(std::move(modelReaction)), presenterReaction_(std::move(presenterReaction)) {}

    void reactWithView(const InputContext& input) {
        modelProduct_ = modelReaction_(input);
        presenterProduct_ = presenterReaction_(input);
    }
    [[nodiscard]] const std::optional<ModelRequest>& productForModel() const { return modelProduct_; }
    [[nodiscard]] const std::optional<PresenterAction>& productForPresenter() const { return presenterProduct_; }

private:
    std::optional<ModelRequest> modelProduct_;
    std::optional<PresenterAction> presenterProduct_;
    ModelReaction modelReaction_;
    PresenterReaction presenterReaction_;
};
}  // namespace tavren::screens::shared::presenter
