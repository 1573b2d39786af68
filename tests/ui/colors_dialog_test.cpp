/*
 * Drives the colour dialog with mouse and key events and checks what reaches the engine, the
 * controls and the picture. The fixture opens a small window and shows the dialog; its helpers
 * find controls by number and work on the globals g_colorsDialog and g_engine, so the dialog has
 * to exist before they are called. File dialogs, messages and colour pickers are announced with an
 * Expect call before the press that opens them. Some controls act at once while others wait for
 * Apply, and Cancel goes back to the state at opening; many tests turn on that difference.
 */
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "tests/support/claiming_jpeg.h"
#include "tests/support/data_limit.h"
#include "tests/support/one_pixel_gif.h"
#include "tests/support/picture_fixtures.h"
#include "tests/support/read_only_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/colors/set_colors.h"
#include "ui/qt_conversions.h"
#include "ui/window/image_area.h"
#include "ui/window/rendering.h"
#include "util/number_text.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// clang-format off
enum Id {
    // The numbers are those by which Control finds a widget in the dialog, so they have to agree
    // with the dialog's own. The enum is unscoped, which lets a failure message print an id as its
    // number.
    APPLY = 1, CLOSE = 2, CANCEL = 8,
    COUNT = 1000, ITER_DIV = 1001, OFFSET = 1007, METHOD = 1034, SMOOTH = 1026, INVERSE_SMOOTH = 1027,
    SLOPES = 1047, SLOPE_POWER = 1006, SLOPE_RATIO = 1046, SLOPE_ANGLE = 1049,
    TEXTURE = 1051, TEXTURE_POWER = 1052, TEXTURE_MERGE = 1053, BROWSE_TEXTURE = 1054,
    KEY_COLORS = 1004, SHOW_INDEX = 1016, SEED = 1009, GENERATE = 1010, NEW_SEED = 1023,
    MORE_CONTRAST = 1032, LESS_CONTRAST = 1033, EXPAND_DOUBLE = 1014, EXPAND_ALL = 1015, DOUBLE = 1020,
    SAVE_PALETTE = 1012, OPEN_PALETTE = 1013, FROM_IMAGE = 1028, MERGE_PERIOD = 1003, MERGE_COLOR = 1018,
    GREEN_PERIOD = 1036, GREEN_PRIME = 1038, GENERATE_WAVES = 1022, RANDOM_WAVES = 1024,
    INFINITE_WAVES = 1076, BLEND = 1081, WAVES = 1068, WAVE_TYPE = 1070, WAVE_PERIOD = 1072, WAVE_PRIME = 1078,
    ADD_WAVE = 1073, UPDATE_WAVE = 1074, REMOVE_WAVE = 1075, TRANSFER_WAVES = 1082,
};
// clang-format on

constexpr ColorBGR ORANGE{10, 120, 250};

// Copies the colours, so a test can keep them for comparison while the engine's own go on
// changing. The vector is as long as the current count.
std::vector<ColorBGR> KeyColors() {
    return {g_engine.KeyColors().begin(), g_engine.KeyColors().end()};
}

std::vector<MultiColorEntry> Waves() {
    return {g_engine.MultiColorEntries().begin(), g_engine.MultiColorEntries().end()};
}

// gtest makes a new fixture for each test, so a test starts with a newly opened window and a
// visible dialog. Tests that need other starting settings close the dialog, change them and show
// it again.
class ColorsDialogTest : public WindowTest {
protected:
    void SetUp() override {
        OpenSmallWindow();
        Show();
    }

    static void Show() {
        Choose(IDM_SET_COLORS);
        // The pointer is tested before it is used, as the dialog need not exist yet. If the dialog
        // is already visible, the wait has nothing to wait for.
        WaitUntil([] { return g_colorsDialog && g_colorsDialog->isVisible(); });
    }

