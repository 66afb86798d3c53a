#pragma once

// A second server on the fixture's database and keys, started with flags of
// the test's own, and what the operating system says of its process.

#include "Helpers.h"
#include "support/ProcessMemory.h"

#include <QDir>
#include <QProcess>

#include <signal.h>

namespace lbtest {

class ServerProcess {
public:
    explicit ServerProcess(const QStringList& flags) {
        const tw::test::BackendEnv& env = TestBackend::env();
        const QDir dir(env.dir);
        portFile_ = dir.filePath("server-" + QUuid::createUuid().toString(QUuid::Id128));
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(TW_SERVER_BINARY,
                       QStringList{"--port", "0", "--port-file", portFile_, "--db-host",
                                   env.pgHost, "--db-port", env.pgPort, "--db-user", env.pgUser,
                                   "--db-name", env.pgDatabase, "--jwt-secret-file",
                                   dir.filePath("jwt-secret"), "--anon-key-file",
                                   dir.filePath("anon-key"), "--outbox-dir",
                                   dir.filePath("outbox")} +
                           flags);
        for (int i = 0; i < 200 && port_ == 0; ++i) {
            QThread::msleep(50);
            QFile f(portFile_);
            if (f.open(QIODevice::ReadOnly))
                port_ = quint16(f.readAll().trimmed().toInt());
        }
    }
    ~ServerProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000))
                process_.kill();
        }
        QFile::remove(portFile_);
    }

    // Sends the signal and waits for the server to end: its exit code, or -1
    // when it died of a signal or did not end within the time.
    int stopWith(int signal, int ms = 10000) {
        ::kill(pid_t(process_.processId()), signal);
        if (!process_.waitForFinished(ms)) {
            process_.kill();
            process_.waitForFinished();
            return -1;
        }
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    quint16 port() const { return port_; }
    // Asks the server to stop; true when it has ended within the time.
    bool stopsWithin(int ms) {
        process_.terminate();
        return process_.waitForFinished(ms);
    }
    bool running() const { return QFile::exists(QStringLiteral("/proc/%1").arg(process_.processId())); }

    // Resident memory in megabytes, and its peak so far.
    double residentMB() const { return statusMB("VmRSS:"); }
    double peakResidentMB() const { return statusMB("VmHWM:"); }

    int openDescriptors() const {
        return int(QDir(QStringLiteral("/proc/%1/fd").arg(process_.processId()))
                       .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                       .size());
    }

private:
    double statusMB(const QByteArray& field) const {
        return tw::test::processStatusMB(QString::number(process_.processId()), field);
    }

    QProcess process_;
    QString portFile_;
    quint16 port_ = 0;
};

} // namespace lbtest
