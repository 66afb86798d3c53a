#pragma once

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
    qint64 requestTimeout = 0; // seconds a request may send nothing before it is dropped
    bool confirmEmail = false;
    bool printAnonKey = false; // make the public key from the secret, print it, exit

    static Settings parse(const QStringList& arguments, const QProcessEnvironment& env);
    QByteArray conninfo() const;
};

} // namespace lb
