/*
 * Implements signed fixed-point arithmetic on limbs, with the integer part in limb 0 and fractions
 * in the limbs after it. The sign is kept apart, so Add and Subtract choose between a sum and a
 * difference of magnitudes and let Sum do the work. Multiply and Square share Product, which
 * leaves oversized integer parts to SetLargeProduct. Vector kernels do the limb loops, a global
 * limit bounds the length of results, and an integer part that grows too large sticks at
 * SATURATED.
 */
#include "numeric/fixed_float.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

std::atomic<int> g_fixedFloatLimbLimit = 0;

namespace {

// Written in the base of the other limbs, limb 0 can take this many more.
constexpr int EXTRA_INTEGER_LIMBS = 2;
// SetLargeProduct needs this room: a product of full length plus the extra integer limbs of both
// factors.
static_assert(LIMB_CAPACITY >= FIXEDFLOAT_MAX_LIMBS + 2 * EXTRA_INTEGER_LIMBS && LIMB_CAPACITY % LIMB_GROUP == 0);

using LimbArray = std::array<std::int64_t, LIMB_CAPACITY>;

int LimbLimit() {
    // Relaxed order is enough because no other data is published through this number. Sum and
    // Product read it once, so a change in between cannot give them two lengths.
    return g_fixedFloatLimbLimit.load(std::memory_order_relaxed);
}

const LimbKernels& Kernels() {
    // The kernels are chosen on the first call; initialisation of a local static is thread-safe.
    static const LimbKernels& kernels = LimbKernelsFor(WidestVectorWidth());
    return kernels;
}

LimbRange SpreadIntegerPart(LimbRange value, LimbArray& spread) {
    // There is no limb 0 to split.
    if (value.count == 0) return value;
    std::copy_n(value.limbs, value.count, spread.begin() + EXTRA_INTEGER_LIMBS);
    // Carries the excess of the integer part upward. With B for LIMB_BASE, 7·B² + 5·B + 3 becomes
    // the limbs 7, 5, 3. The result refers to spread, which must outlive it.
    for (int i = EXTRA_INTEGER_LIMBS; i > 0; --i) {
        spread[i - 1] = spread[i] / LIMB_BASE;
        spread[i] %= LIMB_BASE;
    }
    return {spread.data(), value.count + EXTRA_INTEGER_LIMBS};
}

}  // namespace

// Not defaulted in the class, where FixedFloat() would clear all 20 KB.
FixedFloat::FixedFloat() = default;

FixedFloat::FixedFloat(int value) : m_limbCount(1), m_negative(value < 0) {
    // Widened before std::abs, as the magnitude of INT_MIN does not fit an int.
    m_limbs[0] = std::abs(std::int64_t{value});
}

FixedFloat::FixedFloat(double value) : m_negative(value < 0) {
    constexpr int SIGNIFICANT_LIMBS = 4;
    double rest = std::fabs(value);
    // Infinity ends here too. The conversion to an integer below would be undefined for such
    // values.
    if (rest >= static_cast<double>(SATURATED)) {
        m_limbs[m_limbCount++] = SATURATED;
        return;
    }
    const int capacity = Capacity(LimbLimit());
    // Ends early once nothing is left: 0.5 gives the limbs 0 and half of LIMB_BASE. For 0 and NaN
    // no limb is added.
    for (int significant = 0; rest > 0 && significant < SIGNIFICANT_LIMBS && m_limbCount < capacity;) {
        const auto limb = static_cast<std::int64_t>(rest);
        m_limbs[m_limbCount++] = limb;
        rest = (rest - static_cast<double>(limb)) * LIMB_BASE;
        // Leading zero limbs do not count, so a tiny value still gets its four limbs if the
        // capacity allows.
        if (limb != 0 || significant > 0) ++significant;
    }
}

FixedFloat::FixedFloat(std::string_view text) {
    Parse(text);
}

FixedFloat::FixedFloat(const FixedFloat& other) {
    CopyFrom(other);
}

