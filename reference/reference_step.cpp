/*
 * Computes one step of the reference orbit for every fractal type. The constructor settles the
 * type, and each call picks a formula by type and power from constant tables of function pointers,
 * applies it to Z and adds C. Most formulas work on the real and imaginary parts and share the
 * squares held in Terms; those with a factor and the high Mandelbrot powers use complex products
 * instead. The tables are indexed by position, so the order of their rows is the numbering of the
 * types.
 */
#include "reference/reference_step.h"

#include <iterator>

#include "formulas/fractal_types.h"
#include "numeric/fixed_float.h"
#include "numeric/floatexp.h"

// Every FixedFloat product is cut off at the precision in force, so the grouping of the products below decides the
// orbit's last digits. Each formula is a function of its own because every intermediate value takes 20 KB of stack.

namespace {

// The member Abs changes its object, so it is applied to a copy and the argument keeps its sign.
FixedFloat Abs(const FixedFloat& value) {
    FixedFloat magnitude = value;
    magnitude.Abs();
    return magnitude;
}

// Z = X + iY with its squares, and the factors of its powers:
//     Z² = Q4 + 2i·X·Y     Z³ = X·R3 + i·Y·S3     Z⁴ = P4 + 4i·X·Y·Q4     Z⁵ = X·R5 + i·Y·S5
template <class Real>
struct Terms {
    // Only X and Y are given when a Terms is made; the squares follow from their initializers,
    // which need X and Y declared first. Both are references, so a Terms must not outlive the Z it
    // was made from.
    const Real& X;
    const Real& Y;
    Real XX = X * X;
    Real YY = Y * Y;

    // For Z = 2 + i, XX is 4 and YY is 1. R3 = 1 and S3 = 11 give Z³ = 2 + 11i, P4 = −7 and Q4 = 3
    // give Z⁴ = −7 + 24i, and R5 = −19 and S5 = 41 give Z⁵ = −38 + 41i. Nothing is kept between
    // calls: each one multiplies afresh.
    Real R3() const { return XX - YY * 3; }
    Real S3() const { return XX * 3 - YY; }
    Real P4() const { return XX * XX + YY * YY - 6 * XX * YY; }
    Real Q4() const { return XX - YY; }
    Real R5() const { return XX * XX - 10 * XX * YY + 5 * YY * YY; }
    Real S5() const { return 5 * XX * XX - 10 * XX * YY + YY * YY; }
};

// Z²·W² with W = |X| + i·|Y|
template <class Real>
complex<Real> FoldedFourth(const Terms<Real>& z) {
    // The binding takes the members of Terms in their order of declaration, so a member added or
    // moved there has to be followed here.
    const auto& [X, Y, XX, YY] = z;
    const Real absXY = Abs(X * Y);
    // With X and Y of the same sign this is plain Z⁴. With opposite signs W² is the conjugate of
    // Z², so the result is |Z|⁴ but for the digits cut off: 2 − i gives 25 + 0i.
    return {YY * YY - 4 * Y * absXY * X - 2 * (XX * YY) + XX * XX,
            -2 * X * Y * YY - 2 * YY * absXY + 2 * XX * absXY + 2 * X * Y * XX};
}

// Z³·W³ with W = |X| + i·|Y|
template <class Real>
complex<Real> FoldedSixth(const Terms<Real>& z) {
    const Real &X = z.X, &Y = z.Y, &XX = z.XX, &YY = z.YY;
    // These are the sizes of the terms of W³; the signs of Z³ come in through the bare factors X
    // and Y below. For 2 + i nothing is folded and the sums give Z⁶ = −117 + 44i.
    const Real XXX = Abs(XX * X), XXY = Abs(XX * Y), XYY = Abs(X * YY), YYY = Abs(YY * Y);
    const auto re = [&] {
        return 3 * XXY * YY * Y - YYY * YY * Y + 9 * XYY * X * YY - 3 * XXX * X * YY +  //
               3 * YYY * XX * Y - 9 * XXY * XX * Y - 3 * XYY * XX * X + XXX * XX * X;
    };
    const auto im = [&] {
        return 3 * YY * Y * XYY - XXX * YY * Y - 9 * XXY * YY * X - 9 * XYY * Y * XX +  //
               3 * XXX * Y * XX + 3 * YYY * X * YY - YYY * XX * X + 3 * XXY * XX * X;
    };
    // Each sum is a call of its own, so the temporaries of the real part have ended before those
    // of the imaginary part are made.
    return {re(), im()};
}

// Z²·(|Re Z²| + i·|Im Z²|)
template <class Real>
complex<Real> FoldedSquare(const Terms<Real>& z) {
    // U + iV is Z². For 2 + i, U = 3 and V = 4 give −7 + 24i, the same as Z⁴; for 1 + 2i, U = −3
    // and V = 4 give −25 + 0i.
    const Real U = z.Q4(), V = 2 * z.X * z.Y;
    return {U * Abs(U) - V * Abs(V), U * Abs(V) + V * Abs(U)};
}

// f(Z) of the formulas that are written in real and imaginary parts.
template <class Real>
struct Formulas {
    using Z = const Terms<Real>&;
    using W = complex<Real>;
    using Function = W (*)(Z);

