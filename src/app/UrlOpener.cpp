/*
 * Routes open requests to the opener that a window's services hold. It also implements the desktop
 * opener and the recording opener that tests use. Each failure path reaches the caller through its
 * handler as a FileOpenFailure.
 */
#include "app/UrlOpener.h"

#include "app/AppServices.h"
#include "app/FileOpenerProcess.h"

#include <QDesktopServices>
#include <QPointer>
#include <QStandardPaths>

UrlOpener::~UrlOpener() = default;

bool UrlOpener::openFrom(const QObject* widget, const QUrl& url) {
    const AppServices* services = AppServices::of(widget);
    // The check short-circuits: with no services or no opener the answer is false and nothing is
    // tried.
    return services && services->opener && services->opener->open(url);
}

void UrlOpener::openFileFrom(const QObject* widget, const QUrl& file, QObject* context,
                             FailureHandler failed) {
    const AppServices* services = AppServices::of(widget);
    if (services && services->opener) {
        services->opener->openFile(file, context, std::move(failed));
        return;
    }
    // The handler runs only when a context was given. With a null context the caller hears
    // nothing.
    if (context)
        failed(FileOpenFailure{true, {}});
}

bool DesktopUrlOpener::open(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void DesktopUrlOpener::openFile(const QUrl& file, QObject* context, FailureHandler failed) {
    // An empty result means the command was not found, so the fallback below runs.
    const QString program = QStandardPaths::findExecutable(m_fileOpener);
    if (!program.isEmpty()) {
        FileOpenerProcess::start(program, file.toLocalFile(), context, std::move(failed));
        return;
    }
    // Without the opener command, Qt's own way (a portal, gio) is the last
    // try; it can only say whether something started.
    if (QDesktopServices::openUrl(file))
        return;
    if (context)
        failed(FileOpenFailure{true, {}});
}

void RecordingUrlOpener::openFile(const QUrl& file, QObject* context, FailureHandler failed) {
    opened.append(file);
    if (!context)
        return;
    // opens set to false reports noOpener; otherwise a set fileFailure is passed on. With neither,
    // nothing is reported, as with an opener that is still running.
    if (!opens)
        failed(FileOpenFailure{true, {}});
    else if (fileFailure)
        failed(FileOpenFailure{false, *fileFailure});
}
