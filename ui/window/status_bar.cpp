/*
 * Writes the three texts of the status bar from the engine's state. BuildStatusBar creates the
 * labels and has to run first, since the Show functions write straight into them. Progress and
 * zoom are refreshed on timer ticks and once more when a render ends; the pixel text changes only
 * when ShowPixelStatus is called.
 */
#include "ui/window/status_bar.h"

#include <QLabel>
#include <QStatusBar>
#include <algorithm>
#include <array>

#include "engine/fractal_engine.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/rendering.h"
#include "util/number_text.h"

namespace {

enum Part { PROGRESS_PART, ZOOM_PART, PIXEL_PART };

// Indexed by Part, and null until BuildStatusBar has filled it.
std::array<QLabel*, 3> g_statusBar;

void SetPart(Part part, const std::string& text) {
    g_statusBar[part]->setText(QString::fromStdString(text));
}

// A part grows to its width before the last one gets any, and no text ever widens the window.
QLabel* AddPart(QStatusBar& bar, int stretch) {
    // Needs no parent here: addWidget hands the label to the status bar, which then owns it.
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    bar.addWidget(label, stretch);
    return label;
}

QLabel* AddFixedPart(QStatusBar& bar, int width, const char* longestText) {
    QLabel* label = AddPart(bar, 255);
    // Measured in the label's own font, so a large font widens the limit beyond the given pixels
    // instead of cutting the text off.
    label->setMaximumWidth(std::max(width, label->fontMetrics().horizontalAdvance(longestText)));
    return label;
}

std::string TimeText(std::chrono::milliseconds elapsed) {
    // 3,725,042 ms become 01:02:05.042. Hours don't wrap at 24; they just take more digits.
    const std::chrono::hh_mm_ss time(elapsed);
    return Format("%02ld:%02ld:%02ld.%03ld", time.hours().count(), time.minutes().count(), time.seconds().count(),
                  time.subseconds().count());
}

}  // namespace

void BuildStatusBar(QStatusBar& bar) {
    bar.setSizeGripEnabled(false);
    // A braced list is evaluated from left to right, so the labels join the bar in the order of
    // Part.
    g_statusBar = {AddFixedPart(bar, 180, "100% R:100% G:99% A:99%"),
                   AddFixedPart(bar, 250, "Zoom:1.00e5000 T:00:00:00.000 Done Ref: 70"), AddPart(bar, 1)};
    SetPart(ZOOM_PART, "1");
}

void ShowProgressStatus() {
    const RenderProgress progress = g_engine.GetProgress();
    SetPart(PROGRESS_PART, Format("%d%% R:%d%% G:%d%% A:%d%%", progress.done, progress.reference, progress.guessed,
                                  progress.approximation));
}

void ShowZoomStatus(bool done) {
    std::string text = "Zoom:" + g_engine.GetZoomShortText() + " T:" + TimeText(RenderClock()) + " ";
    if (done) text += "Done";
    if (g_autoSolveGlitches != 0) text += Format(" Ref: %d", g_autoSolveGlitches);
    SetPart(ZOOM_PART, text);
}

void ShowPixelStatus(QPoint pixel) {
    const int x = pixel.x();
    const int y = pixel.y();
    const int iteration = g_engine.GetIterationAt(x, y);
    if (iteration < 0) return;
    SetPart(PIXEL_PART, Format("I:%d <%d,%d> S:%d", iteration, x, y, g_engine.GetFractionAt(x, y)));
}