    // A click gives the dialog the keyboard, as the window manager would, and reaches the control through its window.
    static void ClickOn(QWidget& control) {
        if (!g_colorsDialog->isActiveWindow()) {
            g_colorsDialog->activateWindow();
            // ASSERT_TRUE returns from this helper alone; the test that called it runs on with the
            // failure recorded.
            ASSERT_TRUE(QTest::qWaitForWindowActive(g_colorsDialog));
        }
        QPoint point = control.rect().center();
        // A check box reacts to clicks on its indicator and label, not over its whole width. The
        // centre of a wide box with a short label could miss both, so the click goes to the middle
        // of the indicator.
        if (const auto* box = qobject_cast<QCheckBox*>(&control)) {
            QStyleOptionButton option;
            option.initFrom(box);
            point = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center();
        }
        // The window gets the event in its own coordinates, hence mapTo, and Qt looks for the
        // widget at that point. A disabled button therefore stays unpressed, which the test of the
        // waves relies on.
        QTest::mouseClick(g_colorsDialog->windowHandle(), Qt::LeftButton, {}, control.mapTo(g_colorsDialog, point));
    }

    // Keys go where the system sends them: to the focus widget of the window that has the keyboard.
    static void TypeKey(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QGuiApplication::focusWindow(), key, modifiers);
    }

    static void Press(Id id) { ClickOn(Control(*g_colorsDialog, id)); }

    static void Type(Id id, const QString& text) {
        QWidget* control = &Control(*g_colorsDialog, id);
        // A spin box keeps its QLineEdit as a child, and the click and the focus check go to that
        // child. A control without such a child is used as it is.
        if (auto* inner = control->findChild<QLineEdit*>()) control = inner;
        ClickOn(*control);
        ASSERT_TRUE(control->hasFocus()) << id;
        // Ctrl+A and Delete clear the old text first. The characters then arrive as separate key
        // presses, so a control that reacts to each change also sees the beginnings: "300" passes
        // through "3" and "30". toLatin1 limits the text to Latin-1 characters.
        TypeKey(Qt::Key_A, Qt::ControlModifier);
        TypeKey(Qt::Key_Delete);
        for (const QChar c : text) QTest::keyClick(QGuiApplication::focusWindow(), c.toLatin1());
    }
    static std::string Text(Id id) { return GetControlText(&Control(*g_colorsDialog, id)); }
    // Sets the index without a click. QComboBox signals a change of index only if it differs, so
    // picking the current entry again would have no effect.
    static void Pick(Id id, int index) { Control<QComboBox>(*g_colorsDialog, id).setCurrentIndex(index); }
    static QListWidget& List(Id id) { return Control<QListWidget>(*g_colorsDialog, id); }

    // visualItemRect is in viewport coordinates, so the viewport gets the click. Nothing scrolls
    // here: the row has to be in view. The point is returned so that a double click or a menu
    // request can follow at the same place.
    static QPoint ClickRow(Id id, int row, Qt::MouseButton button = Qt::LeftButton) {
        const QPoint point = List(id).visualItemRect(List(id).item(row)).center();
        QTest::mouseClick(List(id).viewport(), button, {}, point);
        return point;
    }

    static void ChooseForKeyColor(int row, const QString& text) {
        // QTest's right click on a widget sends mouse events but no context menu event, so that
        // one is sent by hand. The menu has to be still open when sendEvent returns, since it is
        // then looked up as the active popup.
        QContextMenuEvent request(QContextMenuEvent::Mouse, ClickRow(KEY_COLORS, row, Qt::RightButton), {});
        QApplication::sendEvent(List(KEY_COLORS).viewport(), &request);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (QAction* action : menu->actions()) {
            if (action->text() == text) menu->setActiveAction(action);
        }
        QTest::keyClick(menu, Qt::Key_Return);
    }

    // Call this before the action that opens the picker. The handler runs after this function has
    // returned, so it captures both colours by value. The cast to a reference throws if the dialog
    // is of another type.
    void ExpectColorPicker(ColorBGR initial, ColorBGR choice) {
        ExpectDialog("Select Color", [=](QDialog& dialog) {
            auto& picker = dynamic_cast<QColorDialog&>(dialog);
            EXPECT_EQ(ToColor(picker.currentColor()), initial);
            picker.setCurrentColor(ToQColor(choice));
            dialog.accept();
        });
    }

    std::filesystem::path WriteFile(const std::string& name, const std::string& content) {
        // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. The path
        // comes back even if saving failed.
        EXPECT_TRUE(SaveFile(m_folder / name, content));
        return m_folder / name;
    }

    std::filesystem::path WritePicture(const std::string& name, int width, ColorBGR color) {
        QImage picture(width, 8, QImage::Format_RGB32);
        picture.fill(ToQColor(color));
        // The content is BMP whatever the name's extension, so "texture.jpg" is read correctly
        // only by a reader that goes by content. BMP also keeps the colour exact, where JPEG could
        // shift it, and the tests compare pixels for equality.
        EXPECT_TRUE(picture.save(PathToQString(m_folder / name), "BMP"));
        return m_folder / name;
    }

    // What a parameter file holds, and to the last bit what it leaves out or rounds.
    std::string AllSettings() {
        EXPECT_TRUE(g_engine.SaveParameterFile(m_folder / "settings.zvr"));
        const TextureSettings& texture = g_engine.GetTexture();
        // %a writes a double in hexadecimal without rounding, so a change in the last bit of 1.0 /
        // 3 changes the string. Each call overwrites the same settings file.
        return ReadWholeFile(m_folder / "settings.zvr").value_or("") +
               Format("%a %a %a %a %d %d %d %a %a %s", g_engine.GetIterDiv(), g_engine.GetRatioHeight(), g_rotate,
                      g_factorAR, g_engine.GetSeed(), g_engine.GetInverseSmooth(), texture.on, texture.merge,
                      texture.power, texture.file.c_str());
    }

    // Values that neither a file nor a control shows in full.
    void ReopenWithAwkwardSettings() {
        // The dialog is closed first and shown last, so that it opens on these settings and takes
        // them as the state that Cancel returns to. Settle lets the picture finish before that.
        Press(CLOSE);
        g_rotate = 1.0 / 3;
        g_factorAR = 1.0 / 7;
        g_engine.SetRatio(7, 3);
        g_engine.SetIterDiv(1.0 / 3);
        g_engine.SetInverseSmooth(true);
        g_engine.SetSlopes({.on = true, .power = 500, .ratio = 20, .angle = -45});
        // The dialog shows the merge in percent, "40" for 0.4. As a double, 0.29 · 100 is
        // 28.999999999999996, so a conversion that truncates would show 28 and give back 0.28.
        g_engine.SetTexture({.on = true, .merge = 0.29, .file = WritePicture("texture.jpg", 8, ORANGE)});
        g_engine.AddMultiColorEntry({40, 7, 9});
        g_engine.GenerateColors(20, 77);
        g_engine.ApplyColors();
        Render();
        Settle();
        Show();
    }
};

