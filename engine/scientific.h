#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A finite decimal number as its digits and its magnitude. It carries values between texts, DecimalNumber and
// FixedFloat, none of which reads every form that the others write or holds as many digits.
struct Scientific {
    bool negative = false;
    std::string digits;         // without leading or trailing zeros; none for zero
    std::int64_t exponent = 0;  // the power of ten of the first digit

    // A sign, digits with or without a point, and an exponent, with nothing but white space around them.
    static std::optional<Scientific> Parse(std::string_view text);

    // Toward zero.
    Scientific CutTo(std::size_t significantDigits) const;
    // Exactly `count` digits, cut or filled with zeros.
    std::string LeadingDigits(std::size_t count) const;

    std::string PlainText() const;     // 0.00125
    std::string ExponentText() const;  // 1.25E-3
};
