#pragma once

#include "IntakeLimits.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace lb {

// Everything the server needs to know at start. Each option can come from the
// command line (--name value) or the environment (TW_LB_NAME), the line winning.
struct Settings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 54321; // 0 picks a free port, written to portFile
    QString portFile;
    QString dbHost; // socket folder of the cluster
    int dbPort = 5432;
    QString dbName = QStringLiteral("postgres");
    QString dbUser = QStringLiteral("postgres");
    QString jwtSecretFile;
    QString anonKeyFile;
    QString outboxDir;
    qint64 accessTokenLifetime = 0;
    qint64 uploadLimit = 0;
    qint64 requestTimeout = 0; // seconds a request head may take from its first byte
    qint64 idleTimeout = 0;    // seconds a connection may wait between requests
    qint64 bodyRateFloor = 0;  // bytes per second a body must keep arriving at
    qint64 bodyRateWindow = 0; // seconds over which that rate is judged
    qint64 bodyBudget = 0;     // bytes of all bodies being received at once
    qint64 rowLimit = 0;       // bytes of one row's values a table read sends
    qint64 bodyReserve = 0;    // of those, bytes only small bodies may take
    qint64 bodyShare = 0;      // of those, bytes one account or address may hold
    int maxConnections = 0;
    int workers = 0;
    int readWorkers = 0; // workers that table reads and downloads may take at once
    bool confirmEmail = false;
    bool printAnonKey = false; // make the public key from the secret, print it, exit

    static Settings parse(const QStringList& arguments, const QProcessEnvironment& env);
    QByteArray conninfo() const;
    IntakeLimits intakeLimits() const;
};

} // namespace lb