TEST_F(ColorsDialogTest, ThePictureFollowsEveryControlAtOnce) {
    // A step with text types it into the control; one with nullptr presses the control. The steps
    // build on each other, as nothing is reset between them.
    const std::pair<Id, const char*> steps[] = {
        {COUNT, "50"},           {ITER_DIV, "0.25"},        {OFFSET, "300"},           {INVERSE_SMOOTH, nullptr},
        {SMOOTH, nullptr},       {SLOPES, nullptr},         {SLOPE_POWER, "9"},        {SLOPE_RATIO, "80"},
        {SLOPE_ANGLE, "-45"},    {MORE_CONTRAST, nullptr},  {LESS_CONTRAST, nullptr},  {EXPAND_DOUBLE, nullptr},
        {DOUBLE, nullptr},       {GENERATE, nullptr},       {GENERATE_WAVES, nullptr}, {NEW_SEED, nullptr},
        {RANDOM_WAVES, nullptr}, {INFINITE_WAVES, nullptr}, {BLEND, nullptr},
    };
    for (const auto& [id, text] : steps) {
        // Taken anew for each step, so the comparison is with the result of the step before and
        // not with the first picture.
        const QImage before = Screenshot();
        text ? Type(id, text) : Press(id);
        EXPECT_NE(Screenshot(), before) << id;
    }
    const QImage before = Screenshot();
    Pick(METHOD, 3);
    EXPECT_NE(Screenshot(), before);

    EXPECT_EQ(g_engine.GetColorMethod(), ColorMethod::Logarithm);
    EXPECT_EQ(g_engine.GetSeed(), LeadingInt(Text(SEED)));
    EXPECT_THAT(g_engine.GetSlopes(), testing::FieldsAre(true, 9, 80, -45));
    // 50 was typed, EXPAND_DOUBLE makes it 100 and DOUBLE makes it 200; the list has to grow with
    // it.
    EXPECT_EQ(Text(COUNT), "200");
    EXPECT_EQ(List(KEY_COLORS).count(), 200);
}