    // clang-format off
    static constexpr int FIRST_POWER = 2;
    // The powers 2 to 4; higher ones go through Power. The imaginary part at power 2 is 2XY taken
    // from a third square, in the same order of subtractions as in ParallelStep, and the two must
    // stay alike to give the same limbs.
    static constexpr Function MANDELBROT[] = {
        [](Z z) { const Real sum = z.X + z.Y; return W{z.XX - z.YY, sum * sum - z.XX - z.YY}; },
        [](Z z) { return W{z.X * z.R3(), z.S3() * z.Y}; },
        [](Z z) { return W{z.P4(), 4 * (z.X * z.Y) * z.Q4()}; },
    };

    // Types 1 to 4, each at the powers 2 to 5.
    static constexpr Function BY_POWER[][4] = {
        {   // Burning Ship
            [](Z z) { return W{z.Q4(),              Abs(2 * z.X * z.Y)}; },
            [](Z z) { return W{z.R3() * Abs(z.X),   z.S3() * Abs(z.Y)}; },
            [](Z z) { return W{z.P4(),              4 * Abs(z.X * z.Y) * z.Q4()}; },
            [](Z z) { return W{Abs(z.X) * z.R5(),   Abs(z.Y) * z.S5()}; },
        },
        {   // Buffalo
            [](Z z) { return W{Abs(z.Q4()),         -2 * Abs(z.X * z.Y)}; },
            [](Z z) { return W{Abs(z.R3() * z.X),   Abs(z.S3() * z.Y)}; },
            [](Z z) { return W{Abs(z.P4()),         Abs(4 * z.X * z.Y * z.Q4())}; },
            [](Z z) { return W{Abs(z.X * z.R5()),   Abs(z.Y * z.S5())}; },
        },
        {   // Celtic
            [](Z z) { return W{Abs(z.Q4()),         z.X * z.Y * 2}; },
            [](Z z) { return W{Abs(z.R3() * z.X),   z.S3() * z.Y}; },
            [](Z z) { return W{Abs(z.P4()),         4 * z.X * z.Y * z.Q4()}; },
            [](Z z) { return W{Abs(z.X * z.R5()),   z.Y * z.S5()}; },
        },
        {   // Mandelbar; power 3 mirrors the real part, the others the imaginary part
            [](Z z) { return W{z.Q4(),              z.X * z.Y * -2}; },
            [](Z z) { return W{-z.R3() * z.X,       z.S3() * z.Y}; },
            [](Z z) { return W{z.P4(),              -4 * z.X * z.Y * z.Q4()}; },
            [](Z z) { return W{z.X * z.R5(),        -z.Y * z.S5()}; },
        },
    };

