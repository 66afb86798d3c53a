// GoogleTest entry for tests that build widgets.
#include "components/WheelNeedsFocus.h"
#include "theme/ControlStyle.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Test discovery runs the binary at build time, outside ctest's
    // environment and possibly without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // As the program does before it builds any widget.
    WheelNeedsFocus::install(app);
    ControlStyle::install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
