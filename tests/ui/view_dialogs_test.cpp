/*
 * Answers the view dialogs as a user would, then checks what they return and what they leave in
 * the engine and the global settings. The modal dialog functions return only when their dialog is
 * closed, so a test first registers what to do in the dialog and then calls the function.
 * ViewDialogTest gives the engine a small known picture, and its saved parameters, compared before
 * and after, show whether anything was changed. The crosshair is not modal, so its test polls the
 * picture it shows.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "tests/ui/dialog_fixture.h"
#include "ui/dialogs/crosshair_dialog.h"
#include "ui/dialogs/iterations_dialog.h"
#include "ui/dialogs/location_dialog.h"
#include "ui/dialogs/size_dialog.h"
#include "ui/dialogs/value_dialogs.h"
#include "util/number_text.h"

namespace {

std::string Text(const QDialog& dialog, int id) {
    return GetControlText(&Control(dialog, id));
}

// The engine with a small picture of the whole set.
class ViewDialogTest : public DialogTest {
protected:
    ViewDialogTest() {
        g_engine.SetPosition("0", "0", "1");
        // Synchronous, so that the picture and its counts are complete before a test starts. The
        // tests rely on the 200 iterations and on the shape of 160 by 90.
        g_engine.StartRender(160, 90, 200, {}, /*synchronous=*/true);
    }

    std::string Parameters() {
        EXPECT_TRUE(g_engine.SaveParameterFile(m_folder / "now.zvr"));
        return ReadWholeFile(m_folder / "now.zvr").value_or("");
    }

    // The dialog answers these texts with an error and stays open; it is then cancelled.
    void ExpectRefusal(const QString& title, const std::vector<std::pair<int, QString>>& texts, const QString& error) {
        // The texts are captured by copy, because this runs only when the test calls the dialog
        // function, after ExpectRefusal has returned. The message is announced before the click on
        // OK that raises it.
        ExpectDialog(title, [this, texts, error](QDialog& dialog) {
            for (const auto& [id, text] : texts) TypeInto(dialog, id, text);
            ExpectMessage(error);
            ClickControl(dialog, ID_OK);
            EXPECT_TRUE(dialog.isVisible());
            ClickControl(dialog, ID_CANCEL);
        });
    }
};

class IterationsDialog : public ViewDialogTest {
protected:
    enum { MAX_ITERATIONS = 1000, MAX_REFERENCES = 1001, SEED_RE = 1002, SEED_IM = 1003, FACTOR_RE = 1004 };
    enum { FACTOR_IM = 1005, HIGHEST = 1010, CALCULATIONS = 1012, LOW_TOLERANCE = 1016, AUTO_TERMS = 1026 };
    enum { REAL = 1027, SMOOTH_METHOD = 1028, POWER = 1029, TYPE = 1030, TERMS = 1031, IMAG = 1032 };

    static void Select(const QDialog& dialog, int id, int index) {
        Control<QComboBox>(dialog, id).setCurrentIndex(index);
    }

    static void ChangeEverything(const QDialog& dialog) {
        for (const int id : {LOW_TOLERANCE, AUTO_TERMS}) ClickControl(dialog, id);
        // Imag goes off, then Real goes off, and Imag comes on again so that one of them is left.
        // This gives the weights 0 and 1.
        ClickControl(dialog, IMAG);
        ClickControl(dialog, REAL);  // which brings Imag back
        const std::pair<int, const char*> texts[] = {
            {MAX_ITERATIONS, "-50x00"}, {MAX_REFERENCES, "500"}, {TERMS, "1"},    {SEED_RE, "0.25"},
            {SEED_IM, "nan"},           {FACTOR_RE, "-2e-3"},    {FACTOR_IM, "3"}};
        for (const auto& [id, text] : texts) TypeInto(dialog, id, text);
        Select(dialog, SMOOTH_METHOD, 1);
        Select(dialog, TYPE, 42);
    }
};

TEST_F(IterationsDialog, OkAppliesEverySettingAndCancelNone) {
    const std::string before = Parameters();
    ExpectDialog("Iterations", [](QDialog& dialog) {
        ChangeEverything(dialog);
        ClickControl(dialog, ID_CANCEL);
    });
    EXPECT_EQ(IterationsDlgProc(nullptr), std::nullopt);
    EXPECT_EQ(Parameters(), before);

    ExpectDialog("Iterations", [](QDialog& dialog) {
        ChangeEverything(dialog);
        ClickControl(dialog, ID_OK);
    });
    // Only the digits of "-50x00" count, which makes 5000. Of the other odd inputs, 500 references
    // are held at 199 and a seed of "nan" becomes 0.
    EXPECT_EQ(IterationsDlgProc(nullptr), 5000);
    EXPECT_EQ(std::tuple(g_engine.GetFractalType(), g_engine.GetPower()), std::tuple(42, 3));
    EXPECT_EQ(std::tuple(g_engine.GetMaxReferences(), g_engine.GetApproxTerms()), std::tuple(199, 1));
    EXPECT_FALSE(g_engine.GetLowTolerance() || g_engine.GetAutoApproxTerms());
    EXPECT_EQ(g_engine.GetSmoothMethod(), SmoothMethod::Bailout2);
    EXPECT_EQ(std::tuple(g_realWeight, g_imagWeight), std::tuple(0, 1));
    EXPECT_EQ(std::tuple(g_seedR, g_seedI, g_factorAR, g_factorAI), std::tuple(0.25, 0, -2e-3, 3));
}