    // From here to type 41 the type alone picks the formula, and the power given is not looked at.
    // Types 34 to 39 subtract two products, such as Y·XX − Y·YY, where Y·Q4 would be equal only in
    // exact arithmetic; merging them would change the last digits.
    static constexpr int FIRST_FIXED_TYPE = 5;
    static constexpr Function FIXED_DEGREE[] = {
        /*  5 */ [](Z z) { return W{Abs(z.Q4()),        z.X * z.Y * -2}; },
        /*  6 */ [](Z z) { return W{z.Q4(),             Abs(z.X) * z.Y * -2}; },
        /*  7 */ [](Z z) { return W{z.Q4(),             z.X * Abs(z.Y) * -2}; },
        /*  8 */ [](Z z) { return W{Abs(z.Q4()),        Abs(z.X) * z.Y * -2}; },
        /*  9 */ [](Z z) { return W{Abs(z.Q4()),        z.X * Abs(z.Y) * -2}; },

        /* 10 */ [](Z z) { return W{z.R3() * Abs(z.X),  -Abs(z.S3() * z.Y)}; },
        /* 11 */ [](Z z) { return W{z.R3() * Abs(z.X),  z.S3() * z.Y}; },
        /* 12 */ [](Z z) { return W{z.R3() * z.X,       z.S3() * Abs(z.Y)}; },
        /* 13 */ [](Z z) { return W{z.R3() * z.X,       Abs(z.S3() * z.Y)}; },
        /* 14 */ [](Z z) { return W{z.R3() * Abs(z.X),  -Abs(z.S3()) * z.Y}; },

        /* 15 */ [](Z z) { return W{z.P4(),             4 * z.X * Abs(z.Y) * z.Q4()}; },
        /* 16 */ [](Z z) { return W{z.P4(),             4 * Abs(z.X) * z.Y * z.Q4()}; },
        /* 17 */ [](Z z) { return W{z.P4(),             -4 * Abs(z.X) * z.Y * z.Q4()}; },
        /* 18 */ [](Z z) { return W{Abs(z.P4()),        4 * z.X * Abs(z.Y) * z.Q4()}; },
        /* 19 */ [](Z z) { return W{Abs(z.P4()),        4 * Abs(z.X) * z.Y * z.Q4()}; },
        /* 20 */ [](Z z) { return W{Abs(z.P4()),        -4 * Abs(z.X) * z.Y * z.Q4()}; },
        /* 21 */ [](Z z) { return W{z.P4(),             Abs(4 * z.X * z.Y * z.Q4())}; },
        /* 22 */ [](Z z) { return W{Abs(z.P4()),        -4 * z.X * z.Y * z.Q4()}; },
        /* 23 */ [](Z z) { return W{z.P4(),             -4 * z.X * z.Y * Abs(z.Q4())}; },
        /* 24 */ [](Z z) { return W{z.P4(),             4 * z.X * z.Y * Abs(z.Q4())}; },
        /* 25 */ [](Z z) { return W{Abs(z.P4()),        -4 * z.X * z.Y * Abs(z.Q4())}; },
        /* 26 */ [](Z z) { return W{Abs(z.P4()),        4 * z.X * z.Y * Abs(z.Q4())}; },

        /* 27 */ [](Z z) { return W{Abs(z.X) * z.R5(),  z.Y * z.S5()}; },
        /* 28 */ [](Z z) { return W{Abs(z.X) * z.R5(),  -z.Y * z.S5()}; },
        /* 29 */ [](Z z) { return W{Abs(z.X * z.R5()),  -z.Y * z.S5()}; },
        /* 30 */ [](Z z) { return W{Abs(z.X) * z.R5(),  -Abs(z.Y * z.S5())}; },
        /* 31 */ [](Z z) { return W{Abs(z.X) * z.R5(),  -z.Y * Abs(z.S5())}; },
        /* 32 */ [](Z z) { return W{Abs(z.X) * z.R5(),  z.Y * Abs(z.S5())}; },

        /* 33 */ FoldedFourth<Real>,
        /* 34 */ [](Z z) { return W{z.P4(),             4 * z.X * Abs(z.Y * z.XX - z.Y * z.YY)}; },
        /* 35 */ [](Z z) { return W{z.P4(),             -4 * z.Y * Abs(z.X * z.XX - z.X * z.YY)}; },
        /* 36 */ [](Z z) { return W{z.P4(),             4 * z.Y * Abs(z.X * z.XX - z.X * z.YY)}; },
        /* 37 */ [](Z z) { return W{Abs(z.P4()),        4 * z.X * Abs(z.Y * z.XX - z.Y * z.YY)}; },
        /* 38 */ [](Z z) { return W{Abs(z.P4()),        -4 * z.Y * Abs(z.X * z.XX - z.X * z.YY)}; },
        /* 39 */ [](Z z) { return W{Abs(z.P4()),        4 * z.Y * Abs(z.X * z.XX - z.X * z.YY)}; },
        /* 40 */ FoldedSixth<Real>,
        /* 41 */ [](Z z) { return W{z.Q4() - Abs(z.X),  Abs(z.X * z.Y) * 2 - Abs(z.Y)}; },
    };

