/*
 * Runs the Newton-Raphson mode: a posted click starts a search on a thread of its own, and the
 * result moves the engine's view. The thread talks to the dialog by messages alone, one kind for
 * progress and one for its end, so widgets and engine are touched only on the dialog's thread.
 * FinishSearch joins the thread, applies the result and ends the mode. Stopping merely sets a
 * flag; the closing still comes by way of the thread's last message.
 */
#include "ui/newton/newton_dialog.h"

#include <QButtonGroup>
#include <QDialog>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>

#include "engine/fractal_engine.h"
#include "ui/dialogs/controls.h"
#include "ui/dialogs/message_boxes.h"
#include "ui/newton/minibrot_finder.h"
#include "ui/window/image_area.h"
#include "ui/window/main_window.h"
#include "ui/window/messages.h"
#include "ui/window/rendering.h"
#include "ui/window/zooming.h"
#include "ui_newton.h"
#include "util/number_text.h"
#include "util/saturate.h"

QDialog* g_newtonDialog = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

// Painting every text at once would take processor time from the search.
constexpr std::chrono::milliseconds STATUS_DELAY{50};

// Outlives the dialog, so the next one opens with the choice of the latest search.
NewtonBehaviour g_newtonBehaviour = NewtonBehaviour::Minibrot;

// Two signed 16-bit numbers in one parameter of a message.
std::int64_t Pack(int low, int high) {
    // The casts to unsigned keep a negative low number from spreading its sign bits into the high
    // half. Pack(-2, 3) is 0x3FFFE, and Unpack turns that back into -2 and 3.
    return std::int64_t{static_cast<std::uint16_t>(high)} << 16 | static_cast<std::uint16_t>(low);
}

std::pair<int, int> Unpack(std::int64_t parameter) {
    return {static_cast<std::int16_t>(parameter), static_cast<std::int16_t>(parameter >> 16)};
}

// The fraction is split into milliseconds and the ticks left over: 1.2345678 seconds end in
// "01.234.05678". The hours start again at 0 after a day.
std::string ResultText(Clock::duration elapsed, int period) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    constexpr int TICKS_PER_MILLISECOND = 10'000;
    const std::chrono::hh_mm_ss time(std::chrono::duration_cast<Ticks>(elapsed));
    const int ticks = SaturateToInt(time.subseconds().count());
    return Format("Time: %02d:%02d:%02d.%03d.%05d\nPeriod: %d", SaturateToInt(time.hours().count() % 24),
                  SaturateToInt(time.minutes().count()), SaturateToInt(time.seconds().count()),
                  ticks / TICKS_PER_MILLISECOND, ticks % TICKS_PER_MILLISECOND, period);
}

// False if the view is beyond what the engine can hold.
bool GoTo(const NewtonResult& result) {
    // Checked before anything is changed, so a refused result leaves the present view alone.
    if (!FractalEngine::IsValidPosition(result.re, result.im, result.zoom)) return false;
    ResetInteraction();
    g_engine.SetPosition(result.re, result.im, result.zoom);
    // Half as many again, so 1000 become 1500. The product is formed in 64 bits because three
    // times a large count would overflow an int.
    const int raised = SaturateToInt(std::int64_t{3} * g_engine.GetIterations() / 2);
    g_engine.SetIterations(g_autoIterations ? std::max(raised, result.leastIterations) : raised);
    SendCommand(IDM_REFRESH);
    return true;
}

// Mostly to the left of the image, as far as the screen allows.
void PlaceBesideImage(QDialog& dialog) {
    constexpr int BELOW_TOP = 160;
    dialog.adjustSize();
    // A dialog 700 pixels wide starts 600 to the left of the image and covers its first 100. The
    // size must be settled before this.
    const QPoint wanted = g_imageArea->mapToGlobal(QPoint(-dialog.width() * 6 / 7, BELOW_TOP));
    const QRect screen = g_mainWindow->screen()->availableGeometry();
    dialog.move(std::max(wanted.x(), screen.left()), std::min(wanted.y(), screen.bottom() - dialog.height()));
}

