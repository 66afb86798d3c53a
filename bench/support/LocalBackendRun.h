#pragma once

// Runs a benchmark program's benchmarks against a throwaway local backend of
// its own, started before and stopped after. The program's target defines
// TW_LOCAL_BACKEND_SCRIPT and TW_LOCAL_BACKEND_SERVER; TW_BENCH_SERVER names
// another server binary to run instead.

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>

// `beforeStop` drops what the benchmarks kept (signed-in users, windows)
// while the backend and the application object still exist.
inline int runBenchmarksAgainstLocalBackend(int argc, char** argv,
                                            const std::function<void()>& beforeStop = {}) {
    QTemporaryDir dir;
    // The cluster runs as the postgres user, who must be able to enter.
    QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ExeGroup |
                                          QFile::ReadGroup | QFile::ExeOther | QFile::ReadOther);
    const QString envFile = dir.filePath(QStringLiteral("backend.env"));
    const QString dataDir = dir.filePath(QStringLiteral("backend"));
    const QString script = QStringLiteral(TW_LOCAL_BACKEND_SCRIPT);
    // Another build of the server, to compare figures against.
    const QString server =
        qEnvironmentVariable("TW_BENCH_SERVER", QStringLiteral(TW_LOCAL_BACKEND_SERVER));
    if (QProcess::execute(script, {QStringLiteral("start"), QStringLiteral("--fresh"),
                                   QStringLiteral("--dir"), dataDir, QStringLiteral("--port"),
                                   QStringLiteral("auto"), QStringLiteral("--server"),
                                   server,
                                   QStringLiteral("--env-file"), envFile}) != 0) {
        std::fprintf(stderr, "could not start the local backend\n");
        return 1;
    }
    qputenv("TW_TEST_BACKEND_ENV", envFile.toLocal8Bit());

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (beforeStop)
        beforeStop();
    QProcess::execute(script, {QStringLiteral("stop"), QStringLiteral("--dir"), dataDir});
    return 0;
}