TEST_F(IterationsDialog, ConfirmedUnchangedItChangesNothing) {
    // Some of these pairs can't be reached by choosing the type in the dialog: choosing 6 sets the
    // power to 2 and choosing 10 sets it to 3. Opening the dialog must therefore not run the same
    // adjustment on the engine's own values.
    const std::pair<int, int> formulas[] = {{0, 2}, {0, 23}, {3, 5}, {6, 3}, {6, 4}, {10, 2}, {40, 6}};
    for (const auto& [type, power] : formulas) {
        g_engine.SetFractalType(type);
        g_engine.SetPower(power);
        g_seedR = 0.1234567;
        g_factorAI = 1.0 / 3;
        ExpectDialog("Iterations", [shown = std::to_string(power)](QDialog& dialog) {
            EXPECT_EQ(Text(dialog, POWER), shown);
            EXPECT_EQ(Text(dialog, SEED_RE), "0.1234567");
            ClickControl(dialog, ID_OK);
        });
        EXPECT_EQ(IterationsDlgProc(nullptr), 200);
        EXPECT_EQ(std::pair(g_engine.GetFractalType(), g_engine.GetPower()), std::pair(type, power));
        // A third has no exact decimal text, so exact equality shows that the value wasn't
        // replaced by what its box displays.
        EXPECT_EQ(g_factorAI, 1.0 / 3);
    }
}

TEST_F(IterationsDialog, ThePowerListFollowsTheType) {
    ExpectDialog("Iterations", [](QDialog& dialog) {
        const struct {
            int powerBefore, type;
            const char* power;
            bool enabled;
        } cases[] = {{5, 4, "5", true},   {6, 4, "6", true},   {9, 1, "2", true},
                     {2, 5, "2", false},  {3, 6, "2", false},  {4, 9, "2", false},
                     {7, 10, "3", false}, {2, 40, "6", false}, {3, 41, "2", false}};
        for (const auto& c : cases) {
            // Type 0 comes first because the other types can shorten or lock the list of powers.
            // The list begins at 2, so power 5 is at index 3.
            Select(dialog, TYPE, 0);
            Select(dialog, POWER, c.powerBefore - 2);
            EXPECT_EQ(Control(dialog, AUTO_TERMS).isEnabled(), c.powerBefore == 2);
            Select(dialog, TYPE, c.type);
            // Type 4 keeps the power, and type 1 has no 9 in its list and falls back to 2. The
            // types with a locked list set a power of their own, such as 6 for type 40.
            EXPECT_EQ(Text(dialog, POWER), c.power) << c.type;
            EXPECT_EQ(Control(dialog, POWER).isEnabled(), c.enabled) << c.type;
            EXPECT_FALSE(Control(dialog, AUTO_TERMS).isEnabled());
        }
        dialog.reject();
    });
    IterationsDlgProc(nullptr);
}

TEST_F(IterationsDialog, CountsTheCalculationsAndThenTheirRate) {
    ExpectDialog("Iterations", [](QDialog& dialog) {
        EXPECT_EQ(Text(dialog, HIGHEST), "200");
        WaitUntil([&] { return !Text(dialog, CALCULATIONS).empty(); });
        const std::string total = Text(dialog, CALCULATIONS);
        // Groups of three digits with spaces between them, such as 1 234 567. At least one space
        // is required, so the total must reach 1000.
        EXPECT_THAT(total, testing::MatchesRegex("[0-9]{1,3}( [0-9]{3})+"));
        EXPECT_EQ(QString::fromStdString(total).remove(' ').toLongLong(), g_engine.GetIterationTotal());
        WaitUntil([&] { return Text(dialog, CALCULATIONS) != total; });
        // The rendering is complete, so the total stands still between two readings and the rate
        // is 0.
        EXPECT_EQ(Text(dialog, CALCULATIONS), total + ", 0 M/s");
        dialog.reject();
    });
    IterationsDlgProc(nullptr);
}

class LocationDialog : public ViewDialogTest {
protected:
    enum { RE = 1000, IM = 1001, ZOOM = 1002 };
};

