#pragma once

#include <QString>

class AppState;
class QWidget;
class RecordingUrlOpener;

// Walks the program through its top-level screens, every destination of the
// shell and each record editor, saving a PNG of the window (or the sheet) in
// the light and the dark theme, then quits. It signs in as the given user and,
// when that user has no workspace yet, creates one and fills it with demo data.
namespace ScreenshotWalker {

struct Options {
    QString folder;
    QString email;
    QString password;
    QString workspace;
    // Where the window's opener hands files (the exported PDF) instead of a viewer.
    RecordingUrlOpener* opener = nullptr;
};

void start(AppState& state, QWidget* window, Options options);

} // namespace ScreenshotWalker
