/*
 * Feeds small location texts to the reader and checks the four corners it returns, or that it
 * returns none. One test looks at how numbers are normalised, the other at which pairs of corners
 * are accepted, with texts built by a shared helper.
 */
#include "ui/location_text.h"

#include <gtest/gtest.h>

namespace {

std::string Location(const std::string& rStart, const std::string& iStart, const std::string& iStop) {
    return "MANDELBROT:\nR-Start:" + rStart + "\nR-Stop:2\nI-Start:" + iStart + "\nI-Stop:" + iStop + "\n";
}

TEST(LocationText, ReadsCornersInAnyOrderAndNotation) {
    // Mixed order, blanks, CRLF, an unrelated key and a missing final line end are tolerated;
    // 12.5e-3 comes back as 0.0125.
    const char* text = "MANDELBROT:\r\nI-Stop: 12.5e-3 \r\nMax-Iter:9\r\nR-Stop:+1e1\r\nI-Start:-.5\r\nR-Start:0";
    ASSERT_TRUE(IsLocationText(text));
    const CornerTexts corners = ReadLocationText(text).value_or(CornerTexts{});
    EXPECT_EQ(corners.rStart, "0");
    EXPECT_EQ(corners.rStop, "10");
    EXPECT_EQ(corners.iStart, "-0.5");
    EXPECT_EQ(corners.iStop, "0.0125");
}

TEST(LocationText, AcceptsOnlyCornersThatEncloseAView) {
    // R-Stop is 2 throughout, so 2.0 gives no width, yet 3 passes: the real corners may be
    // reversed, the imaginary ones may not. A second I-Stop is refused too.
    const struct {
        std::string text;
        bool accepted;
    } cases[] = {
        {Location("1", "-0.25", "-0.2"), true},
        {Location("3", "0", "0.001"), true},
        {Location("1", "0.9", "1.1"), true},
        {Location("1", "-0.2", "-0.25"), false},
        {Location("1", "0.5", "0.50"), false},
        {Location("2.0", "0", "1"), false},
        {Location("", "0", "1"), false},
        {Location("1x", "0", "1"), false},
        {Location("1e999999999", "0", "1"), false},
        {Location("1", "0", "1e-999999999"), false},
        {Location("1", "0", "4e-20000"), true},
        {Location("1", "0", "3e-20000"), false},
        {Location("1", "0.5", "0.5" + std::string(15000, '0') + "1"), true},
        {Location("1", "-30000000", "30000000"), false},
        {Location("1", "60000000", "60000001"), false},
        {Location("1", "0", "1") + "I-Stop:3\n", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadLocationText(c.text).has_value(), c.accepted) << c.text;
}

}  // namespace
