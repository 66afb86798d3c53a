// The assets screen with 100,000 assets of one workspace, over the real
// services against the local backend, in an offscreen window:
//  - BM_LoadWhileWindowResponds: showing the screen until the table holds
//    every row; counters give the main thread's longest stall (the longest
//    gap between two ticks of a 1 ms timer) and the heap the screen holds
//    once loaded (allocated bytes with the screen, minus before it).
//  - BM_SearchKeystroke: one keystroke in the search field until the table
//    has been filtered and repainted, over a typed-and-erased sequence.
// Targets: a keystroke under 16 ms; no stall over 50 ms.

#include "BackendFixture.h"
#include "support/LocalBackendRun.h"
#include "RunTask.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/OrganizationLoader.h"
#include "app/UrlOpener.h"
#include "components/records/RecordListViewModel.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"
#include "features/assets/AssetsView.h"
#include "services/AssetsService.h"
#include "services/OrganizationService.h"
#include "services/SitesService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <cstdio>
#include <memory>

using namespace services_test;

namespace {

constexpr int kRows = 100000;

// One workspace of 100,000 assets at three sites, signed in as its owner,
// with the program's state and services attached to a window.
struct Workspace {
    Owner owner;
    std::unique_ptr<OrganizationService> organizations;
    std::unique_ptr<ServiceOrganizationLoader> loader;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<AppState> state;
    std::unique_ptr<AssetsService> assets;
    std::unique_ptr<SitesService> sites;
    RecordingUrlOpener opener;
    AppServices services;
    QWidget window;
};

// Made on first use; dropped before the application object goes.
std::unique_ptr<Workspace>& workspaceHolder() {
    static std::unique_ptr<Workspace> held;
    return held;
}

Workspace& workspace() {
    std::unique_ptr<Workspace>& w = workspaceHolder();
    if (w)
        return *w;
    w = std::make_unique<Workspace>();
    w->owner = newOwner(QStringLiteral("screen-bench"));
    const QString org = idText(w->owner.orgId());
    QStringList siteIds;
    for (const char* name : {"Harbor Point Offices", "Maple Ridge Elementary", "Eastgate DC"})
        siteIds.append(sql("insert into public.sites (organization_id, name) values ($1, $2) "
                           "returning id",
                           {org, QString::fromLatin1(name)})
                           .first());
    sql("insert into public.assets (organization_id, site_id, type, model, serial, ip, location, "
        "status, notes, created_at) "
        "select $1, (array[$2, $3, $4])[1 + i % 3]::uuid, "
        "(array['IP Camera', 'Network Switch', 'Door Reader', 'Access Point'])[1 + i % 4], "
        "'P3245-LVE ' || i, 'SN' || lpad(i::text, 8, '0'), "
        "'10.' || (i / 65536) || '.' || (i / 256 % 256) || '.' || (i % 256), "
        "'Building ' || (i % 40) || ' / Floor ' || (i % 7), "
        "(array['pending', 'installed', 'issue'])[1 + i % 3], 'Mounted at 12 ft, cable C-' || i, "
        "now() - i * interval '1 second' from generate_series(1, $5::int) i",
        {org, siteIds[0], siteIds[1], siteIds[2], QString::number(kRows)});
    sql("vacuum analyze public.assets", {});

    BackendClient& client = w->owner.client();
    w->organizations = std::make_unique<OrganizationService>(client);
    w->loader = std::make_unique<ServiceOrganizationLoader>(*w->organizations);
    w->settings = std::make_unique<QSettings>(w->dir.filePath(QStringLiteral("prefs.ini")),
                                              QSettings::IniFormat);
    w->state = std::make_unique<AppState>(client.auth(), *w->loader, *w->settings);
    w->assets = std::make_unique<AssetsService>(client);
    w->sites = std::make_unique<SitesService>(client);
    w->services.state = w->state.get();
    w->services.opener = &w->opener;
    w->services.assets = w->assets.get();
    w->services.sites = w->sites.get();
    w->services.attachTo(&w->window);
    run(w->state->bootstrap(), 60000);
    w->window.resize(1320, 840);
    w->window.show();
    return *w;
}

// CPU time of the calling thread: a gap between two ticks in which the main
// thread did not run (a busy machine) is not a task of ours running long.
qint64 mainThreadCpuNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

size_t heapInUse() {
    return mallinfo2().uordblks + mallinfo2().hblkhd;
}

RecordTableView* tableOf(QWidget* screen) {
    return screen->findChild<RecordTableView*>();
}

bool fullyLoaded(QWidget* screen) {
    const RecordTableView* table = tableOf(screen);
    const auto* vm = screen->findChild<RecordListViewModel*>();
    return table && vm && !vm->isLoading() && table->recordModel()->rowCount() == kRows;
}

void BM_LoadWhileWindowResponds(benchmark::State& state) {
    Workspace& w = workspace();
    double longestStallMs = 0;
    double longestTaskMs = 0;
    double heldMegabytes = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const size_t before = heapInUse();
        QElapsedTimer sinceTick;
        qint64 longest = 0;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        qint64 longestCpu = 0;
        qint64 cpuAtTick = mainThreadCpuNanoseconds();
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 cpu = mainThreadCpuNanoseconds();
            longest = std::max(longest, sinceTick.nsecsElapsed());
            longestCpu = std::max(longestCpu, cpu - cpuAtTick);
            cpuAtTick = cpu;
            sinceTick.restart();
        });
        heartbeat.start();
        sinceTick.start();

        auto* screen = new AssetsView(&w.window);
        screen->resize(w.window.size());
        screen->show();
        if (!QTest::qWaitFor([&] { return fullyLoaded(screen); }, 120000))
            state.SkipWithError("the table never held every row");
        heartbeat.stop();
        longestStallMs = std::max(longestStallMs, double(longest) / 1e6);
        longestTaskMs = std::max(longestTaskMs, double(longestCpu) / 1e6);
        heldMegabytes = double(heapInUse() - before) / 1e6;
        delete screen;
    }
    state.counters["longest_stall_ms"] = longestStallMs;
    state.counters["longest_task_cpu_ms"] = longestTaskMs;
    state.counters["screen_heap_MB"] = heldMegabytes;
}

