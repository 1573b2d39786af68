/*
 * Computes pixels in the 80-bit type through the functions bound in g_xprecBinding, which must be
 * usable before an Extended is converted or computed with, or an LDStorage is made. LDStorage::Add
 * takes a pixel through in one go: its dc from the offsets, the delta converted, one library loop,
 * then the receiver. Nothing is left waiting, which is why Drain is empty.
 */
#include "engine/pixel_storages.h"

#include <algorithm>
#include <utility>

#include "formulas/fractal_types.h"
#include "util/saturate.h"

namespace {

Extended Combine(decltype(xprec::Add)* operation, const Extended& a, const Extended& b) {
    LDSlot result{};
    operation(&a.slot, &b.slot, &result);
    return result;
}

}  // namespace

int RunLibraryLoop(const XprecBinding& library, const PixelLoop<LDSlot>& loop, const LibraryPixel& pixel) {
    const Formula& formula = loop.formula;
    // Passes the arguments that all the loops share, then those that only some take, at the end.
    const auto run = [&](auto function, auto... more) {
        return function(loop.start, loop.refRe, loop.refIm, pixel.deltaRe, pixel.deltaIm, pixel.dcRe, pixel.dcIm,
                        pixel.test1, pixel.test2, SaturateToInt(loop.bailoutSquared), loop.limit, loop.glitchThreshold,
                        pixel.glitch, more...);
    };
    if (HasOwnStep(formula.type, formula.power)) {
        return run([&](auto... shared) { return library.XPREC_MandelCalc(formula.type, formula.power, shared...); },
                   formula.factorAR, formula.factorAI);
    }
    if (formula.power > 10) return run(library.Perturbation_Var, formula.power, loop.binomial.data());
    PerturbationFn* const fromPowerTwo[] = {
        library.Perturbation4,    library.Perturbation_3rd, library.Perturbation_4th,
        library.Perturbation_5th, library.Perturbation_6th, library.Perturbation_7th,
        library.Perturbation_8th, library.Perturbation_9th, library.Perturbation_10th};
    // Power 2 is entry 0, so power 5 takes entry 3, Perturbation_5th. Higher powers than 10 have
    // returned above, which keeps the index within the nine entries; lower ones than 2 take the
    // first.
    return run(fromPowerTwo[std::max(formula.power - 2, 0)]);
}

Extended::Extended(double value) {
    g_xprecBinding.AssignDouble(&slot, value);
}

Extended::Extended(const floatexp& value) {
    g_xprecBinding.AssignFloatExp(&slot, &value);
}

floatexp Extended::ToFloatExp() const {
    floatexp value;
    g_xprecBinding.ToFloatExp(&slot, &value);
    return value;
}

Extended Extended::operator+(const Extended& other) const {
    return Combine(g_xprecBinding.Add, *this, other);
}

Extended Extended::operator-(const Extended& other) const {
    return Combine(g_xprecBinding.Subtract, *this, other);
}

Extended Extended::operator*(const Extended& other) const {
    return Combine(g_xprecBinding.Multiply, *this, other);
}

LDStorage::LDStorage(PixelOffsets<Extended> offsets, const PixelLoop<LDSlot>& loop, const std::atomic<bool>& stop,
                     PixelReceiver receiver)
    : m_offsets(std::move(offsets)), m_loop(loop), m_stop(stop), m_receiver(std::move(receiver)) {
    // RunLibraryLoop doesn't pass these weights, so the library must have them before the first
    // Add.
    g_xprecBinding.SetParts(loop.formula.realWeight, loop.formula.imagWeight);
}

complex<floatexp> LDStorage::TrueOffset(PixelPos pos) const {
    const complex<Extended> dc = m_offsets.At(pos);
    return {dc.re.ToFloatExp(), dc.im.ToFloatExp()};
}

void LDStorage::Add(PixelPos pos, const complex<floatexp>& delta) {
    // Named locals, because the library gets pointers to their slots and they must outlive the
    // call.
    const Extended x(delta.re), y(delta.im);
    const complex<Extended> dc = m_offsets.At(pos);
    StoppableTest test{.stop = &m_stop};
    double test2 = 0;
    int glitch = 0;
    const int index = RunLibraryLoop(g_xprecBinding, m_loop,
                                     {&x.slot, &y.slot, &dc.re.slot, &dc.im.slot, &test.test1, &test2, &glitch});
    // Once a stop is asked for, the loop's result is dropped and the receiver hears nothing of
    // this pixel.
    if (!m_stop) m_receiver({pos, index, glitch != 0, test.test1, test2});
}