FixedFloat& FixedFloat::operator=(const FixedFloat& other) {
    if (this != &other) CopyFrom(other);
    return *this;
}

void FixedFloat::CopyFrom(const FixedFloat& other) {
    m_limbCount = other.m_limbCount;
    m_negative = other.m_negative;
    // Copies the limbs in use and leaves the rest of the array as it was; limbs beyond m_limbCount
    // have no meaning.
    std::memmove(m_limbs.data(), other.m_limbs.data(), other.Limbs().size_bytes());
}

void FixedFloat::SetPrecision(int digits) {
    constexpr int SPARE_LIMBS = 3;
    // The division drops a partial limb and limb 0 holds no decimals, so without spare limbs fewer
    // than the requested digits would remain. The limit is shared by all threads, and 0 or less
    // removes it.
    g_fixedFloatLimbLimit = digits > 0 ? std::min(digits / DIGITS_PER_LIMB + SPARE_LIMBS, FIXEDFLOAT_MAX_LIMBS) : 0;
}

int FixedFloat::FirstSignificantLimb() const {
    int first = 0;
    while (first < m_limbCount && m_limbs[first] == 0) ++first;
    // Equals m_limbCount when the value is zero.
    return first;
}

double FixedFloat::ToDouble(int scale) const {
    constexpr int SIGNIFICANT_LIMBS = 3;
    const int last = std::min(FirstSignificantLimb() + SIGNIFICANT_LIMBS, m_limbCount) - 1;
    // The value times 10^scale is returned. Whole limbs of the scale move the point to limb unit,
    // and the remainder is multiplied in below: a scale of DIGITS_PER_LIMB + 2 starts at limb 1
    // and multiplies by 10 twice. Limbs before unit are not read, so they must be 0. A negative
    // scale acts as 0.
    const int unit = std::max(scale, 0) / DIGITS_PER_LIMB;
    double sum = 0;
    // Runs from the last limb to the first, so that each division by LIMB_BASE moves the sum so
    // far one limb down.
    for (int i = last; i >= unit; --i) sum = sum / LIMB_BASE + static_cast<double>(m_limbs[i]);
    for (int i = 0; i < scale % DIGITS_PER_LIMB; ++i) sum *= 10;
    return m_negative ? -sum : sum;
}

FixedFloat& FixedFloat::Abs() {
    m_negative = false;
    return *this;
}

FixedFloat FixedFloat::operator-() const {
    FixedFloat negated = *this;
    negated.m_negative = !m_negative;
    return negated;
}

// Of two values that agree as far as both go, the longer counts as the larger.
bool FixedFloat::ExceedsInMagnitude(const FixedFloat& other, int limit) const {
    // Cut to the same capacity as in Sum, so the order found here holds for the limbs that the
    // kernel gets.
    const int count = Leading(Capacity(limit)).count;
    const int otherCount = other.Leading(Capacity(limit)).count;
    for (int i = 0; i < std::min(count, otherCount); ++i) {
        if (m_limbs[i] != other.m_limbs[i]) return m_limbs[i] > other.m_limbs[i];
    }
    return count > otherCount;
}

bool FixedFloat::operator>(const FixedFloat& other) const {
    if (m_negative != other.m_negative) return other.m_negative;
    // For two negative values the order of magnitudes is reversed: −2 > −3 because 3 exceeds 2.
    return m_negative ? other.ExceedsInMagnitude(*this, LimbLimit()) : ExceedsInMagnitude(other, LimbLimit());
}

