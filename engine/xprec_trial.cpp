#include "engine/xprec_trial.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "engine/pixel_storages.h"
#include "formulas/fractal_types.h"
#include "reference/reference_step.h"

namespace {

// Small cases whose answers are exact at any precision.
bool AnswersArithmetic(const XprecBinding& x) {
    LDSlot three{}, four{}, result{};
    x.AssignInt(&three, 3);
    x.AssignDouble(&four, 4);
    const auto holds = [&](double expected) {
        double value = 0;
        x.ToDouble(&result, &value);
        return value == expected;
    };

    bool right = x.SquareAdd(&three, &four) == 25;
    x.Add(&three, &four, &result);
    right &= holds(7);
    x.Subtract(&three, &four, &result);
    right &= holds(-1);
    x.Multiply(&three, &four, &result);
    right &= holds(12);
    x.Divide(&three, &four, &result);
    right &= holds(0.75);
    x.AssignLD(&result, &four);
    right &= holds(4);
    right &= x.GT(&four, &three) == 1 && x.LT(&four, &three) == 0 && x.Equal(&three, &three) == 1;

    int whole = 0;
    x.ToInt(&three, &whole);
    floatexp wide;
    x.ToFloatExp(&three, &wide);
    x.AssignFloatExp(&result, &wide);
    right &= whole == 3 && wide == floatexp(1.5, 1) && holds(3);

    const std::int64_t limbs[] = {1, 50'000'000};
    x.ConvertFromFixedFloat(&result, 2, limbs, 1);
    right &= holds(-1.5);

    // The low word of the significand of 3.
    char text[12] = "unwritten";
    x.Print(&three, text);
    return right && std::strcmp(text, "0") == 0;
}

// The case on which each loop is tried: a short orbit of a point that every formula keeps, and pixels at growing
// distances from it in turning directions, which escape after a few steps or not at all. Their counts tell each loop
// from every other, and none is near a change: with every offset 1e-6 of itself larger or smaller, each pixel keeps its
// count under every formula.
constexpr complex<double> REFERENCE{-0.1, 0.05};
constexpr complex<double> OFFSETS[] = {
    {0, 0},        {0.5, 0},      {-0.43, 0.39},  {0.06, -0.65}, {0.45, 0.58},  {-0.8, -0.14},
    {0.75, -0.48}, {-0.25, 0.93}, {-0.48, -0.93}, {1.05, 0.38},  {-1.11, 0.46},
};
constexpr int LENGTH = 12;
constexpr double BAILOUT_SQUARED = 4;
// The general loop serves the powers above 10.
constexpr int HIGHEST_POWER = 11;
// Not the factor a of the settings at start, so that a loop that ignores the factor gives other counts.
constexpr double FACTOR_AR = 0.8, FACTOR_AI = 0.3;

// Each loop of the library: the Mandelbrot formula by power, and every other formula at each power at which it has a
// step of its own.
std::vector<Formula> TriedFormulas() {
    std::vector<Formula> formulas;
    for (int power = 2; power <= HIGHEST_POWER; ++power) formulas.push_back({.type = TYPE_MANDELBROT, .power = power});
    for (int type = TYPE_MANDELBROT + 1; type < FRACTAL_TYPE_COUNT; ++type) {
        const bool byPower = FractalTypeTable[type].degree == DEGREE_BY_POWER;
        for (int power = 2; power <= (byPower ? 5 : 2); ++power) {
            formulas.push_back({.type = type, .power = power, .factorAR = FACTOR_AR, .factorAI = FACTOR_AI});
        }
    }
    return formulas;
}

// The counts of the program's own double loop, in the order of the offsets.
std::vector<PixelEnd> ProgramEnds(const PixelLoop<double>& loop) {
    std::vector<PixelEnd> ends(std::size(OFFSETS));
    const std::atomic<bool> stop = false;
    LanePipeline<double> pipeline(loop, stop, [&](const PixelEnd& end) { ends[end.pos.x] = end; });
    for (int i = 0; i < std::ssize(OFFSETS); ++i) pipeline.Add({i, 0}, OFFSETS[i], OFFSETS[i]);
    pipeline.Drain();
    return ends;
}

class LoopTrial {
public:
    explicit LoopTrial(const XprecBinding& library)
        : m_library(library),
          m_refRe(library.AllocateArray(LENGTH), {library}),
          m_refIm(library.AllocateArray(LENGTH), {library}) {}