TEST_F(ColorsDialogTest, TheTextureAndSingleColorsWaitForApply) {
    ExpectFileDialog("Select texture", WritePicture("texture.jpg", 16, ORANGE));
    Press(BROWSE_TEXTURE);
    Type(COUNT, "4");
    // A copy, so it keeps the state before the edits below. After Apply, on, merge and power are
    // to differ from it, while ratio and file stay the same.
    const TextureSettings texture = g_engine.GetTexture();
    ASSERT_FALSE(texture.on);
    const ColorBGR firstEntry = g_engine.GetPaletteColor(0);
    const QImage before = Screenshot();

    ExpectColorPicker(g_engine.GetKeyColor(0), Grey(255));
    // ClickRow is an argument, so its single click selects the row before the double click is sent
    // to the same point.
    QTest::mouseDClick(List(KEY_COLORS).viewport(), Qt::LeftButton, {}, ClickRow(KEY_COLORS, 0));
    ChooseForKeyColor(0, "Copy color");
    ChooseForKeyColor(2, "Paste color");
    Press(TEXTURE);
    Type(TEXTURE_MERGE, "40");
    Type(TEXTURE_POWER, "3");
    Settle();
    // The engine has two tables here: the key colours change as soon as one is pasted, while the
    // palette that the picture is drawn with waits for Apply.
    EXPECT_EQ(g_engine.GetKeyColor(2), Grey(255)) << "the list shows what waits";
    EXPECT_EQ(g_engine.GetPaletteColor(0), firstEntry);
    EXPECT_EQ(g_engine.GetTexture(), texture);
    EXPECT_EQ(Screenshot(), before);

    // A refill from the engine keeps what is still to be applied.
    ASSERT_TRUE(g_engine.SaveParameterFile(m_folder / "place.zvr"));
    OpenFile(m_folder / "place.zvr");
    EXPECT_TRUE(Control<QCheckBox>(*g_colorsDialog, TEXTURE).isChecked());
    EXPECT_EQ(Text(TEXTURE_MERGE), "40");

    // Enter in a box presses Apply.
    Type(TEXTURE_POWER, "2");
    const QImage waiting = Screenshot();
    TypeKey(Qt::Key_Return);
    Settle();
    EXPECT_THAT(g_engine.GetTexture(), testing::FieldsAre(true, 0.4, 2, texture.ratio, texture.file));
    EXPECT_EQ(g_engine.GetPaletteColor(0), Grey(255));
    // Four key colours share the palette evenly, so number 2 begins at 2 / 4 of it. This checks
    // the pasted colour, the line above the picked one.
    EXPECT_EQ(g_engine.GetPaletteColor(PALETTE_SIZE / 2), Grey(255));
    EXPECT_NE(Screenshot(), waiting);

    // One of the controls that apply at once takes the texture along.
    Press(TEXTURE);
    Type(OFFSET, "1");
    EXPECT_FALSE(g_engine.GetTexture().on);
}

TEST_F(ColorsDialogTest, NumbersOutOfRangeAreCorrected) {
    for (const char* count : {"2000", "0"}) {
        // A valid count comes first, so that 1024 in the second round has to be a new correction
        // and not what the first round left.
        Type(COUNT, "7");
        Type(COUNT, count);
        EXPECT_EQ(Text(COUNT), "1024");
        EXPECT_EQ(g_engine.GetNumOfColors(), 1024);
    }
    Type(OFFSET, "1500");
    // The offset wraps round at 1024: 1500 − 1024 = 476. One step up then gives 477.
    EXPECT_EQ(Text(OFFSET), "476");
    EXPECT_EQ(g_engine.GetColorOffset(), 476);
    QTest::keyClick(&Control(*g_colorsDialog, OFFSET), Qt::Key_Up);
    EXPECT_EQ(g_engine.GetColorOffset(), 477);

    for (const char* divisor : {"-3", "inf", "0"}) {
        // Typing 5 first makes sure that the expected 1 comes from the bad divisor and not from
        // the round before.
        Type(ITER_DIV, "5");
        Type(ITER_DIV, divisor);
        EXPECT_EQ(g_engine.GetIterDiv(), 1) << divisor;
    }
    Press(CLOSE);
    Show();
    EXPECT_EQ(Text(ITER_DIV), "1.");
}

