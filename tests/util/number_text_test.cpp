/*
 * Checks LeadingInt and LeadingReal on the same texts: " +12.5e1px" gives 12 and 125, a text
 * without a number gives 0, and an integer too low gives INT_MIN.
 */
#include "util/number_text.h"

#include <gtest/gtest.h>

#include <climits>

TEST(NumberText, ReadsTheNumberATextStartsWith) {
    const struct {
        const char* text;
        int integer;
        double real;
    } cases[] = {
        {" +12.5e1px", 12, 125}, {"-7,5", -7, -7}, {"x1", 0, 0}, {"", 0, 0}, {"-99999999999", INT_MIN, -99999999999.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LeadingInt(c.text), c.integer) << c.text;
        EXPECT_EQ(LeadingReal(c.text), c.real) << c.text;
    }
}
