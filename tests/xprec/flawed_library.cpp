#include "xprec/interface.h"

#ifdef VERSION
int xprec::Version() {
    return VERSION;
}
#endif

#ifdef SLOT_SIZE
int xprec::SizeOfLD() {
    return SLOT_SIZE;
}
#endif

#ifdef WRONG_SUM
double xprec::SquareAdd(const LDSlot* /*a*/, const LDSlot* /*b*/) {
    return 24;
}
#endif

#ifdef HANG
// Spins for ever, at the first call that the trial makes.
double xprec::SquareAdd(const LDSlot* /*a*/, const LDSlot* /*b*/) {
    for (volatile bool spinning = true; spinning;) {
    }
    return 0;
}
#endif

#if defined(ONE_MORE) || defined(WRONG_FORMULA) || defined(NUDGE) || defined(MISREAD)
#include <dlfcn.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// Loops that call the library's own export of their name, which the loader finds after this library's.

// The arguments that all loops share, as parameters and as they are passed on.
#define LOOP_PARAMETERS                                                                                 \
    int start, const LDSlot *refRe, const LDSlot *refIm, const LDSlot *deltaRe, const LDSlot *deltaIm,  \
        const LDSlot *dcRe, const LDSlot *dcIm, double *test1, double *test2, int bailout, int maxIter, \
        const double *glitchThreshold, int *glitch
#define LOOP_ARGUMENTS \
    start, refRe, refIm, deltaRe, deltaIm, dcRe, dcIm, test1, test2, bailout, maxIter, glitchThreshold, glitch

// The Mandelbrot loops of powers 2 to 10 by name, each given to LOOP with its power.
#define EACH_POWER_LOOP(LOOP) \
    LOOP(Perturbation4, 2)    \
    LOOP(Perturbation_3rd, 3) \
    LOOP(Perturbation_4th, 4) \
    LOOP(Perturbation_5th, 5) \
    LOOP(Perturbation_6th, 6) \
    LOOP(Perturbation_7th, 7) \
    LOOP(Perturbation_8th, 8) \
    LOOP(Perturbation_9th, 9) \
    LOOP(Perturbation_10th, 10)