void BM_SearchKeystroke(benchmark::State& state) {
    Workspace& w = workspace();
    auto* screen = new AssetsView(&w.window);
    screen->resize(w.window.size());
    screen->show();
    if (!QTest::qWaitFor([&] { return fullyLoaded(screen); }, 120000)) {
        state.SkipWithError("the table never held every row");
        delete screen;
        return;
    }
    auto* search = screen->findChild<QLineEdit*>(QStringLiteral("searchField"));
    RecordTableView* table = tableOf(screen);
    // Typed one key at a time, then erased: narrowing, widening and
    // searches that keep every row, some rows, or none.
    const QStringList typed{
        QStringLiteral("c"),      QStringLiteral("ca"),       QStringLiteral("cam"),
        QStringLiteral("came"),   QStringLiteral("camera"),   QStringLiteral("camera "),
        QStringLiteral("camer"),  QStringLiteral("came"),     QStringLiteral("cam"),
        QStringLiteral("ca"),     QStringLiteral("c"),        QString(),
        QStringLiteral("1"),      QStringLiteral("10"),       QStringLiteral("10."),
        QStringLiteral("10.1"),   QStringLiteral("10.1."),    QStringLiteral("10.1.2"),
        QStringLiteral("10.1."),  QStringLiteral("10.1"),     QStringLiteral("10."),
        QStringLiteral("10"),     QStringLiteral("1"),        QString(),
        QStringLiteral("z"),      QString(),
    };
    qsizetype next = 0;
    double slowestMs = 0;
    for (auto _ : state) {
        const QString text = typed.at(next++ % typed.size());
        QElapsedTimer clock;
        clock.start();
        search->setText(text);
        table->viewport()->repaint();
        QCoreApplication::processEvents();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        slowestMs = std::max(slowestMs, ms);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["slowest_ms"] = slowestMs;
    delete screen;
}

BENCHMARK(BM_LoadWhileWindowResponds)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchKeystroke)->Iterations(260)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return runBenchmarksAgainstLocalBackend(argc, argv, [] { workspaceHolder().reset(); });
}
