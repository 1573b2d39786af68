/*
 * Lets the user page through the frames of a zoom sequence and repair them by hand or
 * automatically. The dialog keeps the controls, timers and global click modes in step, while
 * ExaminedSequence loads, checks and saves the frames and reports trouble as a refusal text.
 * Automatic repair is a loop through the event queue: a timer runs one step, the step adds a
 * reference or changes the frame, and the WM_RENDER_DONE that follows starts the timer again. The
 * functions at the end are the main window's way in, and they test g_examineDialog first.
 */
#include "ui/sequence/examine_dialog.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "ui/colors/set_colors.h"
#include "ui/dialogs/controls.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/dialogs/placement.h"
#include "ui/help/tooltips.h"
#include "ui/sequence/examined_sequence.h"
#include "ui/window/click_modes.h"
#include "ui/window/glitch_solving.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/render_done.h"
#include "ui/window/rendering.h"
#include "ui_examine_sequence.h"
#include "util/number_text.h"

QPointer<QDialog> g_examineDialog;
std::filesystem::path g_examinePath;

namespace {

using namespace std::chrono_literals;
using Loading = ExaminedSequence::Loading;

constexpr int MAX_AUTO_REFERENCES = 10;  // to a frame

// Lives from ExamineSequenceDlgProc until done(), which deletes it. Its modes and the modified
// flag are globals, so whatever it sets there has to be undone on closing.
class ExamineDialog : public QDialog {
public:
    ExamineDialog(QWidget* parent, ExaminedSequence sequence);

    void ShowFrame(int index, Loading loading = Loading::Plain);
    bool BeginChange();
    bool RefreshFrame();
    void StopAutoSolving(const QString& status = {});

    void done(int result) override;

protected:
    bool event(QEvent* event) override;

private:
    void ConnectControls();
    void ConnectTimers();
    // Shows a refusal. True if there was none.
    bool Succeeds(const ExaminedSequence::Refusal& refusal);

    void SaveAndNext();
    void SaveAndPrevious(Loading loading);
    void CancelChanges();
    void EndClickGuard();
    void ApplyClickMode() const;

    void ToggleAutoSolving();
    void AutoSolveStep();
    void LeaveSolvedFrame();
    void ShowAutoStatus(const std::string& text) const;

