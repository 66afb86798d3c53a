// Walks the program's windows for review: every top-level screen, every
// destination of the shell and each editor, in the light and the dark theme,
// saved as PNGs. Not shipped with the program; scripts/screenshots runs it.

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/UrlOpener.h"
#include "screenshots/ScreenshotWalker.h"
#include "theme/Appearance.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ScreenshotWalker::Options options;
    options.folder = qEnvironmentVariable("TW_SCREENSHOT_DIR");
    options.email = qEnvironmentVariable("TW_SCREENSHOT_EMAIL");
    options.password = qEnvironmentVariable("TW_SCREENSHOT_PASSWORD");
    options.workspace = qEnvironmentVariable("TW_SCREENSHOT_WORKSPACE");
    if (options.folder.isEmpty()) {
        std::fprintf(stderr, "ternwhistle-screenshots: set TW_SCREENSHOT_DIR to a folder\n");
        return 2;
    }
    Appearance* appearance = Program::prepare(app);
    if (!appearance)
        return 1;
    Program program(*appearance);
    // Files the walk exports are kept for review instead of opening a viewer.
    RecordingUrlOpener opener;
    program.services().opener = &opener;
    options.opener = &opener;
    MainWindow* window = program.openMainWindow();
    ScreenshotWalker::start(program.state(), window, options);
    return app.exec();
}