    bool HasMemory() const { return m_refRe && m_refIm; }

    // Whether the library's loop for the formula gives every pixel the count and the glitch flag of the program's loop.
    bool AnswersLikeTheProgram(const Formula& formula) {
        FillOrbit(formula);
        const PixelLoop<double> loop{.formula = formula,
                                     .binomial = BINOMIALS<HIGHEST_POWER>,
                                     .refRe = m_orbitRe.data(),
                                     .refIm = m_orbitIm.data(),
                                     .glitchThreshold = m_thresholds.data(),
                                     .limit = LENGTH,
                                     .bailoutSquared = BAILOUT_SQUARED};
        const PixelLoop<LDSlot> libraryLoop{.formula = formula,
                                            .binomial = loop.binomial,
                                            .refRe = m_refRe.get(),
                                            .refIm = m_refIm.get(),
                                            .glitchThreshold = loop.glitchThreshold,
                                            .limit = LENGTH,
                                            .bailoutSquared = BAILOUT_SQUARED};
        const std::vector<PixelEnd> expected = ProgramEnds(loop);
        for (int i = 0; i < std::ssize(OFFSETS); ++i) {
            const PixelEnd& end = expected[i];
            if (LibraryEnd(libraryLoop, OFFSETS[i]) != std::pair(end.iteration, end.glitched)) return false;
        }
        return true;
    }

private:
    // The orbit by the program's own formula, in doubles and in the library's slots alike.
    void FillOrbit(const Formula& formula) {
        const std::atomic<bool> stop = false;
        const ReferenceStep<floatexp> step(formula, {REFERENCE.re, REFERENCE.im}, stop);
        complex<floatexp> Z{formula.seedR, formula.seedI};
        for (int i = 0; i < LENGTH; ++i) {
            Z = step(Z);
            m_orbitRe[i] = Z.re.toDouble();
            m_orbitIm[i] = Z.im.toDouble();
            m_library.AssignDouble(&m_refRe[i], m_orbitRe[i]);
            m_library.AssignDouble(&m_refIm[i], m_orbitIm[i]);
        }
    }

    // The count as the 80-bit pixel worker makes it of the loop's index, and whether the pixel glitched.
    std::pair<int, bool> LibraryEnd(const PixelLoop<LDSlot>& loop, complex<double> offset) const {
        LDSlot re{}, im{};
        m_library.AssignDouble(&re, offset.re);
        m_library.AssignDouble(&im, offset.im);
        const std::atomic<bool> stop = false;
        StoppableTest test{.stop = &stop};
        double test2 = 0;
        int glitch = 0;
        const int index = RunLibraryLoop(m_library, loop, {&re, &im, &re, &im, &test.test1, &test2, &glitch});
        return {index < loop.limit ? index + 1 : index, glitch != 0};
    }

    struct Release {
        const XprecBinding& library;
        void operator()(LDSlot* slots) const { library.ReleaseArray(slots); }
    };
    const XprecBinding& m_library;
    std::unique_ptr<LDSlot[], Release> m_refRe, m_refIm;
    std::array<double, LENGTH> m_orbitRe{}, m_orbitIm{};
    const std::array<double, LENGTH> m_thresholds{};  // no pixel glitches
};

bool AnswersLoops(const XprecBinding& library) {
    LoopTrial trial(library);
    if (!trial.HasMemory()) return false;
    library.SetParts(1, 1);
    for (const Formula& formula : TriedFormulas()) {
        if (!trial.AnswersLikeTheProgram(formula)) return false;
    }
    return true;
}

}  // namespace

bool AnswersLikeTheProgram(const XprecBinding& library) {
    return AnswersArithmetic(library) && AnswersLoops(library);
}
