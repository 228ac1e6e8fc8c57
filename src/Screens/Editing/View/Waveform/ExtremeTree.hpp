#pragma once
// Per-clip trees of block extremes: the loudest and quietest level of any run of blocks, found
// without visiting every block.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Audio/Segment.hpp"
#include "InvariantFailure.hpp"

namespace tavren::screens::editing::view::waveform {

/// A broken invariant of the waveform data (a caller's fault, never a user's).
class WaveformInvariantError : public InvariantFailure {
public:
    explicit WaveformInvariantError(const std::string& message) : InvariantFailure(message) {}
};

/// Levels per block of the extreme trees.
inline constexpr std::int64_t samplesPerBlock = 32;

/// How a block is reduced to one value.
enum class BlockReduction { Maximum, Minimum };

/// The ordering that puts a block's value above another's: greater-than (maxima), less-than (minima).
enum class Above { Greater, Less };

/// The highest (or lowest) level of each block of `blockSize` levels; the last block may be shorter.
/// Equal values resolve as a running comparison from the block's first level does.
[[nodiscard]] std::vector<float> makeBlockExtremes(std::span<const float> levels, BlockReduction reduction,
                                                   std::int64_t blockSize);

struct TreeStorage;

/// Cartesian tree over one clip's block extremes, stored flat: node i is block i.
/// Among equal values the later block is the ancestor. Immutable once built.
class ExtremeTree {
public:
    /// Index of a node (= its block index).
    using Node = std::int32_t;
    /// The empty subtree.
    static constexpr Node null = -1;

    /// The empty tree.
    ExtremeTree() = default;

    /// Root node, or `null` for a tree without blocks.
    [[nodiscard]] Node root() const { return root_; }
    /// Number of nodes (= blocks).
    [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(size_); }
    /// Left subtree of a node (`null` when empty).
    [[nodiscard]] Node left(Node node) const { return left_[static_cast<std::size_t>(node)]; }
    /// Right subtree of a node (`null` when empty).
    [[nodiscard]] Node right(Node node) const { return right_[static_cast<std::size_t>(node)]; }
    /// The block extreme held by a node.
    [[nodiscard]] float value(Node node) const { return values_[static_cast<std::size_t>(node)]; }

    /// The extreme of blocks lo..hi (inclusive) by one descent from the root: the first node whose
    /// block lies in the range. Blocks outside the tree take no part; no block in range gives 0.0.
    [[nodiscard]] float extremeOver(std::int64_t lo, std::int64_t hi) const;

    /// Bytes of the tree's arrays.
    [[nodiscard]] std::size_t bytesHeld() const { return size_ * (sizeof(float) + 2 * sizeof(Node)); }

    /// Same shape and values.
    friend bool operator==(const ExtremeTree& a, const ExtremeTree& b);

    friend ExtremeTree makeExtremeTreeIn(Above above, TreeStorage storage,
                                         const std::function<void()>& cancellationPoint, std::int64_t blocksPerCheck);

private:
    std::shared_ptr<const void> owner_;  // keeps the arrays alive
    const float* values_ = nullptr;
    const Node* left_ = nullptr;
    const Node* right_ = nullptr;
    std::size_t size_ = 0;
    Node root_ = null;
    // The root's value beside the tree's handle: a query over a whole clip, as most columns of a long
    // recording's overview are, needs no read of the arrays.
    float rootValue_ = 0.0F;
};

/// The arrays of one tree before it is built: `values` holds the block extremes, the child arrays
/// are written by the build. `owner` keeps the memory alive.
struct TreeStorage {
    std::shared_ptr<void> owner;
    float* values = nullptr;
    ExtremeTree::Node* left = nullptr;
    ExtremeTree::Node* right = nullptr;
    std::size_t size = 0;
};

/// Storage for trees of the given numbers of blocks in one allocation (huge pages where the system
/// offers them, so a multi-hour recording's trees cost few page faults). Throws WaveformInvariantError
/// past 2^31 - 1 blocks in one tree.
[[nodiscard]] std::vector<TreeStorage> allocateTreeStorage(std::span<const std::size_t> sizes);

/// Builds the tree over the block extremes, in linear time with an explicit stack.
[[nodiscard]] ExtremeTree makeExtremeTree(Above above, const std::vector<float>& extremes);
/// Builds the tree in place over the extremes in `storage`, calling `cancellationPoint` (which may
/// throw to stop) every `blocksPerCheck` blocks.
[[nodiscard]] ExtremeTree makeExtremeTreeIn(Above above, TreeStorage storage,
                                            const std::function<void()>& cancellationPoint,
                                            std::int64_t blocksPerCheck);

/// Readable shape for test failures: "3(1(0,2),4)", "-" for the empty tree; no recursion.
[[nodiscard]] std::string shapeOf(const ExtremeTree& tree);

std::ostream& operator<<(std::ostream& out, const ExtremeTree& tree);

}  // namespace tavren::screens::editing::view::waveform
