// The library's loops beside a plain long double loop, and the conversion that fills an orbit.

#include <benchmark/benchmark.h>

#include <vector>

#include "xprec/extended.h"
#include "xprec/interface.h"

namespace {

constexpr int LENGTH = 20000;
// Compared with the squared modulus, so a point escapes at a distance of 100.
constexpr int BAILOUT = 10000;

// The orbit of a point inside the main cardioid, which the Burning Ship holds as well: no pixel near it escapes.
struct Orbit {
    // The same orbit in two forms: long double for the plain loop, slots for the library.
    std::vector<long double> re, im;
    std::vector<LDSlot> reSlots{LENGTH}, imSlots{LENGTH};
    std::vector<double> threshold;

    Orbit() {
        long double X = 0, Y = 0;
        for (int n = 0; n < LENGTH; ++n) {
            // Y still needs the old X, hence the extra variable. The first entry is c itself, 0.1
            // + 0.1i, and the second 0.1 + 0.12i.
            const long double nextX = X * X - Y * Y + 0.1;
            Y = 2 * X * Y + 0.1;
            X = nextX;
            re.push_back(X);
            im.push_back(Y);
            Store(reSlots[n], X);
            Store(imSlots[n], Y);
            // A pixel counts as glitched once its squared modulus falls below this share of the
            // reference's: 2e-9 at the first entry, where the square is 0.02.
            threshold.push_back(static_cast<double>(X * X + Y * Y) * 1e-7);
        }
    }
};

long double Offset(const benchmark::State& state) {
    // An argument of 1000 gives 1e-1000, far below the range of a double.
    return __builtin_powil(10, -static_cast<int>(state.range(0)));
}

// Kept out of line so that the loop is compiled as a function of its own and not merged into the
// benchmark.
[[gnu::noinline]] int PlainLoop(const Orbit& orbit, long double a, long double b) {
    // The difference starts at a + bi and not at zero, because the orbit's first entry is already
    // one step on.
    long double x = a, y = b;
    int n = 0;
    for (; n < LENGTH; ++n) {
        const long double X = orbit.re[n], Y = orbit.im[n], zr = X + x, zi = Y + y;
        const auto test = static_cast<double>(zr * zr + zi * zi);
        if (test < orbit.threshold[n] || test > BAILOUT) break;
        // The step of z² + c with the reference's own step subtracted by algebra: X² and Y² never
        // appear, so the tiny difference is not lost beside them.
        const long double nextX = (X + X + x) * x - (Y + Y + y) * y + a;
        y = (zr * y + Y * x) * 2 + b;
        x = nextX;
    }
    return n;
}

void PlainLongDoubleLoop(benchmark::State& state) {
    const Orbit orbit;
    const long double offset = Offset(state);
    std::int64_t steps = 0;
    for ([[maybe_unused]] auto run : state) {
        steps += PlainLoop(orbit, offset, offset / 3);
        // Makes the compiler assume that memory has changed, so it can't reuse the result of an
        // earlier pass.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(steps);
}

void TimeLibraryLoop(benchmark::State& state, auto loop) {
    const Orbit orbit;
    LDSlot a{}, b{};
    Store(a, Offset(state));
    Store(b, Offset(state) / 3);
    std::int64_t steps = 0;
    for ([[maybe_unused]] auto run : state) {
        // The outputs are reset for each run, so none starts from what the last one left.
        double test1 = 0, test2 = 0;
        int glitch = 0;
        // The offsets go in twice, as PlainLoop also uses them both as the first difference and as
        // the term added at each step.
        steps += loop(0, orbit.reSlots.data(), orbit.imSlots.data(), &a, &b, &a, &b, &test1, &test2, BAILOUT, LENGTH,
                      orbit.threshold.data(), &glitch);
    }
    state.SetItemsProcessed(steps);
}

void LibraryMandelbrot(benchmark::State& state) {
    TimeLibraryLoop(state, xprec::Perturbation4);
}

void LibraryBurningShip(benchmark::State& state) {
    // Wraps the shared argument list in the extra arguments that this function takes before and
    // after it.
    TimeLibraryLoop(state, [](auto... arguments) { return xprec::XPREC_MandelCalc(1, 2, arguments..., 1, 0); });
}

void ConvertOrbitEntry(benchmark::State& state) {
    std::vector<std::int64_t> limbs(130, 12345678);
    limbs[0] = 0;
    LDSlot slot{};
    for ([[maybe_unused]] auto run : state) {
        xprec::ConvertFromFixedFloat(&slot, static_cast<int>(limbs.size()), limbs.data(), 0);
    }
}

// The argument is the depth in decades. Beyond 2466 the square of a delta underflows.
BENCHMARK(PlainLongDoubleLoop)->Arg(1000)->Arg(4000);
BENCHMARK(LibraryMandelbrot)->Arg(1000)->Arg(4000);
BENCHMARK(LibraryBurningShip)->Arg(1000)->Arg(4000);
BENCHMARK(ConvertOrbitEntry);

}  // namespace
