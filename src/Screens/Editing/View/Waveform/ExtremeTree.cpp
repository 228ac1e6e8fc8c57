#include "Screens/Editing/View/Waveform/ExtremeTree.hpp"

#include <algorithm>
#include <limits>
#include <ostream>
#include <utility>

namespace tavren::screens::editing::view::waveform {
namespace {

// The running comparison of a block: a later level equal to the running value replaces it for the
// maximum and keeps it for the minimum, which only matters for NaN (float files).
float blockMaximum(const float* first, std::size_t count) {
    float running = first[0];
    for (std::size_t k = 1; k < count; ++k) {
        if (first[k] >= running) running = first[k];
    }
    return running;
}

float blockMinimum(const float* first, std::size_t count) {
    float running = first[0];
    for (std::size_t k = 1; k < count; ++k) {
        if (!(first[k] >= running)) running = first[k];
    }
    return running;
}

template <typename IsAbove>
void buildTree(const std::vector<float>& values, std::vector<ExtremeTree::Node>& left,
               std::vector<ExtremeTree::Node>& right, ExtremeTree::Node& root, IsAbove isAbove,
               const std::function<void()>& cancellationPoint, std::int64_t blocksPerCheck) {
    using Node = ExtremeTree::Node;
    // The open nodes: the right spine of the tree built so far, the latest block on top.
    std::vector<Node> open;
    const auto count = static_cast<Node>(values.size());
    for (Node i = 0; i < count; ++i) {
        if (cancellationPoint && i % blocksPerCheck == 0) cancellationPoint();
        const float v = values[static_cast<std::size_t>(i)];
        Node carried = ExtremeTree::null;
        while (!open.empty() && !isAbove(values[static_cast<std::size_t>(open.back())], v)) {
            right[static_cast<std::size_t>(open.back())] = carried;
            carried = open.back();
            open.pop_back();
        }
        left[static_cast<std::size_t>(i)] = carried;
        open.push_back(i);
    }
    Node carried = ExtremeTree::null;
    while (!open.empty()) {
        right[static_cast<std::size_t>(open.back())] = carried;
        carried = open.back();
        open.pop_back();
    }
    root = carried;
}

}  // namespace

std::vector<float> makeBlockExtremes(std::span<const float> levels, BlockReduction reduction,
                                     std::int64_t blockSize) {
    if (blockSize <= 0) throw WaveformInvariantError("makeBlockExtremes: block size must be positive");
    const auto size = static_cast<std::size_t>(blockSize);
    const std::size_t blocks = (levels.size() + size - 1) / size;
    std::vector<float> result(blocks);
    for (std::size_t i = 0; i < blocks; ++i) {
        const std::size_t begin = i * size;
        const std::size_t count = std::min(size, levels.size() - begin);
        result[i] = reduction == BlockReduction::Maximum ? blockMaximum(levels.data() + begin, count)
                                                         : blockMinimum(levels.data() + begin, count);
    }
    return result;
}

ExtremeTree makeExtremeTree(Above above, std::vector<float> extremes) {
    return makeExtremeTree(above, std::move(extremes), {}, 1);
}

ExtremeTree makeExtremeTree(Above above, std::vector<float> extremes, const std::function<void()>& cancellationPoint,
                            std::int64_t blocksPerCheck) {
    if (blocksPerCheck <= 0) throw WaveformInvariantError("makeExtremeTree: blocks per check must be positive");
    if (extremes.size() > static_cast<std::size_t>(std::numeric_limits<ExtremeTree::Node>::max())) {
        throw WaveformInvariantError("makeExtremeTree: too many blocks in one clip");
    }
    ExtremeTree tree;
    tree.values_ = std::move(extremes);
    tree.left_.assign(tree.values_.size(), ExtremeTree::null);
    tree.right_.assign(tree.values_.size(), ExtremeTree::null);
    switch (above) {
        case Above::Greater:
            buildTree(tree.values_, tree.left_, tree.right_, tree.root_, [](float a, float b) { return a > b; },
                      cancellationPoint, blocksPerCheck);
            break;
        case Above::Less:
            buildTree(tree.values_, tree.left_, tree.right_, tree.root_, [](float a, float b) { return a < b; },
                      cancellationPoint, blocksPerCheck);
            break;
    }
    return tree;
}

float ExtremeTree::extremeOver(std::int64_t lo, std::int64_t hi) const {
    Node node = root_;
    while (node != null) {
        if (hi < node) {
            node = left_[static_cast<std::size_t>(node)];
        } else if (lo > node) {
            node = right_[static_cast<std::size_t>(node)];
        } else {
            return values_[static_cast<std::size_t>(node)];
        }
    }
    return 0.0F;
}

std::size_t ExtremeTree::bytesHeld() const {
    return values_.capacity() * sizeof(float) + (left_.capacity() + right_.capacity()) * sizeof(Node);
}

std::string shapeOf(const ExtremeTree& tree) {
    if (tree.root() == ExtremeTree::null) return "-";
    // Explicit stack of pending output: a node to open, or a literal text to emit.
    struct Item {
        ExtremeTree::Node node;
        const char* text;
    };
    std::string out;
    std::vector<Item> stack{{tree.root(), nullptr}};
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.text != nullptr) {
            out += item.text;
            continue;
        }
        if (item.node == ExtremeTree::null) {
            out += '-';
            continue;
        }
        out += std::to_string(item.node);
        const auto l = tree.left(item.node);
        const auto r = tree.right(item.node);
        if (l == ExtremeTree::null && r == ExtremeTree::null) continue;
        stack.push_back({0, ")"});
        stack.push_back({r, nullptr});
        stack.push_back({0, ","});
        stack.push_back({l, nullptr});
        stack.push_back({0, "("});
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const ExtremeTree& tree) { return out << shapeOf(tree); }

}  // namespace tavren::screens::editing::view::waveform
