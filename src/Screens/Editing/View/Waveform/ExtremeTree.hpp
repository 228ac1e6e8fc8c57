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

/// Blocks per node of the trees a loaded recording keeps: a node holds the extreme of this many
/// consecutive blocks, and a query reads the block extremes themselves only where its range cuts a
/// node. One node per block would take three times the memory, a large share of a long recording's.
inline constexpr std::int64_t blocksPerTreeNode = 32;

/// How a block is reduced to one value.
enum class BlockReduction { Maximum, Minimum };

/// The ordering that puts a block's value above another's: greater-than (maxima), less-than (minima).
enum class Above { Greater, Less };

/// The highest (or lowest) level of each block of `blockSize` levels; the last block may be shorter.
/// Equal values resolve as a running comparison from the block's first level does.
[[nodiscard]] std::vector<float> makeBlockExtremes(std::span<const float> levels, BlockReduction reduction,
                                                   std::int64_t blockSize);

struct TreeStorage;

/// Cartesian tree over one clip's block extremes, in nodes of `blocksPerNode()` consecutive blocks,
/// stored flat: node i holds the extreme of blocks i * blocksPerNode() onwards (with one block per
/// node, node i is block i). Among equal values the later node is the ancestor. Immutable once built.
class ExtremeTree {
public:
    /// Index of a node.
    using Node = std::int32_t;
    /// The empty subtree.
    static constexpr Node null = -1;

    /// The empty tree.
    ExtremeTree() = default;

    /// Root node, or `null` for a tree without blocks.
    [[nodiscard]] Node root() const { return root_; }
    /// Number of nodes.
    [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(nodes_); }
    /// Number of blocks.
    [[nodiscard]] std::int64_t blocks() const { return static_cast<std::int64_t>(blocks_); }
    /// Consecutive blocks per node.
    [[nodiscard]] std::int64_t blocksPerNode() const { return blocksPerNode_; }
    /// Left subtree of a node (`null` when empty).
    [[nodiscard]] Node left(Node node) const { return left_[static_cast<std::size_t>(node)]; }
    /// Right subtree of a node (`null` when empty).
    [[nodiscard]] Node right(Node node) const { return right_[static_cast<std::size_t>(node)]; }
    /// The extreme of a node's blocks.
    [[nodiscard]] float value(Node node) const { return nodeValues_[static_cast<std::size_t>(node)]; }
    /// The extreme of one block.
    [[nodiscard]] float blockValue(std::int64_t block) const {
        const auto b = static_cast<std::size_t>(block);
        return codes_ != nullptr ? table_[codes_[b]] : values_[b];
    }

    /// The extreme of blocks lo..hi (inclusive): the value of the first node met descending from a
    /// tree of one node per block whose block lies in the range. Blocks outside the tree take no part;
    /// no block in range gives 0.0.
    [[nodiscard]] float extremeOver(std::int64_t lo, std::int64_t hi) const;
    /// The block that holds the extreme of the whole tree (the last of equal ones), -1 without blocks:
    /// whenever it lies in lo..hi, extremeOver(lo, hi) is extremeValue().
    [[nodiscard]] std::int64_t extremeBlock() const { return rootBlock_; }
    /// The extreme of the whole tree; 0.0 without blocks.
    [[nodiscard]] float extremeValue() const { return rootValue_; }

    /// Bytes of the arrays the tree reads.
    [[nodiscard]] std::size_t bytesHeld() const {
        return blocks_ * (codes_ != nullptr ? sizeof(std::uint16_t) : sizeof(float)) +
               nodes_ * ((nodeValues_ != values_ ? sizeof(float) : 0) + 2 * sizeof(Node));
    }

    /// Same grouping, shape and values.
    friend bool operator==(const ExtremeTree& a, const ExtremeTree& b);

    friend ExtremeTree makeExtremeTreeIn(Above above, TreeStorage storage,
                                         const std::function<void()>& cancellationPoint, std::int64_t blocksPerCheck);

private:
    float descend(std::int64_t lo, std::int64_t hi) const;
    template <typename IsAbove>
    float extremeOverNodes(std::int64_t lo, std::int64_t hi, IsAbove isAbove) const;

    std::shared_ptr<const void> owner_;  // keeps the arrays alive
    const float* values_ = nullptr;         // one per block, or
    const std::uint16_t* codes_ = nullptr;  // one per block, an index into
    const float* table_ = nullptr;
    const float* nodeValues_ = nullptr;  // one per node (values_ itself with one block per node)
    const Node* left_ = nullptr;
    const Node* right_ = nullptr;
    std::size_t blocks_ = 0;
    std::size_t nodes_ = 0;
    std::int64_t blocksPerNode_ = 1;
    Above above_ = Above::Greater;
    Node root_ = null;
    // The block that holds the extreme of the whole clip (the last of equal ones) and its value, beside
    // the tree's handle: a query over a whole clip, as most columns of a long recording's overview
    // are, reads none of the arrays.
    std::int64_t rootBlock_ = -1;
    float rootValue_ = 0.0F;
};

/// The arrays of one tree before it is built: `values` holds the block extremes, or `codes` their
/// indexes into `table`; the node arrays are written by the build. `owner` keeps the memory (and the
/// table) alive.
struct TreeStorage {
    std::shared_ptr<void> owner;
    float* values = nullptr;
    std::uint16_t* codes = nullptr;
    const float* table = nullptr;
    float* nodeValues = nullptr;  // `values` itself with one block per node
    ExtremeTree::Node* left = nullptr;
    ExtremeTree::Node* right = nullptr;
    std::size_t size = 0;  // blocks
    std::int64_t blocksPerNode = 1;
};

/// Storage for trees of the given numbers of blocks, `blocksPerNode` blocks a node, in one allocation
/// (huge pages where the system offers them, so a multi-hour recording's trees cost few page faults).
/// With a `table` (of 8- or 16-bit samples' levels) the block extremes are held as 16-bit indexes into
/// it, half the memory of levels. Throws WaveformInvariantError past 2^31 - 1 blocks in one tree or for
/// fewer than one block a node.
[[nodiscard]] std::vector<TreeStorage> allocateTreeStorage(std::span<const std::size_t> sizes,
                                                           std::int64_t blocksPerNode,
                                                           std::shared_ptr<const float> table = {});

/// Builds the tree over the block extremes, in linear time with an explicit stack.
[[nodiscard]] ExtremeTree makeExtremeTree(Above above, const std::vector<float>& extremes,
                                          std::int64_t blocksPerNode = 1);
/// Builds the tree in place over the extremes in `storage`, calling `cancellationPoint` (which may
/// throw to stop) every `blocksPerCheck` blocks. Extremes that hold a NaN get one block per node
/// whatever the storage was laid out for: the ordering is then no ordering, and only the tree over
/// single blocks gives what a descent over them gives.
[[nodiscard]] ExtremeTree makeExtremeTreeIn(Above above, TreeStorage storage,
                                            const std::function<void()>& cancellationPoint,
                                            std::int64_t blocksPerCheck);

/// Readable shape for test failures: "3(1(0,2),4)", "-" for the empty tree; no recursion.
[[nodiscard]] std::string shapeOf(const ExtremeTree& tree);

std::ostream& operator<<(std::ostream& out, const ExtremeTree& tree);

}  // namespace tavren::screens::editing::view::waveform
