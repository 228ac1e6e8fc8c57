#pragma once
// A screen is a chain of stages on the main thread, from the bottom up: the view, the presenter and, for
// the loading and editing screens, the model. A stage serves each request of the stage below it with one
// answer, asking the stage above while it does; the first stage to finish ends the whole chain with its
// Output, and the stages below are not resumed.
#include <functional>
#include <memory>
#include <utility>
#include <variant>

#include "InvariantFailure.hpp"
#include "Screens/Shared/Output.hpp"

namespace tavren::screens::shared {
/// What serving a request gives: the answer, or the Output that ends the chain.
template <class Answer>
using Served = std::variant<Answer, Output>;

/// A stage that serves requests of one type with answers of another.
template <class Request, class Answer>
class Stage {
public:
    virtual ~Stage() = default;
    /// One request, one answer; or the Output with which the chain ends.
    [[nodiscard]] virtual Served<Answer> serve(const Request& request) = 0;
};

/// A stage that is built by its first request, so that nothing of it runs (no layout, no background
/// operation) before the stage below first asks. It also holds the chain to its protocol: a stage that
/// ended the chain is never served again.
template <class Request, class Answer>
class LazyStage final : public Stage<Request, Answer> {
public:
    using Make = std::function<std::unique_ptr<Stage<Request, Answer>>()>;

    /// The stage is made when the first request arrives, and serves it as its first.
    explicit LazyStage(Make make) : make_(std::move(make)) {}

    [[nodiscard]] Served<Answer> serve(const Request& request) override {
        if (ended_) throw InvariantFailure("a stage was asked again after it ended its chain");
        if (!stage_) stage_ = make_();
        Served<Answer> served = stage_->serve(request);
        ended_ = std::holds_alternative<Output>(served);
        return served;
    }
    /// True once the stage was built.
    [[nodiscard]] bool started() const { return stage_ != nullptr; }

private:
    Make make_;
    std::unique_ptr<Stage<Request, Answer>> stage_;
    bool ended_ = false;
};
}  // namespace tavren::screens::shared
