#pragma once

#include <cstdint>

#include "numeric/limbs/kernels.h"

// The limb kernels for one instruction set. `Isa` supplies
//   Vector           unsigned 64-bit lanes, one limb in each
//   Times(a, b)      the products of the lanes' low 32 bits
//   AnyNegative(v)   whether a lane has its top bit set
//   Advance(v, next) the lanes of v from the second on, then the first of next
//
// Each instruction set has a source file with its own compiler flags and a private `Isa`. Nothing here may call an
// inline function from elsewhere, not even std::min: the linker could hand that copy to code that runs everywhere.
template <class Isa>
class VectorLoops {
public:
    static constexpr LimbKernels Kernels() { return {Add, Subtract, Multiply, Square}; }

private:
    using Vector = typename Isa::Vector;

    static constexpr int LANES = sizeof(Vector) / sizeof(std::int64_t);
    static constexpr int BLOCK = 4;  // the vectors of column sums that a product keeps in registers
    static constexpr std::uint64_t BASE = LIMB_BASE;
    // An unsigned column sum holds 1844 products, and a row of a square adds two.
    static constexpr int ROWS_BETWEEN_REDUCTIONS = 880;

    static_assert(LIMB_GROUP % LANES == 0);

    static int Min(int a, int b) { return a < b ? a : b; }
    static int Max(int a, int b) { return a > b ? a : b; }
    static int WholeVectors(int count) { return (count + LANES - 1) & -LANES; }

    static Vector All(std::uint64_t value) { return Vector{} + value; }
    static Vector Times(Vector a, Vector b) { return Isa::Times(a, b); }
    static Vector Times(Vector a, std::uint32_t b) { return Isa::Times(a, All(b)); }
    // 1 in the lanes that are negative as signed numbers, else 0.
    static Vector IsNegative(Vector v) { return v >> 63; }

    static Vector Load(const std::int64_t* limbs) {
        Vector v;
        __builtin_memcpy(&v, limbs, sizeof v);
        return v;
    }

    static void Store(std::int64_t* limbs, Vector v) { __builtin_memcpy(limbs, &v, sizeof v); }

    // All bits set in the first `count` lanes.
    static Vector FirstLanes(int count) {
        static constexpr std::int64_t MASKS[2 * LIMB_GROUP] = {-1, -1, -1, -1, -1, -1, -1, -1};
        return Load(MASKS + LIMB_GROUP - count);
    }

    static Vector LimbsAt(LimbRange range, int first) {
        const int left = range.count - first;
        if (left >= LANES) [[likely]]
            return Load(range.limbs + first);
        return left > 0 ? Load(range.limbs + first) & FirstLanes(left) : Vector{};
    }

    // Carries go one limb up in all lanes at once. Now and then that leaves a limb just out of range, which this mends.
    [[gnu::noinline]] static void Ripple(std::int64_t* limbs, int count) {
        std::int64_t carry = 0;
        for (int i = count - 1; i > 0; --i) {
            const std::int64_t limb = limbs[i] + carry;
            carry = (limb >= LIMB_BASE) - (limb < 0);
            limbs[i] = limb - carry * LIMB_BASE;
        }
        limbs[0] = static_cast<std::int64_t>(static_cast<std::uint64_t>(limbs[0]) + carry);
    }

    template <bool SUBTRACT>
    static void Sum(std::int64_t* result, int count, LimbRange a, LimbRange b) {
        // Negative in the lanes whose limb is out of range.
        const auto excess = [](Vector limbs) { return SUBTRACT ? limbs : BASE - 1 - limbs; };
        const auto combine = [](Vector x, Vector y) { return SUBTRACT ? x - y : x + y; };
        Vector carries{};
        Vector unsettled{};
        const auto step = [&](int first, Vector fraction) {
            const Vector raw = combine(LimbsAt(a, first), LimbsAt(b, first));
            const Vector out = IsNegative(excess(raw) & fraction);
            const Vector limbs = combine(raw, Isa::Advance(out, carries) - (-out & BASE));
            Store(result + first, limbs);
            unsettled |= excess(limbs) & fraction;
            carries = out;
        };
        for (int first = WholeVectors(count) - LANES; first > 0; first -= LANES) step(first, ~Vector{});
        step(0, ~FirstLanes(1));
        if (Isa::AnyNegative(unsettled)) Ripple(result, count);
    }

    static void Add(std::int64_t* result, int count, LimbRange a, LimbRange b) { Sum<false>(result, count, a, b); }
    static void Subtract(std::int64_t* result, int count, LimbRange a, LimbRange b) { Sum<true>(result, count, a, b); }

    // A vector of column sums, each worth low + high · BASE².
    struct Columns {
        Vector low;
        Vector high;

        // Leaves `low` at most a hair above BASE². The quotient comes from a reciprocal that is rounded down.
        void Reduce() {
            constexpr std::uint32_t RECIPROCAL = 3'868'562'622;  // 2^85 / BASE²
            const Vector quotient = Times(low >> 32, RECIPROCAL) >> 53;
            low -= Times(Times(quotient, BASE >> 8), BASE) << 8;
            high += quotient;
        }
    };

    // Turns column sums into limbs, a vector at a time from the least significant.
    class CarryChain {
    public:
        CarryChain(std::int64_t* result, int count) : m_result(result), m_count(count) {}

