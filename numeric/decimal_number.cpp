/*
 * Wraps the decNumber library in a value type. An operation views its operands' stored bytes as
 * decNumbers, computes into a full-size decNumber on the stack, and keeps a copy cut to the digits
 * in use. The working precision is a thread-local number that DecimalPrecision sets and restores,
 * and the library's status is dropped with each context copy.
 */
#include "numeric/decimal_number.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "util/number_text.h"

// A decNumber declared here has room for any result.
#define DECNUMDIGITS DECIMAL_MAX_DIGITS
#include <decNumber.h>

namespace {

constexpr int LARGEST_EXPONENT_WRITTEN_OUT = 10102;

constexpr decContext g_decimalContext = {
    .digits = DECIMAL_DIGITS,
    .emax = DEC_MAX_EMAX,
    .emin = DEC_MIN_EMIN,
    .round = DEC_ROUND_DOWN,
    .traps = 0,  // a trap would raise SIGFPE
    .status = 0,
    .clamp = 0,
};

thread_local int t_digits = DECIMAL_DIGITS;

// The library writes its status into the context, so every operation gets a copy of its own.
decContext Context(int digits = t_digits) {
    // The default argument is evaluated at each call, so Context() picks up the precision in force
    // on the calling thread.
    decContext context = g_decimalContext;
    context.digits = digits;
    return context;
}

std::string ScientificText(const decNumber* number) {
    // decNumberToString needs room for this many characters beyond the digits, its terminating
    // zero included.
    constexpr int SIGN_POINT_AND_EXPONENT = 14;
    std::string text(number->digits + SIGN_POINT_AND_EXPONENT, '\0');
    decNumberToString(number, text.data());
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string WithoutTrailingZeros(std::string text) {
    // Without a point the zeros count: "100" must stay as it is. With one, "1.500" becomes "1.5"
    // and "2.000" becomes "2".
    if (text.find('.') == std::string::npos) return text;
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
}

}  // namespace

// The passage between our values and the library's.
struct DecimalNumber::Library {
    // The pointer leads into the value's own bytes and holds only while that value lives
    // unchanged. The library must not write through it, since the buffer ends after the last unit
    // in use.
    static const decNumber* View(const DecimalNumber& value) {
        static const decNumber zero = {.digits = 1, .exponent = 0, .bits = 0, .lsu = {}};
        return value.m_value.empty() ? &zero : reinterpret_cast<const decNumber*>(value.m_value.data());
    }

    static DecimalNumber Keep(const decNumber& number) {
        // Digits are packed DECDPUN to a unit, rounded up: at 3 to a unit, 7 digits take (7 + 2) /
        // 3 = 3 units.
        const int units = (number.digits + DECDPUN - 1) / DECDPUN;
        const auto* bytes = reinterpret_cast<const std::byte*>(&number);
        DecimalNumber value;
        value.m_value.assign(bytes, bytes + offsetof(decNumber, lsu) + units * sizeof(decNumberUnit));
        return value;
    }

    static DecimalNumber Read(std::string_view text, decContext context) {
        decNumber result;
        // A string_view need not end in a zero byte, which the library requires, hence the copy.
        return Keep(*decNumberFromString(&result, std::string(text).c_str(), &context));
    }

