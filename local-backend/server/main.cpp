#include "Backend.h"
#include "HttpFrontend.h"
#include "Jwt.h"
#include "Settings.h"
#include "WorkerPool.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QSaveFile>

#include <csignal>
#include <cstdio>
#include <malloc.h>
#include <pthread.h>

namespace {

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
    // Bodies and replies of megabytes come and go on every worker thread. With
    // the allocator's moving threshold they would settle in per-thread heaps
    // that never shrink; mapped on their own, they go back when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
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

    // SIGINT and SIGTERM are taken by this thread alone, below, so every
    // thread started from here on leaves them to it.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    lb::HttpFrontend frontend(settings.intakeLimits());
    try {
        // Links in mails need the port actually bound, also when it was picked freely.
        settings.port = frontend.listen(settings.host, quint16(settings.port));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ternwhistle-local-backend: cannot listen on %s:%d: %s\n",
                     qPrintable(settings.host), settings.port, e.what());
        return 1;
    }
    std::vector<std::unique_ptr<lb::RequestHandler>> backends;
    try {
        for (int i = 0; i < settings.workers; ++i) {
            auto backend = std::make_unique<lb::Backend>(settings, secret, anonKey);
            backend->db().connect();
            backends.push_back(std::move(backend));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ternwhistle-local-backend: %s\n", e.what());
        return 1;
    }
    lb::WorkerPool pool(std::move(backends), settings.readWorkers);
    frontend.start(pool);
    if (!settings.portFile.isEmpty()) {
        QSaveFile f(settings.portFile);
        if (f.open(QIODevice::WriteOnly)) {
            f.write(QByteArray::number(settings.port) + '\n');
            f.commit();
        }
    }
    std::fprintf(stderr, "ternwhistle-local-backend listening on http://%s:%d\n",
                 qPrintable(settings.host), settings.port);

    int received = 0;
    sigwait(&stopSignals, &received);
    // Connections first, then the workers they wait on; the database
    // connections close with the backends, as the pool is destroyed.
    frontend.stop();
    std::fprintf(stderr, "ternwhistle-local-backend stopped\n");
    return 0;
}
