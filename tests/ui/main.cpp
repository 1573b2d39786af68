#include <gtest/gtest.h>

#include <QApplication>

// The tests need no display. To watch one, set ORVENZO_TEST_PLATFORM=xcb.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);

    qputenv("QT_QPA_PLATFORM", qEnvironmentVariable("ORVENZO_TEST_PLATFORM", "offscreen").toUtf8());
    qunsetenv("QT_QPA_PLATFORMTHEME");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    const QApplication application(argc, argv);

    return RUN_ALL_TESTS();
}
