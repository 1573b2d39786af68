/*
 * Computes a pixel's next offset from the reference orbit for products of a power of w and a
 * folded power. Each formula splits both powers into monomials or parts, describes each by one
 * Folded, and sums the changes of the products E·|F|, so no large reference value has to cancel in
 * the result.
 */
#pragma once

#include "formulas/step.h"

// The RevorEzid formulas: a power of w times the same power of a folded w.
template <class Real>
struct FoldedProduct {
    Real X, Y, x, y, a, b;
    Real X2 = X * X, Y2 = Y * Y, x2 = x * x, y2 = y * y;

    // An expression E that occurs both plain and as |E|.
    struct Folded {
        // The caller must pass atPixel equal to atReference + change, as nothing here checks it.
        // For 1, −3 and −2, d is −3 but dAbs is 2 − 1 = 1, because the sign flips.
        Folded(const Real& atReference, const Real& change, const Real& atPixel)
            : ref(atReference), d(change), dAbs(diffabs(atReference, change)), abs(Abs(atPixel)) {}

        Real ref;   // E at the reference
        Real d;     // the change of E
        Real dAbs;  // the change of |E|
        Real abs;   // |E| at the pixel
    };

    // w²·(|u| + i·|v|)²
    Delta<Real> Fourth() const {
        // Squares are not negative, so folding uu and vv changes nothing but rounding; only uv can
        // flip.
        const Folded uu(X2, 2 * X * x + x2, X2 + 2 * X * x + x2);
        const Folded vv(Y2, 2 * Y * y + y2, Y2 + 2 * Y * y + y2);
        const Folded uv(X * Y, X * y + x * Y + x * y, X * Y + X * y + x * Y + x * y);
        // The change of E·|F| is E.ref·F.dAbs + E.d·F.abs. With uv going from 1 to −2 this gives
        // 1·1 − 3·2 = −5, which is −2·2 − 1·1.
        return {Y2 * vv.dAbs - 4 * uv.ref * uv.dAbs - X2 * vv.dAbs - Y2 * uu.dAbs + X2 * uu.dAbs + vv.d * vv.abs -
                    4 * uv.d * uv.abs - uu.d * vv.abs - vv.d * uu.abs + uu.d * uu.abs + a,
                2 * (X2 * uv.dAbs + uv.ref * uu.dAbs - uv.ref * vv.dAbs - Y2 * uv.dAbs + uu.d * uv.abs + uv.d * uu.abs -
                     uv.d * vv.abs - vv.d * uv.abs) +
                    b};
    }

    // w³·(|u| + i·|v|)³
    Delta<Real> Sixth() const {
        // Since |u|²·|v| = |u²·v|, the folded cube consists of the absolute values of the same
        // four monomials as w³.
        const Folded uuu(X2 * X, 3 * X2 * x + 3 * X * x2 + x2 * x, X2 * X + 3 * X2 * x + 3 * X * x2 + x2 * x);
        const Folded uuv(X2 * Y, X2 * y + 2 * X * x * Y + 2 * X * x * y + x2 * Y + x2 * y,
                         X2 * Y + X2 * y + 2 * X * x * Y + 2 * X * x * y + x2 * Y + x2 * y);
        const Folded uvv(X * Y2, 2 * X * Y * y + X * y2 + x * Y2 + 2 * x * Y * y + x * y2,
                         X * Y2 + 2 * X * Y * y + X * y2 + x * Y2 + 2 * x * Y * y + x * y2);
        const Folded vvv(Y2 * Y, 3 * Y2 * y + 3 * Y * y2 + y2 * y, Y2 * Y + 3 * Y2 * y + 3 * Y * y2 + y2 * y);

        // These sums hold the ref·dAbs halves; the returned lines add the matching d·abs halves,
        // so a changed coefficient or sign must change in both.
        const Real reOfFolds = 3 * uuv.dAbs * vvv.ref - vvv.dAbs * vvv.ref + 9 * uvv.dAbs * uvv.ref -
                               3 * uuu.dAbs * uvv.ref + 3 * vvv.dAbs * uuv.ref - 9 * uuv.dAbs * uuv.ref -
                               3 * uvv.dAbs * uuu.ref + uuu.dAbs * uuu.ref;
        const Real imOfFolds = 3 * uvv.dAbs * vvv.ref - uuu.dAbs * vvv.ref - 9 * uuv.dAbs * uvv.ref -
                               9 * uvv.dAbs * uuv.ref + 3 * uuu.dAbs * uuv.ref + 3 * vvv.dAbs * uvv.ref -
                               vvv.dAbs * uuu.ref + 3 * uuv.dAbs * uuu.ref;
        return {reOfFolds + 3 * uuv.abs * vvv.d - vvv.abs * vvv.d + 9 * uvv.abs * uvv.d - 3 * uuu.abs * uvv.d +
                    3 * vvv.abs * uuv.d - 9 * uuv.abs * uuv.d - 3 * uvv.abs * uuu.d + uuu.abs * uuu.d + a,
                imOfFolds + 3 * uvv.abs * vvv.d - uuu.abs * vvv.d - 9 * uuv.abs * uvv.d - 9 * uvv.abs * uuv.d +
                    3 * uuu.abs * uuv.d + 3 * vvv.abs * uvv.d - vvv.abs * uuu.d + 3 * uuv.abs * uuu.d + b};
    }

    // w²·(|Re w²| + i·|Im w²|)
    Delta<Real> FoldedSquare() const {
        const Folded re(ExactDifference(X2, Y2), 2 * X * x + x2 - 2 * Y * y - y2,
                        X2 + 2 * X * x + x2 - Y2 - 2 * Y * y - y2);
        const Folded im(2 * X * Y, 2 * (X * y + x * Y + x * y), 2 * (X * Y + X * y + x * Y + x * y));
        const Real pixelRe = re.ref + 2 * X * x + x2 - 2 * Y * y - y2;
        // For X = 2, Y = 1, x = −4, y = 0, re stays 3 while im goes from 4 to −4. Both dAbs are 0,
        // yet the real part changes by 8·4 = 32 and the imaginary part by −8·3 = −24.
        return {re.ref * re.dAbs + re.d * re.abs - im.ref * im.dAbs - im.d * im.abs + a,
                re.ref * im.dAbs + re.d * im.abs + im.ref * re.dAbs + im.d * Abs(pixelRe) + b};
    }
};
