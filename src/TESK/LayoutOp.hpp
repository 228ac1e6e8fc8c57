#pragma once
// A layout run: the design being built, render groups handed out, and the leaves emitted in order.
#include <cstdint>
#include <utility>
#include <vector>

#include "TESK/Component.hpp"
#include "TESK/Layout.hpp"

namespace tesk {
/// The state of a layout run: the design so far and the next render group to hand out.
struct LOS {
    LayoutDesign design;
    std::int64_t renderGroupCounter = 0;
    friend bool operator==(const LOS&, const LOS&) = default;
};
[[nodiscard]] inline const LayoutDesign& losDesignOf(const LOS& s) { return s.design; }
[[nodiscard]] inline std::int64_t renderGroupCounterOf(const LOS& s) { return s.renderGroupCounter; }

/// One layout run over components of type K in the caller's context Ctx: containers add guides,
/// constraints and render groups to its state and emit their leaves to its output, in order.
/// Each call is one step; later steps see the state that earlier ones left.
template <class K, class Ctx>
class LayoutOp {
public:
    /// A run from the empty design and render group 0.
    explicit LayoutOp(Ctx& context) : context_(context) {}
    LayoutOp(const LayoutOp&) = delete;
    LayoutOp& operator=(const LayoutOp&) = delete;

    /// Adds a guide to the design; returns its ID.
    GuideId addGuideToLayout(const GuideSpec& spec) {
        auto [id, design] = addGuide(spec, std::move(state_.design));
        state_.design = std::move(design);
        return id;
    }
    /// Records a constraint in the design.
    void addGuideConstraintToLayout(const GuideConstraint& constraint) {
        state_.design = addGuideConstraint(constraint, std::move(state_.design));
    }
    /// The counter's value; the counter moves on by one.
    std::int64_t nextRenderGroup() { return state_.renderGroupCounter++; }
    /// Appends laid-out leaves to the output, in order.
    void emitComponentInfo(std::vector<ComponentInfo<K>> infos) {
        for (auto& info : infos) output_.push_back(std::move(info));
    }
    void emitComponentInfo(ComponentInfo<K> info) { output_.push_back(std::move(info)); }
    /// Runs an action of the caller's context (a size query) and returns its result; the state
    /// and the output are untouched.
    template <class Action>
    decltype(auto) liftToLayoutOp(Action&& action) {
        return std::forward<Action>(action)(context_);
    }

    [[nodiscard]] Ctx& context() { return context_; }
    [[nodiscard]] const LOS& state() const { return state_; }
    [[nodiscard]] const std::vector<ComponentInfo<K>>& output() const { return output_; }
    /// The final design and the output; the run is spent.
    [[nodiscard]] std::pair<LayoutDesign, std::vector<ComponentInfo<K>>> finish() && {
        return {std::move(state_.design), std::move(output_)};
    }

private:
    Ctx& context_;
    LOS state_;
    std::vector<ComponentInfo<K>> output_;
};

/// Runs `operation(LayoutOp<K, Ctx>&)` from the empty design and counter 0; returns the final
/// design and every emitted leaf in order. The operation's own result is dropped.
template <class K, class Ctx, class Operation>
[[nodiscard]] std::pair<LayoutDesign, std::vector<ComponentInfo<K>>> runLayoutOp(Operation&& operation, Ctx& context) {
    LayoutOp<K, Ctx> run(context);
    std::forward<Operation>(operation)(run);
    return std::move(run).finish();
}
}  // namespace tesk
