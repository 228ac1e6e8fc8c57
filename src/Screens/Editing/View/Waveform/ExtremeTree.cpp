#include "Screens/Editing/View/Waveform/ExtremeTree.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <ostream>
#include <utility>

#include "Memory/LargeArray.hpp"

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

// The running reduction the trees agree with: a later value replaces the running one unless the
// running one is above it, so among equal values the last wins.
template <typename Value, typename IsAbove>
std::size_t lastExtremeIn(Value value, std::size_t first, std::size_t end, IsAbove isAbove) {
    std::size_t best = first;
    float running = value(first);
    for (std::size_t k = first + 1; k < end; ++k) {
        const float v = value(k);
        if (!isAbove(running, v)) {
            best = k;
            running = v;
        }
    }
    return best;
}

template <typename IsAbove>
ExtremeTree::Node buildTree(const float* values, ExtremeTree::Node* left, ExtremeTree::Node* right,
                            std::size_t size, IsAbove isAbove, const std::function<void()>& cancellationPoint,
                            std::int64_t nodesPerCheck) {
    using Node = ExtremeTree::Node;
    // The open nodes: the right spine of the tree built so far, the latest node on top. Every node's
    // left child is written when it is pushed and its right child when it is closed.
    std::vector<Node> open;
    const auto count = static_cast<Node>(size);
    for (Node i = 0; i < count; ++i) {
        if (cancellationPoint && i % nodesPerCheck == 0) cancellationPoint();
        const float v = values[i];
        Node carried = ExtremeTree::null;
        while (!open.empty() && !isAbove(values[open.back()], v)) {
            right[open.back()] = carried;
            carried = open.back();
            open.pop_back();
        }
        left[i] = carried;
        open.push_back(i);
    }
    Node carried = ExtremeTree::null;
    while (!open.empty()) {
        right[open.back()] = carried;
        carried = open.back();
        open.pop_back();
    }
    return carried;
}

std::size_t nodesFor(std::size_t blocks, std::int64_t blocksPerNode) {
    const auto perNode = static_cast<std::size_t>(blocksPerNode);
    return (blocks + perNode - 1) / perNode;
}

// The node arrays of a tree whose extremes turned out to hold a NaN, next to the shared storage.
struct SingleBlockNodes {
    std::shared_ptr<void> storage;
    std::vector<ExtremeTree::Node> children;
    std::vector<float> nodeValues;  // for block extremes held as codes
};

// The trees' memory and the table their codes index.
struct CodedStorage {
    std::shared_ptr<void> memory;
    std::shared_ptr<const float> table;
};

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

std::vector<TreeStorage> allocateTreeStorage(std::span<const std::size_t> sizes, std::int64_t blocksPerNode,
                                             std::shared_ptr<const float> table) {
    if (blocksPerNode <= 0) throw WaveformInvariantError("makeExtremeTree: blocks per node must be positive");
    std::size_t blocks = 0;
    std::size_t nodes = 0;
    for (const std::size_t size : sizes) {
        if (size > static_cast<std::size_t>(std::numeric_limits<ExtremeTree::Node>::max())) {
            throw WaveformInvariantError("makeExtremeTree: too many blocks in one clip");
        }
        blocks += size;
        nodes += nodesFor(size, blocksPerNode);
    }
    const bool coded = table != nullptr;
    // Node values of their own unless each node is one block whose level is stored as it is.
    const bool nodeValues = blocksPerNode > 1 || coded;
    const std::size_t levelBytes = blocks * (coded ? sizeof(std::uint16_t) : sizeof(float));
    std::shared_ptr<void> bytes =
        memory::allocateBytes(nodes * ((nodeValues ? sizeof(float) : 0) + 2 * sizeof(ExtremeTree::Node)) + levelBytes);
    // All node values, all left children, all right children, then all block extremes: the 4-byte
    // arrays first, so every array is aligned.
    auto* nodeValueArray = static_cast<float*>(bytes.get());
    auto* left = reinterpret_cast<ExtremeTree::Node*>(nodeValueArray + (nodeValues ? nodes : 0));
    auto* right = left + nodes;
    auto* values = coded ? nullptr : reinterpret_cast<float*>(right + nodes);
    auto* codes = coded ? reinterpret_cast<std::uint16_t*>(right + nodes) : nullptr;
    std::shared_ptr<void> owner = bytes;
    if (coded) owner = std::make_shared<CodedStorage>(CodedStorage{std::move(bytes), table});
    std::vector<TreeStorage> storage;
    storage.reserve(sizes.size());
    for (const std::size_t size : sizes) {
        const std::size_t count = nodesFor(size, blocksPerNode);
        storage.push_back({owner, values, codes, table.get(), nodeValues ? nodeValueArray : values, left, right, size,
                           blocksPerNode});
        if (coded) {
            codes += size;
        } else {
            values += size;
        }
        if (nodeValues) nodeValueArray += count;
        left += count;
        right += count;
    }
    return storage;
}

