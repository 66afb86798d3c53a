#include "app/MainWindow.h"
#include "app/ProcessAge.h"
#include "app/Program.h"
#include "theme/Appearance.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

// TW_STARTUP_MARKER=1 prints the time from process start to the first painted
// window on stdout; TW_STARTUP_EXIT=1 then quits (for the start-up benchmark).
void reportFirstPaint(MainWindow* window) {
    if (qEnvironmentVariableIsEmpty("TW_STARTUP_MARKER"))
        return;
    QObject::connect(window, &MainWindow::firstPainted, window, [] {
        std::printf("tw-first-paint-ms %.0f\n", ProcessAge::elapsedMs().value_or(-1));
        std::fflush(stdout);
        if (!qEnvironmentVariableIsEmpty("TW_STARTUP_EXIT"))
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    Appearance* appearance = Program::prepare(app);
    if (!appearance)
        return 1;
    Program program(*appearance);
    MainWindow* window = program.openMainWindow();
    reportFirstPaint(window);
    return app.exec();
}