    // The formulas that are written in complex numbers, with the factor A.
    using V = const complex<Real>&;
    // These take Z whole, with A as first argument; type 44 has the constant 2 in its place and
    // ignores A.
    static constexpr int FIRST_FACTOR_TYPE = 42;
    static constexpr W (*WITH_FACTOR[])(V, V) = {
        /* 42 */ [](V A, V z) { return A * (z ^ 2) + (z ^ 3); },
        /* 43 */ [](V A, V z) { return A * (z ^ 2) - (z ^ 3); },
        /* 44 */ [](V,   V z) { return W{2, 0} * (z ^ 2) - (z ^ 3); },
        /* 45 */ [](V A, V z) { return A * (z ^ 2) + (z ^ 4); },
        /* 46 */ [](V A, V z) { return A * (z ^ 2) - (z ^ 4); },
        /* 47 */ [](V A, V z) { return A * (z ^ 2) + (z ^ 5); },
        /* 48 */ [](V A, V z) { return A * (z ^ 2) - (z ^ 5); },
        /* 49 */ [](V A, V z) { return A * (z ^ 2) + (z ^ 6); },
        /* 50 */ [](V A, V z) { return A * (z ^ 2) - (z ^ 6); },
    };
    // clang-format on

    static_assert(FIRST_FIXED_TYPE + std::size(FIXED_DEGREE) == FIRST_FACTOR_TYPE);
    // The tables must meet without a gap, since a row is found by subtracting the first type of
    // its table. The checks catch a missing or surplus row, but not two rows that have changed
    // places.
    static_assert(FIRST_FACTOR_TYPE + std::size(WITH_FACTOR) == TYPE_FOLDED_SQUARE);
    static_assert(TYPE_FOLDED_SQUARE + 1 == FRACTAL_TYPE_COUNT, "a new type needs its formula here");
};

}  // namespace

// A type without its own formula at this power is turned into the Mandelbrot type once, here, so
// the later lookups needn't ask again. C and the factor are copied, but the stop flag is held by
// reference and has to outlive the step.
template <class Real>
ReferenceStep<Real>::ReferenceStep(const Formula& formula, const complex<Real>& c, const std::atomic<bool>& stop)
    : m_type(HasOwnStep(formula.type, formula.power) ? formula.type : TYPE_MANDELBROT),
      m_power(formula.power),
      m_factor{Real(formula.factorAR), Real(formula.factorAI)},
      m_c(c),
      m_stop(stop) {}

template <class Real>
complex<Real> ReferenceStep<Real>::operator()(const complex<Real>& z) const {
    // The result is a new value, so the caller may assign it to the very Z that it passed in.
    return ApplyFormula(z) + m_c;
}

template <class Real>
complex<Real> ReferenceStep<Real>::ApplyFormula(const complex<Real>& z) const {
    using F = Formulas<Real>;
    // The squares are computed only when a formula in parts is called; the complex formulas and
    // Power don't pay for them.
    const auto inParts = [&](typename F::Function formula) { return formula(Terms<Real>{z.re, z.im}); };
    const int column = m_power - F::FIRST_POWER;

    if (m_type == TYPE_MANDELBROT) {
        // The column is signed, as is std::ssize, so a power below 2 fails the first test instead
        // of wrapping round to a huge index. Power 4 is column 2, the last in the table; power 5
        // is column 3 and goes to Power.
        return 0 <= column && column < std::ssize(F::MANDELBROT) ? inParts(F::MANDELBROT[column]) : Power(z);
    }
    // The tests run upwards through the types, and each relies on those before it. Type 3 at power
    // 4 is row 2, column 2. The column isn't checked here: this relies on HasOwnStep accepting
    // types 1 to 4 at the powers 2 to 5 only.
    if (m_type < F::FIRST_FIXED_TYPE) return inParts(F::BY_POWER[m_type - 1][column]);
    if (m_type < F::FIRST_FACTOR_TYPE) return inParts(F::FIXED_DEGREE[m_type - F::FIRST_FIXED_TYPE]);
    // Type 45, for example, is entry 3. What remains after this is TYPE_FOLDED_SQUARE, the last
    // type.
    if (m_type < TYPE_FOLDED_SQUARE) return F::WITH_FACTOR[m_type - F::FIRST_FACTOR_TYPE](m_factor, z);
    return inParts(FoldedSquare<Real>);
}

// z ^ m_power, but for the stop flag.
template <class Real>
complex<Real> ReferenceStep<Real>::Power(const complex<Real>& z) const {
    // Starting from z, this takes m_power − 1 products, and a power of 1 or less returns z itself.
    // Repeated squaring would need fewer products but would cut off digits in other places, and so
    // change the orbit's last digits.
    complex<Real> power = z;
    for (int i = 1; i < m_power && !m_stop; ++i) power = power * z;
    return power;
}

// The members are defined in this file and not in the header, so each number type in use has to be
// instantiated here.
template class ReferenceStep<FixedFloat>;
template class ReferenceStep<floatexp>;