TEST_F(LocationDialog, SetsWhatIsLeftOfTheTypedNumbers) {
    // Leading spaces and trailing letters are dropped, so " -1.25abc" counts as -1.25.
    ExpectDialogFilled("Location", {{RE, " -1.25abc"}, {IM, "-1e-5"}, {ZOOM, "1E+3"}});
    EXPECT_TRUE(LocationDlgProc(nullptr));
    EXPECT_EQ(LeadingReal(g_engine.GetCenterRe()), -1.25);
    EXPECT_EQ(LeadingReal(g_engine.GetCenterIm()), -1e-5);
    EXPECT_NEAR(LeadingReal(g_engine.GetZoomText()), 1000, 1e-6);
}

TEST_F(LocationDialog, RefusesWhatIsNoLocation) {
    const std::string before = Parameters();
    // One box is wrong at a time and the others keep the engine's valid values. A sign inside a
    // number is refused, not cut off, and a zoom must be above 0.
    const std::pair<int, QString> cases[] = {{RE, "abc"}, {IM, " "},    {RE, "1-2"},
                                             {ZOOM, "0"}, {ZOOM, "-4"}, {ZOOM, ""}};
    for (const auto& typed : cases) {
        SCOPED_TRACE(typed.second.toStdString());
        ExpectRefusal("Location", {typed}, "Invalid location");
        EXPECT_FALSE(LocationDlgProc(nullptr));
        EXPECT_EQ(Parameters(), before);
    }
}

TEST_F(LocationDialog, LosesNoDigitsSilently) {
    ASSERT_TRUE(g_engine.SetPosition("-0." + std::string(20100, '3'), "0.1", "1.23456789012345678E19990"));
    const std::string corners = g_engine.GetInfoText();
    ExpectDialog("Location", [](QDialog& dialog) {
        // Compared inside EXPECT_TRUE, so that a failure doesn't print some 20000 digits.
        EXPECT_TRUE(Text(dialog, RE) == g_engine.GetCenterRe());
        ClickControl(dialog, ID_OK);
    });
    EXPECT_TRUE(LocationDlgProc(nullptr));
    EXPECT_TRUE(g_engine.GetInfoText() == corners);

    ExpectDialog("Location", [this](QDialog& dialog) {
        ExpectMessage("characters");
        QApplication::clipboard()->setText("1." + QString(30000, '5') + "E-9");
        Control<QLineEdit>(dialog, IM).paste();
        // The dialog is closed only after the message about the length has been answered, or the
        // message could be missed.
        WaitUntil([this] { return AllAnswered(); });
        dialog.reject();
    });
    LocationDlgProc(nullptr);
}

class SizeDialog : public ViewDialogTest {
protected:
    enum { WIDTH = 1000, HEIGHT = 1001, QUALITY = 1002 };

    static void SetRecord(int width, int height, int quality) {
        std::tie(g_sizeDlgWidth, g_sizeDlgHeight, g_sizeDlgQuality) = std::tuple(width, height, quality);
    }
    static std::tuple<int, int, int> Record() { return {g_sizeDlgWidth, g_sizeDlgHeight, g_sizeDlgQuality}; }
};

TEST_F(SizeDialog, EachModeLetsItsOwnBoxesBeEdited) {
    // In the modes with a locked height it follows the typed width in the shape of the engine's
    // picture, not of the record: 1001 · 90 / 160 = 563, where 640 by 400 would give 626. The 700
    // typed afterwards has no effect there. Ratio is the reverse and ignores the typed width.
    const struct {
        SizeMode mode;
        const char* title;
        std::tuple<int, int, int> expected;
    } cases[] = {
        {SizeMode::Jpeg, "Jpeg properties", {1001, 563, 80}}, {SizeMode::Image, "Size", {1001, 563, 99}},
        {SizeMode::Ratio, "Set Ratio", {640, 700, 99}},       {SizeMode::Window, "Size", {1001, 563, 99}},
        {SizeMode::ArbitraryWindow, "Size", {1001, 700, 99}},
    };
    for (const auto& c : cases) {
        SetRecord(640, 400, 99);
        ExpectDialog(c.title, [&c](QDialog& dialog) {
            EXPECT_EQ(Text(dialog, HEIGHT), "400");
            EXPECT_EQ(dialog.focusWidget(), &Control(dialog, c.mode == SizeMode::Ratio ? HEIGHT : WIDTH));
            TypeInto(dialog, WIDTH, "1001");
            TypeInto(dialog, HEIGHT, "700");
            // The quality box shows only for Jpeg, so the other modes keep the 99 of the record.
            if (Control(dialog, QUALITY).isVisible()) TypeInto(dialog, QUALITY, "80");
            ClickControl(dialog, ID_OK);
        });
        EXPECT_TRUE(SizeDlgProc(nullptr, c.mode));
        EXPECT_EQ(Record(), c.expected) << c.title;
    }
}

