#pragma once

#include <cmath>

#include "formulas/step.h"
#include "numeric/floatexp.h"
#include "render/lane_group.h"
#include "render/vector.h"

// Lanes<Real> is one Real for each of several pixels. In every lane, every operation gives the very value that Real's
// own would, so a picture doesn't depend on the processor that rendered it.
namespace {

// The width is part of the name, because GCC exports some templates even if their arguments have no linkage.
template <class Real, VectorWidth = BUILT_WIDTH>
struct Lanes;

template <>
struct Lanes<double> {
    Vector val;

    Lanes() = default;
    Lanes(double value) : val(Broadcast(value)) {}
    explicit Lanes(Vector values) : val(values) {}
    Lanes(const LaneColumn<double>& column, int lane) : val(Load(column.val + lane)) {}

    void StoreTo(LaneColumn<double>& column, int lane) const { Store(column.val + lane, val); }
    Vector ToTestValue() const { return val; }

    Lanes operator-() const { return Lanes(-val); }
    friend Lanes operator+(Lanes a, Lanes b) { return Lanes(a.val + b.val); }
    friend Lanes operator-(Lanes a, Lanes b) { return Lanes(a.val - b.val); }
    friend Lanes operator*(Lanes a, Lanes b) { return Lanes(a.val * b.val); }
    friend Lanes Abs(Lanes a) { return Lanes(Magnitude(a.val)); }
    friend Lanes ExactDifference(Lanes a, Lanes b) { return a - b; }

    friend Lanes diffabs(Lanes c, Lanes d) {
        const Vector size = Magnitude(c.val);
        const Vector inward = c.val > 0 ? -d.val : d.val;  // how far d leads from c toward zero
        return Lanes(inward > size ? inward - (size + size) : -inward);
    }
};

// The exponents are held as doubles, which is exact and, unlike 64-bit integers, has a maximum at every width.
template <>
struct Lanes<floatexp> {
    Vector val, exp;

    Lanes() = default;
    Lanes(const floatexp& value) : val(Broadcast(value.val)), exp(Broadcast(static_cast<double>(value.exp))) {}
    Lanes(double value) : Lanes(floatexp(value)) {}
    Lanes(Vector mantissas, Vector exponents) : val(mantissas), exp(exponents) {}
    Lanes(const LaneColumn<floatexp>& column, int lane) : val(Load(column.val + lane)), exp(Load(column.exp + lane)) {}

    void StoreTo(LaneColumn<floatexp>& column, int lane) const {
        Store(column.val + lane, val);
        Store(column.exp + lane, exp);
    }

    // As toDouble, except that a value too large for it is infinite and not 0: that pixel has escaped, not glitched.
    Vector ToTestValue() const {
        const Vector unlessHuge = exp < -floatexp::RANGE ? Broadcast(0) : Scaled(val, Max(exp, LowestShift()));
        return exp > floatexp::RANGE ? Broadcast(HUGE_VAL) : unlessHuge;
    }

    Lanes operator-() const { return {-val, exp}; }
    friend Lanes Abs(Lanes a) { return {Magnitude(a.val), a.exp}; }

    friend Lanes operator*(Lanes a, Lanes b) {
        const Vector product = a.val * b.val;
        return {Mantissa(product), a.exp + b.exp + Carry(product)};
    }
    friend Lanes operator*(Lanes a, double factor) { return factor == 2 ? Lanes(a.val, a.exp + 1) : a * Lanes(factor); }
    friend Lanes operator*(double factor, Lanes a) { return a * factor; }

    friend Lanes operator+(Lanes a, Lanes b) {
        const Vector base = Max(a.exp, b.exp);
        return FromSum(a.AlignedTo(base) + b.AlignedTo(base), base);
    }
    friend Lanes operator-(Lanes a, Lanes b) {
        const Vector base = Max(a.exp, b.exp);
        return FromSum(a.AlignedTo(base) - b.AlignedTo(base), base);
    }

    friend Lanes ExactDifference(Lanes a, Lanes b) { return Where(Unlikeness(a, b) == 0, FLOATEXP_NEGLIGIBLE, a - b); }

    friend Lanes diffabs(Lanes c, Lanes d) {
        const Lanes size = Abs(c);
        const Lanes inward = Where(c.val > 0, -d, d);
        const Vector base = Max(c.exp, d.exp);
        const Lanes change = Where(inward.AlignedTo(base) > size.AlignedTo(base), inward - size * 2, -inward);
        return Where(Unlikeness(c, FLOATEXP_ZERO) == 0, Abs(d), change);
    }

private:
    // An operand this far below the other vanishes in the rounding, just as if it were dropped.
    static Vector LowestShift() { return Broadcast(-floatexp::RANGE); }

    Vector AlignedTo(Vector base) const { return Scaled(val, Max(exp - base, LowestShift())); }

    static Lanes FromSum(Vector sum, Vector base) {
        return {Mantissa(sum), base + Max(Exponent(sum), Broadcast(-floatexp::BIAS))};
    }

    // 0 in the lanes that are equal.
    static Vector Unlikeness(Lanes a, Lanes b) { return Magnitude(a.val - b.val) + Magnitude(a.exp - b.exp); }

    static Lanes Where(auto condition, Lanes then, Lanes otherwise) {
        return {condition ? then.val : otherwise.val, condition ? then.exp : otherwise.exp};
    }
};

}  // namespace

template <>
inline constexpr bool IS_FLOATEXP<Lanes<floatexp>> = true;
