#include "Screens/Editing/View/Waveform/ExtremeTree.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>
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
ExtremeTree::Node buildTree(const TreeStorage& tree, IsAbove isAbove, const std::function<void()>& cancellationPoint,
                            std::int64_t blocksPerCheck) {
    using Node = ExtremeTree::Node;
    // The open nodes: the right spine of the tree built so far, the latest block on top. Every node's
    // left child is written when it is pushed and its right child when it is closed.
    std::vector<Node> open;
    const auto count = static_cast<Node>(tree.size);
    for (Node i = 0; i < count; ++i) {
        if (cancellationPoint && i % blocksPerCheck == 0) cancellationPoint();
        const float v = tree.values[i];
        Node carried = ExtremeTree::null;
        while (!open.empty() && !isAbove(tree.values[open.back()], v)) {
            tree.right[open.back()] = carried;
            carried = open.back();
            open.pop_back();
        }
        tree.left[i] = carried;
        open.push_back(i);
    }
    Node carried = ExtremeTree::null;
    while (!open.empty()) {
        tree.right[open.back()] = carried;
        carried = open.back();
        open.pop_back();
    }
    return carried;
}

// Memory for the trees of a whole recording: huge pages when it is large enough to gain from them.
std::shared_ptr<void> allocateBytes(std::size_t bytes) {
    constexpr std::size_t hugePage = std::size_t{2} << 20;
    if (bytes < 2 * hugePage) return std::shared_ptr<void>(::operator new(std::max<std::size_t>(bytes, 1)), [](void* p) { ::operator delete(p); });
    const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
    void* memory = std::aligned_alloc(hugePage, rounded);
    if (memory == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    (void)::madvise(memory, rounded, MADV_HUGEPAGE);  // only advice: without it the pages are merely smaller
#endif
    return std::shared_ptr<void>(memory, [](void* p) { std::free(p); });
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

std::vector<TreeStorage> allocateTreeStorage(std::span<const std::size_t> sizes) {
    std::size_t total = 0;
    for (const std::size_t size : sizes) {
        if (size > static_cast<std::size_t>(std::numeric_limits<ExtremeTree::Node>::max())) {
            throw WaveformInvariantError("makeExtremeTree: too many blocks in one clip");
        }
        total += size;
    }
    auto owner = allocateBytes(total * (sizeof(float) + 2 * sizeof(ExtremeTree::Node)));
    // All values first, then all left children, then all right children: every array 4-byte aligned.
    auto* values = static_cast<float*>(owner.get());
    auto* left = reinterpret_cast<ExtremeTree::Node*>(values + total);
    auto* right = left + total;
    std::vector<TreeStorage> storage;
    storage.reserve(sizes.size());
    for (const std::size_t size : sizes) {
        storage.push_back({owner, values, left, right, size});
        values += size;
        left += size;
        right += size;
    }
    return storage;
}

ExtremeTree makeExtremeTree(Above above, const std::vector<float>& extremes) {
    const std::size_t size = extremes.size();
    TreeStorage storage = allocateTreeStorage(std::span<const std::size_t>(&size, 1)).front();
    std::copy(extremes.begin(), extremes.end(), storage.values);
    return makeExtremeTreeIn(above, std::move(storage), {}, 1);
}

ExtremeTree makeExtremeTreeIn(Above above, TreeStorage storage, const std::function<void()>& cancellationPoint,
                              std::int64_t blocksPerCheck) {
    if (blocksPerCheck <= 0) throw WaveformInvariantError("makeExtremeTree: blocks per check must be positive");
    if (storage.size > static_cast<std::size_t>(std::numeric_limits<ExtremeTree::Node>::max())) {
        throw WaveformInvariantError("makeExtremeTree: too many blocks in one clip");
    }
    ExtremeTree tree;
    switch (above) {
        case Above::Greater:
            tree.root_ = buildTree(storage, [](float a, float b) { return a > b; }, cancellationPoint, blocksPerCheck);
            break;
        case Above::Less:
            tree.root_ = buildTree(storage, [](float a, float b) { return a < b; }, cancellationPoint, blocksPerCheck);
            break;
    }
    tree.values_ = storage.values;
    tree.left_ = storage.left;
    tree.right_ = storage.right;
    if (tree.root_ != ExtremeTree::null) tree.rootValue_ = storage.values[static_cast<std::size_t>(tree.root_)];
    tree.size_ = storage.size;
    tree.owner_ = std::move(storage.owner);
    return tree;
}

bool operator==(const ExtremeTree& a, const ExtremeTree& b) {
    const std::size_t n = a.size_;
    return n == b.size_ && a.root_ == b.root_ && std::equal(a.values_, a.values_ + n, b.values_) &&
           std::equal(a.left_, a.left_ + n, b.left_) && std::equal(a.right_, a.right_ + n, b.right_);
}

float ExtremeTree::extremeOver(std::int64_t lo, std::int64_t hi) const {
    if (root_ != null && lo <= root_ && root_ <= hi) return rootValue_;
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
