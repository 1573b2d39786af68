#pragma once

#include <array>
#include <span>
#include <string_view>

#include "formulas/cubic.h"
#include "formulas/folded_products.h"
#include "formulas/formula.h"
#include "formulas/mandelbrot.h"
#include "formulas/quadratic.h"
#include "formulas/quartic.h"
#include "formulas/quintic.h"
#include "formulas/two_powers.h"

constexpr int FRACTAL_TYPE_COUNT = 52;
constexpr int TYPE_MANDELBROT = 0;
constexpr int TYPE_FOLDED_SQUARE = 51;

// The degree of the types that take theirs from the power setting.
constexpr int DEGREE_BY_POWER = 0;

// What the table's last column may hold. A kind's choose(formula, visitor) calls the visitor with the step.
namespace step_kind {

// A formula of Quadratic, Cubic, Quartic, Quintic or FoldedProduct.
template <auto FORMULA>
struct Plain;

template <class Real, class Family, Delta<Real> (Family::*FORMULA)() const>
struct Plain<FORMULA> {
    Delta<Real> operator()(const StepInput<Real>& in) const {
        return (Family{in.X, in.Y, in.x, in.y, in.a, in.b}.*FORMULA)();
    }

    static void choose(const Formula&, auto& visitor) { visitor(Plain{}); }
};

// One formula for each of the powers 2 to 5.
template <auto SECOND, auto THIRD, auto FOURTH, auto FIFTH>
struct ByPower {
    static void choose(const Formula& formula, auto& visitor) {
        switch (formula.power) {
            case 2: visitor(Plain<SECOND>{}); break;
            case 3: visitor(Plain<THIRD>{}); break;
            case 4: visitor(Plain<FOURTH>{}); break;
            default: visitor(Plain<FIFTH>{}); break;
        }
    }
};

// A formula of TwoPowers with the factor a of the settings.
template <auto FORMULA>
struct WithFactor;

template <class Real, complex<Real> (TwoPowers<Real>::*FORMULA)() const>
struct WithFactor<FORMULA> {
    complex<Real> factor;

    Delta<Real> operator()(const StepInput<Real>& in) const {
        const complex<Real> change = (TwoPowers<Real>{factor, {in.X, in.Y}, {in.x, in.y}}.*FORMULA)();
        return {change.re + in.a, change.im + in.b};
    }

    static void choose(const Formula& formula, auto& visitor) {
        visitor(WithFactor{{Real(formula.factorAR), Real(formula.factorAI)}});
    }
};

// The same with the factor 2.
template <auto FORMULA>
struct WithFactorTwo {
    static void choose(const Formula&, auto& visitor) {
        WithFactor<FORMULA>::choose({.factorAR = 2, .factorAI = 0}, visitor);
    }
};

// WithStep falls back on the Mandelbrot step for every formula without a step of its own.
struct Mandelbrot {
    static void choose(const Formula&, auto&) {}
};

}  // namespace step_kind

