/*
 * Computes the reference orbit that the pixels are iterated against and installs it in the engine,
 * in one of three number formats. The dispatchers at the end pick an entry point by formula type,
 * and each entry point calls ReplaceOrbit with the storage and the pair of arrays of its format.
 * ReplaceOrbit has ComputeOrbit fill a storage, then moves the arrays, the glitch thresholds and
 * the length into the engine. The storages share one interface, so a format differs only in how it
 * converts a value and sums its squares.
 */
#include <utility>

#include "engine/fractal_engine.h"
#include "reference/glitch_tolerance.h"
#include "reference/orbit.h"

namespace {

// Not the DoubleStorage of the pixel workers, which has RULES; the unnamed namespace keeps the two
// apart.
struct DoubleStorage {
    static constexpr std::size_t ENTRY_BYTES = 2 * sizeof(double);
    static double Tolerance(const Formula& formula) { return GlitchToleranceDouble(formula); }

    DoubleStorage(const Formula& formula, int capacity)
        : re(capacity), im(capacity), realWeight(formula.realWeight), imagWeight(formula.imagWeight) {}

    // Serves z with FixedFloat or floatexp parts, as the overloads of Convert choose. The weighted
    // square sum comes from the rounded values just stored: with both weights 1, 3 + 4i returns
    // 25; with imagWeight 0 it returns 9.
    double Store(int i, const auto& z) {
        const double x = re[i] = Convert(z.re);
        const double y = im[i] = Convert(z.im);
        return imagWeight * y * y + realWeight * x * x;
    }

    static double Convert(const FixedFloat& part) { return part.ToDouble(); }
    static double Convert(floatexp part) { return part.toDouble(); }

    LazyArray<double> re, im;
    double realWeight, imagWeight;
};

struct LDStorage {
    static constexpr std::size_t ENTRY_BYTES = 2 * sizeof(LDSlot);
    static double Tolerance(const Formula& formula) { return GlitchTolerance(formula); }

    // A weight only says whether its part counts.
    LDStorage(const Formula& formula, int capacity)
        : re(AllocateSlots(capacity)),
          im(AllocateSlots(capacity)),
          countsRe(formula.realWeight != 0),
          countsIm(formula.imagWeight != 0) {
        // Store passes this slot's address to the library, so the library itself writes the 0 in
        // its own format.
        g_xprecBinding.AssignInt(&zero, 0);
    }

    double Store(int i, const auto& z) {
        Convert(z.re, re[i]);
        Convert(z.im, im[i]);
        // A part whose weight is 0 is replaced by the zero slot, so no multiplication by a weight
        // is needed.
        return g_xprecBinding.SquareAdd(countsRe ? &re[i] : &zero, countsIm ? &im[i] : &zero);
    }

    static void Convert(const FixedFloat& part, LDSlot& slot) {
        const auto limbs = part.Limbs();
        g_xprecBinding.ConvertFromFixedFloat(&slot, static_cast<int>(limbs.size()), limbs.data(), part.IsNegative());
    }
    static void Convert(floatexp part, LDSlot& slot) { g_xprecBinding.AssignFloatExp(&slot, &part); }

    LDArray re, im;
    bool countsRe, countsIm;
    LDSlot zero{};
};

struct FloatExpStorage {
    static constexpr std::size_t ENTRY_BYTES = 2 * sizeof(floatexp);
    static double Tolerance(const Formula& formula) { return GlitchTolerance(formula); }

    FloatExpStorage(const Formula& formula, int capacity)
        : re(capacity), im(capacity), realWeight(formula.realWeight), imagWeight(formula.imagWeight) {}

    // The weights are floatexp too, so products and sum keep that format's range; only the
    // finished sum becomes a double.
    double Store(int i, const auto& z) {
        const floatexp x = re[i] = Convert(z.re);
        const floatexp y = im[i] = Convert(z.im);
        return (realWeight * x * x + imagWeight * y * y).toDouble();
    }

    static floatexp Convert(const FixedFloat& part) { return floatexp().setFixedFloat(part); }
    // Lets Store treat both kinds of z alike, though nothing needs converting here.
    static floatexp Convert(floatexp part) { return part; }

    LazyArray<floatexp> re, im;
    floatexp realWeight, imagWeight;
};

}  // namespace

