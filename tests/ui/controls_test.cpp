/*
 * Checks the text filters, the spin edit and the bevel, mostly with tables of inputs and expected
 * results. The filters work on plain strings, the spin edit is driven by keys inside a shown
 * dialog, and the bevel is painted into a small image and compared pixel by pixel.
 */
#include <QPainter>
#include <QTest>

#include "tests/ui/dialog_fixture.h"
#include "ui/dialogs/bevel.h"
#include "ui/dialogs/spin_edit.h"
#include "ui/qt_conversions.h"
#include "ui/typed_text.h"

namespace {

TEST(TypedText, KeepsOnlyTheCharactersOfANumber) {
    // A second point, a plus sign, a misplaced minus and an exponent mark without digits are
    // dropped, and the characters around them close up: 1.2.3 becomes 1.23.
    const std::pair<const char*, const char*> cases[] = {
        {"  -1.25abc", "-1.25"}, {"1e-5", "1e-5"}, {"-1e-5", "-1e-5"},          {"-1E -5", "-1E-5"}, {"1.2.3", "1.23"},
        {"+1E+5e", "1E5"},       {"--1-2", "-12"}, {"0.12\r\n34 5", "0.12345"}, {" \t\r\n", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(FilterNumberText(text), expected) << text;
}

TEST(TypedText, TrimsBlanks) {
    // A tab is cut at the end but kept at the front. A lone A0 byte is a blank, but the same byte
    // ends the UTF-8 form of "à", which must stay whole.
    const std::pair<const char*, const char*> cases[] = {
        {"  12.5 \r\n", "12.5"}, {" \t1\t", "\t1"},  {"1\u00A0 \u00A0", "1"},
        {"1\xA0", "1"},          {"voilà", "voilà"}, {" \n", ""},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(TrimText(text), expected) << text;
}

TEST(SpinEdit, TakesAnyTextAndStepsWithinItsRange) {
    QDialog dialog;
    SpinEdit spin(&dialog);
    spin.setProperty("controlId", 1000);
    spin.setProperty("spinId", 1002);
    dialog.show();

    // Typed text may leave the range; only a step brings it back, so 2000 stays on Enter and
    // becomes 1024 on Down. With the ends swapped, Up counts down from 5 to 4. Text that is no
    // number steps from zero.
    const struct {
        int bottom, top, decimals;
        const char* typed;
        Qt::Key key;
        const char* expected;
    } cases[] = {
        {2, 1024, 0, "2000", Qt::Key_Enter, "2000"},     {2, 1024, 0, "2000", Qt::Key_Down, "1024"},
        {1, 16960, 0, "2.5", Qt::Key_Up, "3"},           {1024, 1, 0, "5", Qt::Key_Up, "4"},
        {-360, 360, 4, "0.25", Qt::Key_Down, "-0.7500"}, {-360, 360, 0, "nan", Qt::Key_Up, "1"},
    };
    for (const auto& c : cases) {
        spin.SetRange(c.bottom, c.top, c.decimals);
        TypeInto(dialog, 1000, c.typed);
        QTest::keyClick(&Control(dialog, 1002), c.key);
        EXPECT_EQ(GetControlText(&spin), c.expected) << c.typed;
    }

    // Rounds to four decimals, although the last range above asked for none.
    SetDlgItemDouble(&dialog, 1000, -1.23456);
    EXPECT_EQ(GetDlgItemDouble(&dialog, 1000), -1.2346);
}

TEST(Bevel, IsLitFromTheTopLeftWithCutCorners) {
    QImage image(7, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QPainter painter(&image);
    DrawBevel(painter, 1, 0, 7, 5, /*raised=*/true, /*grey=*/true, /*cut=*/1);
    painter.end();

    std::string picture;
    const Bitmap bitmap = ToBitmap(image);
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Light grey becomes o, black becomes # and the red background a dot, so a failure prints
        // a readable picture.
        for (const PixelWord pixel : bitmap.Row(y))
            picture += pixel == 0xFFC0C0C0 ? 'o' : pixel == 0xFF000000 ? '#' : '.';
    }
    EXPECT_EQ(picture,
              "..oooo."
              ".o....#"
              ".o....#"
              ".o....#"
              "..####."
              ".......");
}

}  // namespace