class NewtonDialog : public QDialog {
public:
    explicit NewtonDialog(QWidget* parent);
    ~NewtonDialog() override;

    // The button, Esc and the close box.
    void reject() override;

protected:
    bool event(QEvent* event) override;

private:
    // Stays true after the thread's function has returned, until FinishSearch or the destructor
    // joins it.
    bool IsSearching() const { return m_thread.joinable(); }
    void StartSearch(const Message& click);
    void NewtonThread(const NewtonRequest& request);
    void PostProgress(std::string& place, std::string text);
    void ShowProgress();
    void FinishSearch();
    void EndMode();

    Ui::IDD_NEWTON_RAPHSON m_form;
    QButtonGroup m_behaviours;

    std::thread m_thread;
    // Set by the dialog's thread and read by the search.
    std::atomic<bool> m_stop = false;
    Clock::time_point m_startTime;
    std::optional<NewtonResult> m_result;  // the thread's until it is joined

    // A shallow search writes thousands of texts a second, so one message at a time fetches the latest ones.
    std::mutex m_progressMutex;
    std::string m_status;
    std::string m_period;
    bool m_progressPosted = false;
};

NewtonDialog::NewtonDialog(QWidget* parent) : QDialog(parent) {
    m_form.setupUi(this);
    MakeReadOnly(m_form.status);
    MakeReadOnly(m_form.period);
    for (QLineEdit* edit : {m_form.status, m_form.period}) edit->setFocusPolicy(Qt::StrongFocus);

    // The button ids are the enum's values, which lets StartSearch cast the checked id straight
    // back.
    m_behaviours.addButton(m_form.minibrot, static_cast<int>(NewtonBehaviour::Minibrot));
    m_behaviours.addButton(m_form.threeQuarters, static_cast<int>(NewtonBehaviour::ThreeQuarters));
    m_behaviours.addButton(m_form.sevenEighths, static_cast<int>(NewtonBehaviour::SevenEighths));
    m_behaviours.addButton(m_form.fifteenSixteenths, static_cast<int>(NewtonBehaviour::FifteenSixteenths));
    m_behaviours.button(static_cast<int>(g_newtonBehaviour))->setChecked(true);
    m_behaviours.checkedButton()->setFocus();

    connect(m_form.closeButton, &QPushButton::clicked, this, &NewtonDialog::reject);
}

// The thread uses members of this object, so it has to end before they go. Destroying a
// std::thread that is still joinable would also terminate the program.
NewtonDialog::~NewtonDialog() {
    m_stop = true;
    if (IsSearching()) m_thread.join();
    if (g_newtonDialog == this) g_newtonDialog = nullptr;
}

// During a search the dialog stays open until WM_NEWTON_DONE arrives, and FinishSearch then closes
// it. Without a search no such message would come, so the mode ends here.
void NewtonDialog::reject() {
    if (IsSearching()) {
        m_stop = true;
    } else {
        EndMode();
    }
}

bool NewtonDialog::event(QEvent* event) {
    const Message* message = MessageOf(*event);
    if (!message) return QDialog::event(event);
    // A click is dropped while a search runs, and also when the dialog is already hidden and
    // waiting for its deletion.
    if (message->id == WM_NEWTON_START && !IsSearching() && isVisible()) StartSearch(*message);
    // Texts that arrive during the delay replace the ones waiting. With the dialog as context, the
    // timer doesn't fire once the dialog is gone.
    if (message->id == WM_NEWTON_PROGRESS) QTimer::singleShot(STATUS_DELAY, this, &NewtonDialog::ShowProgress);
    if (message->id == WM_NEWTON_DONE) FinishSearch();
    return true;
}

