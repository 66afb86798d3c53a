#include "Backend.h"
#include "HttpFrontend.h"
#include "Jwt.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QTcpServer>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalPipe[2];

void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

QByteArray readSecretFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray v = f.readAll().trimmed();
    if (v.isEmpty())
        throw std::runtime_error(path.toStdString() + " is empty");
    return v;
}

} // namespace

int main(int argc, char** argv) {
    // The plain Unix event loop costs less per request than the GLib one, and
    // nothing here needs GLib.
    qputenv("QT_NO_GLIB", "1");
    QCoreApplication app(argc, argv);
    lb::Settings settings;
    QByteArray secret;
    QByteArray anonKey;
    try {
        settings = lb::Settings::parse(app.arguments(), QProcessEnvironment::systemEnvironment());
        secret = readSecretFile(settings.jwtSecretFile);
        if (settings.printAnonKey) {
            // The public key: a token for the anonymous role that never expires
            // within any realistic lifetime of a local data folder.
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            const QByteArray key = lb::jwt::sign({{"iss", "ternwhistle-local"},
                                                  {"role", "anon"},
                                                  {"iat", double(now)},
                                                  {"exp", double(now + 10LL * 365 * 24 * 3600)}},
                                                 secret);
            std::printf("%s\n", key.constData());
            return 0;
        }
        anonKey = readSecretFile(settings.anonKeyFile);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ternwhistle-local-backend: %s\n", e.what());
        return 2;
    }

    auto* tcp = new QTcpServer(&app);
    if (!tcp->listen(QHostAddress(settings.host), quint16(settings.port))) {
        std::fprintf(stderr, "ternwhistle-local-backend: cannot listen on %s:%d: %s\n",
                     qPrintable(settings.host), settings.port, qPrintable(tcp->errorString()));
        return 1;
    }
    const int port = tcp->serverPort();
    // Links in mails need the port actually bound, also when it was picked freely.
    settings.port = port;
    lb::Backend backend(settings, secret, anonKey);
    try {
        backend.db().connect();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ternwhistle-local-backend: %s\n", e.what());
        return 1;
    }
    lb::HttpFrontend frontend([&backend](const lb::HttpRequest& r) { return backend.handle(r); },
                              {settings.uploadLimit, int(std::min<qint64>(settings.requestTimeout, 86400) * 1000)});
    frontend.bind(tcp);
    if (!settings.portFile.isEmpty()) {
        QSaveFile f(settings.portFile);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray::number(port) + '\n');
            f.commit();
        }
    }
    std::fprintf(stderr, "ternwhistle-local-backend listening on http://%s:%d\n",
                 qPrintable(settings.host), port);

    // Stop on SIGINT/SIGTERM through the event loop, so the socket and the
    // database connection close in order.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
    }
    return app.exec();
}
