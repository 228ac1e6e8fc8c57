#pragma once
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "Audio/Segment.hpp"

namespace tavren::screens::editing::view::waveform {

/// A broken invariant of the waveform data (a caller's fault, never a user's).
class WaveformInvariantError : public audio::InvariantFailure {
public:
    explicit WaveformInvariantError(const std::string& message) : audio::InvariantFailure(message) {}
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
    [[nodiscard]] std::int64_t size() const { return static_cast<std::int64_t>(values_.size()); }
    /// Left subtree of a node (`null` when empty).
    [[nodiscard]] Node left(Node node) const { return left_[static_cast<std::size_t>(node)]; }
    /// Right subtree of a node (`null` when empty).
    [[nodiscard]] Node right(Node node) const { return right_[static_cast<std::size_t>(node)]; }
    /// The block extreme held by a node.
    [[nodiscard]] float value(Node node) const { return values_[static_cast<std::size_t>(node)]; }

    /// The extreme of blocks lo..hi (inclusive) by one descent from the root: the first node whose
    /// block lies in the range. Blocks outside the tree take no part; no block in range gives 0.0.
    [[nodiscard]] float extremeOver(std::int64_t lo, std::int64_t hi) const;

    friend bool operator==(const ExtremeTree&, const ExtremeTree&) = default;

    /// Heap bytes held by the tree.
    [[nodiscard]] std::size_t bytesHeld() const;

    friend ExtremeTree makeExtremeTree(Above above, std::vector<float> extremes,
                                       const std::function<void()>& cancellationPoint, std::int64_t blocksPerCheck);

private:
    std::vector<float> values_;
    std::vector<Node> left_;
    std::vector<Node> right_;
    Node root_ = null;
};

/// Builds the tree over the block extremes (which it keeps as the node values), in linear time
/// with an explicit stack. Throws WaveformInvariantError past 2^31 - 1 blocks.
[[nodiscard]] ExtremeTree makeExtremeTree(Above above, std::vector<float> extremes);
/// The same, calling `cancellationPoint` (which may throw to stop) every `blocksPerCheck` blocks.
[[nodiscard]] ExtremeTree makeExtremeTree(Above above, std::vector<float> extremes,
                                          const std::function<void()>& cancellationPoint,
                                          std::int64_t blocksPerCheck);

/// Readable shape for test failures: "3(1(0,2),4)", "-" for the empty tree; no recursion.
[[nodiscard]] std::string shapeOf(const ExtremeTree& tree);

std::ostream& operator<<(std::ostream& out, const ExtremeTree& tree);

}  // namespace tavren::screens::editing::view::waveform
