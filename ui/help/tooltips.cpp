#include "ui/help/tooltips.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <unordered_map>

#include "ui/control_ids.h"
#include "ui/help/balloon.h"
#include "ui/qt_conversions.h"

namespace {

constexpr std::chrono::milliseconds HOVER_PERIOD{100};

struct TooltipEntry {
    const QWidget* dialog;
    DialogTag tag;
    int controlId;
};

std::unordered_map<const QWidget*, TooltipEntry> g_tooltipRegistry;  // by control
TooltipTextSource g_tooltipTextSource = nullptr;

// The balloon that all dialogs share. It polls the pointer, since a disabled control hears nothing of the mouse.
class HoverBalloon : public Balloon {
public:
    explicit HoverBalloon(QWidget* owner) : Balloon(owner) {
        connect(&m_timer, &QTimer::timeout, this, &HoverBalloon::FollowPointer);
    }

    void Watch() { m_timer.start(HOVER_PERIOD); }
    void FollowRegistry();

private:
    const QWidget* ControlAt(QPoint pointer) const;
    void FollowPointer();
    void Withdraw();

    QTimer m_timer;
    QPointer<const QWidget> m_shownControl;
};

QPointer<HoverBalloon> g_balloon;

const QWidget* HoverBalloon::ControlAt(QPoint pointer) const {
    if (QApplication::activePopupWidget()) return nullptr;

    const QWidget* window = QApplication::topLevelAt(pointer);
    // In a corner of the screen the balloon comes to lie under the pointer.
    if (m_shownControl && IsOwnWindow(window)) window = m_shownControl->window();
    if (!window || !window->isVisible()) return nullptr;
    // The balloon would cover the modal dialog that the control has just opened.
    if (const QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) return nullptr;

    // Lists and spin boxes are made of further widgets.
    const QWidget* widget = window->childAt(window->mapFromGlobal(pointer));
    for (; widget && widget != window; widget = widget->parentWidget()) {
        if (g_tooltipRegistry.contains(widget)) return widget;
    }
    return nullptr;
}

// Hiding and showing never share a tick: the shadow may copy the screen, which must be rid of the last balloon.
void HoverBalloon::FollowPointer() {
    const QPoint pointer = QCursor::pos();
    const QWidget* control = ControlAt(pointer);
    if (isVisible()) {
        if (!control || control != m_shownControl) Withdraw();
        return;
    }
    if (!control) return;

    const TooltipEntry& entry = g_tooltipRegistry.at(control);
    const std::string text = g_tooltipTextSource(entry.controlId, entry.tag);
    if (text.empty()) return;
    m_shownControl = control;
    Show(ToQString(text), pointer);
}

void HoverBalloon::FollowRegistry() {
    if (!g_tooltipRegistry.contains(m_shownControl)) Withdraw();
    if (g_tooltipRegistry.empty()) m_timer.stop();
}

void HoverBalloon::Withdraw() {
    m_shownControl = nullptr;
    Hide();
}

bool OnlyDescribes(const QWidget* widget) {
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QGroupBox*>(widget);
}

void RegisterTooltipControls(const QWidget* dialog, DialogTag tag) {
    for (const QWidget* widget : dialog->findChildren<QWidget*>()) {
        const std::optional<int> id = ControlId(*widget);
        if (id && !OnlyDescribes(widget) && widget->window() == dialog) g_tooltipRegistry[widget] = {dialog, tag, *id};
    }
}

QWidget* TopAncestor(QWidget* widget) {
    while (widget->parentWidget()) widget = widget->parentWidget();
    return widget;
}

}  // namespace

void InstallTooltips(QWidget* dialog, DialogTag tag, TooltipTextSource textSource) {
    g_tooltipTextSource = textSource;
    RegisterTooltipControls(dialog, tag);
    QObject::connect(dialog, &QObject::destroyed, [dialog] { RemoveTooltips(dialog); });

    if (!g_balloon) g_balloon = new HoverBalloon(TopAncestor(dialog));
    g_balloon->Watch();
}

void RemoveTooltips(const QWidget* dialog) {
    std::erase_if(g_tooltipRegistry, [dialog](const auto& row) { return row.second.dialog == dialog; });
    if (g_balloon) g_balloon->FollowRegistry();
}
