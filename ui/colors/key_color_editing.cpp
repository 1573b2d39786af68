// Changing single key colours: with the picker, the pop-up menu, or by pointing at the screen.

#include <QColorDialog>
#include <QMenu>

#include "engine/fractal_engine.h"
#include "ui/colors/colors_dialog.h"
#include "ui/qt_conversions.h"
#include "ui/screen.h"
#include "ui/window/image_area.h"
#include "ui/window/messages.h"

namespace {

constexpr std::chrono::milliseconds INDEX_PERIOD{200};

constexpr struct {
    const char* text;
    int step;
} REPEATED_PASTES[] = {{"Paste every second", 2}, {"Paste every third", 3}, {"Paste every forth", 4},
                       {"Paste every fifth", 5},  {"Paste every sixth", 6}, {"Paste every seventh", 7},
                       {"Paste every eighth", 8}};

}  // namespace

void ColorsDialog::SetUpKeyColorEditing() {
    connect(m_form.keyColors, &QListWidget::itemDoubleClicked, this, [this] {
        // The list reports double clicks of the right button as well, and that button belongs to
        // the menu.
        if (QGuiApplication::mouseButtons() != Qt::RightButton) EditSelectedColor();
    });
    m_form.keyColors->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_form.keyColors, &QWidget::customContextMenuRequested, this,
            [this] { SendMessageTo(this, {.id = WM_KEY_COLOR_MENU}); });

    // By the time of this signal the button has already changed its state, so isChecked tells what
    // the user wants now.
    OnClick(m_form.showIndex, [this] { SetPicking(m_form.showIndex->isChecked() ? Picking::Index : Picking::None); });
    connect(&m_indexTimer, &QTimer::timeout, this, [this] { SelectColorAt(QCursor::pos()); });
}

std::optional<ColorBGR> ColorsDialog::AskForColor(ColorBGR initial) {
    const QColor color = QColorDialog::getColor(ToQColor(initial), this);
    // Qt returns an invalid colour when the user cancels.
    return color.isValid() ? std::optional(ToColor(color)) : std::nullopt;
}

void ColorsDialog::EditSelectedColor() {
    const std::optional<int> index = m_form.keyColors->Selected();
    if (!index) return;
    if (const auto color = AskForColor(g_engine.GetKeyColor(*index))) SetSelectedColor(*color);
}

// Single colours reach the palette at the next Apply, so that several can be changed before the picture follows.
void ColorsDialog::SetSelectedColor(ColorBGR color) {
    const std::optional<int> index = m_form.keyColors->Selected();
    if (!index) return;
    g_engine.SetKeyColor(color, *index);
    m_form.keyColors->ShowEngineColors();
}

// The right button has already selected the entry under it.
void ColorsDialog::ShowKeyColorMenu() {
    const std::optional<int> selected = m_form.keyColors->Selected();
    if (!selected) return;
    const int index = *selected;

    // popup returns at once, so the menu must outlive this method and deletes itself on closing.
    // For the same reason the actions capture index and step by value. Copying and the repeated
    // pastes use the entry for which the menu was opened, while "Paste color" goes to the entry
    // selected when it is chosen.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction("Copy color", this, [this, index] { m_copiedColor = g_engine.GetKeyColor(index); });
    menu->addAction("Paste color", this, [this] { SetSelectedColor(m_copiedColor); });
    menu->addSeparator();
    for (const auto& paste : REPEATED_PASTES) {
        menu->addAction(paste.text, this, [this, index, step = paste.step] { PasteColor(index, step); });
    }
    menu->addSeparator();
    menu->addAction("Capture from mouse", this, [this] { SetPicking(Picking::ScreenColor); });
    menu->popup(QCursor::pos());
}

void ColorsDialog::PasteColor(int first, int step) {
    const ColorMerge paste{.color = m_copiedColor, .first = first, .period = step, .percent = 100};
    // StoreKeyColors rather than ChangeKeyColors, so that these pastes wait for Apply as a single
    // colour does. The length stays the same, so the count box needs no update.
    StoreKeyColors([&](KeyColorList& colors) { MergeColor(colors, paste); });
}

// While the user picks, the dialog has the mouse, so that the click does not zoom or go to another program.
void ColorsDialog::SetPicking(Picking picking) {
    if (picking == m_picking) return;
    m_picking = picking;
    // setChecked sends no clicked signal, so this does not call SetPicking again through the
    // button's handler.
    m_form.showIndex->setChecked(picking == Picking::Index);
    picking == Picking::Index ? m_indexTimer.start(INDEX_PERIOD) : m_indexTimer.stop();
    // The grab lasts until None is set, which event() sees to on a left click, on hiding and when
    // the window is deactivated. Any new way of picking must end there too, or the mouse stays
    // with the dialog.
    picking == Picking::None ? releaseMouse() : grabMouse(Qt::CrossCursor);
}

void ColorsDialog::SelectColorAt(QPoint screenPoint) const {
    const QPoint point = g_imageArea->mapFromGlobal(screenPoint);
    const QPoint pixel = ClientToImage(point);
    // Outside the image area the entry is -1, which KeyColorOfPaletteEntry passes on as row -1,
    // and that clears the selection.
    const int entry = g_imageArea->rect().contains(point) ? g_engine.GetPaletteIndexAt(pixel.x(), pixel.y()) : -1;
    m_form.keyColors->setCurrentRow(KeyColorOfPaletteEntry(entry, g_engine.GetNumOfColors()));
}

void ColorsDialog::FinishPicking(QPoint screenPoint) {
    const Picking picking = m_picking;
    // Picking ends before anything else happens, for EditSelectedColor opens a colour dialog that
    // needs the mouse. The mode is copied first because this call resets it.
    SetPicking(Picking::None);
    if (picking == Picking::ScreenColor) {
        // The colour goes to the selected entry; with none selected, SetSelectedColor drops it.
        SetSelectedColor(ToColor(GrabScreen(QRect(screenPoint, QSize(1, 1))).pixel(0, 0)));
    } else if (!frameGeometry().contains(screenPoint)) {
        // The timer's last selection can be one period old, so the entry is looked up again where
        // the click fell. A click on the dialog itself just ends the picking.
        SelectColorAt(screenPoint);
        EditSelectedColor();
    }
}