TEST_F(ColorsDialogTest, ShowingAndApplyingChangeNothing) {
    ReopenWithAwkwardSettings();
    // Exact comparison of doubles: filling the boxes with rounded text must not send that text
    // back to the engine. Apply is held to the same below, for boxes that nobody has edited.
    EXPECT_EQ(g_engine.GetIterDiv(), 1.0 / 3);
    EXPECT_EQ(g_engine.GetTexture().merge, 0.29);
    const std::string settings = AllSettings();
    Press(APPLY);
    EXPECT_EQ(AllSettings(), settings);
}

TEST_F(ColorsDialogTest, CancelRestoresEverySettingExactly) {
    ReopenWithAwkwardSettings();
    const std::string settings = AllSettings();
    const QImage picture = Screenshot();

    Type(COUNT, "30");
    // Only 20 colours were generated, so entries 20 to 29 are what the table held beyond the
    // count. NEW_SEED below replaces colours; after Cancel the count is raised to 30 again to
    // check that those entries came back too.
    const std::vector<ColorBGR> beyondTheCount = KeyColors();
    Type(ITER_DIV, "9");
    Type(TEXTURE_POWER, "3");
    Pick(METHOD, 2);
    // INFINITE_WAVES has to come before ADD_WAVE, whose button is off while the waves are.
    for (const Id id : {NEW_SEED, INVERSE_SMOOTH, SLOPES, TEXTURE, INFINITE_WAVES, BLEND, ADD_WAVE}) Press(id);
    // The power and the rotation are set past the dialog. AllSettings includes the rotation, so
    // Cancel has to restore more than its own controls changed.
    g_engine.SetPower(3);
    g_rotate = 2;
    Show();  // while it is on show, this is no new beginning
    Press(CANCEL);

    EXPECT_FALSE(g_colorsDialog->isVisible());
    EXPECT_EQ(AllSettings(), settings);
    EXPECT_EQ(Screenshot(), picture);
    g_engine.SetNumOfColors(30);
    EXPECT_EQ(KeyColors(), beyondTheCount);
}

TEST_F(ColorsDialogTest, CancelLeavesTheLocationAndARunningRender) {
    Type(OFFSET, "99");
    ASSERT_TRUE(g_engine.SetPosition("-0.2", "0.1", "1000"));
    const std::string zoom = g_engine.GetZoomText();
    // With this many iterations the render is still running when Cancel is pressed, and Cancel
    // must not stop it. The offset typed above goes back to 0, but the position set past the
    // dialog stays.
    g_engine.SetIterations(100'000'000);
    Render();
    Press(CANCEL);

    EXPECT_TRUE(g_engine.IsRunning());
    EXPECT_EQ(g_engine.GetZoomText(), zoom);
    EXPECT_EQ(g_engine.GetColorOffset(), 0);
}

