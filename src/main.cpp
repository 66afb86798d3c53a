#include "app/MainWindow.h"
#include "app/Program.h"
#include "theme/Appearance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

namespace {

// TW_STARTUP_MARKER=1 prints the time from process start to the first painted
// window on stdout; TW_STARTUP_EXIT=1 then quits (for the start-up benchmark).
void reportFirstPaint(MainWindow* window, const QElapsedTimer& clock) {
    if (qEnvironmentVariableIsEmpty("TW_STARTUP_MARKER"))
        return;
    QObject::connect(window, &MainWindow::firstPainted, window, [&clock] {
        std::printf("tw-first-paint-ms %lld\n", static_cast<long long>(clock.elapsed()));
        std::fflush(stdout);
        if (!qEnvironmentVariableIsEmpty("TW_STARTUP_EXIT"))
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}

} // namespace

int main(int argc, char* argv[]) {
    QElapsedTimer clock;
    clock.start();
    QApplication app(argc, argv);
    Appearance* appearance = Program::prepare(app);
    if (!appearance)
        return 1;
    Program program(*appearance);
    MainWindow* window = program.openMainWindow();
    reportFirstPaint(window, clock);
    return app.exec();
}
