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
// from every other, and none is near a change: with every offset, or either of its parts, 1e-5 of itself larger or
// smaller, each pixel keeps its count and its glitch flag under every formula in every setting below.
constexpr complex<double> REFERENCE{-0.1, 0.05};
constexpr complex<double> OFFSETS[] = {
    {0, 0},        {0.5, 0},       {-0.43, 0.39}, {0.06, -0.65}, {0.45, 0.58}, {-0.8, -0.14}, {0.75, -0.48},
    {-0.25, 0.93}, {-0.48, -0.93}, {1.06, 0.38},  {-1.11, 0.46}, {-0.89, 1.2}, {-1.18, 1.02},
};
constexpr int LENGTH = 12;
// The general loop serves the powers above 10.
constexpr int HIGHEST_POWER = 11;

// What a render hands to the loops besides the orbit and the pixel.
struct Setting {
    Formula formula;  // of which the loops take the factor a and the weights
    double bailoutSquared;
    int start;           // the index after the steps that a series skipped
    double glitchShare;  // the threshold of a step, as a share of the orbit's own |Z|² there; 0 for none
};

// The thresholds begin at this step, so that a loop that reads them a step early or late is seen too.
constexpr int FIRST_GLITCH_STEP = 2;

constexpr Setting SETTINGS[] = {
    // Those at start. The share is larger than any render's, so that the pixel at the reference glitches in every loop,
    // as do a few others that pass near 0.
    {.formula = {}, .bailoutSquared = 10000, .start = 0, .glitchShare = 2},
    // Smoothing by bailout 2 past a series, with another factor and other weights.
    {.formula = {.factorAR = 0.8, .factorAI = 0.3, .realWeight = 2, .imagWeight = 1},
     .bailoutSquared = 4,
     .start = 3,
     .glitchShare = 0},
};

// Each loop of the library: the Mandelbrot formula by power, and every other formula at each power at which it has a
// step of its own.
std::vector<Formula> TriedFormulas(const Formula& setting) {
    std::vector<Formula> formulas;
    const auto add = [&](int type, int power) {
        Formula& formula = formulas.emplace_back(setting);
        formula.type = type;
        formula.power = power;
    };
    for (int power = 2; power <= HIGHEST_POWER; ++power) add(TYPE_MANDELBROT, power);
    for (int type = TYPE_MANDELBROT + 1; type < FRACTAL_TYPE_COUNT; ++type) {
        const bool byPower = FractalTypeTable[type].degree == DEGREE_BY_POWER;
        for (int power = 2; power <= (byPower ? 5 : 2); ++power) add(type, power);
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
    // The library's weights are those of the formula.
    bool AnswersLikeTheProgram(const Formula& formula, const Setting& setting) {
        FillOrbit(formula, setting.glitchShare);
        const PixelLoop<double> loop{.formula = formula,
                                     .binomial = BINOMIALS<HIGHEST_POWER>,
                                     .refRe = m_orbitRe.data(),
                                     .refIm = m_orbitIm.data(),
                                     .glitchThreshold = m_thresholds.data(),
                                     .start = setting.start,
                                     .limit = LENGTH,
                                     .bailoutSquared = setting.bailoutSquared};
        const PixelLoop<LDSlot> libraryLoop{.formula = formula,
                                            .binomial = loop.binomial,
                                            .refRe = m_refRe.get(),
                                            .refIm = m_refIm.get(),
                                            .glitchThreshold = loop.glitchThreshold,
                                            .start = loop.start,
                                            .limit = loop.limit,
                                            .bailoutSquared = loop.bailoutSquared};
        const std::vector<PixelEnd> expected = ProgramEnds(loop);
        for (int i = 0; i < std::ssize(OFFSETS); ++i) {
            const PixelEnd& end = expected[i];
            if (LibraryEnd(libraryLoop, OFFSETS[i]) != std::pair(end.iteration, end.glitched)) return false;
        }
        return true;
    }

private:
    // The orbit by the program's own formula, in doubles and in the library's slots alike, and its thresholds.
    void FillOrbit(const Formula& formula, double glitchShare) {
        const std::atomic<bool> stop = false;
        const ReferenceStep<floatexp> step(formula, {REFERENCE.re, REFERENCE.im}, stop);
        complex<floatexp> Z{formula.seedR, formula.seedI};
        for (int i = 0; i < LENGTH; ++i) {
            Z = step(Z);
            const double re = m_orbitRe[i] = Z.re.toDouble(), im = m_orbitIm[i] = Z.im.toDouble();
            m_library.AssignDouble(&m_refRe[i], re);
            m_library.AssignDouble(&m_refIm[i], im);
            const double square = formula.realWeight * re * re + formula.imagWeight * im * im;
            m_thresholds[i] = i >= FIRST_GLITCH_STEP ? glitchShare * square : 0;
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
    std::array<double, LENGTH> m_orbitRe{}, m_orbitIm{}, m_thresholds{};
};

bool AnswersLoops(const XprecBinding& library) {
    LoopTrial trial(library);
    if (!trial.HasMemory()) return false;
    for (const Setting& setting : SETTINGS) {
        library.SetParts(setting.formula.realWeight, setting.formula.imagWeight);
        for (const Formula& formula : TriedFormulas(setting.formula)) {
            if (!trial.AnswersLikeTheProgram(formula, setting)) return false;
        }
    }
    return true;
}

}  // namespace

bool AnswersLikeTheProgram(const XprecBinding& library) {
    return AnswersArithmetic(library) && AnswersLoops(library);
}
