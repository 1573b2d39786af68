// The library's values: arrays, conversions, arithmetic and comparisons.

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <new>

#include "xprec/extended.h"
#include "xprec/interface.h"

namespace {

// The LDBL constants count exponents for a fraction in [0.5, 1); one less suits a value in [1, 2).
// For the 80-bit format the limits are -16382 and 16383.
constexpr int MIN_EXPONENT = LDBL_MIN_EXP - 1;
constexpr int MAX_EXPONENT = LDBL_MAX_EXP - 1;

// Each limb after the first adds eight decimal digits.
constexpr double LIMB_BASE = 1e8;
// The first nonzero limb may have a single digit, so four limbs give at least 1 + 3 * 8 = 25
// digits, more than an 80-bit value holds.
constexpr int SIGNIFICANT_LIMBS = 4;

// A double has the range for this many limbs, and holds whole numbers up to this one exactly.
constexpr int LIMBS_OF_A_DOUBLE = -DBL_MIN_10_EXP / 8;
// This is 2^53; the limit above comes to 307 / 8 = 38 limbs.
constexpr std::int64_t LARGEST_EXACT_LIMB = std::int64_t{1} << DBL_MANT_DIG;

// Works from the last limb to the first: {3, 50000000} gives 50000000, then 0.5 + 3 = 3.5. A count
// of 0 gives 0.
template <class Real>
Real SumOfLimbs(const std::int64_t* limbs, int count) {
    Real value = 0;
    for (int i = count - 1; i >= 0; --i) value = value / LIMB_BASE + static_cast<Real>(limbs[i]);
    return value;
}

// Both operands are loaded before the result is stored, so out may be the same slot as a or b.
void Calculate(const LDSlot* a, const LDSlot* b, LDSlot* out, auto operation) {
    const DoubleRounding rounding;
    Store(*out, operation(Load(*a), Load(*b)));
}

}  // namespace

long double floatexp::toLongDouble() const {
    // Values below the normal range become a signed zero, not a subnormal. Both range checks come
    // before the cast of exp to int.
    if (exp < MIN_EXPONENT) return std::copysign(0.0, val);
    if (exp > MAX_EXPONENT) return std::copysign(HUGE_VAL, val);
    return std::ldexp(static_cast<long double>(val), static_cast<int>(exp));
}

floatexp& floatexp::setLongDouble(long double value) {
    // Zero is kept as 1 with an exponent just below the range, which toLongDouble turns back into
    // 0; a negative zero loses its sign.
    if (value == 0) return *this = {1, MIN_EXPONENT - 1};
    // NaN is treated like an infinity and comes back as one.
    if (!std::isfinite(value)) return *this = {std::signbit(value) ? -1.0 : 1.0, MAX_EXPONENT + 1};
    int exponent = 0;
    // 12 splits into 0.75 and exponent 4; the cast rounds the fraction to a double.
    const auto fraction = static_cast<double>(std::frexp(value, &exponent));
    return *this = normalised(fraction, exponent);
}

namespace xprec {

int Version() {
    return XPREC_VERSION;
}

int SizeOfLD() {
    return sizeof(LDSlot);
}

// The slots are uninitialised. A count of 0 still gives an array to release.
LDSlot* AllocateArray(int count) {
    return count < 0 ? nullptr : new (std::nothrow) LDSlot[count];
}

void ReleaseArray(LDSlot* array) {
    delete[] array;
}

void AssignInt(LDSlot* out, int value) {
    Store(*out, value);
}

void AssignDouble(LDSlot* out, double value) {
    Store(*out, value);
}

void AssignLD(LDSlot* out, const LDSlot* value) {
    *out = *value;
}

void AssignFloatExp(LDSlot* out, const floatexp* value) {
    Store(*out, value->toLongDouble());
}

// Limbs are only skipped to find where to stop: the sum still begins at index 0, since a limb's
// position sets its weight. For {0, 0, 5, ...} it covers at most indexes 0 to 5.
void ConvertFromFixedFloat(LDSlot* out, int count, const std::int64_t* limbs, int negative) {
    int first = 0;
    while (first < count && limbs[first] == 0) ++first;
    // An orbit on an axis has a zero at every index, and a zero needs no division for each of its limbs.
    const int end = first < count ? std::min(first + SIGNIFICANT_LIMBS, count) : 0;

    const auto store = [&](long double value) {
        *out = {};
        // Only the value's ten bytes hold the number; the line above zeroes the rest too.
        Store(*out, negative != 0 ? -value : value);
    };
    if (end == 0 || (end <= LIMBS_OF_A_DOUBLE && limbs[0] <= LARGEST_EXACT_LIMB)) {
        // Nearly every orbit entry: doubles give the same value sooner.
        store(SumOfLimbs<double>(limbs, end));
    } else {
        const DoubleRounding rounding;
        store(SumOfLimbs<long double>(limbs, end));
    }
}

void ToInt(const LDSlot* value, int* out) {
    // Checking the range first matters because casting an out-of-range value is undefined. 12.9
    // becomes 12; NaN fails both comparisons and gives INT_MIN.
    const long double number = Load(*value);
    *out = number > INT_MIN && number < -static_cast<long double>(INT_MIN) ? static_cast<int>(number) : INT_MIN;
}

void ToDouble(const LDSlot* value, double* out) {
    *out = static_cast<double>(Load(*value));
}

void ToFloatExp(const LDSlot* value, floatexp* out) {
    out->setLongDouble(Load(*value));
}

// Writes the lowest 32 bits of the slot as a signed decimal, not the number itself: 1.0 gives "0".
// The buffer needs 12 bytes, including the terminator.
void Print(const LDSlot* value, char* buffer) {
    std::int32_t lowWord = 0;
    std::memcpy(&lowWord, value->bytes, sizeof lowWord);
    std::snprintf(buffer, sizeof "-2147483648", "%d", lowWord);
}

void Add(const LDSlot* a, const LDSlot* b, LDSlot* out) {
    Calculate(a, b, out, std::plus{});
}

void Subtract(const LDSlot* a, const LDSlot* b, LDSlot* out) {
    Calculate(a, b, out, std::minus{});
}

void Multiply(const LDSlot* a, const LDSlot* b, LDSlot* out) {
    Calculate(a, b, out, std::multiplies{});
}

void Divide(const LDSlot* a, const LDSlot* b, LDSlot* out) {
    Calculate(a, b, out, std::divides{});
}

void Negative(LDSlot* value) {
    Store(*value, -Load(*value));
}

double SquareAdd(const LDSlot* a, const LDSlot* b) {
    const DoubleRounding rounding;
    const long double re = Load(*a), im = Load(*b);
    const volatile auto sum = static_cast<double>(re * re + im * im);  // stored while the rounding holds
    return sum;
}

int GT(const LDSlot* a, const LDSlot* b) {
    return Load(*a) > Load(*b);
}

int LT(const LDSlot* a, const LDSlot* b) {
    return Load(*a) < Load(*b);
}

// Compares numbers, not bytes, so 0 equals -0. With a NaN operand this, GT and LT all return 0.
int Equal(const LDSlot* a, const LDSlot* b) {
    return Load(*a) == Load(*b);
}

}  // namespace xprec