    // Works for the library functions that take two operands and share decNumberAdd's signature.
    static DecimalNumber Apply(decltype(decNumberAdd) operation, const DecimalNumber& a, const DecimalNumber& b) {
        decContext context = Context();
        decNumber result;
        return Keep(*operation(&result, View(a), View(b), &context));
    }
};

DecimalPrecision::DecimalPrecision(int digits) : m_previous(t_digits) {
    // The upper bound keeps results within the digits that a decNumber has room for here. Nested
    // guards must end in reverse order, on the thread that made them, or a wrong precision is
    // restored.
    t_digits = std::clamp(digits, 1, DECIMAL_MAX_DIGITS);
}

DecimalPrecision::~DecimalPrecision() {
    t_digits = m_previous;
}

int DecimalPrecision::Current() {
    return t_digits;
}

DecimalNumber::DecimalNumber(int value) {
    decNumber number;
    // Zero stays an empty vector. The conversion takes no context, so even at a precision of 1 an
    // int is kept exactly.
    if (value != 0) *this = Library::Keep(*decNumberFromInt32(&number, value));
}

// Goes through text, so the binary error stays visible: 0.1 becomes 0.1000000000000000055511.
DecimalNumber::DecimalNumber(double value) : DecimalNumber(Format("%.22g", value)) {}

DecimalNumber::DecimalNumber(std::string_view text) : DecimalNumber(Library::Read(text, Context())) {}

std::string DecimalNumber::ToText(int drop) const {
    // Starts from DECIMAL_DIGITS and not from the thread's precision. The clamp leaves at least
    // one digit.
    decContext context = Context(DECIMAL_DIGITS - std::clamp(drop, 0, DECIMAL_DIGITS - 1));
    context.round = DEC_ROUND_HALF_UP;
    // Writing all digits out and reading them back does the rounding: with 2 digits left, 0.1256
    // becomes 0.13.
    const DecimalNumber rounded = Library::Read(ScientificText(Library::View(*this)), context);
    const decNumber* number = Library::View(rounded);

    const std::string text = ScientificText(number);
    const std::size_t mark = text.find('E');
    // NaN and Infinity also leave here, as their texts contain no capital E.
    if (mark == std::string::npos) return WithoutTrailingZeros(text);
    // A zero can carry an exponent, as in "0E-10".
    if (decNumberIsZero(number)) return "0";

    std::string mantissa = text.substr(0, mark);
    // A positive exponent counts the zeros after the last stored digit: 1.5E+7 is 15 with exponent
    // 6, so "15" gets six zeros.
    if (number->exponent > 0 && rounded.Exponent() <= LARGEST_EXPONENT_WRITTEN_OUT) {
        std::erase(mantissa, '.');
        return mantissa.append(number->exponent, '0');
    }
    return WithoutTrailingZeros(mantissa) + text.substr(mark);
}

std::string DecimalNumber::ToExactText() const {
    return ScientificText(Library::View(*this));
}

int DecimalNumber::ToInt() const {
    // NaN must be caught first, since it passes both comparisons below. A negative exponent means
    // a magnitude below 1, whose text could be "1.5E-7" and start with a wrong digit.
    if (!IsFinite() || Exponent() < 0) return 0;
    if (*this > INT_MAX) return INT_MAX;
    if (*this < INT_MIN) return INT_MIN;
    return LeadingInt(ToText());
}

bool DecimalNumber::IsFinite() const {
    return decNumberIsFinite(Library::View(*this));
}

int DecimalNumber::Exponent() const {
    const decNumber* number = Library::View(*this);
    // 45E+2 has 2 digits and exponent 2, so its leading digit stands at 2 + 2 − 1 = 3.
    return !IsFinite() || decNumberIsZero(number) ? 0 : number->exponent + number->digits - 1;
}

DecimalNumber DecimalNumber::Power(int exponent) const {
    return Library::Apply(decNumberPower, *this, exponent);
}

DecimalNumber DecimalNumber::SquareRoot() const {
    // Takes a single operand and so cannot go through Apply.
    decContext context = Context();
    decNumber root;
    return Library::Keep(*decNumberSquareRoot(&root, Library::View(*this), &context));
}

DecimalNumber operator+(const DecimalNumber& a, const DecimalNumber& b) {
    return DecimalNumber::Library::Apply(decNumberAdd, a, b);
}

// Unary minus comes through here as 0 − a, so a negation is also cut to the thread's precision.
DecimalNumber operator-(const DecimalNumber& a, const DecimalNumber& b) {
    return DecimalNumber::Library::Apply(decNumberSubtract, a, b);
}

DecimalNumber operator*(const DecimalNumber& a, const DecimalNumber& b) {
    return DecimalNumber::Library::Apply(decNumberMultiply, a, b);
}

DecimalNumber operator/(const DecimalNumber& a, const DecimalNumber& b) {
    return DecimalNumber::Library::Apply(decNumberDivide, a, b);
}

int DecimalNumber::Compare(const DecimalNumber& other) const {
    decContext context = Context();
    decNumber order;
    decNumberCompare(&order, Library::View(*this), Library::View(other), &context);
    // The order is −1, 0 or 1. With a NaN operand it is NaN, which the conversion turns into 0.
    return decNumberToInt32(&order, &context);
}