ExtremeTree makeExtremeTree(Above above, const std::vector<float>& extremes, std::int64_t blocksPerNode) {
    const std::size_t size = extremes.size();
    TreeStorage storage = allocateTreeStorage(std::span<const std::size_t>(&size, 1), blocksPerNode).front();
    std::copy(extremes.begin(), extremes.end(), storage.values);
    return makeExtremeTreeIn(above, std::move(storage), {}, 1);
}

namespace {

template <typename IsAbove>
void buildInto(TreeStorage& storage, IsAbove isAbove, const std::function<void()>& cancellationPoint,
               std::int64_t blocksPerCheck, ExtremeTree::Node& root, std::int64_t& rootBlock) {
    const float* values = storage.values;
    const std::uint16_t* codes = storage.codes;
    const float* table = storage.table;
    auto blockValue = [&](std::size_t b) { return codes != nullptr ? table[codes[b]] : values[b]; };
    const std::size_t blocks = storage.size;
    std::int64_t perNode = storage.blocksPerNode;
    bool holdsNaN = false;
    for (std::size_t b = 0; b < blocks && !holdsNaN; ++b) holdsNaN = std::isnan(blockValue(b));
    if (holdsNaN && perNode > 1) {
        auto nodes = std::make_shared<SingleBlockNodes>();
        nodes->storage = std::move(storage.owner);
        nodes->children.resize(2 * blocks);
        if (codes != nullptr) nodes->nodeValues.resize(blocks);
        storage.nodeValues = codes != nullptr ? nodes->nodeValues.data() : storage.values;
        storage.left = nodes->children.data();
        storage.right = nodes->children.data() + blocks;
        storage.owner = std::move(nodes);
        storage.blocksPerNode = perNode = 1;
    }
    const std::size_t count = nodesFor(blocks, perNode);
    if (storage.nodeValues != values) {
        const auto size = static_cast<std::size_t>(perNode);
        for (std::size_t n = 0; n < count; ++n) {
            const std::size_t first = n * size;
            storage.nodeValues[n] = blockValue(lastExtremeIn(blockValue, first, std::min(blocks, first + size), isAbove));
        }
    }
    const std::int64_t nodesPerCheck = std::max<std::int64_t>(1, blocksPerCheck / perNode);
    root = buildTree(storage.nodeValues, storage.left, storage.right, count, isAbove, cancellationPoint, nodesPerCheck);
    if (root == ExtremeTree::null) return;
    const std::size_t first = static_cast<std::size_t>(root) * static_cast<std::size_t>(perNode);
    rootBlock = static_cast<std::int64_t>(
        lastExtremeIn(blockValue, first, std::min(blocks, first + static_cast<std::size_t>(perNode)), isAbove));
}

}  // namespace

ExtremeTree makeExtremeTreeIn(Above above, TreeStorage storage, const std::function<void()>& cancellationPoint,
                              std::int64_t blocksPerCheck) {
    if (blocksPerCheck <= 0) throw WaveformInvariantError("makeExtremeTree: blocks per check must be positive");
    if (storage.blocksPerNode <= 0) throw WaveformInvariantError("makeExtremeTree: blocks per node must be positive");
    if (storage.size > static_cast<std::size_t>(std::numeric_limits<ExtremeTree::Node>::max())) {
        throw WaveformInvariantError("makeExtremeTree: too many blocks in one clip");
    }
    ExtremeTree tree;
    switch (above) {
        case Above::Greater:
            buildInto(storage, std::greater<float>(), cancellationPoint, blocksPerCheck, tree.root_,
                      tree.rootBlock_);
            break;
        case Above::Less:
            buildInto(storage, std::less<float>(), cancellationPoint, blocksPerCheck, tree.root_,
                      tree.rootBlock_);
            break;
    }
    tree.above_ = above;
    tree.values_ = storage.values;
    tree.codes_ = storage.codes;
    tree.table_ = storage.table;
    tree.nodeValues_ = storage.nodeValues;
    tree.left_ = storage.left;
    tree.right_ = storage.right;
    tree.blocks_ = storage.size;
    tree.blocksPerNode_ = storage.blocksPerNode;
    tree.nodes_ = nodesFor(storage.size, storage.blocksPerNode);
    if (tree.root_ != ExtremeTree::null) tree.rootValue_ = tree.blockValue(tree.rootBlock_);
    tree.owner_ = std::move(storage.owner);
    return tree;
}