TEST_F(SizeDialog, RefusesWhatCannotBeMade) {
    SetRecord(640, 360, 99);
    // A width of 1 is refused because of the height that goes with it: 90 / 160 = 0.56, less than
    // one pixel.
    for (const char* width : {"0", "", "-5", "1"}) {
        ExpectRefusal("Size", {{WIDTH, width}}, "above 0");
        EXPECT_FALSE(SizeDlgProc(nullptr, SizeMode::Image));
    }
    ExpectRefusal("Set Ratio", {{HEIGHT, "0"}}, "above 0");
    EXPECT_FALSE(SizeDlgProc(nullptr, SizeMode::Ratio));
    for (const SizeMode mode : {SizeMode::Image, SizeMode::Window}) {
        // This doesn't fit into a 32-bit int, so it must be caught before it is stored as one.
        ExpectRefusal("Size", {{WIDTH, "99999999999"}}, "too large");
        EXPECT_FALSE(SizeDlgProc(nullptr, mode));
    }
    EXPECT_EQ(Record(), std::tuple(640, 360, 99));
}

TEST_F(SizeDialog, AnUnchangedRatioIsNotRoundedToWhatItShows) {
    SetRecord(640, 360, 99);
    ExpectDialogFilled("Set Ratio", {});
    // OK with nothing typed returns false, as a refusal does, so the caller gets no rounded ratio
    // to apply.
    EXPECT_FALSE(SizeDlgProc(nullptr, SizeMode::Ratio));
}

using ValueDialogs = DialogTest;

TEST_F(ValueDialogs, AZoomSizeIsAlwaysUsable) {
    // Text without a number, a negative one, one that overflows a double and "nan" all give 2.
    // Only Cancel returns no value.
    const std::pair<const char*, double> cases[] = {{"1.5", 1.5}, {"abc", 2}, {"-4", 2}, {"1e999", 2}, {"nan", 2}};
    for (const auto& [typed, expected] : cases) {
        ExpectDialogFilled("Find Minibrot", {{1000, typed}});
        EXPECT_EQ(ZoomSizeDlgProc(nullptr), expected) << typed;
    }
    ExpectDialogCancelled("Find Minibrot");
    EXPECT_EQ(ZoomSizeDlgProc(nullptr), std::nullopt);
}

TEST_F(ValueDialogs, AStopExponentIsNeverNegative) {
    // An empty box and a negative number both count as 0.
    const std::pair<const char*, int> cases[] = {{"250", 250}, {"", 0}, {"-3", 0}};
    for (const auto& [typed, expected] : cases) {
        ExpectDialogFilled("Stop where?", {{1000, typed}});
        EXPECT_EQ(StopExponentDlgProc(nullptr, "Stop where?"), expected) << typed;
    }
}

TEST(Crosshair, MagnifiesThePixelUnderThePointerButNeverItself) {
    QLabel window;
    QPixmap pattern(60, 60);
    pattern.fill(Qt::blue);
    QPainter(&pattern).fillRect(30, 30, 1, 1, Qt::red);
    window.setPixmap(pattern);
    window.setGeometry(300, 300, 60, 60);
    window.show();
    QDialog* crosshair = CrosshairDlgProc(&window);
    // Moved away from the window at (300, 300), so that it doesn't cover the pixels it is to
    // magnify.
    crosshair->move(20, 20);
    crosshair->show();
    const auto picture = [crosshair] { return Control<QLabel>(*crosshair, 1005).pixmap().toImage(); };

    QCursor::setPos(window.mapToGlobal(QPoint(30, 30)));
    // Each pixel is drawn 8 by 8, so the red one fills 56 to 63 both ways and blue begins at 64.
    WaitUntil([&] { return !picture().isNull() && picture().pixelColor(56, 56) == Qt::red; });
    const QImage magnified = picture();
    EXPECT_EQ(magnified.pixelColor(63, 63), Qt::red);
    EXPECT_EQ(magnified.pixelColor(64, 63), Qt::blue);
    // The cross runs through column 60 and row 60 in inverted colours: red turns to cyan, and blue
    // to yellow.
    EXPECT_EQ(magnified.pixelColor(60, 57), Qt::cyan);
    EXPECT_EQ(magnified.pixelColor(0, 60), Qt::yellow);

    QCursor::setPos(crosshair->geometry().center());
    // Time enough for the picture to be renewed; with the pointer over the crosshair itself it has
    // to stay the last one.
    QTest::qWait(200);
    EXPECT_EQ(picture(), magnified);
}

}  // namespace
