// The library's pixel loops.

#include <atomic>
#include <cmath>
#include <new>

#include "formulas/fractal_types.h"
#include "xprec/extended.h"
#include "xprec/interface.h"

namespace {

// Every pixel task sets the weights, all to the same values, while others already iterate.
std::atomic<double> g_real = 1;
std::atomic<double> g_imag = 1;

// Lets a pixel without a stop flag run through the same loop condition as one that has it.
const std::atomic<bool> NEVER = false;

// The arguments that all loops share.
struct Pixel {
    // Index of the first reference entry to use; the incoming delta belongs to this index.
    int start;
    // refRe and refIm are arrays read at indexes start to maxIter - 1, as is glitchThreshold
    // below; the other four each point to a single value.
    const LDSlot *refRe, *refIm, *deltaRe, *deltaIm, *dcRe, *dcIm;
    // test1 is read and written, test2 only written.
    double *test1, *test2;
    int bailout, maxIter;
    const double* glitchThreshold;
    int* glitch;
};

// What a |z|² that is not a number does to a pixel.
enum class OnNaN { GoOn, StopAfterStep };

// The step type is a template parameter, so each formula gets its own loop, and flatten asks for
// the step's calls to be inlined into it. A caller must have set test1 before the call, since its
// value decides whether the loop runs at all.
template <OnNaN ON_NAN, class Step>
[[gnu::flatten, gnu::noinline]] int Iterate(const Pixel& pixel, const Step& step) {
    const double bailout = pixel.bailout;
    *pixel.glitch = 0;
    // The negated comparison also turns away a NaN in test1. Such an early return leaves test1 and
    // test2 as the caller set them, with glitch at 0. StoppableTest::MARK is hugely negative, so
    // it passes for any bailout.
    if (pixel.start >= pixel.maxIter || !(*pixel.test1 <= bailout)) return pixel.start;

    // Must live until the loop ends, because the arithmetic of every step relies on it.
    const DoubleRounding rounding;
    // Both weights are read once, so a later SetParts can't change them in the middle of a pixel.
    // Relaxed order is enough, as no other data is published through them.
    const double realWeight = g_real.load(std::memory_order_relaxed);
    const double imagWeight = g_imag.load(std::memory_order_relaxed);
    const long double a = Load(*pixel.dcRe), b = Load(*pixel.dcIm);
    Delta<long double> delta{Load(*pixel.deltaRe), Load(*pixel.deltaIm)};
    // Has to be decided before test1 is written. The cast below works because test1 is the first
    // member of StoppableTest, so both share an address; the stop pointer must then be set, as it
    // is dereferenced here.
    const bool stoppable = *pixel.test1 == StoppableTest::MARK;
    const std::atomic<bool>& stop = stoppable ? *reinterpret_cast<const StoppableTest*>(pixel.test1)->stop : NEVER;
    double test1 = stoppable ? 0 : *pixel.test1, test2 = 0;

    int n = pixel.start;
    // The flag is read before each step, so a stop takes effect within one iteration. It carries
    // no other data, hence the relaxed load.
    for (; n < pixel.maxIter && !stop.load(std::memory_order_relaxed); ++n) {
        const long double X = Load(pixel.refRe[n]), Y = Load(pixel.refIm[n]);
        // The pixel's own z is the reference value plus its delta.
        const long double zr = X + delta.x, zi = Y + delta.y;
        // Keeps the |z|² of the step before; at the first index that is the starting test1.
        test2 = test1;
        // With both weights 1, zr = 3 and zi = 4 give 25. Other weights change the norm that is
        // compared with the bailout.
        test1 = static_cast<double>(realWeight * zr * zr + imagWeight * zi * zi);
        // Tested before the bailout, so a glitch wins when both would apply. A positive bailout of
        // 4 makes test1 8, which reads as escaped. A NaN fails this comparison and the next one.
        if (pixel.glitchThreshold[n] > test1) {
            test1 = 2 * bailout;
            *pixel.glitch = 1;
            break;
        }
        // Leaves n unincremented: a z that escapes at index 5 returns 5.
        if (test1 > bailout) break;
        // Unlike an escape, a NaN counts its step: one met at index 7 returns 8 and leaves NaN in
        // test1. With GoOn the loop simply carries on.
        if (ON_NAN == OnNaN::StopAfterStep && std::isnan(test1)) {
            ++n;
            break;
        }
        // Takes the delta from index n to n + 1, using the reference entry of index n. Each break
        // above skips it.
        delta = step({X, Y, delta.x, delta.y, a, b});
    }
    *pixel.test1 = test1;
    *pixel.test2 = test2;
    // Equals maxIter when nothing ended the loop, but also when StopAfterStep met a NaN at index
    // maxIter - 1.
    return n;
}

template <int POWER>
int IterateMandelbrot(const Pixel& pixel) {
    return Iterate<OnNaN::GoOn>(pixel, MandelbrotStep<long double, POWER>{});
}

}  // namespace

namespace xprec {

// The two stores are separate, so a loop starting between them can read one new and one old
// weight. That makes no difference while callers repeat the same values.
void SetParts(double real, double imag) {
    g_real.store(real, std::memory_order_relaxed);
    g_imag.store(imag, std::memory_order_relaxed);
}

// The braces fill Pixel by position. Many neighbours have the same type, so swapped arguments
// would still compile; the order must follow the fields of Pixel, here and in the functions below.
int Perturbation4(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                  const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                  const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<2>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_3rd(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<3>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_4th(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<4>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_5th(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<5>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_6th(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<6>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_7th(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<7>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_8th(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<8>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_9th(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<9>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

int Perturbation_10th(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                      const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                      const double* glitchThreshold, int* glitch) {
    return IterateMandelbrot<10>(
        {start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch});
}

// For powers known only at run time. The glitch flag is cleared here as well, because two of the
// ways out never reach Iterate.
int Perturbation_Var(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe, const LDSlot* deltaIm,
                     const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2, int bailout, int maxIter,
                     const double* glitchThreshold, int* glitch, int power, const double* binomial) {
    *glitch = 0;
    // Keeps power - 1 at 1 or more; a power of 0 would turn into a huge unsigned length below.
    if (power < 2) return start;
    try {
        // The caller's table must hold at least power - 1 values: 4 for power 5.
        const GeneralMandelbrotStep<long double> step({binomial, static_cast<std::size_t>(power - 1)});
        return Iterate<OnNaN::GoOn>({start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter,
                                     glitchThreshold, glitch},
                                    step);
    } catch (const std::bad_alloc&) {
        *glitch = 1;  // the one way to tell the caller that the pixel has no result
        return start;
    }
}

// Picks the formula at run time. The generic lambda is compiled once for each step type, so the
// choice is made once per pixel and not in each iteration.
int XPREC_MandelCalc(int type, int power, int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe,
                     const LDSlot* deltaIm, const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2,
                     int bailout, int maxIter, const double* glitchThreshold, int* glitch, double factorAR,
                     double factorAI) {
    const Pixel pixel{start, refRe, refIm,   deltaRe, deltaIm,         dcRe,  dcIm,
                      test1, test2, bailout, maxIter, glitchThreshold, glitch};
    *glitch = 0;
    // Stays at start, with glitch 0, if the lambda is not called.
    int reached = start;
    WithOwnStep<long double>({.type = type, .power = power, .factorAR = factorAR, .factorAI = factorAI},
                             [&](const auto& step) { reached = Iterate<OnNaN::StopAfterStep>(pixel, step); });
    return reached;
}

}  // namespace xprec
