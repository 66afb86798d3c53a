#pragma once

class AppState;
class QWidget;

// A review aid, not a feature users see: when TW_SCREENSHOT_DIR is set, walks
// the program through its top-level screens and every destination of the
// shell, saving a PNG of the window in the light and the dark theme, then
// quits. It signs in as TW_SCREENSHOT_EMAIL / TW_SCREENSHOT_PASSWORD and, when
// that user has no workspace yet, creates TW_SCREENSHOT_WORKSPACE. Does nothing
// when the variable is unset.
namespace ScreenshotWalker {

void startIfRequested(AppState& state, QWidget* window);

} // namespace ScreenshotWalker