// |a| + |b| or |a| − |b|, negated on request.
FixedFloat FixedFloat::Sum(const FixedFloat& a, const FixedFloat& b, bool subtract, bool negate) {
    const int limit = LimbLimit();
    const int count = std::min(std::max(a.m_limbCount, b.m_limbCount), Capacity(limit));
    // The larger magnitude must come first so that the difference is not negative. For |2| − |5|
    // the kernel computes 5 − 2, and the sign flips to give −3.
    const bool reversed = subtract && b.ExceedsInMagnitude(a, limit);
    FixedFloat sum;
    sum.m_limbCount = count;
    sum.m_negative = negate != reversed;
    if (count == 0) return sum;

    const auto kernel = subtract ? Kernels().subtract : Kernels().add;
    kernel(sum.m_limbs.data(), count, (reversed ? b : a).Leading(count), (reversed ? a : b).Leading(count));
    // Two saturated values are not known to be equal, so they must not cancel.
    const bool bothSaturated = a.IntegerPart() == SATURATED && b.IntegerPart() == SATURATED;
    // A negative limb 0 is taken as an overflow of the integer part.
    if (sum.m_limbs[0] < 0 || bothSaturated) sum.m_limbs[0] = SATURATED;
    return sum;
}

FixedFloat FixedFloat::Add(const FixedFloat& other) const {
    // −2 + 5 becomes |5| − |2|. Through the line below, two values of equal length that cancel
    // would give a zero marked negative.
    if (m_negative && !other.m_negative) return Sum(other, *this, true, false);
    return Sum(*this, other, m_negative != other.m_negative, m_negative);
}

FixedFloat FixedFloat::Subtract(const FixedFloat& other) const {
    // −2 − 5 is −(2 + 5), while −2 − (−5) is −(2 − 5) = 3.
    return Sum(*this, other, m_negative == other.m_negative, m_negative);
}

FixedFloat FixedFloat::Product(const FixedFloat& a, const FixedFloat& b) {
    const int limit = LimbLimit();
    const int count = limit > 0 ? limit : std::min(a.m_limbCount + b.m_limbCount, FIXEDFLOAT_MAX_LIMBS);
    FixedFloat product;
    // Set before the branches, because SetLargeProduct takes its length from here.
    product.m_limbCount = count;
    product.m_negative = a.m_negative != b.m_negative;
    // The plain kernels are used only while both integer parts are below LIMB_BASE, like the other
    // limbs.
    if (a.IntegerPart() >= LIMB_BASE || b.IntegerPart() >= LIMB_BASE) [[unlikely]] {
        product.SetLargeProduct(a.Leading(count), b.Leading(count));
    } else if (&a == &b) {
        Kernels().square(product.m_limbs.data(), count, a.Leading(count));
    } else {
        Kernels().multiply(product.m_limbs.data(), count, a.Leading(count), b.Leading(count));
    }
    return product;
}

// Fills the limbs in use with the product of two factors whose integer parts may be of any size.
[[gnu::noinline]] void FixedFloat::SetLargeProduct(LimbRange a, LimbRange b) {
    constexpr int UNITS = 2 * EXTRA_INTEGER_LIMBS;  // where the point of the spread product lies
    LimbArray spreadA;
    LimbArray spreadB;
    LimbArray product;
    // Both factors are shifted by EXTRA_INTEGER_LIMBS, so the product's point is shifted by twice
    // that.
    Kernels().multiply(product.data(), UNITS + m_limbCount, SpreadIntegerPart(a, spreadA),
                       SpreadIntegerPart(b, spreadB));

    __int128 integer = 0;
    // Joins the integer limbs into one number. Two factors below 2⁶³ give less than 2¹²⁶, which
    // fits. For LIMB_BASE squared, limb 2 is 1 and two more rounds raise it to LIMB_BASE².
    for (int i = 0; i <= UNITS; ++i) integer = integer * LIMB_BASE + product[i];
    std::copy_n(product.begin() + UNITS, m_limbCount, m_limbs.begin());
    // Must follow the copy, which puts just the lowest integer limb here.
    m_limbs[0] = static_cast<std::int64_t>(std::min<__int128>(integer, SATURATED));
}

FixedFloat FixedFloat::Multiply(const FixedFloat& other) const {
    return Product(*this, other);
}

FixedFloat FixedFloat::Square() const {
    // Passing the same object twice is what selects the squaring kernel.
    return Product(*this, *this);
}
