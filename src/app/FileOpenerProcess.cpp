/*
 * Runs the desktop opener on one file and turns its outcome into at most one failure report. start
 * allocates a run that owns itself. Its constructor sends stdin and stdout to the null device and
 * stderr to a temporary log. errorOccurred and finished both lead into end, which reports once
 * through the handler and schedules the run's deletion.
 */
#include "app/FileOpenerProcess.h"

#include <QDir>
#include <QFileInfo>

void FileOpenerProcess::start(const QString& program, const QString& file, QObject* context,
                              UrlOpener::FailureHandler failed) {
    // Created without a parent and never stored: the run lives until end calls deleteLater, so
    // nothing else may hold on to it.
    auto* run = new FileOpenerProcess(program, context, std::move(failed));
    run->m_process.start(program, {file});
}

FileOpenerProcess::FileOpenerProcess(const QString& program, QObject* context,
                                     UrlOpener::FailureHandler failed)
    : m_name(QFileInfo(program).fileName()), m_context(context), m_failed(std::move(failed)) {
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_errors.setFileTemplate(QDir::tempPath() + QStringLiteral("/ternwhistle-opener-XXXXXX.log"));
    // If the temporary log cannot be opened, error output is discarded and lastErrorLine finds no
    // line, so a nonzero exit falls back to the exit-status text.
    m_process.setStandardErrorFile(m_errors.open() ? m_errors.fileName() : QProcess::nullDevice());
    connect(&m_process, &QProcess::errorOccurred, this, &FileOpenerProcess::onError);
    connect(&m_process, &QProcess::finished, this, &FileOpenerProcess::onFinished);
}

void FileOpenerProcess::onError(QProcess::ProcessError error) {
    // A crash or a failed read is followed by `finished`; only a start that
    // failed ends the run here.
    if (error != QProcess::FailedToStart)
        return;
    end(QStringLiteral("%1 could not be started (%2)").arg(m_name, m_process.errorString()));
}

void FileOpenerProcess::onFinished(int exitCode, QProcess::ExitStatus status) {
    if (status == QProcess::CrashExit) {
        end(QStringLiteral("%1 stopped unexpectedly").arg(m_name));
        return;
    }
    if (exitCode != 0) {
        // Prefers what the opener printed last; with an empty log and exit code 2, the report
        // reads "<name> ended with exit status 2".
        QString reason = lastErrorLine();
        if (reason.isEmpty())
            reason = QStringLiteral("%1 ended with exit status %2").arg(m_name).arg(exitCode);
        end(reason);
        return;
    }
    end(QString()); // it opened the file
}

void FileOpenerProcess::end(const QString& failure) {
    // A failed start and a later finished could both reach here; the flag keeps it to one report
    // and one deleteLater.
    if (m_ended)
        return;
    m_ended = true;
    // The report is dropped when the context object is gone or no handler was given, but the run
    // still deletes itself.
    if (!failure.isEmpty() && m_context && m_failed)
        m_failed(FileOpenFailure{false, failure});
    deleteLater();
}

QString FileOpenerProcess::lastErrorLine() {
    constexpr qint64 kTail = 4096;
    constexpr int kLongest = 300;
    QFile log(m_errors.fileName());
    if (m_errors.fileName().isEmpty() || !log.open(QIODevice::ReadOnly))
        return {};
    // Reads only the last 4096 bytes, so the first line read may start mid-line; only the last
    // non-blank line is used.
    if (log.size() > kTail)
        log.seek(log.size() - kTail);
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'));
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty())
            return line.size() > kLongest ? line.left(kLongest - 1) + QChar(0x2026) : line;
    }
    return {};
}