bool operator==(const ExtremeTree& a, const ExtremeTree& b) {
    // Values compare bit for bit: 0.0 is not -0.0 here, and a NaN equals itself.
    auto same = [](float x, float y) { return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y); };
    if (a.blocks_ != b.blocks_ || a.blocksPerNode_ != b.blocksPerNode_ || a.nodes_ != b.nodes_ || a.root_ != b.root_) {
        return false;
    }
    for (std::size_t k = 0; k < a.blocks_; ++k) {
        if (!same(a.blockValue(static_cast<std::int64_t>(k)), b.blockValue(static_cast<std::int64_t>(k)))) return false;
    }
    const std::size_t n = a.nodes_;
    return std::equal(a.nodeValues_, a.nodeValues_ + n, b.nodeValues_, same) && std::equal(a.left_, a.left_ + n, b.left_) &&
           std::equal(a.right_, a.right_ + n, b.right_);
}

float ExtremeTree::descend(std::int64_t lo, std::int64_t hi) const {
    Node node = root_;
    while (node != null) {
        if (hi < node) {
            node = left_[static_cast<std::size_t>(node)];
        } else if (lo > node) {
            node = right_[static_cast<std::size_t>(node)];
        } else {
            return nodeValues_[static_cast<std::size_t>(node)];
        }
    }
    return 0.0F;
}

// Without a NaN the ordering is a strict weak one, so the first node of a per-block tree met in a
// range is the last block of the range whose value nothing in the range is above: what the running
// reduction gives over the cut ends and what the tree of nodes gives over the whole nodes between.
template <typename IsAbove>
float ExtremeTree::extremeOverNodes(std::int64_t lo, std::int64_t hi, IsAbove isAbove) const {
    const std::int64_t perNode = blocksPerNode_;
    const std::int64_t last = static_cast<std::int64_t>(blocks_) - 1;
    lo = std::max<std::int64_t>(lo, 0);
    hi = std::min(hi, last);
    if (lo > hi) return 0.0F;
    auto reduce = [&](float running, std::int64_t from, std::int64_t to) {
        for (std::int64_t k = from; k <= to; ++k) {
            const float v = blockValue(k);
            if (!isAbove(running, v)) running = v;
        }
        return running;
    };
    const std::int64_t firstNode = lo / perNode;
    const std::int64_t lastNode = hi / perNode;
    if (firstNode == lastNode) return reduce(blockValue(lo), lo + 1, hi);
    // Nodes whose blocks all lie in the range.
    const std::int64_t firstWhole = lo % perNode == 0 ? firstNode : firstNode + 1;
    const std::int64_t lastWhole = (hi + 1) % perNode == 0 || hi == last ? lastNode : lastNode - 1;
    float running;
    if (firstWhole != firstNode) {
        running = reduce(blockValue(lo), lo + 1, (firstNode + 1) * perNode - 1);
        if (firstWhole <= lastWhole) {
            const float v = descend(firstWhole, lastWhole);
            if (!isAbove(running, v)) running = v;
        }
    } else {
        running = descend(firstWhole, lastWhole);
    }
    if (lastWhole != lastNode) running = reduce(running, lastNode * perNode, hi);
    return running;
}

float ExtremeTree::extremeOver(std::int64_t lo, std::int64_t hi) const {
    if (root_ == null) return 0.0F;
    if (lo <= rootBlock_ && rootBlock_ <= hi) return rootValue_;
    if (blocksPerNode_ == 1) return descend(lo, hi);
    return above_ == Above::Greater ? extremeOverNodes(lo, hi, std::greater<float>())
                                    : extremeOverNodes(lo, hi, std::less<float>());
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
