#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include "numeric/floatexp.h"

// What the program and libxprec.so agree on. The program never links the library: these declarations give the types of
// the functions that it looks up by name.

constexpr int XPREC_VERSION = 11;

// One 80-bit value in its first ten bytes. Only the library reads or writes them.
struct LDSlot {
    alignas(4) unsigned char bytes[12];
};

// XprecLoopContract: iterates one pixel from index `start` and returns the index at which it escaped or glitched, or
// `maxIter`. test1 and test2 receive the last two weighted |z|².
using PerturbationFn = int(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe,
                           const LDSlot* deltaIm, const LDSlot* dcRe, const LDSlot* dcIm, double* test1, double* test2,
                           int bailout, int maxIter, const double* glitchThreshold, int* glitch);
using PerturbationVarFn = int(int start, const LDSlot* refRe, const LDSlot* refIm, const LDSlot* deltaRe,
                              const LDSlot* deltaIm, const LDSlot* dcRe, const LDSlot* dcIm, double* test1,
                              double* test2, int bailout, int maxIter, const double* glitchThreshold, int* glitch,
                              int power, const double* binomial);
using MandelCalcFn = int(int type, int power, int start, const LDSlot* refRe, const LDSlot* refIm,
                         const LDSlot* deltaRe, const LDSlot* deltaIm, const LDSlot* dcRe, const LDSlot* dcIm,
                         double* test1, double* test2, int bailout, int maxIter, const double* glitchThreshold,
                         int* glitch, double factorAR, double factorAI);

// One pixel may take minutes, and a loop can't be resumed. A caller that wants to be able to end it early passes the
// member `test1` of this as the argument of that name. The loop knows it by its value, which no |z|² has, starts from 0
// instead, and returns as soon as the flag is set; its results then mean nothing.
struct StoppableTest {
    static constexpr double MARK = -std::numeric_limits<double>::max();

    double test1 = MARK;
    const std::atomic<bool>* stop = nullptr;
};

namespace xprec {
#pragma GCC visibility push(default)
extern "C" {

int Version();
int SizeOfLD();
void SetParts(double real, double imag);

// Null when there is no memory.
LDSlot* AllocateArray(int count);
void ReleaseArray(LDSlot* array);

void AssignInt(LDSlot* out, int value);
void AssignDouble(LDSlot* out, double value);
void AssignLD(LDSlot* out, const LDSlot* value);
void AssignFloatExp(LDSlot* out, const floatexp* value);
void ConvertFromFixedFloat(LDSlot* out, int count, const std::int64_t* limbs, int negative);

void ToInt(const LDSlot* value, int* out);
void ToDouble(const LDSlot* value, double* out);
void ToFloatExp(const LDSlot* value, floatexp* out);
void Print(const LDSlot* value, char* buffer);

void Add(const LDSlot* a, const LDSlot* b, LDSlot* out);
void Subtract(const LDSlot* a, const LDSlot* b, LDSlot* out);
void Multiply(const LDSlot* a, const LDSlot* b, LDSlot* out);
void Divide(const LDSlot* a, const LDSlot* b, LDSlot* out);
void Negative(LDSlot* value);
double SquareAdd(const LDSlot* a, const LDSlot* b);

int GT(const LDSlot* a, const LDSlot* b);
int LT(const LDSlot* a, const LDSlot* b);
int Equal(const LDSlot* a, const LDSlot* b);

// The Mandelbrot formula by power; Perturbation4 is that of power 2.
PerturbationFn Perturbation4, Perturbation_3rd, Perturbation_4th, Perturbation_5th, Perturbation_6th, Perturbation_7th,
    Perturbation_8th, Perturbation_9th, Perturbation_10th;
PerturbationVarFn Perturbation_Var;
MandelCalcFn XPREC_MandelCalc;
}
#pragma GCC visibility pop
}  // namespace xprec