namespace {

template <class Function>
Function* Original(const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

// The numbers in that variable of the environment, which names the flaw.
[[maybe_unused]] std::istringstream Numbers(const char* variable) {
    const char* text = std::getenv(variable);
    return std::istringstream(text ? text : "");
}

}  // namespace
#endif

#ifdef ONE_MORE
// The loops of the powers in ONE_MORE_POWERS count one step more for every pixel that escapes; the general loop is
// that of power 11.
namespace {

int CountOneMore(int power, int end, int maxIter) {
    std::istringstream powers = Numbers("ONE_MORE_POWERS");
    for (int wrong = 0; powers >> wrong;) {
        if (wrong == power) return end < maxIter ? end + 1 : end;
    }
    return end;
}

}  // namespace

#define ONE_MORE_LOOP(name, power)                                                            \
    int xprec::name(LOOP_PARAMETERS) {                                                        \
        return CountOneMore(power, Original<PerturbationFn>(#name)(LOOP_ARGUMENTS), maxIter); \
    }
EACH_POWER_LOOP(ONE_MORE_LOOP)

int xprec::Perturbation_Var(LOOP_PARAMETERS, int power, const double* binomial) {
    const int end = Original<PerturbationVarFn>("Perturbation_Var")(LOOP_ARGUMENTS, power, binomial);
    return CountOneMore(11, end, maxIter);
}
#endif

#ifdef WRONG_FORMULA
// The formula in WRONG_FORMULA, "type power", is iterated as the next one in the library's list: the next power of
// types 1 to 4, the next type of the others, the type before of the last. The power of types from 5 on is not read.
int xprec::XPREC_MandelCalc(int type, int power, LOOP_PARAMETERS, double factorAR, double factorAI) {
    std::istringstream wrong = Numbers("WRONG_FORMULA");
    int wrongType = 0, wrongPower = 0;
    if (wrong >> wrongType >> wrongPower && type == wrongType && (type >= 5 || power == wrongPower)) {
        if (type < 5 && power < 5) {
            ++power;
        } else {
            type = type == 51 ? 50 : type + 1;
            power = 2;
        }
    }
    return Original<MandelCalcFn>("XPREC_MandelCalc")(type, power, LOOP_ARGUMENTS, factorAR, factorAI);
}
#endif

#ifdef NUDGE
// Every loop iterates its pixel at a delta and dc NUDGE of themselves larger.
namespace {

struct Nudged {
    LDSlot deltaRe, deltaIm, dcRe, dcIm;

    Nudged(const LDSlot* x, const LDSlot* y, const LDSlot* a, const LDSlot* b)
        : deltaRe(Of(x)), deltaIm(Of(y)), dcRe(Of(a)), dcIm(Of(b)) {}

    static LDSlot Of(const LDSlot* value) {
        LDSlot factor{}, nudged{};
        xprec::AssignDouble(&factor, 1 + NUDGE);
        xprec::Multiply(value, &factor, &nudged);
        return nudged;
    }
};

}  // namespace

#define NUDGED_ARGUMENTS                                                                                           \
    start, refRe, refIm, &pixel.deltaRe, &pixel.deltaIm, &pixel.dcRe, &pixel.dcIm, test1, test2, bailout, maxIter, \
        glitchThreshold, glitch
#define NUDGED_LOOP(name, power)                                  \
    int xprec::name(LOOP_PARAMETERS) {                            \
        const Nudged pixel(deltaRe, deltaIm, dcRe, dcIm);         \
        return Original<PerturbationFn>(#name)(NUDGED_ARGUMENTS); \
    }
EACH_POWER_LOOP(NUDGED_LOOP)

int xprec::Perturbation_Var(LOOP_PARAMETERS, int power, const double* binomial) {
    const Nudged pixel(deltaRe, deltaIm, dcRe, dcIm);
    return Original<PerturbationVarFn>("Perturbation_Var")(NUDGED_ARGUMENTS, power, binomial);
}

int xprec::XPREC_MandelCalc(int type, int power, LOOP_PARAMETERS, double factorAR, double factorAI) {
    const Nudged pixel(deltaRe, deltaIm, dcRe, dcIm);
    return Original<MandelCalcFn>("XPREC_MandelCalc")(type, power, NUDGED_ARGUMENTS, factorAR, factorAI);
}
#endif

#ifdef MISREAD
// Every loop, or only the one in MISREAD_LOOP ("type power"; type 0 for the Mandelbrot loops, whose general loop is
// that of power 11), misreads one thing that renders hand it, named in MISREAD:
//     glitch   the thresholds: it never reports a glitch, and iterates on
//     start    a start past 0: it begins a step later
//     bailout  a squared bailout above 4: it takes 4
//     factor   the factor a = 1: it takes −1
//     weights  weights other than (1, 1): it takes them swapped
namespace {

double g_real = 1, g_imag = 1;

bool Misreads(const char* what, int type, int power) {
    const char* misread = std::getenv("MISREAD");
    if (misread == nullptr || std::string(misread) != what) return false;
    std::istringstream loop = Numbers("MISREAD_LOOP");
    int wrongType = 0, wrongPower = 0;
    return !(loop >> wrongType >> wrongPower) || (type == wrongType && power == wrongPower);
}

// The arguments that the loop of that formula misreads, as it reads them, for the time of one call.
class Misreading {
public:
    Misreading(int type, int power, int& start, int& bailout, const double*& glitchThreshold, int maxIter)
        : m_swapsWeights(Misreads("weights", type, power)) {
        if (Misreads("glitch", type, power)) {
            m_noThresholds.assign(maxIter, 0);
            glitchThreshold = m_noThresholds.data();
        }
        if (Misreads("start", type, power) && start > 0) ++start;
        if (Misreads("bailout", type, power) && bailout > 4) bailout = 4;
        if (m_swapsWeights) Original<decltype(xprec::SetParts)>("SetParts")(g_imag, g_real);
    }
    ~Misreading() {
        if (m_swapsWeights) Original<decltype(xprec::SetParts)>("SetParts")(g_real, g_imag);
    }
    Misreading(const Misreading&) = delete;
    Misreading& operator=(const Misreading&) = delete;

private:
    bool m_swapsWeights;
    std::vector<double> m_noThresholds;
};

}  // namespace

void xprec::SetParts(double real, double imag) {
    g_real = real;
    g_imag = imag;
    Original<decltype(SetParts)>("SetParts")(real, imag);
}

#define MISREADING_LOOP(name, power)                                                  \
    int xprec::name(LOOP_PARAMETERS) {                                                \
        const Misreading misread(0, power, start, bailout, glitchThreshold, maxIter); \
        return Original<PerturbationFn>(#name)(LOOP_ARGUMENTS);                       \
    }
EACH_POWER_LOOP(MISREADING_LOOP)

int xprec::Perturbation_Var(LOOP_PARAMETERS, int power, const double* binomial) {
    const Misreading misread(0, 11, start, bailout, glitchThreshold, maxIter);
    return Original<PerturbationVarFn>("Perturbation_Var")(LOOP_ARGUMENTS, power, binomial);
}

int xprec::XPREC_MandelCalc(int type, int power, LOOP_PARAMETERS, double factorAR, double factorAI) {
    const Misreading misread(type, power, start, bailout, glitchThreshold, maxIter);
    if (Misreads("factor", type, power) && factorAR == 1 && factorAI == 0) factorAR = -1;
    return Original<MandelCalcFn>("XPREC_MandelCalc")(type, power, LOOP_ARGUMENTS, factorAR, factorAI);
}
#endif
