#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace tw::test {

// A stand-in for the desktop's opener command: a shell script named
// xdg-open in a folder of its own. It notes the file it was given, waits
// until the test opens its gate (so the test sees whether the program went on
// meanwhile), writes `errorOutput` to its error output and exits with
// `exitCode`. It never waits more than five seconds.
class FakeFileOpener {
public:
    FakeFileOpener(int exitCode, const QString& errorOutput) {
        const QString script =
            QStringLiteral(
                "#!/bin/sh\n"
                "printf '%s' \"$1\" > '%1/given'\n"
                "n=0\n"
                "while [ ! -e '%1/gate' ] && [ $n -lt 500 ]; do sleep 0.01; n=$((n+1)); done\n"
                "printf '%s' '%2' >&2\n"
                "touch '%1/ended'\n"
                "exit %3\n")
                .arg(m_dir.path(),
                     QString(errorOutput).replace(QStringLiteral("'"), QStringLiteral("'\\''")))
                .arg(exitCode);
        QFile file(program());
        file.open(QIODevice::WriteOnly);
        file.write(script.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString program() const { return m_dir.filePath(QStringLiteral("xdg-open")); }
    QString folder() const { return m_dir.path(); }
    void openGate() const {
        QFile(m_dir.filePath(QStringLiteral("gate"))).open(QIODevice::WriteOnly);
    }
    bool hasEnded() const { return QFile::exists(m_dir.filePath(QStringLiteral("ended"))); }
    QString givenFile() const {
        QFile given(m_dir.filePath(QStringLiteral("given")));
        return given.open(QIODevice::ReadOnly) ? QString::fromUtf8(given.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
};

// Puts `folder` first on PATH for the life of the object.
class PathPrefix {
public:
    // `only`: PATH holds nothing else, so no other opener can be found.
    explicit PathPrefix(const QString& folder, bool only = false) : m_saved(qgetenv("PATH")) {
        qputenv("PATH", only ? folder.toLocal8Bit() : folder.toLocal8Bit() + ':' + m_saved);
    }
    ~PathPrefix() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace tw::test
