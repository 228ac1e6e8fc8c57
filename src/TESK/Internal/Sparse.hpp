#pragma once
// Sparse matrices of doubles: the layout engine's guide relations and positions.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace tesk::internal {
/// A row or column index; indices start at 1 by convention, but any value is stored.
using Index = std::int64_t;
/// A (row, column) position; ordered by row, then column.
using Position = std::pair<Index, Index>;
/// The stored entries of a matrix, in position order.
using Entries = std::map<Position, double>;

/// A sparse matrix of doubles: only stored entries cost anything; an unstored position reads as 0.
/// The dimensions are bookkeeping beside the entries and are never checked against them.
/// Copies share their entries; an operation on a matrix that owns its entries alone (a moved-in
/// argument) changes them in place, so building a matrix step by step costs no copies.
class Matrix {
public:
    /// Dimensions (0, 0), no entries.
    Matrix() = default;
    /// The matrix of exactly these dimensions and entries (nothing checked).
    Matrix(Position dimensions, Entries entries);
    /// Entries built from a list of pairs: a later pair for a position replaces an earlier one,
    /// and a value of 0 is stored.
    static Matrix fromList(Position dimensions, const std::vector<std::pair<Position, double>>& list);

    /// (rows, columns).
    [[nodiscard]] Position dimensions() const { return dimensions_; }
    [[nodiscard]] Index rows() const { return dimensions_.first; }
    [[nodiscard]] Index columns() const { return dimensions_.second; }
    /// The stored entries, zeros included.
    [[nodiscard]] const Entries& entries() const { return *entries_; }
    /// The count of stored entries, zeros included.
    [[nodiscard]] std::size_t storedCount() const { return entries_->size(); }

    /// Same entries, other dimensions.
    [[nodiscard]] Matrix withDimensions(Position dimensions) const&;
    [[nodiscard]] Matrix withDimensions(Position dimensions) &&;

    friend bool operator==(const Matrix& a, const Matrix& b);

private:
    friend Matrix set(Position, double, Matrix);
    friend Matrix filterEntries(const std::function<bool(double)>&, Matrix);
    /// The entries, copied first when another matrix shares them.
    Entries& ownEntries();

    Position dimensions_{0, 0};
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
};

/// Dimensions (0, 0), no entries.
[[nodiscard]] Matrix empty();
/// The value stored at the position, or 0; the dimensions play no part.
[[nodiscard]] double get(Position position, const Matrix& matrix);
/// The position removed when value == 0.0 (-0.0 too; NaN is stored), else stored; the dimensions
/// grow to cover the position in both cases.
[[nodiscard]] Matrix set(Position position, double value, Matrix matrix);
/// Entry-wise sum over the union of stored positions; computed zeros stay stored.
[[nodiscard]] Matrix add(const Matrix& a, const Matrix& b);
/// Entry-wise difference; a position stored only in b holds -b.
[[nodiscard]] Matrix sub(const Matrix& a, const Matrix& b);
/// The n x n identity; dimensions (n, n) and no entries for n <= 0.
[[nodiscard]] Matrix eye(Index n);
/// Ordinary product: (i, j) sums A(i, k) * B(k, j) over the k stored in both, in ascending k.
/// Dimensions (rows of A, columns of B); a position with any term is stored, even as 0.
[[nodiscard]] Matrix mul(const Matrix& a, const Matrix& b);
/// As mul, but the terms of one position are multiplied together instead of added.
[[nodiscard]] Matrix star(const Matrix& a, const Matrix& b);
/// Only the entries whose value passes the test; dimensions unchanged.
[[nodiscard]] Matrix filterEntries(const std::function<bool(double)>& keep, Matrix matrix);

/// Readable form for test failures, e.g. "M(2x1){(1,1)=3, (2,1)=0}".
std::ostream& operator<<(std::ostream& out, const Matrix& matrix);
}  // namespace tesk::internal
