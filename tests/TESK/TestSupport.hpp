#pragma once
// Test components and a recording context for the layout engine's container tests.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TESK/Container.hpp"

namespace tesk::fixtures {
/// A leaf with optional required sizes.
struct Leaf {
    Leaf(std::string name, OptionalSize width = std::nullopt, OptionalSize height = std::nullopt)
        : name(std::move(name)), width(width), height(height) {}
    std::string name;
    OptionalSize width;
    OptionalSize height;
    friend bool operator==(const Leaf&, const Leaf&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Leaf& leaf) { return out << leaf.name; }
};

/// Records every size query, with the number of guides the run held at that moment.
struct Ctx {
    std::vector<std::string> log;
    const LayoutOp<Leaf, Ctx>* op = nullptr;
    void record(const std::string& what) {
        log.push_back(op ? what + "@" + std::to_string(op->state().design.positions.rows()) : what);
    }
};

/// A layout run from the empty design that records its size queries against its own state.
struct LayoutRun {
    Ctx ctx;
    LayoutOp<Leaf, Ctx> op{ctx};
    LayoutRun() { ctx.op = &op; }
    /// Adds Absolute guides at these positions (IDs 1, 2, ...).
    void absolutes(const std::vector<std::int64_t>& xs) {
        for (const auto x : xs) op.addGuideToLayout(Absolute{x});
    }
    [[nodiscard]] const LayoutDesign& design() const { return op.state().design; }
    [[nodiscard]] const std::vector<ComponentInfo<Leaf>>& output() const { return op.output(); }
    /// The current position of every guide, in pixels, from a layout built now.
    [[nodiscard]] std::vector<std::int64_t> positions() const {
        std::vector<GuideId> ids;
        for (GuideId g = 1; g <= design().positions.rows(); ++g) ids.push_back(g);
        return getGuides(ids, build(design()));
    }
};

/// The design made of these guides, added in order to the empty design.
inline LayoutDesign designOf(const std::vector<GuideSpec>& specs) {
    LayoutDesign design = emptyLayoutDesign();
    for (const auto& spec : specs) design = addGuide(spec, std::move(design)).second;
    return design;
}

/// The four guides of a 200 x 100 box: top 0, left 0, right 200, bottom 100 (IDs 1 to 4).
inline const std::vector<std::int64_t> box = {0, 0, 200, 100};
inline const std::vector<GuideSpec> boxSpecs = {Absolute{0}, Absolute{0}, Absolute{200}, Absolute{100}};

inline std::vector<GuideSpec> concat(std::vector<GuideSpec> a, const std::vector<GuideSpec>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace tesk::fixtures

namespace tesk {
template <>
struct Component<fixtures::Leaf, fixtures::Ctx> {
    static OptionalSize requiredWidth(const fixtures::Leaf& leaf, fixtures::Ctx& ctx) {
        ctx.record("w " + leaf.name);
        return leaf.width;
    }
    static OptionalSize requiredHeight(const fixtures::Leaf& leaf, fixtures::Ctx& ctx) {
        ctx.record("h " + leaf.name);
        return leaf.height;
    }
};
}  // namespace tesk
