// A short run by default. For a long one, best in the asan build:
//
//     ORVENZO_SEED=7 ORVENZO_ACTIONS=5000 build-asan/bin/ui_tests --gtest_filter='Impatience.*'

#include "tests/ui/impatient_user.h"

#include <malloc.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QThreadPool>
#include <QTimer>
#include <fstream>
#include <iostream>
#include <numeric>

#include "engine/fractal_engine.h"
#include "platform/files.h"
#include "tests/support/headless_engine.h"
#include "tests/ui/window_fixture.h"
#include "ui/image_match/image_match.h"
#include "ui/sequence/sequence_folder.h"
#include "ui/window/main_window.h"
#include "util/number_text.h"

// The sanitizers have a heap of their own, and this to measure it.
extern "C" [[gnu::weak]] std::size_t SanitizerHeapBytes() asm("__sanitizer_get_current_allocated_bytes");

namespace {

namespace fs = std::filesystem;

constexpr int ACTIONS_PER_ROUND = 250;

int Setting(const char* variable, int fallback) {
    return qEnvironmentVariableIsSet(variable) ? qEnvironmentVariableIntValue(variable) : fallback;
}

// Qt's pooled threads come and go as they like, up to one for each processor.
int CountThreads() {
    int count = 0;
    for (const fs::path& thread : fs::directory_iterator("/proc/self/task")) {
        std::string name;
        count += std::getline(std::ifstream(thread / "comm"), name) && name != "Thread (pooled)";
    }
    return count;
}

struct Resources {
    double heapMegabytes = 0;
    int threads = CountThreads();
    int files = static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
    int widgets = static_cast<int>(QApplication::allWidgets().size());

    Resources() {
        const struct mallinfo2 heap = mallinfo2();
        heapMegabytes =
            static_cast<double>(SanitizerHeapBytes ? SanitizerHeapBytes() : heap.uordblks + heap.hblkhd) / 1e6;
    }
};

class Impatience : public WindowTest {
protected:
    void SetUp() override {
        OpenSmallWindow();
        m_firstView = HeadlessEngine::Iterations();
        ASSERT_TRUE(g_engine.SaveParameterFile(m_home / "start.zvr"));
        for (const QAction* action : g_mainWindow->menuBar()->findChildren<QAction*>()) {
            const auto command = static_cast<Command>(action->data().toInt());
            if (action->isCheckable()) m_switches.emplace_back(command, IsChecked(command));
        }
        ProvideFiles();
    }

    void ProvideFiles() {
        for (const fs::path& file : fs::directory_iterator(LOCATIONS_FOLDER)) {
            if (file.extension() == ".zvr") copy(file, m_folder.Path());
        }
        ASSERT_TRUE(g_engine.SaveParameterFile(m_folder / "start.zvr"));
        ASSERT_TRUE(g_engine.SaveParameterFile(m_folder / "palette.zvp"));
        ASSERT_TRUE(g_engine.SaveJpeg(m_folder / "picture.jpg", 90));
        for (const char* name : {"junk.zvr", "junk.zvp", "junk.jpg"})
            ASSERT_TRUE(SaveFile(m_folder / name, "Re: \xFF"));
        for (const char* name : {"frames", "more frames"}) create_directory(m_folder / name);

        // A sequence to examine, unfinished so that it can be resumed too.
        GoTo("-0.743643887037151", "0.13182590420533", "4", 200);
        Choose(IDM_ZOOM_SIZE_2);
        StartSequence(m_folder / "frames/deep.zvr");
        Settle();
        fs::remove(ListFrames(m_folder / "frames").front().path);
    }

    // Whatever has happened, the user can end it and get back to the first view.
    void CalmDown() {
        QTimer dismiss;
        dismiss.callOnTimeout(CloseTopmost);
        dismiss.start(1);

        WaitUntil([] {
            if (g_imageMatch) PressKey(Qt::Key_G, Qt::ControlModifier);
            PressKey(Qt::Key_Escape);
            const auto dialogs = g_mainWindow->findChildren<QDialog*>();
            const auto open = std::find_if(dialogs.begin(), dialogs.end(), std::mem_fn(&QDialog::isVisible));
            if (open != dialogs.end()) (*open)->close();
            return open == dialogs.end();
        });
        for (const auto& [command, checked] : m_switches) {
            if (IsChecked(command) != checked) Choose(command);
        }
        // Twice: a file's ratio is taken for the shape that the image has just then.
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(g_engine.OpenParameterFile(m_home / "start.zvr"));
            ShrinkWindow();
        }
        // Each of these threads holds a file open while it lingers.
        QThreadPool::globalInstance()->waitForDone();
    }

    std::vector<std::pair<Command, bool>> m_switches;
    std::vector<int> m_firstView;
};

TEST_F(Impatience, BreaksNothingAndLeaksNothing) {
    const int actions = Setting("ORVENZO_ACTIONS", 2 * ACTIONS_PER_ROUND);
    LeaveDialogsUnanswered();
    ImpatientUser user(Setting("ORVENZO_SEED", 1), m_folder.Path());

    std::vector<Resources> rounds;
    for (int done = 0; done < actions; done += ACTIONS_PER_ROUND) {
        user.Act(ACTIONS_PER_ROUND);
        CalmDown();
        const Resources& now = rounds.emplace_back();
        std::cout << Format("At rest: %.1f MB of heap, %d threads, %d files, %d widgets; longest wait %d ms\n",
                            now.heapMegabytes, now.threads, now.files, now.widgets,
                            static_cast<int>(user.LongestWait().count()));

        // Guessing may get a few pixels differently from one render to the next.
        const std::vector<int> view = HeadlessEngine::Iterations();
        ASSERT_EQ(view.size(), m_firstView.size());
        ASSERT_LT(
            std::inner_product(view.begin(), view.end(), m_firstView.begin(), 0U, std::plus(), std::not_equal_to()),
            view.size() / 100);
    }

    // The margins are for what is made on first use and then kept: Qt's caches, the colours dialog.
    const Resources& halfway = rounds.at((rounds.size() - 1) / 2);
    EXPECT_LT(rounds.back().heapMegabytes, halfway.heapMegabytes + 20);
    EXPECT_LE(rounds.back().threads, halfway.threads + 2);
    EXPECT_LE(rounds.back().files, halfway.files + 4);
    EXPECT_LE(rounds.back().widgets, halfway.widgets + 200);

    // The end comes in the middle of things too.
    user.Act(ACTIONS_PER_ROUND / 5);
    CloseWindow();
}

}  // namespace