// The table of formulas: calls row(label, degree, step kind) for each. A row's position is the type number, which
// parameter files store, so new rows go at the end.
template <class Real>
constexpr void ListFractalTypes(auto&& row) {
    using namespace step_kind;
    using W2 = Quadratic<Real>;
    using W3 = Cubic<Real>;
    using W4 = Quartic<Real>;
    using W5 = Quintic<Real>;
    using Product = FoldedProduct<Real>;
    using Two = TwoPowers<Real>;

    row("Mandelbrot", DEGREE_BY_POWER, Mandelbrot{});
    row("Burning Ship", DEGREE_BY_POWER,
        ByPower<&W2::BurningShip, &W3::BurningShip, &W4::BurningShip, &W5::BurningShip>{});
    row("Buffalo", DEGREE_BY_POWER, ByPower<&W2::Buffalo, &W3::Buffalo, &W4::Buffalo, &W5::Buffalo>{});
    row("Celtic", DEGREE_BY_POWER, ByPower<&W2::Celtic, &W3::Celtic, &W4::Celtic, &W5::Celtic>{});
    row("Mandelbar", DEGREE_BY_POWER, ByPower<&W2::Mandelbar, &W3::Mandelbar, &W4::Mandelbar, &W5::Mandelbar>{});
    // 5
    row("Mandelbar Celtic", 2, Plain<&W2::MandelbarCeltic>{});
    row("Perpendicular Mandelbrot", 2, Plain<&W2::PerpendicularMandelbrot>{});
    row("Perpendicular Burning Ship", 2, Plain<&W2::PerpendicularBurningShip>{});
    row("Perpendicular Celtic", 2, Plain<&W2::PerpendicularCeltic>{});
    row("Perpendicular Buffalo", 2, Plain<&W2::PerpendicularBuffalo>{});
    // 10
    row("Cubic Quasi Burning Ship", 3, Plain<&W3::QuasiBurningShip>{});
    row("Cubic Partial BS Real", 3, Plain<&W3::PartialReal>{});
    row("Cubic Partial BS Imag", 3, Plain<&W3::PartialImag>{});
    row("Cubic Flying Squirrel (Buffalo Imag)", 3, Plain<&W3::FlyingSquirrel>{});
    row("Cubic Quasi Perpendicular", 3, Plain<&W3::QuasiPerpendicular>{});
    // 15
    row("4th Burning Ship Partial Imag", 4, Plain<&W4::PartialImag>{});
    row("4th Burning Ship Partial Real", 4, Plain<&W4::PartialReal>{});
    row("4th Burning Ship Partial Real Mbar", 4, Plain<&W4::PartialRealMbar>{});
    row("4th Celtic Burning Ship Partial Imag", 4, Plain<&W4::CelticPartialImag>{});
    row("4th Celtic Burning Ship Partial Real", 4, Plain<&W4::CelticPartialReal>{});
    // 20
    row("4th Celtic Burning Ship Partial Real Mbar", 4, Plain<&W4::CelticPartialRealMbar>{});
    row("4th Buffalo Partial Imag", 4, Plain<&W4::BuffaloPartialImag>{});
    row("4th Celtic Mbar", 4, Plain<&W4::CelticMbar>{});
    row("4th False Quasi Perpendicular", 4, Plain<&W4::FalseQuasiPerpendicular>{});
    row("4th False Quasi Heart", 4, Plain<&W4::FalseQuasiHeart>{});
    // 25
    row("4th Celtic False Quasi Perpendicular", 4, Plain<&W4::CelticFalseQuasiPerpendicular>{});
    row("4th Celtic False Quasi Heart", 4, Plain<&W4::CelticFalseQuasiHeart>{});
    row("5th Burning Ship Partial", 5, Plain<&W5::Partial>{});
    row("5th Burning Ship Partial Mbar", 5, Plain<&W5::PartialMbar>{});
    row("5th Celtic Mbar", 5, Plain<&W5::CelticMbar>{});
    // 30
    row("5th Quasi Burning Ship (BS/Buffalo Hybrid)", 5, Plain<&W5::QuasiBurningShip>{});
    row("5th Quasi Perpendicular", 5, Plain<&W5::QuasiPerpendicular>{});
    row("5th Quasi Heart", 5, Plain<&W5::QuasiHeart>{});
    row("RevorEzid 4th", 4, Plain<&Product::Fourth>{});
    row("4th Imag Quasi Perpendicular / Heart", 4, Plain<&W4::ImagQuasi>{});
    // 35
    row("4th Real Quasi Perpendicular", 4, Plain<&W4::RealQuasiPerpendicular>{});
    row("4th Real Quasi Heart", 4, Plain<&W4::RealQuasiHeart>{});
    row("4th Celtic Imag Quasi Perpendicular / Heart", 4, Plain<&W4::CelticImagQuasi>{});
    row("4th Celtic Real Quasi Perpendicular", 4, Plain<&W4::CelticRealQuasiPerpendicular>{});
    row("4th Celtic Real Quasi Heart", 4, Plain<&W4::CelticRealQuasiHeart>{});
    // 40
    row("RevorEzid 6th", 6, Plain<&Product::Sixth>{});
    row("VORU Buffalo", 2, Plain<&W2::VoruBuffalo>{});
    row("DovAzeveredArura 1: a*z^2+z^3+c", 3, WithFactor<&Two::PlusThird>{});
    row("DovAzeveredArura 2: a*z^2-z^3+c", 3, WithFactor<&Two::MinusThird>{});
    row("DovAzeveredArura 3: 2*z^2-z^3+c", 3, WithFactorTwo<&Two::MinusThird>{});
    // 45
    row("DovAzeveredArura 4: a*z^2+z^4+c", 4, WithFactor<&Two::PlusFourth>{});
    row("DovAzeveredArura 5: a*z^2-z^4+c", 4, WithFactor<&Two::MinusFourth>{});
    row("DovAzeveredArura 6: a*z^2+z^5+c", 5, WithFactor<&Two::PlusFifth>{});
    row("DovAzeveredArura 7: a*z^2-z^5+c", 5, WithFactor<&Two::MinusFifth>{});
    row("DovAzeveredArura 8: a*z^2+z^6+c", 6, WithFactor<&Two::PlusSixth>{});
    // 50
    row("DovAzeveredArura 9: a*z^2-z^6+c", 6, WithFactor<&Two::MinusSixth>{});
    row("RevorEzid2 4th", 4, Plain<&Product::FoldedSquare>{});
}

struct FractalType {
    std::string_view label;
    int degree = DEGREE_BY_POWER;
};

inline constexpr auto FractalTypeTable = [] {
    std::array<FractalType, FRACTAL_TYPE_COUNT> table;
    auto next = table.begin();
    ListFractalTypes<double>([&](std::string_view label, int degree, auto) { *next++ = {label, degree}; });
    return table;
}();

// False for the Mandelbrot formula and for what is rendered as the Mandelbrot formula of its power: types 1 to 4 at a
// power other than 2 to 5, and unknown types.
constexpr bool HasOwnStep(int type, int power) {
    if (type <= TYPE_MANDELBROT || type >= FRACTAL_TYPE_COUNT) return false;
    return FractalTypeTable[type].degree != DEGREE_BY_POWER || (2 <= power && power <= 5);
}

// Calls visitor(step) if the formula has a step of its own.
template <class Real, class Visitor>
void WithOwnStep(const Formula& formula, Visitor&& visitor) {
    if (!HasOwnStep(formula.type, formula.power)) return;
    int type = 0;
    ListFractalTypes<Real>([&](const char*, int, auto kind) {
        if (type++ == formula.type) kind.choose(formula, visitor);
    });
}

// Calls visitor(step) exactly once, with a callable `Delta<Real> step(const StepInput<Real>&)`. Each step has a type of
// its own, so a generic visitor becomes one loop per formula with no choice left inside it.
// `binomial` holds binom(p, 1) to binom(p, p − 1) and is read for a Mandelbrot power p above 10 only.
template <class Real, class Visitor>
void WithStep(const Formula& formula, std::span<const double> binomial, Visitor&& visitor) {
    if (HasOwnStep(formula.type, formula.power)) {
        WithOwnStep<Real>(formula, visitor);
    } else {
        WithMandelbrotStep<Real>(formula.power, binomial, visitor);
    }
}
