/*
 * Starts a second server process with --confirm-email on, pointed at the shared fixture's
 * database, JWT secret file, anon key file and outbox, and offers HTTP helpers aimed at that
 * process's port. The constructor asks for port 0 and a unique port file, then polls that file
 * until it yields a nonzero port or the wait runs out; port() stays 0 if it never appears, and
 * tests assert on that first. post sends JSON with the anon key, while get and head send no
 * headers at all. The destructor terminates the process, waits up to 5 s and deletes the port
 * file.
 */
#pragma once

#include "Helpers.h"

#include <QProcess>

namespace lbtest {

// A second server on the fixture's database and keys, with confirmation on.
class ConfirmingServer {
public:
    ConfirmingServer() {
        const tw::test::BackendEnv& env = TestBackend::env();
        const QDir dir(env.dir);
        // A fresh UUID in the name keeps two of these servers from reading each other's port file
        // in the shared fixture directory.
        portFile_ = dir.filePath("confirming-" + QUuid::createUuid().toString(QUuid::Id128));
        // The child's stdout and stderr go straight to the test's own output, so server logs
        // appear beside the test failures.
        process_.setProcessChannelMode(QProcess::ForwardedChannels);
        process_.start(TW_SERVER_BINARY,
                       {"--port", "0", "--port-file", portFile_, "--db-host", env.pgHost,
                        "--db-port", env.pgPort, "--db-user", env.pgUser, "--db-name",
                        env.pgDatabase, "--jwt-secret-file", dir.filePath("jwt-secret"),
                        "--anon-key-file", dir.filePath("anon-key"), "--outbox-dir",
                        dir.filePath("outbox"), "--confirm-email"});
        // Polls up to 100 times, 50 ms apart, so the server has about 5 s to write its port; the
        // loop also stops as soon as a nonzero number has been read.
        for (int i = 0; i < 100 && port_ == 0; ++i) {
            QThread::msleep(50);
            QFile f(portFile_);
            if (f.open(QIODevice::ReadOnly))
                port_ = f.readAll().trimmed().toInt();
        }
    }
    ~ConfirmingServer() {
        process_.terminate();
        process_.waitForFinished(5000);
        QFile::remove(portFile_);
    }

    HttpReply post(const QByteArray& target, const QJsonObject& body) const {
        return rawAt(
            "POST", target, json(body),
            {{"apikey", TestBackend::anonKey().toUtf8()}, {"Content-Type", "application/json"}});
    }
    HttpReply get(const QByteArray& target) const { return rawAt("GET", target, {}, {}); }
    HttpReply head(const QByteArray& target) const { return rawAt("HEAD", target, {}, {}); }
    int port() const { return port_; }

private:
    HttpReply rawAt(const QByteArray& method, const QByteArray& target, const QByteArray& body,
                    const Headers& headers) const {
        return rawRequest(method, target, headers, body, port_);
    }

    QProcess process_;
    QString portFile_;
    int port_ = 0;
};

} // namespace lbtest