TEST_F(ColorsDialogTest, TheSnapshotFileIsPrivateAndGoesWithTheProgram) {
    // The window is closed while TMPDIR changes, so that the dialog made after it puts its file
    // into the test's folder. The check takes the first entry there, so the folder must hold
    // nothing else.
    CloseWindow();
    qputenv("TMPDIR", m_folder.Path().c_str());
    OpenWindow();
    Show();
    const std::filesystem::directory_entry file = *std::filesystem::directory_iterator(m_folder.Path());
    EXPECT_THAT(file.path().filename(), testing::StartsWith("ZVR"));
    EXPECT_EQ(file.status().permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    CloseWindow();
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

TEST_F(ColorsDialogTest, APaletteFileBringsBackColorsDivisorAndMethodOnly) {
    Type(COUNT, "12");
    Type(ITER_DIV, "0.5");
    Pick(METHOD, 1);
    const std::vector<ColorBGR> saved = KeyColors();
    // The name is given without an extension and opened below as "mine.zvp", so saving has to add
    // it.
    ExpectFileDialog("Save palette", m_folder / "mine");
    Press(SAVE_PALETTE);

    Type(COUNT, "40");
    Press(MORE_CONTRAST);
    Type(ITER_DIV, "3");
    Pick(METHOD, 4);
    Type(OFFSET, "17");
    ExpectFileDialog("Open palette", m_folder / "mine.zvp");
    Press(OPEN_PALETTE);

    EXPECT_EQ(KeyColors(), saved);
    EXPECT_EQ(Text(COUNT), "12");
    EXPECT_EQ(Text(ITER_DIV), "0.5");
    EXPECT_EQ(Text(METHOD), "Square root");
    // The offset was changed after saving and is not part of a palette file, so it keeps 17.
    EXPECT_EQ(g_engine.GetColorOffset(), 17);
}

TEST_F(ColorsDialogTest, BadFilesAreReportedAndChangeNothing) {
    // The large pictures would fit in the memory of a large machine.
    ASSERT_TRUE(LimitDataTo(std::uint64_t{2} << 30));
    // The palette cases have no colours, break off within a triple, or end their lines with \n
    // alone. A picture of 60000 x 60000 pixels at three bytes each needs 10.8 GB, far above the
    // limit of 2 GiB set above.
    const struct {
        Id button;
        const char *title, *name;
        std::string content;
        const char* message = "Invalid file";
    } cases[] = {
        {OPEN_PALETTE, "Open palette", "none.zvp", "IterDiv: 5\r\n"},
        {OPEN_PALETTE, "Open palette", "short.zvp", "Colors: 1,2,\r\nIterDiv: 5\r\n"},
        {OPEN_PALETTE, "Open palette", "bare.zvp", "Colors: 1,2,3,\nIterDiv: 2\nColorMethod: 1\n"},
        {FROM_IMAGE, "Open image", "text.gif", "GIF89a\x40\x01\x30\x01 and no more"},
        {BROWSE_TEXTURE, "Select texture", "empty.jpg", ""},
        {FROM_IMAGE, "Open image", "huge.jpg", JpegClaiming(60000, 60000), "60000 x 60000 pixels is too large"},
        {BROWSE_TEXTURE, "Select texture", "huge.jpg", JpegClaiming(60000, 60000), "too large for the memory"},
        {BROWSE_TEXTURE, "Select texture", "screen.gif", OnePixelGif(65535, 65535),
         "65535 x 65535 pixels is too large"},
        {FROM_IMAGE, "Open image", "scans.jpg", RepeatedScansJpeg(3000), "The JPEG picture has more than 100 scans"},
        {BROWSE_TEXTURE, "Select texture", "scans.jpg", RepeatedScansJpeg(3000), "more than 100 scans"},
    };
    const std::string settings = AllSettings();
    for (const auto& c : cases) {
        // The file dialog and the message are both announced before the press, in the order in
        // which they appear. The settings are compared after each case, so a failure names the
        // file that changed them.
        ExpectFileDialog(c.title, WriteFile(c.name, c.content));
        ExpectMessage(c.message);
        Press(c.button);
        EXPECT_EQ(AllSettings(), settings) << c.name;
    }

    // Made only after the loop, which still writes its files into this folder.
    const ReadOnlyFolder readOnly(m_folder.Path());
    ExpectFileDialog("Save palette", m_folder / "mine.zvp");
    ExpectMessage("File could not be saved");
    Press(SAVE_PALETTE);
}

TEST_F(ColorsDialogTest, FilesGiveAsManyColorsAsThereIsRoomFor) {
    ExpectFileDialog("Open image", WritePicture("picture.bmp", 300, ORANGE));
    Press(FROM_IMAGE);
    // The picture is 300 pixels wide and 8 high and gives 300 colours, one for each column.
    EXPECT_EQ(KeyColors(), std::vector(300, ORANGE));
    EXPECT_EQ(Text(COUNT), "300");

    ExpectFileDialog("Open palette",
                     WriteFile("long.zvp", "Colors: " + QString("1,2,3,").repeated(1100).toStdString()));
    // The file holds 1100 triples; the first 1024 are taken and the rest dropped without a
    // message.
    Press(OPEN_PALETTE);
    EXPECT_EQ(KeyColors(), std::vector(1024, ColorBGR{1, 2, 3}));
}

TEST_F(ColorsDialogTest, OpeningALocationFillsTheControls) {
    Type(OFFSET, "123");
    ASSERT_TRUE(g_engine.SaveParameterFile(m_folder / "place.zvr"));
    // Another value in between, so that 123 can come only from the file.
    Type(OFFSET, "4");
    OpenFile(m_folder / "place.zvr");
    EXPECT_EQ(Text(OFFSET), "123");
}

TEST_F(ColorsDialogTest, ExpandingBeyondTheTableTakesThePalette) {
    for (const Id button : {EXPAND_DOUBLE, EXPAND_ALL}) {
        Type(COUNT, "600");
        // Twice 600 is 1200, more than the 1024 that the table holds, so the palette itself
        // becomes the key colours. It is read after the count is typed and before the press, which
        // may change it.
        std::vector<ColorBGR> palette(PALETTE_SIZE);
        for (int i = 0; i < PALETTE_SIZE; ++i) palette[i] = g_engine.GetPaletteColor(i);
        Press(button);
        EXPECT_EQ(KeyColors(), palette);
    }
}

TEST_F(ColorsDialogTest, EachPaletteWaveRowDrivesItsOwnChannel) {
    Type(GREEN_PERIOD, "8");
    Press(GREEN_PRIME);
    EXPECT_EQ(Text(GREEN_PERIOD), "11");
    // Entry 4 of 128 is 1/32 of the way round the table. The expected values fit 127 · (1 + sin
    // 45°) = 216.8 for red and 127 · (1 + sin 123.75°) = 232.6 for green, both cut to whole
    // numbers.
    Press(GENERATE_WAVES);
    // An eighth of a turn of the red wave's four, and eleven thirty-seconds of the green one's.
    EXPECT_EQ(g_engine.GetKeyColor(4), (ColorBGR{0, 232, 216}));
}

TEST_F(ColorsDialogTest, SingleColorsArePickedPastedAndMerged) {
    Type(COUNT, "10");
    std::vector<ColorBGR> expected = KeyColors();

    ExpectColorPicker(expected[2], ORANGE);
    QTest::mouseDClick(List(KEY_COLORS).viewport(), Qt::LeftButton, {}, ClickRow(KEY_COLORS, 2));
    ChooseForKeyColor(2, "Copy color");
    ChooseForKeyColor(0, "Paste color");
    ChooseForKeyColor(1, "Paste every third");
    // Row 2 was picked and row 0 pasted; every third from row 1 gives 1, 4 and 7, as 10 is past
    // the end.
    for (const int i : {2, 0, 1, 4, 7}) expected[i] = ORANGE;
    EXPECT_EQ(KeyColors(), expected);
    Press(APPLY);
    EXPECT_EQ(g_engine.GetPaletteColor(0), ORANGE);

    ClickRow(KEY_COLORS, 3);
    Type(MERGE_PERIOD, "4");
    ExpectColorPicker(Grey(0), Grey(200));
    Press(MERGE_COLOR);
    // Every fourth colour from the selected row 3 gives 3 and 7. Entry 7 is already ORANGE from
    // the paste above, so its mean is taken from that.
    for (const int i : {3, 7}) expected[i] = MeanColor(expected[i], Grey(200));
    EXPECT_EQ(KeyColors(), expected);
}

TEST_F(ColorsDialogTest, ShowIndexFollowsThePointerAndAClickEditsThatColor) {
    // Puts the dialog beside the tested point, so that it does not cover the image there.
    g_colorsDialog->move(g_imageArea->mapToGlobal(QPoint(400, 0)));
    Type(ITER_DIV, "0.1");
    const QPoint point(92, 45);
    // 1024 palette entries shared by 128 key colours make 8 for each, so the division turns a
    // palette index into a list row.
    const int index = g_engine.GetPaletteIndexAt(point.x(), point.y()) / 8;
    ASSERT_GT(index, 0);
    const auto clickAt = [](QPoint clientPoint) {
        const QPoint inDialog = g_colorsDialog->mapFromGlobal(g_imageArea->mapToGlobal(clientPoint));
        // The dialog gets the click although the point lies outside it, with coordinates relative
        // to its corner, as happens while it grabs the mouse.
        QTest::mouseClick(g_colorsDialog, Qt::LeftButton, {}, inDialog);
    };

    Press(SHOW_INDEX);
    QCursor::setPos(g_imageArea->mapToGlobal(point));
    WaitUntil([&] { return List(KEY_COLORS).currentRow() == index; });
    ExpectColorPicker(g_engine.GetKeyColor(index), ORANGE);
    clickAt(point);
    EXPECT_EQ(g_engine.GetKeyColor(index), ORANGE);

    Press(SHOW_INDEX);
    clickAt({-5, 45});  // beside the image there is no colour to edit
    EXPECT_FALSE(Control<QCheckBox>(*g_colorsDialog, SHOW_INDEX).isChecked());
    // A grab left behind would keep sending the program's mouse events to the dialog.
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(ColorsDialogTest, WavesAreAddedUpdatedAndRemoved) {
    Press(ADD_WAVE);
    EXPECT_THAT(Waves(), IsEmpty()) << "the buttons are off while the waves are";
    Press(INFINITE_WAVES);
    Type(WAVE_PERIOD, "20");
    Press(WAVE_PRIME);
    Press(ADD_WAVE);
    Pick(WAVE_TYPE, 2);
    Type(WAVE_PERIOD, "-100");
    Press(ADD_WAVE);
    Press(UPDATE_WAVE);  // nothing is selected
    const MultiColorEntry white{-100, 0, MultiColorEntry::BRIGHTNESS};
    EXPECT_THAT(Waves(), ElementsAre(MultiColorEntry{23, 0, MultiColorEntry::HUE}, white));
    Press(TRANSFER_WAVES);
    // The brightness entry of -100 makes all 128 colours white whatever the hue wave adds, hence
    // the name of the variable.
    EXPECT_EQ(KeyColors(), std::vector(128, Grey(255)));

    ClickRow(WAVES, 0);
    EXPECT_EQ(Text(WAVE_TYPE), "Hue");
    EXPECT_EQ(Text(WAVE_PERIOD), "23");
    Pick(WAVE_TYPE, 1);
    Press(UPDATE_WAVE);
    EXPECT_THAT(Waves(), ElementsAre(MultiColorEntry{23, 0, MultiColorEntry::SATURATION}, white));

    Press(REMOVE_WAVE);
    // If removing a row selected its neighbour, this second press would take the white entry as
    // well.
    Press(REMOVE_WAVE);  // nothing is selected any more
    EXPECT_THAT(Waves(), ElementsAre(white));
    ClickRow(WAVES, 0);
    Press(REMOVE_WAVE);
    EXPECT_THAT(Waves(), IsEmpty());

    for (int i = 0; i < 30; ++i) Press(ADD_WAVE);
    EXPECT_EQ(List(WAVES).count(), 30);
    // The engine's count is 29 for 30 rows in the list, so the two numbers cannot stand in for
    // each other.
    EXPECT_EQ(g_engine.GetMultiColorCount(), 29);
}

TEST_F(ColorsDialogTest, TheTextureChangesWhileARenderGoesOn) {
    ExpectFileDialog("Select texture", WritePicture("first.jpg", 16, Grey(50)));
    Press(BROWSE_TEXTURE);
    Press(TEXTURE);
    Press(APPLY);
    g_engine.SetIterations(100'000);
    Render();
    // Each power takes a picture of another size, in place of the one that the workers are reading.
    for (int round = 0; g_engine.IsRunning(); ++round) {
        // The two powers alternate so that each Apply brings a real change; the loop lasts as long
        // as the render does.
        Type(TEXTURE_POWER, round % 2 == 0 ? "900" : "70");
        Press(APPLY);
    }
    Settle();
    EXPECT_EQ(g_engine.GetBitmap().Get(80, 45), Grey(50));

    Render();
    ExpectFileDialog("Select texture", WritePicture("second.jpg", 16, ORANGE));
    // No Apply follows: while the texture is on, a newly chosen picture replaces the old one at
    // once, even during a render.
    Press(BROWSE_TEXTURE);
    Settle();
    EXPECT_EQ(g_engine.GetBitmap().Get(80, 45), ORANGE);
}

}  // namespace
