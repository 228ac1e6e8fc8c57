/*
 * Checks the sparse matrix, which maps positions to stored doubles and keeps its dimensions apart
 * from its entries. Every operation returns a new matrix. set stores or removes, and add and sub
 * cover the union of positions. mul and star pair A's column index with B's row index, then sum or
 * multiply the terms in ascending inner index. A randomized test compares both products bit for
 * bit with a plain double loop.
 */
#include "TESK/Internal/Sparse.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace tesk::internal::sparseTest {
namespace {
// Builds a matrix from dimensions and entries as given, so stored zeros and positions outside the
// dimensions are kept.
Matrix mat(Index rows, Index columns, Entries entries) { return Matrix({rows, columns}, std::move(entries)); }

TEST(Sparse, GetReadsStoredValuesAndZeroElsewhere) {
    // Positions without an entry read as 0, including those past the dimensions.
    EXPECT_EQ(get({1, 1}, empty()), 0.0);
    EXPECT_EQ(get({2, 2}, eye(3)), 1.0);
    EXPECT_EQ(get({5, 5}, eye(3)), 0.0);
    // The dimensions play no part in reading.
    EXPECT_EQ(get({9, 7}, mat(1, 1, {{{9, 7}, 4.0}})), 4.0);
}

TEST(Sparse, SetStoresRemovesAndGrowsDimensions) {
    struct Case {
        const char* name;
        Matrix start;
        Position position;
        double value;
        Matrix expected;
    };
    const Matrix fourByFour = mat(4, 4, {{{2, 1}, 1.0}, {{3, 3}, 2.0}});
    // Setting 0 or -0.0 removes an entry instead of storing it. Any set grows the dimensions to
    // cover the position; for example, (3, 2) on an empty matrix gives 3 by 2.
    const Case cases[] = {
        {"zero beyond the dimensions grows them only", empty(), {3, 2}, 0.0, mat(3, 2, {})},
        {"zero removes a stored entry", mat(1, 1, {{{1, 1}, 5.0}}), {1, 1}, 0.0, mat(1, 1, {})},
        {"replaces inside the dimensions", fourByFour, {2, 1}, 7.0, mat(4, 4, {{{2, 1}, 7.0}, {{3, 3}, 2.0}})},
        {"negative zero removes", mat(2, 2, {{{2, 2}, 3.0}}), {2, 2}, -0.0, mat(2, 2, {})},
        {"row 0 is stored like any other", empty(), {0, 1}, 3.0, mat(0, 1, {{{0, 1}, 3.0}})},
        {"stores a new entry", empty(), {1, 1}, 5.0, mat(1, 1, {{{1, 1}, 5.0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(set(c.position, c.value, c.start), c.expected);
    }
}

TEST(Sparse, SetStoresNaN) {
    // NaN is not equal to 0, so it is stored like any other value.
    const Matrix m = set({2, 2}, std::numeric_limits<double>::quiet_NaN(), empty());
    EXPECT_EQ(m.storedCount(), 1u);
    EXPECT_TRUE(std::isnan(get({2, 2}, m)));
}

TEST(Sparse, OperationsLeaveTheirOperandsUnchanged) {
    const Matrix original = mat(2, 2, {{{1, 1}, 1.0}, {{2, 2}, 2.0}});
    const Matrix copy = original;
    const Matrix changed = set({1, 1}, 9.0, copy);
    const Matrix removed = set({2, 2}, 0.0, copy);
    const Matrix filtered = filterEntries([](double v) { return v > 1.5; }, copy);
    // Every operation works on its own result, so the source matrix still equals the original
    // afterwards.
    EXPECT_EQ(copy, original);
    EXPECT_EQ(get({1, 1}, original), 1.0);
    EXPECT_EQ(get({1, 1}, changed), 9.0);
    EXPECT_EQ(removed.storedCount(), 1u);
    EXPECT_EQ(filtered, mat(2, 2, {{{2, 2}, 2.0}}));
}

TEST(Sparse, AddAndSubCoverTheUnionAndKeepZeros) {
    const Matrix a = mat(2, 2, {{{1, 1}, 1.0}, {{2, 2}, 2.0}});
    const Matrix b = mat(3, 1, {{{1, 1}, -1.0}, {{3, 1}, 4.0}});
    const Matrix sum = add(a, b);
    // The dimensions become the larger of each, 3 by 2. Entry (1, 1) becomes 1 + -1 = 0 yet stays
    // stored, unlike with set.
    EXPECT_EQ(sum, mat(3, 2, {{{1, 1}, 0.0}, {{2, 2}, 2.0}, {{3, 1}, 4.0}}));
    EXPECT_EQ(sum.storedCount(), 3u);
    EXPECT_EQ(sub(a, b), mat(3, 2, {{{1, 1}, 2.0}, {{2, 2}, 2.0}, {{3, 1}, -4.0}}));
    EXPECT_EQ(sub(a, a), mat(2, 2, {{{1, 1}, 0.0}, {{2, 2}, 0.0}}));
}

TEST(Sparse, EyeOfAnySize) {
    EXPECT_EQ(eye(0), empty());
    // A negative size gives negative dimensions and no entries.
    EXPECT_EQ(eye(-2), mat(-2, -2, {}));
    EXPECT_EQ(eye(1), mat(1, 1, {{{1, 1}, 1.0}}));
    EXPECT_EQ(eye(3), mat(3, 3, {{{1, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 3}, 1.0}}));
}

TEST(Sparse, FromListLaterPairWinsAndZeroIsStored) {
    // A later pair at the same position overwrites the earlier one, and fromList keeps an explicit
    // 0 where set would drop it.
    EXPECT_EQ(Matrix::fromList({1, 1}, {{{1, 1}, 2.0}, {{1, 1}, 5.0}}), mat(1, 1, {{{1, 1}, 5.0}}));
    const Matrix zero = Matrix::fromList({2, 1}, {{{2, 1}, 0.0}});
    EXPECT_EQ(zero.storedCount(), 1u);
    EXPECT_EQ(get({2, 1}, zero), 0.0);
}

TEST(Sparse, ProductsOfTheWorkedExample) {
    const Matrix x = mat(3, 3, {{{1, 1}, 1.0}, {{2, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 2}, 1.0}, {{3, 3}, 1.0}});
    // Entry (2, 1) of x times x is x(2,1)·x(1,1) + x(2,2)·x(2,1) = 1 + 1 = 2.
    EXPECT_EQ(mul(x, x), mat(3, 3,
                             {{{1, 1}, 1.0}, {{2, 1}, 2.0}, {{2, 2}, 1.0}, {{3, 1}, 1.0}, {{3, 2}, 2.0}, {{3, 3}, 1.0}}));
    const Matrix closed =
        mat(3, 3, {{{1, 1}, 1.0}, {{2, 1}, 1.0}, {{2, 2}, 1.0}, {{3, 1}, 1.0}, {{3, 2}, 1.0}, {{3, 3}, 1.0}});
    // star pairs the same terms but multiplies them instead of adding, so (2, 1) is 1 · 1 = 1.
    // Applied to its own result, star gives the same matrix.
    const Matrix once = star(x, x);
    EXPECT_EQ(once, closed);
    EXPECT_EQ(star(once, once), closed);
}

TEST(Sparse, ProductEdgeCases) {
    struct Case {
        const char* name;
        Matrix a, b, mulExpected, starExpected;
    };
    // Only entries meet, by index. The result is A's rows by B's columns whatever the inner sizes,
    // and an entry whose partner row is missing, like (1, 3), yields nothing. Cancelling terms
    // give a stored 0 for mul but 1 · -1 = -1 for star.
    const Case cases[] = {
        {"empty left", mat(2, 3, {}), mat(3, 4, {{{1, 1}, 2.0}}), mat(2, 4, {}), mat(2, 4, {})},
        {"empty right", mat(2, 3, {{{1, 1}, 2.0}}), mat(3, 4, {}), mat(2, 4, {}), mat(2, 4, {})},
        {"inner sizes differ", mat(2, 3, {{{1, 1}, 2.0}, {{1, 3}, 5.0}, {{2, 2}, 3.0}}),
         mat(2, 2, {{{1, 2}, 7.0}, {{2, 1}, 1.0}}), mat(2, 2, {{{1, 2}, 14.0}, {{2, 1}, 3.0}}),
         mat(2, 2, {{{1, 2}, 14.0}, {{2, 1}, 3.0}})},
        {"entries outside the dimensions", mat(1, 1, {{{1, 4}, 3.0}}), mat(1, 1, {{{4, 1}, 2.0}}),
         mat(1, 1, {{{1, 1}, 6.0}}), mat(1, 1, {{{1, 1}, 6.0}})},
        {"stored zero produces a stored zero", mat(1, 1, {{{1, 1}, 0.0}}), mat(1, 1, {{{1, 1}, 5.0}}),
         mat(1, 1, {{{1, 1}, 0.0}}), mat(1, 1, {{{1, 1}, 0.0}})},
        {"cancelling terms", mat(1, 2, {{{1, 1}, 1.0}, {{1, 2}, -1.0}}), mat(2, 1, {{{1, 1}, 1.0}, {{2, 1}, 1.0}}),
         mat(1, 1, {{{1, 1}, 0.0}}), mat(1, 1, {{{1, 1}, -1.0}})},
        {"terms 2 and 0", mat(1, 2, {{{1, 1}, 2.0}, {{1, 2}, 0.0}}), mat(2, 1, {{{1, 1}, 1.0}, {{2, 1}, 1.0}}),
         mat(1, 1, {{{1, 1}, 2.0}}), mat(1, 1, {{{1, 1}, 0.0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mul(c.a, c.b), c.mulExpected);
        EXPECT_EQ(star(c.a, c.b), c.starExpected);
    }
}

TEST(Sparse, ProductSumsTermsInAscendingInnerIndex) {
    // (1e16 + 1) - 1e16 is 0 in doubles; any other order would give 1.
    const Matrix a = mat(1, 3, {{{1, 1}, 1e16}, {{1, 2}, 1.0}, {{1, 3}, -1e16}});
    const Matrix b = mat(3, 1, {{{1, 1}, 1.0}, {{2, 1}, 1.0}, {{3, 1}, 1.0}});
    // The terms come in inner order 1, 2, 3: 1e16 + 1 rounds to 1e16, and subtracting 1e16 then
    // leaves 0.
    EXPECT_EQ(mul(a, b), mat(1, 1, {{{1, 1}, 0.0}}));
    // The same with the inner indices reversed: 1e16 - 1e16 first, then + 1.
    const Matrix reversed = mat(1, 3, {{{1, 1}, -1e16}, {{1, 2}, 1e16}, {{1, 3}, 1.0}});
    EXPECT_EQ(mul(reversed, b), mat(1, 1, {{{1, 1}, 1.0}}));
}

TEST(Sparse, ProductPicksRightRowsAmongNegativeAndLargeIndices) {
    // Rows of B at -1, 0 and 2 must each meet only A's columns of the same number.
    const Matrix a = mat(1, 2, {{{1, -1}, 2.0}, {{1, 0}, 3.0}, {{1, 2}, 5.0}});
    const Matrix b = mat(2, 2, {{{-1, 1}, 1.0}, {{0, 1}, 10.0}, {{0, 2}, 1.0}, {{1, 1}, 99.0}, {{2, 2}, 100.0}});
    // Entry (1, 1) is 2 · 1 + 3 · 10 = 32 and entry (1, 2) is 3 · 1 + 5 · 100 = 503. B's row 1 has
    // no partner in A, so 99 never counts.
    EXPECT_EQ(mul(a, b), mat(1, 2, {{{1, 1}, 32.0}, {{1, 2}, 503.0}}));
}
/// The product as first described: every entry of B is scanned for every entry of A, and the terms
/// are folded in the order they are produced.
Entries referenceProduct(const Matrix& a, const Matrix& b, bool multiply) {
    Entries result;
    for (const auto& [pa, x] : a.entries())
        for (const auto& [pb, y] : b.entries()) {
            if (pb.first != pa.second) continue;
            const double term = x * y;
            const auto [slot, inserted] = result.try_emplace({pa.first, pb.second}, term);
            // Combines each later term with the running value for the same result position: by
            // product for star and by sum for mul.
            if (!inserted) slot->second = multiply ? term * slot->second : term + slot->second;
        }
    return result;
}

bool bitIdentical(const Entries& a, const Entries& b) {
    if (a.size() != b.size()) return false;
    for (auto i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
        if (i->first != j->first || std::memcmp(&i->second, &j->second, sizeof(double)) != 0) return false;
    return true;
}

TEST(Sparse, ProductsMatchTheFullScanBitForBit) {
    // A fixed seed makes every run draw the same matrices.
    std::mt19937_64 random(12345);
    // Values of wildly different magnitudes and signs, so any change of summation order shows.
    const double values[] = {1e16, -1e16, 1.0, -1.0, 0.1, 3.0, 0.0, 1e-3, 7e15, -0.5};
    // Indices run from -1 to one past each dimension, so index 0 and positions outside the
    // dimensions are exercised. Repeated draws of a position overwrite it.
    const auto randomMatrix = [&](Index rows, Index columns, int count) {
        Entries entries;
        std::uniform_int_distribution<Index> row(-1, rows), column(-1, columns);
        std::uniform_int_distribution<std::size_t> value(0, std::size(values) - 1);
        for (int i = 0; i < count; ++i) entries[{row(random), column(random)}] = values[value(random)];
        return Matrix({rows, columns}, std::move(entries));
    };
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        // Entry counts cycle with the round, starting from empty matrices.
        const Matrix a = randomMatrix(6, 5, round % 25);
        const Matrix b = randomMatrix(5, 7, (round * 7) % 30);
        EXPECT_TRUE(bitIdentical(mul(a, b).entries(), referenceProduct(a, b, false)));
        EXPECT_TRUE(bitIdentical(star(a, b).entries(), referenceProduct(a, b, true)));
    }
}
}  // namespace
}  // namespace tesk::internal::sparseTest
