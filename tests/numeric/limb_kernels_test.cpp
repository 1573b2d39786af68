/*
 * Compares the limb kernels of each supported vector width with slow reference arithmetic. The
 * reference collects sums or products in 128-bit columns and carries once at the end, so it needs
 * none of the kernels' care about overflow. ExpectExact computes the expected limbs, lays the
 * operands out with the room that kernels may touch, and runs the four kernels on them. Operands
 * may be shorter than the result, but not longer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

#include "numeric/fixed_float.h"
#include "numeric/limbs/kernels.h"

namespace {

using Limbs = std::vector<std::int64_t>;
using Columns = std::vector<__int128>;

// Carries from the last column to the first, which is left unreduced because it holds the integer
// part. C++ gives a remainder the sign of its dividend, so the base is added once more: a column
// of -1 becomes LIMB_BASE - 1 and borrows 1 from the column before.
Limbs Carried(Columns columns) {
    for (std::size_t i = columns.size() - 1; i > 0; --i) {
        const __int128 rest = (columns[i] % LIMB_BASE + LIMB_BASE) % LIMB_BASE;
        columns[i - 1] += (columns[i] - rest) / LIMB_BASE;
        columns[i] = rest;
    }
    return {columns.begin(), columns.end()};
}

Limbs ExactSum(const Limbs& a, const Limbs& b, int sign, std::size_t count) {
    Columns columns(a.begin(), a.end());
    columns.resize(count);
    for (std::size_t i = 0; i < b.size(); ++i) columns[i] += sign * b[i];
    return Carried(columns);
}

// Columns from count on are dropped before the carry, so the kernels must not let them influence
// the last limb either.
Limbs ExactProduct(const Limbs& a, const Limbs& b, std::size_t count) {
    Columns columns(count);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size() && i + j < count; ++j) columns[i + j] += a[i] * b[j];
    }
    return Carried(columns);
}

// As much room as the kernels may use, filled with what they must not take for limbs.
Limbs WithRoom(Limbs limbs, std::size_t count) {
    // The size is rounded up to whole groups. A negative number is no valid limb, so a kernel that
    // reads one as a digit gives a wrong result.
    limbs.resize((count + LIMB_GROUP - 1) / LIMB_GROUP * LIMB_GROUP, -12345);
    // The copy sheds spare capacity that resize may have left, so an address sanitizer can notice
    // an access beyond the room.
    return {limbs.begin(), limbs.end()};
}

void ExpectExact(const Limbs& a, const Limbs& b, int count) {
    const Limbs sum = ExactSum(a, b, 1, count);
    // The subtract kernel gets the larger operand first. A borrow runs up to the first column, so
    // its sign tells which one that is.
    const bool ordered = ExactSum(a, b, -1, count)[0] >= 0;
    const Limbs difference = ordered ? ExactSum(a, b, -1, count) : ExactSum(b, a, -1, count);
    const Limbs product = ExactProduct(a, b, count);
    const Limbs square = ExactProduct(a, a, count);

    const Limbs roomA = WithRoom(a, a.size());
    const Limbs roomB = WithRoom(b, b.size());
    const LimbRange x{roomA.data(), static_cast<int>(a.size())};
    const LimbRange y{roomB.data(), static_cast<int>(b.size())};
    const auto run = [&](auto kernel, auto... operands) {
        Limbs result = WithRoom({}, count);
        kernel(result.data(), count, operands...);
        // Whatever the kernel left in the room after the result doesn't count.
        result.resize(count);
        return result;
    };
    for (const VectorWidth width : SupportedVectorWidths()) {
        SCOPED_TRACE(testing::Message() << "width " << static_cast<int>(width) << ", " << x.count << " and " << y.count
                                        << " limbs into " << count);
        const LimbKernels& kernels = LimbKernelsFor(width);
        ASSERT_EQ(run(kernels.add, x, y), sum);
        ASSERT_EQ(run(kernels.subtract, ordered ? x : y, ordered ? y : x), difference);
        ASSERT_EQ(run(kernels.multiply, x, y), product);
        ASSERT_EQ(run(kernels.square, x), square);
    }
}

TEST(LimbKernels, AgreeWithExactArithmeticAtEveryLengthAndWidth) {
    std::mt19937 random(1);
    const std::int64_t extremes[] = {0, 0, 1, LIMB_BASE / 2, LIMB_BASE - 1, LIMB_BASE - 1};
    const std::function<std::int64_t()> sources[] = {
        [&] { return random() % LIMB_BASE; },
        [&] { return extremes[random() % std::size(extremes)]; },  // these make carries run on
        [] { return LIMB_BASE - 1; },
    };
    for (int count = 1; count <= 140; ++count) {
        for (const auto& source : sources) {
            for (int round = 0; round < 6; ++round) {
                // Round 0 uses two full operands, round 1 shortens a, rounds 2 and 4 shorten b,
                // and rounds 3 and 5 shorten both. A random length may be 0.
                Limbs a(round & 1 ? random() % (count + 1) : count);
                Limbs b(round > 1 ? random() % (count + 1) : count);
                std::ranges::generate(a, source);
                std::ranges::generate(b, source);
                // A failed ASSERT only leaves ExpectExact; this makes it end the test as well.
                ASSERT_NO_FATAL_FAILURE(ExpectExact(a, b, count));
            }
        }
    }
}

TEST(LimbKernels, ColumnSumsNeverOverflow) {
    // A column of the product sums up to count products of nearly 10^16 each. With 923 of them the
    // sum first exceeds INT64_MAX, about 9.223 * 10^18, and with 1850 it exceeds the unsigned
    // 64-bit range too, so the kernels must carry in between.
    for (const int count : {923, 1792, 1850, FIXEDFLOAT_MAX_LIMBS}) {
        const Limbs nines(count, LIMB_BASE - 1);
        ExpectExact(nines, nines, count);
    }
}

}  // namespace
