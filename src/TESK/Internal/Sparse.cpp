/*
 * Implements the sparse matrix on a shared, position-ordered map. The map is cloned only when a
 * matrix about to change shares it with another, so a function that takes a Matrix by value and
 * receives a moved argument edits it in place. mul and star share one product loop and differ only
 * in how they combine the terms of one position.
 */
#include "TESK/Internal/Sparse.hpp"

#include <algorithm>
#include <limits>
#include <ostream>

namespace tesk::internal {
namespace {
// add and sub use this so their result covers both operands; for example, 2x5 and 3x1 give 3x5.
Position largerDimensions(const Matrix& a, const Matrix& b) {
    return {std::max(a.rows(), b.rows()), std::max(a.columns(), b.columns())};
}

/// Folds the product terms in order: A's entries by position, and for each, the entries of B's
/// matching row by column. Walking only that row of B yields exactly the terms, in exactly the
/// order, that pairing every entry of A with every entry of B would, so results are bit-identical.
template <class Combine>
Matrix product(const Matrix& a, const Matrix& b, Combine combine) {
    Entries result;
    const Entries& right = b.entries();
    for (const auto& [position, x] : a.entries()) {
        const auto [i, k] = position;
        // The map orders by row, then column, so starting at (k, smallest index) finds B's first
        // entry in row k. The loop stops at the first entry of a later row.
        for (auto it = right.lower_bound({k, std::numeric_limits<Index>::min()});
             it != right.end() && it->first.first == k; ++it) {
            const double term = x * it->second;
            // The first term of a position is stored as is, and later terms are folded in. With A
            // = {(1,1)=2, (1,2)=3} and B = {(1,1)=4, (2,1)=5}, mul stores 8 at (1,1), then 15 + 8
            // = 23.
            const auto [slot, inserted] = result.try_emplace({i, it->first.second}, term);
            if (!inserted) slot->second = combine(term, slot->second);
        }
    }
    return Matrix({a.rows(), b.columns()}, std::move(result));
}
}  // namespace

Matrix::Matrix(Position dimensions, Entries entries)
    : dimensions_(dimensions), entries_(std::make_shared<Entries>(std::move(entries))) {}

Matrix Matrix::fromList(Position dimensions, const std::vector<std::pair<Position, double>>& list) {
    Entries entries;
    for (const auto& [position, value] : list) entries.insert_or_assign(position, value);
    return Matrix(dimensions, std::move(entries));
}

Matrix Matrix::withDimensions(Position dimensions) const& {
    Matrix copy = *this;
    copy.dimensions_ = dimensions;
    return copy;
}

Matrix Matrix::withDimensions(Position dimensions) && {
    dimensions_ = dimensions;
    return std::move(*this);
}

Entries& Matrix::ownEntries() {
    // A use count above one means another Matrix sees these entries, so they are cloned before any
    // change.
    if (entries_.use_count() != 1) entries_ = std::make_shared<Entries>(*entries_);
    return *entries_;
}

bool operator==(const Matrix& a, const Matrix& b) {
    // Compares stored entries, so a stored 0 differs from an absent position even though both read
    // as 0.
    return a.dimensions_ == b.dimensions_ && *a.entries_ == *b.entries_;
}

Matrix empty() { return Matrix(); }

double get(Position position, const Matrix& matrix) {
    const auto it = matrix.entries().find(position);
    return it == matrix.entries().end() ? 0.0 : it->second;
}

Matrix set(Position position, double value, Matrix matrix) {
    if (value == 0.0) {
        // Checks for the position before erasing, so removing an absent position never clones
        // shared entries.
        if (matrix.entries().count(position) != 0) matrix.ownEntries().erase(position);
    } else {
        matrix.ownEntries().insert_or_assign(position, value);
    }
    // Both storing and removing grow the dimensions; set((3,2), 0, a 2x5 matrix) gives 3x5.
    matrix.dimensions_ = {std::max(position.first, matrix.rows()), std::max(position.second, matrix.columns())};
    return matrix;
}

Matrix add(const Matrix& a, const Matrix& b) {
    // Starts from a copy of a's entries; a position stored in both gets the sum, so 2 + -2 leaves
    // a stored 0.
    Entries result = a.entries();
    for (const auto& [position, value] : b.entries()) {
        const auto [slot, inserted] = result.try_emplace(position, value);
        if (!inserted) slot->second = slot->second + value;
    }
    return Matrix(largerDimensions(a, b), std::move(result));
}

Matrix sub(const Matrix& a, const Matrix& b) {
    Entries result = a.entries();
    for (const auto& [position, value] : b.entries()) {
        const auto [slot, inserted] = result.try_emplace(position, -value);
        if (!inserted) slot->second = slot->second - value;
    }
    return Matrix(largerDimensions(a, b), std::move(result));
}

Matrix eye(Index n) {
    Entries entries;
    // The positions (i, i) arrive in ascending order, so each is placed at the end. For n <= 0 the
    // loop never runs.
    for (Index i = 1; i <= n; ++i) entries.emplace_hint(entries.end(), Position{i, i}, 1.0);
    return Matrix({n, n}, std::move(entries));
}

Matrix mul(const Matrix& a, const Matrix& b) {
    return product(a, b, [](double term, double sum) { return term + sum; });
}

Matrix star(const Matrix& a, const Matrix& b) {
    return product(a, b, [](double term, double accumulated) { return term * accumulated; });
}

Matrix filterEntries(const std::function<bool(double)>& keep, Matrix matrix) {
    Entries& entries = matrix.ownEntries();
    // ownEntries clones shared entries first, so a caller that copied its matrix in keeps every
    // entry.
    std::erase_if(entries, [&](const auto& entry) { return !keep(entry.second); });
    return matrix;
}

std::ostream& operator<<(std::ostream& out, const Matrix& matrix) {
    out << "M(" << matrix.rows() << 'x' << matrix.columns() << "){";
    const char* separator = "";
    for (const auto& [position, value] : matrix.entries()) {
        out << separator << '(' << position.first << ',' << position.second << ")=" << value;
        separator = ", ";
    }
    return out << '}';
}
}  // namespace tesk::internal
