/*
 * Computes the change of A·w² ± wⁿ for n from 3 to 6. The change of the square term is formed once
 * at construction, and each method adds or subtracts the binomial expansion of (Z + z)ⁿ − Zⁿ.
 */
#pragma once

#include "formulas/step.h"
#include "numeric/complex.h"

// The DovAzeveredArura formulas, A·w² ± wⁿ with a complex factor A. Each gives the change of its formula, without dc.
template <class Real>
struct TwoPowers {
    using Complex = complex<Real>;

    Complex A, Z, z;
    Complex Z2 = Z * Z, z2 = z * z;
    // A·((Z + z)² − Z²). It reads z2, so it must stay declared after it.
    Complex dSquare = A * (2 * Z * z + z2);

    // With A = Z = z = 1 this is 3 + 3 + 3 + 1 = 10, the step from 1 + 1 to 4 + 8.
    Complex PlusThird() const { return dSquare + 3 * Z * Z * z + 3 * Z * z2 + z2 * z; }
    Complex MinusThird() const { return dSquare - 3 * Z * Z * z - 3 * Z * z2 - z2 * z; }

    Complex PlusFourth() const { return dSquare + 4 * (Z2 * Z) * z + 6 * Z2 * z2 + 4 * Z * (z2 * z) + z2 * z2; }
    // Groups the third term as ((4·Z)·z2)·z, where PlusFourth multiplies by the product z2·z.
    Complex MinusFourth() const { return dSquare - 4 * (Z2 * Z) * z - 6 * Z2 * z2 - 4 * Z * z2 * z - z2 * z2; }

    Complex PlusFifth() const {
        const Complex Z3 = Z2 * Z, Z4 = Z3 * Z, z4 = z2 * z2;
        return dSquare + 5 * Z4 * z + 10 * Z3 * z2 + 10 * Z2 * z2 * z + 5 * Z * z4 + z4 * z;
    }
    Complex MinusFifth() const {
        const Complex Z3 = Z2 * Z, Z4 = Z3 * Z, z4 = z2 * z2;
        return dSquare - 5 * Z4 * z - 10 * Z3 * z2 - 10 * Z2 * z2 * z - 5 * Z * z4 - z4 * z;
    }

    Complex PlusSixth() const {
        const Complex Z3 = Z2 * Z, Z4 = Z3 * Z, Z5 = Z4 * Z, z3 = z2 * z, z4 = z2 * z2, z5 = z4 * z;
        return dSquare + 6 * Z5 * z + 15 * Z4 * z2 + 20 * Z3 * z3 + 15 * Z2 * z4 + 6 * Z * z5 + z4 * z2;
    }
    Complex MinusSixth() const {
        // z4 is z3·z here and z2·z2 in PlusSixth; the last power differs likewise.
        const Complex Z3 = Z2 * Z, Z4 = Z3 * Z, Z5 = Z4 * Z, z3 = z2 * z, z4 = z3 * z, z5 = z4 * z;
        return dSquare - 6 * Z5 * z - 15 * Z4 * z2 - 20 * Z3 * z3 - 15 * Z2 * z4 - 6 * Z * z5 - z5 * z;
    }
};