    Ui::IDD_EXAMINE_ZOOM_SEQUENCE m_form;
    ExaminedSequence m_sequence;
    // Opening the dialog switches g_nearPixels off; done() puts the old value back.
    bool m_nearPixelsBefore = std::exchange(g_nearPixels, false);
    int m_autoSolve = 0;  // 0 while off; otherwise 1 + the references added to this frame automatically
    QTimer m_changedTimer;
    QTimer m_clickGuardTimer;
    QTimer m_autoSolveTimer;
};

// The cast holds because only ExamineSequenceDlgProc sets the pointer, and to an ExamineDialog.
// Callers make sure first that it isn't null.
ExamineDialog* Examiner() {
    return static_cast<ExamineDialog*>(g_examineDialog.data());
}

ExamineDialog::ExamineDialog(QWidget* parent, ExaminedSequence sequence)
    : QDialog(parent), m_sequence(std::move(sequence)) {
    m_form.setupUi(this);
    MakeReadOnly(m_form.changed);
    MakeReadOnly(m_form.reading);
    m_form.autoStatus->setPalette(m_form.reading->palette());
    InstallTooltips(this, DialogTag::ExamineSequence);
    ConnectControls();
    ConnectTimers();
}

void ExamineDialog::ConnectControls() {
    const auto onClick = [this](QAbstractButton* button, auto action) {
        connect(button, &QAbstractButton::clicked, this, action);
    };
    for (QRadioButton* mode : {m_form.addReferences, m_form.setMainReference, m_form.eraser}) {
        onClick(mode, [this] { ApplyClickMode(); });
    }
    onClick(m_form.nearPixels, [] { g_nearPixels = !g_nearPixels; });
    // A number past the end shows the last frame: 99 becomes 20 when that is the last index.
    onClick(m_form.set, [this] { ShowFrame(std::min(GetControlCount(m_form.frame), m_sequence.LastIndex())); });
    onClick(m_form.next, [this] { SaveAndNext(); });
    onClick(m_form.previous, [this] { SaveAndPrevious(Loading::Plain); });
    onClick(m_form.reuseCenter, [this] { SaveAndPrevious(Loading::ReuseCenter); });
    onClick(m_form.autoSolve, [this] { ToggleAutoSolving(); });
    onClick(m_form.cancelChanges, [this] { CancelChanges(); });
    onClick(m_form.close, [this] { reject(); });
}

void ExamineDialog::ConnectTimers() {
    // Polled, since g_frameModified is a plain global that gives no signal when it changes.
    m_changedTimer.callOnTimeout([this] { m_form.changed->setText(g_frameModified ? "Changed" : ""); });
    m_changedTimer.start(100ms);

    m_clickGuardTimer.callOnTimeout([this] { EndClickGuard(); });
    m_clickGuardTimer.setInterval(500ms);

    m_autoSolveTimer.callOnTimeout([this] { AutoSolveStep(); });
    m_autoSolveTimer.setInterval(10ms);
}

// Only starts the timer, so that the next step runs from the event loop and not inside the
// handling of this message.
bool ExamineDialog::event(QEvent* event) {
    const Message* message = MessageOf(*event);
    if (!message || message->id != WM_RENDER_DONE) return QDialog::event(event);
    if (m_autoSolve != 0) m_autoSolveTimer.start();
    return true;
}

// Closing by the button or by CloseExaminer ends here. The pointer is cleared before the dialog
// goes, so that the main window's calls already find it closed. Deletion is deferred because a
// click handler of this very dialog may still be running.
void ExamineDialog::done(int result) {
    StopAutoSolving();
    EndClickGuard();
    RemoveTooltips(this);
    ClearReferenceModes();
    g_eraserMode = false;
    g_frameModified = false;
    g_nearPixels = m_nearPixelsBefore;
    g_examineDialog = nullptr;
    QDialog::done(result);
    deleteLater();
}

// Automatic repair stops before the error box opens, so that no step runs while the box is
// waiting.
bool ExamineDialog::Succeeds(const ExaminedSequence::Refusal& refusal) {
    if (!refusal) return true;
    StopAutoSolving();
    ShowError(this, *refusal);
    return false;
}

// ---- Browsing

void ExamineDialog::ShowFrame(int index, Loading loading) {
    m_form.reading->setText("Reading...");
    // Painted at once, because loading keeps the event loop from doing it.
    m_form.reading->repaint();
    StopRendering();
    const auto refusal = m_sequence.Load(index, loading);
    // A new frame starts with no references of its own: 4 becomes 1, while 0 stays 0 and leaves
    // automatic repair off.
    m_autoSolve = std::min(m_autoSolve, 1);

    SetControlInt(m_form.frame, index);
    SendMessageTo(g_colorsDialog, {WM_COLORS_REFRESH});
    g_imageArea->RepaintImage();
    RestartRenderClock();
    // Loading a frame starts no render, so the message that keeps automatic repair going is posted
    // here.
    PostRenderDone();
    ApplyClickMode();
    // A click that was meant for the frame before must not land in this one.
    g_clickGuard = true;
    m_clickGuardTimer.start();
    // Last, so that an error box appears over a dialog that already matches the new index.
    Succeeds(refusal);
}

// Wraps from the last frame to the first. An unchanged frame passes Save without being written.
void ExamineDialog::SaveAndNext() {
    if (!Succeeds(m_sequence.Save())) return;
    ShowFrame(m_sequence.Index() < m_sequence.LastIndex() ? m_sequence.Index() + 1 : 0);
}

void ExamineDialog::SaveAndPrevious(Loading loading) {
    if (!Succeeds(m_sequence.Save())) return;
    // Wrapping round to the last frame loads it plainly, as it is no neighbour whose centre could
    // be reused.
    if (m_sequence.Index() == 0) return ShowFrame(m_sequence.LastIndex());
    if (loading == Loading::ReuseCenter && !Succeeds(m_sequence.CheckRepairable())) return;
    ShowFrame(m_sequence.Index() - 1, loading);
}

void ExamineDialog::CancelChanges() {
    ShowFrame(m_sequence.Index());
    // The same frame is back, so there is no wrong one for a click to land in and no need to wait.
    EndClickGuard();
}

// Stopping the timer makes it fire once per frame. "Reading..." stays visible until then.
void ExamineDialog::EndClickGuard() {
    m_clickGuardTimer.stop();
    g_clickGuard = false;
    m_form.reading->clear();
}

// ---- Repairing by hand

void ExamineDialog::ApplyClickMode() const {
    g_addReferenceMode = m_form.addReferences->isChecked();
    g_setMainReferenceMode = m_form.setMainReference->isChecked();
    g_eraserMode = m_form.eraser->isChecked();
    m_form.nearPixels->setEnabled(g_addReferenceMode);
}

bool ExamineDialog::BeginChange() {
    if (!Succeeds(m_sequence.CheckRepairable())) return false;
    g_frameModified = true;
    return true;
}

// True also when the repair was refused: the user has seen the error by then, and the caller has
// nothing left to do.
bool ExamineDialog::RefreshFrame() {
    if (!m_sequence.IsOnShow()) return false;
    if (BeginChange()) {
        // Has to come before the render, or the frame would no longer match its stored view and
        // couldn't be saved.
        m_sequence.AcceptIterations();
        Render();
    }
    return true;
}

// ---- Repairing automatically, from frame to frame outwards

void ExamineDialog::ToggleAutoSolving() {
    if (m_autoSolve != 0) return StopAutoSolving();
    m_autoSolve = 1;
    m_form.autoSolve->setText("Stop Auto solve glitch");
    ShowAutoStatus("AutoSolveGlitch");
    m_autoSolveTimer.start();
}

void ExamineDialog::StopAutoSolving(const QString& status) {
    // A second call does nothing, so a status such as "Done" isn't wiped by a later stop.
    if (std::exchange(m_autoSolve, 0) == 0) return;
    m_autoSolveTimer.stop();
    m_form.autoSolve->setText("Auto solve glitch");
    m_form.autoStatus->setPlainText(status);
}

// One reference or one frame at a time, so that the window stays alive. Either ends in a WM_RENDER_DONE.
void ExamineDialog::AutoSolveStep() {
    // One step per start. If a render is still running, its WM_RENDER_DONE starts the timer again.
    m_autoSolveTimer.stop();
    if (g_engine.IsRunning() || !Succeeds(m_sequence.CheckRepairable())) return;
    ShowAutoStatus("Search for glitch");
    // The counter is 1 before the first reference and 11 after the tenth, when the search is
    // skipped and the frame counts as finished.
    const auto glitch = m_autoSolve <= MAX_AUTO_REFERENCES ? g_engine.FindGlitchReference() : std::nullopt;
    if (!glitch) return LeaveSolvedFrame();

    if (m_autoSolve == 1) {
        ShowAutoStatus("First glitch found - read location");
        if (!Succeeds(m_sequence.ReadLocation())) return;
    }
    // A glitch that takes no reference ends the work on this frame, just as finding none does.
    if (!g_engine.AddReference(glitch->x, glitch->y)) return LeaveSolvedFrame();
    // The text shows the old value: the first reference is number 1, and the counter goes on to 2.
    ShowAutoStatus(Format("Add reference %d", m_autoSolve++));
    g_frameModified = true;
    ArmProgressTimer();
}

// Index 0 is the outermost frame, where the walk ends. Before that, a repaired frame hands its
// pixels on to the centre of the next one out, and an untouched one has nothing new to give.
void ExamineDialog::LeaveSolvedFrame() {
    if (m_sequence.Index() == 0) {
        if (Succeeds(m_sequence.Save())) StopAutoSolving("Done");
        return;
    }
    const bool repaired = m_autoSolve > 1;
    ShowAutoStatus(repaired ? "No more glitch found - save and previous" : "No glitch found - previous");
    SaveAndPrevious(repaired ? Loading::ReuseCenter : Loading::Plain);
}

void ExamineDialog::ShowAutoStatus(const std::string& text) const {
    m_form.autoStatus->setPlainText(QString::fromStdString(text));
    // Painted now, since the search that may follow holds up the event loop.
    m_form.autoStatus->viewport()->repaint();
}

}  // namespace

void ExamineSequenceDlgProc(QWidget* parent) {
    ExaminedSequence sequence;
    // Opened before the dialog is made, so a failure leaves nothing to clean up.
    if (const auto refusal = sequence.Open(g_examinePath)) return ShowError(parent, *refusal);

    auto* dialog = new ExamineDialog(parent, std::move(sequence));
    g_examineDialog = dialog;
    PlaceBeside(*dialog, *parent);
    dialog->show();
    // Needs the dialog on screen and g_examineDialog set, as loading shows its progress and its
    // errors there.
    dialog->ShowFrame(0);
}

bool CloseExaminer() {
    if (!g_examineDialog) return true;
    if (g_frameModified && !AskYesNo(g_mainWindow, "The examined frame is changed, do you want to discard that?")) {
        return false;
    }
    // Ends in done(), which also clears the modified flag.
    g_examineDialog->reject();
    return true;
}

bool BeginFrameChange() {
    return !g_examineDialog || Examiner()->BeginChange();
}

bool RefreshExaminedFrame() {
    return g_examineDialog && Examiner()->RefreshFrame();
}

void StopAutoSolvingFrames() {
    if (g_examineDialog) Examiner()->StopAutoSolving();
}
