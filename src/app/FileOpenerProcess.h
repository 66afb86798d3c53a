#pragma once

#include "app/UrlOpener.h"

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QTemporaryFile>

// One run of the desktop's opener command on a file, followed to its end
// without waiting for it: the opener may return at once or only when the
// viewer it started closes, and it is never killed (that could take the
// viewer with it). Deletes itself when the opener ends; one still running
// when the program quits is left to run.
class FileOpenerProcess : public QObject {
    Q_OBJECT
public:
    static void start(const QString& program, const QString& file, QObject* context,
                      UrlOpener::FailureHandler failed);

private:
    FileOpenerProcess(const QString& program, QObject* context, UrlOpener::FailureHandler failed);
    void onError(QProcess::ProcessError error);
    void onFinished(int exitCode, QProcess::ExitStatus status);
    // Reports `failure` unless it is empty, and goes.
    void end(const QString& failure);
    // The last line the opener wrote to its error output, if any.
    QString lastErrorLine();

    QString m_name;
    QPointer<QObject> m_context;
    UrlOpener::FailureHandler m_failed;
    // The opener's error output goes to a file, not a pipe: a viewer it starts
    // inherits the output, and would be killed by a write into a pipe that
    // was closed when the opener ended.
    QTemporaryFile m_errors;
    QProcess m_process;
    bool m_ended = false;
};