template <class Storage, class Array>
void FractalEngine::ReplaceOrbit(Array& re, Array& im) {
    // First, so that the old orbit's memory serves the new one, and a failure leaves no orbit at all.
    re = {};
    im = {};
    m_glitchThreshold = {};
    // Goes with the emptied arrays: if ComputeOrbit throws, no length is left that promises
    // entries.
    m_refLength = 0;

    Orbit<Storage> orbit = ComputeOrbit<Storage>({.formula = m_plan.formula,
                                                  .c = {m_referenceRe, m_referenceIm},
                                                  .maxIterations = m_plan.maxIterations,
                                                  .stop = m_stop,
                                                  .progress = m_refProgress});
    // Reached after a stop as well, when the orbit may be incomplete; ProvideOrbit then leaves
    // m_orbit unset, so that CanReuseOrbit refuses it.
    re = std::move(orbit.entries.re);
    im = std::move(orbit.entries.im);
    m_glitchThreshold = std::move(orbit.glitchThreshold);
    // A length below maxIterations tells CanReuseOrbit that the orbit escaped. Pixels iterate no
    // further than this length, and one that reaches it counts as glitched.
    m_refLength = orbit.length;
}

// The highest bound is tested first, so each later test sees only smaller types: 42 goes to
// 42to51, 41 to 5to41 and 4 to 0to4.
void FractalEngine::ReferenceOrbitDouble() {
    const int type = m_plan.formula.type;
    if (type > 41) return ReferenceOrbitDouble_42to51();
    if (type > 4) return ReferenceOrbitDouble_5to41();
    ReferenceOrbitDouble_0to4();
}

// Splits more finely than the double path: type 20 goes to 15to29 here, but to 5to41 there.
void FractalEngine::ReferenceOrbitLD() {
    const int type = m_plan.formula.type;
    if (type > 41) return ReferenceOrbitLD_42to51();
    if (type > 29) return ReferenceOrbitLD_30to41();
    if (type > 14) return ReferenceOrbitLD_15to29();
    ReferenceOrbitLD_0to14();
}

void FractalEngine::ReferenceOrbitFloatExp() {
    const int type = m_plan.formula.type;
    if (type > 41) return ReferenceOrbitFloatExp_42to51();
    if (type > 29) return ReferenceOrbitFloatExp_30to41();
    if (type > 14) return ReferenceOrbitFloatExp_15to29();
    ReferenceOrbitFloatExp_0to14();
}

// The entry points by range of types. One loop serves them all.
// clang-format off
void FractalEngine::ReferenceOrbitDouble_0to4()     { ReplaceOrbit<DoubleStorage>(m_refReDouble, m_refImDouble); }
void FractalEngine::ReferenceOrbitDouble_5to41()    { ReplaceOrbit<DoubleStorage>(m_refReDouble, m_refImDouble); }
void FractalEngine::ReferenceOrbitDouble_42to51()   { ReplaceOrbit<DoubleStorage>(m_refReDouble, m_refImDouble); }
void FractalEngine::ReferenceOrbitLD_0to14()        { ReplaceOrbit<LDStorage>(m_refReLD, m_refImLD); }
void FractalEngine::ReferenceOrbitLD_15to29()       { ReplaceOrbit<LDStorage>(m_refReLD, m_refImLD); }
void FractalEngine::ReferenceOrbitLD_30to41()       { ReplaceOrbit<LDStorage>(m_refReLD, m_refImLD); }
void FractalEngine::ReferenceOrbitLD_42to51()       { ReplaceOrbit<LDStorage>(m_refReLD, m_refImLD); }
void FractalEngine::ReferenceOrbitFloatExp_0to14()  { ReplaceOrbit<FloatExpStorage>(m_refReFloatExp, m_refImFloatExp); }
void FractalEngine::ReferenceOrbitFloatExp_15to29() { ReplaceOrbit<FloatExpStorage>(m_refReFloatExp, m_refImFloatExp); }
void FractalEngine::ReferenceOrbitFloatExp_30to41() { ReplaceOrbit<FloatExpStorage>(m_refReFloatExp, m_refImFloatExp); }
void FractalEngine::ReferenceOrbitFloatExp_42to51() { ReplaceOrbit<FloatExpStorage>(m_refReFloatExp, m_refImFloatExp); }
// clang-format on