        [[gnu::always_inline]] void Put(int first, Columns columns) {
            if (first + LANES > m_count) {
                columns.low &= FirstLanes(m_count - first);
                columns.high &= FirstLanes(m_count - first);
            }
            columns.Reduce();
            constexpr std::uint32_t RECIPROCAL = 2'882'303'761;  // 2^58 / BASE
            const Vector middle = Times(columns.low >> 23, RECIPROCAL) >> 35;
            const Vector upward = middle + Isa::Advance(columns.high, m_high);
            const Vector raw = columns.low - Times(middle, BASE) + Isa::Advance(upward, m_upward);  // below 3 · BASE
            const Vector carries = IsNegative(BASE - 1 - raw) + IsNegative(2 * BASE - 1 - raw);
            Vector limbs = raw - Times(carries, BASE) + Isa::Advance(carries, m_carries);
            m_unsettled |= BASE - 1 - limbs;
            // The integer part takes back what it passed on. Its column is a single product, so it has no high part.
            if (first == 0) limbs += Times(upward + carries, BASE) & FirstLanes(1);
            Store(m_result + first, limbs);
            m_high = columns.high;
            m_upward = upward;
            m_carries = carries;
        }

        void Finish() {
            if (Isa::AnyNegative(m_unsettled)) Ripple(m_result, m_count);
        }

    private:
        Vector m_high{};
        Vector m_upward{};
        Vector m_carries{};
        Vector m_unsettled{};
        std::int64_t* m_result;
        int m_count;
    };

    // A factor with zeros on both sides, so that a block of columns may reach over its ends.
    class PaddedFactor {
    public:
        explicit PaddedFactor(LimbRange factor) {
            const int end = WholeVectors(factor.count);
            for (int i = 0; i < MARGIN; i += LANES) {
                Store(m_limbs + i, Vector{});
                Store(m_limbs + MARGIN + end + i, Vector{});
            }
            for (int i = 0; i < end; i += LANES) Store(m_limbs + MARGIN + i, LimbsAt(factor, i));
        }

        Vector At(int first) const { return Load(m_limbs + MARGIN + first); }
        std::uint64_t operator[](int index) const { return m_limbs[MARGIN + index]; }

    private:
        static constexpr int MARGIN = BLOCK * LANES;
        alignas(Vector) std::int64_t m_limbs[MARGIN + LIMB_CAPACITY + MARGIN];
    };

    // Adds WEIGHT · rows[i] · factor[k - i] to each column k of a block, for the rows i from `row` up to `end`.
    template <int WEIGHT, int VECTORS>
    [[gnu::always_inline]] static void AddRows(Columns (&block)[VECTORS], int first, const std::int64_t* rows, int row,
                                               int end, const PaddedFactor& factor) {
        while (true) {
            for (const int stop = Min(end, row + ROWS_BETWEEN_REDUCTIONS); row < stop; ++row) {
                const Vector limb = All(rows[row]) * WEIGHT;
#pragma GCC unroll 8
                for (int v = 0; v < VECTORS; ++v) block[v].low += Times(limb, factor.At(first + v * LANES - row));
            }
            if (row >= end) return;
#pragma GCC unroll 8
            for (Columns& columns : block) columns.Reduce();
        }
    }

    // The last rows of a square's block, which cross the diagonal: a product counts twice on one side of it, once on it
    // and not at all on the other side.
    template <int VECTORS>
    [[gnu::always_inline]] static void AddDiagonal(Columns (&block)[VECTORS], int first, const PaddedFactor& factor) {
        static constexpr std::int64_t WEIGHTS[2 * LIMB_GROUP] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2, 2};
#pragma GCC unroll 32
        for (int step = 0; step < VECTORS * LANES / 2; ++step) {
            const int row = first / 2 + step;
            const int crossed = 2 * step / LANES;
            const Vector limb = All(factor[row]);
            const Vector weighted = Times(limb, Load(WEIGHTS + LIMB_GROUP - 2 * step % LANES));
#pragma GCC unroll 8
            for (int v = crossed; v < VECTORS; ++v) {
                block[v].low += Times(v == crossed ? weighted : limb + limb, factor.At(first + v * LANES - row));
            }
        }
    }

    // Has `sum` fill blocks of columns from the least significant on. What is left for the narrow blocks are the
    // leading columns, which are the shortest.
    template <class BlockSum>
    [[gnu::always_inline]] static void Product(std::int64_t* result, int count, BlockSum sum) {
        CarryChain chain(result, count);
        int end = WholeVectors(count);
        const auto takeBlocks = [&]<int VECTORS>() __attribute__((always_inline)) {
            for (; end >= VECTORS * LANES; end -= VECTORS * LANES) {
                const int first = end - VECTORS * LANES;
                Columns block[VECTORS] = {};
                sum(block, first, end);
#pragma GCC unroll 8
                for (int v = VECTORS - 1; v >= 0; --v) chain.Put(first + v * LANES, block[v]);
            }
        };
        takeBlocks.template operator()<BLOCK>();
        takeBlocks.template operator()<1>();
        chain.Finish();
    }

    [[gnu::flatten]] static void Multiply(std::int64_t* result, int count, LimbRange a, LimbRange b) {
        const LimbRange shorter = a.count < b.count ? a : b;
        const LimbRange longer = a.count < b.count ? b : a;
        const PaddedFactor factor(longer);
        Product(result, count, [&](auto& block, int first, int end) {
            AddRows<1>(block, first, shorter.limbs, Max(first - longer.count + 1, 0), Min(end, shorter.count), factor);
        });
    }

    [[gnu::flatten]] static void Square(std::int64_t* result, int count, LimbRange a) {
        const PaddedFactor factor(a);
        Product(result, count, [&](auto& block, int first, int) {
            if (first / 2 >= a.count) return;
            AddRows<2>(block, first, a.limbs, Max(first - a.count + 1, 0), first / 2, factor);
            AddDiagonal(block, first, factor);
        });
    }
};
