// FixedFloat beside MPFR at the same decimal precision. The argument is the number of digits.

#include <benchmark/benchmark.h>
#include <mpfr.h>

#include <cmath>
#include <random>
#include <string>

#include "numeric/fixed_float.h"

namespace {

// `start`, followed by more random digits than the precision keeps.
std::string LongNumber(std::string start, const benchmark::State& state) {
    // The seed depends only on the length of the start, so the same start gives the same digits in
    // every run, and FixedFloat and MPFR work on equal operands.
    std::minstd_rand random(start.size());
    for (int i = 0; i < state.range(0) + 32; ++i) start += static_cast<char>('0' + random() % 10);
    return start;
}

FixedFloat Fixed(const char* start, const benchmark::State& state) {
    // The precision is a static setting, so it has to be in place before the number is made from
    // its text.
    FixedFloat::SetPrecision(static_cast<int>(state.range(0)));
    return FixedFloat(LongNumber(start, state));
}

class Mpfr {
public:
    Mpfr(const char* start, const benchmark::State& state) {
        // Converts decimal digits to bits at about 3.32 bits each: 1016 digits become 3375 bits.
        mpfr_init2(m_value, std::lround(static_cast<double>(state.range(0)) * std::log2(10)));
        mpfr_set_str(m_value, LongNumber(start, state).c_str(), 10, MPFR_RNDZ);
    }
    // An mpfr_t owns its limbs through a pointer. A member-wise copy would share them, and both
    // destructors would free them.
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    ~Mpfr() { mpfr_clear(m_value); }

    // Lets an object stand directly as source or target in the mpfr calls.
    operator mpfr_ptr() { return m_value; }

private:
    mpfr_t m_value;
};

// The orbit of this point stays bounded and never settles, so all its digits keep changing.
constexpr const char* ORBIT_RE = "-0.390540870218400";
constexpr const char* ORBIT_IM = "0.5867879073469687";

void Square(benchmark::State& state) {
    const FixedFloat x = Fixed(ORBIT_RE, state);
    // Asking for the sign uses the product, so the compiler can't drop the multiplication, and
    // adds little to its time.
    for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize(x.Square().IsNegative());
}

void SquareMpfr(benchmark::State& state) {
    Mpfr x(ORBIT_RE, state);
    // The value is overwritten at once; the object is built this way to get the same precision as
    // x.
    Mpfr result("0.", state);
    for ([[maybe_unused]] auto _ : state) mpfr_sqr(result, x, MPFR_RNDZ);
}

void Multiply(benchmark::State& state) {
    const FixedFloat x = Fixed(ORBIT_RE, state);
    const FixedFloat y = Fixed(ORBIT_IM, state);
    for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize((x * y).IsNegative());
}

void MultiplyMpfr(benchmark::State& state) {
    Mpfr x(ORBIT_RE, state);
    Mpfr y(ORBIT_IM, state);
    Mpfr result("0.", state);
    for ([[maybe_unused]] auto _ : state) mpfr_mul(result, x, y, MPFR_RNDZ);
}

void MultiplyByInt(benchmark::State& state) {
    const FixedFloat x = Fixed(ORBIT_RE, state);
    for ([[maybe_unused]] auto _ : state) benchmark::DoNotOptimize((6 * x).IsNegative());
}

// z² + c in three squares and six sums.
void OrbitStep(benchmark::State& state) {
    const FixedFloat re = Fixed(ORBIT_RE, state);
    const FixedFloat im = Fixed(ORBIT_IM, state);
    // The point carries over from one benchmark iteration to the next, so the loop walks along one
    // orbit instead of repeating a step.
    FixedFloat x;
    FixedFloat y;
    for ([[maybe_unused]] auto _ : state) {
        const FixedFloat xx = x.Square();
        const FixedFloat yy = y.Square();
        // (x + y)² − x² − y² is 2xy, a square in place of a multiplication: for 3 and 2, 25 − 9 −
        // 4 = 12. This must come before x is replaced, for it needs the old x.
        y = (x + y).Square() - xx - yy + im;
        x = xx - yy + re;
    }
    // Checked after the loop, so that the test costs no measured time.
    if (std::abs(x.ToDouble()) > 2) state.SkipWithError("the orbit escaped");
}

void OrbitStepMpfr(benchmark::State& state) {
    Mpfr re(ORBIT_RE, state);
    Mpfr im(ORBIT_IM, state);
    // Starts at c itself, which is where z² + c arrives after one step from zero.
    Mpfr x(ORBIT_RE, state);
    Mpfr y(ORBIT_IM, state);
    Mpfr xx("0.", state);
    Mpfr yy("0.", state);
    Mpfr sum("0.", state);
    for ([[maybe_unused]] auto _ : state) {
        mpfr_sqr(xx, x, MPFR_RNDZ);
        mpfr_sqr(yy, y, MPFR_RNDZ);
        // The sum is taken while x and y still hold the old point, for the next lines use both as
        // scratch space.
        mpfr_add(sum, x, y, MPFR_RNDZ);
        mpfr_sqr(y, sum, MPFR_RNDZ);
        mpfr_sub(sum, y, xx, MPFR_RNDZ);
        // x holds 2xy for a moment. Its own square is already kept in xx, from which the last two
        // lines build the new x.
        mpfr_sub(x, sum, yy, MPFR_RNDZ);
        mpfr_add(y, x, im, MPFR_RNDZ);
        mpfr_sub(sum, xx, yy, MPFR_RNDZ);
        mpfr_add(x, sum, re, MPFR_RNDZ);
    }
}

// The kernel behind Square at each vector width, for what other processors would show.
void SquareAtWidth(benchmark::State& state, VectorWidth width) {
    // Calling a kernel whose instructions the processor lacks would end the program, so such a
    // width is reported as skipped.
    if (width > WidestVectorWidth()) return state.SkipWithError("this processor lacks the instructions");
    const FixedFloat x = Fixed(ORBIT_RE, state);
    // The range only points into the limbs of x, which must stay alive and unchanged while the
    // loop runs.
    const LimbRange limbs{x.Limbs().data(), static_cast<int>(x.Limbs().size())};
    std::array<std::int64_t, LIMB_CAPACITY> result;
    for ([[maybe_unused]] auto _ : state) LimbKernelsFor(width).square(result.data(), limbs.count, limbs);
}

void Precisions(benchmark::internal::Benchmark* benchmark) {
    for (const int digits : {20, 60, 116, 316, 616, 1016, 5016, 20016}) benchmark->Arg(digits);
}

BENCHMARK(Square)->Apply(Precisions);
BENCHMARK(SquareMpfr)->Apply(Precisions);
BENCHMARK_CAPTURE(SquareAtWidth, SSE2, VectorWidth::SSE2)->Arg(1016)->Arg(5016);
BENCHMARK_CAPTURE(SquareAtWidth, AVX2, VectorWidth::AVX2)->Arg(1016)->Arg(5016);
BENCHMARK(Multiply)->Apply(Precisions);
BENCHMARK(MultiplyMpfr)->Apply(Precisions);
BENCHMARK(MultiplyByInt)->Apply(Precisions);
BENCHMARK(OrbitStep)->Apply(Precisions);
BENCHMARK(OrbitStepMpfr)->Apply(Precisions);

}  // namespace