void NewtonDialog::StartSearch(const Message& click) {
    const auto [width, height] = Unpack(click.wParam);
    const auto [x, y] = Unpack(click.lParam);
    g_newtonBehaviour = static_cast<NewtonBehaviour>(m_behaviours.checkedId());
    // Everything the search needs is taken from the engine here, as text, so the thread never
    // reads the engine while it may be changing.
    NewtonRequest request = {g_engine.GetPixelRe(x, y, width, height), g_engine.GetPixelIm(x, y, width, height),
                             g_engine.GetZoomText(), g_zoomSize, g_newtonBehaviour};

    m_startTime = Clock::now();
    m_thread = std::thread(&NewtonDialog::NewtonThread, this, std::move(request));
    m_form.closeButton->setText("Stop");
}

void NewtonDialog::NewtonThread(const NewtonRequest& request) {
    const SearchMonitor monitor = {
        .stop = m_stop,
        .showStatus = [&](std::string text) { PostProgress(m_status, std::move(text)); },
        .showPeriod = [&](int period) { PostProgress(m_period, std::to_string(period)); },
    };
    // An exception that left the thread's function would end the program. Running out of memory
    // therefore counts as finding nothing.
    try {
        m_result = FindNearestMinibrot(request, monitor);
    } catch (const std::bad_alloc&) {
        m_result.reset();
    }
    // Comes last, when m_result is final, so the join in FinishSearch hardly has to wait.
    PostMessageTo(this, {WM_NEWTON_DONE, 0, m_result.has_value()});
}

// Called on the search's thread; place is m_status or m_period. The lock covers the text and the
// flag together, and a message is posted only if none is under way.
void NewtonDialog::PostProgress(std::string& place, std::string text) {
    const std::lock_guard lock(m_progressMutex);
    place = std::move(text);
    if (!std::exchange(m_progressPosted, true)) PostMessageTo(this, {WM_NEWTON_PROGRESS});
}

void NewtonDialog::ShowProgress() {
    const auto show = [](QLineEdit* edit, const std::string& text) {
        // Setting the same text again would take away the user's selection.
        const QString line = QString::fromStdString(text).trimmed();
        if (edit->text() != line) edit->setText(line);
    };
    const std::lock_guard lock(m_progressMutex);
    // Cleared under the same lock that covers reading the texts. A text written later thus finds
    // the flag down and posts a new message, so the latest one is not missed.
    m_progressPosted = false;
    show(m_form.status, m_status);
    show(m_form.period, m_period);
}

void NewtonDialog::FinishSearch() {
    // From here on m_result belongs to this thread.
    m_thread.join();
    const Clock::duration elapsed = Clock::now() - m_startTime;
    // Shows the last texts now, without waiting for a delayed message.
    ShowProgress();
    m_form.closeButton->setText("Close");

    const bool arrived = m_result && GoTo(*m_result);
    if (arrived && m_form.displayResult->isChecked())
        ShowMessage(this, ResultText(elapsed, m_result->period), "Result");
    EndMode();
    // After a stop by the user, finding nothing is no error. The main window is the parent because
    // this dialog is already hidden and about to be deleted.
    if (!arrived && !m_stop) {
        ShowError(g_mainWindow, "Could not apply Newton-Raphson\nYou may zoom in a little and try again");
    }
}

// Clearing the pointer at once lets the next toggle open a new dialog. The deletion is put off
// because this can run inside the dialog's own event handler.
void NewtonDialog::EndMode() {
    if (g_newtonDialog == this) g_newtonDialog = nullptr;
    hide();
    deleteLater();
}

}  // namespace

void ToggleNewtonMode() {
    if (g_newtonDialog) {
        // While a search runs, this only asks it to stop; the pointer stays set until the search
        // has ended.
        g_newtonDialog->reject();
        return;
    }
    g_newtonDialog = NewtonDlgProc(g_mainWindow);
    PlaceBesideImage(*g_newtonDialog);
    g_newtonDialog->show();
}

// The area's size travels with the point, so the click is converted with the size it was made at,
// even if the window changes before the message arrives.
void PostNewtonStart(QPoint point) {
    const QSize area = ImageAreaSize();
    PostMessageTo(g_newtonDialog, {WM_NEWTON_START, Pack(area.width(), area.height()), Pack(point.x(), point.y())});
}

QDialog* NewtonDlgProc(QWidget* parent) {
    return new NewtonDialog(parent);
}
