#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/process_per_test.h"

// The tests need no display. To watch one, set ORVENZO_TEST_PLATFORM=xcb.
int main(int argc, char** argv) {
    // The window keeps its state in globals, which only a new process has fresh.
    if (const auto exitCode = RunEachTestInItsOwnProcess(argc, argv)) return *exitCode;
    testing::InitGoogleTest(&argc, argv);

    // Qt hands the user's locale to the C library. Every test runs in one that shows it if a number is written by it.
    qputenv("LOCPATH", LOCALES_FOLDER);
    qputenv("LC_ALL", "de_DE.UTF-8");
    qputenv("LANGUAGE", "en");

    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("ORVENZO_TEST_PLATFORM", "offscreen").toUtf8());
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QApplication application(argc, argv);

    return RUN_ALL_TESTS();
}
