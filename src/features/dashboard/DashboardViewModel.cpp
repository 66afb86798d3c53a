/*
 * Holds the four lists the dashboard counts from and loads them one section at a time. load
 * numbers each run. loadSection awaits one request, then either stores its rows and emits
 * listsChanged, or records a readable error line and writes a console line, but only while its run
 * is still the newest. Errors gather in a local list and are published, together with the end of
 * loading, after all four sections finish; an overtaken run leaves both to the newer one. Every
 * count is recomputed from the stored lists on each call, and the greeting and the overdue count
 * read the clock in the given zone.
 */
#include "features/dashboard/DashboardViewModel.h"

#include "app/ReadableDescription.h"
#include "backend/Clock.h"
#include "errors/PrettyError.h"
#include "services/AssetsService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>

namespace {

// The error card's text for a failure: decoding failures name their field.
QString prettyText(const std::exception_ptr& failure) {
    // Rethrowing is how the typed exception inside an exception_ptr is reached: standard
    // exceptions go through prettyError, anything else through readableDescription.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return prettyError(error);
    } catch (...) {
        return readableDescription(failure);
    }
}

template <typename Record, typename Keep>
qsizetype countWhere(const QList<Record>& rows, Keep keep) {
    return std::count_if(rows.cbegin(), rows.cend(), keep);
}

} // namespace

DashboardViewModel::DashboardViewModel(Services services, Clock& clock, QTimeZone zone,
                                       ConsoleWriter console, QObject* parent)
    : QObject(parent), m_services(services), m_clock(clock), m_zone(std::move(zone)),
      m_console(std::move(console)) {}

void DashboardViewModel::writeToStandardOutput(const QString& line) {
    // Each line gets its own newline and is flushed at once, so it appears even when stdout is
    // buffered.
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

double DashboardViewModel::readinessScore() const {
    const qsizetype complete =
        countWhere(m_turnover, [](const TurnoverItem& item) { return item.complete; });
    // max(size, 1) turns an empty list into 0 / 1 = 0 instead of a division by zero.
    return double(complete) / double(std::max<qsizetype>(m_turnover.size(), 1));
}

QString DashboardViewModel::readinessText() const {
    const qsizetype complete =
        countWhere(m_turnover, [](const TurnoverItem& item) { return item.complete; });
    // Multiplying before dividing keeps the percent in integers and truncates it: 29 of 50 gives
    // 2900 / 50 = 58, and 2 of 3 gives 66, not 67.
    const qsizetype percent = complete * 100 / std::max<qsizetype>(m_turnover.size(), 1);
    return QString::number(percent) + u'%';
}

qsizetype DashboardViewModel::openPunch() const {
    return countWhere(m_punch,
                      [](const PunchItem& item) { return item.status == PunchItem::Status::open; });
}

qsizetype DashboardViewModel::openCritical() const {
    return countWhere(m_punch, [](const PunchItem& item) {
        return item.status == PunchItem::Status::open &&
               item.priority == PunchItem::Priority::critical;
    });
}

qsizetype DashboardViewModel::overdue() const {
    // The user's own date, as the punch list reads it.
    const QDate today = m_clock.now().toTimeZone(m_zone).date();
    return countWhere(m_punch, [today](const PunchItem& item) { return item.isOverdueOn(today); });
}

qsizetype DashboardViewModel::issueAssets() const {
    return countWhere(m_assets,
                      [](const Asset& asset) { return asset.status == Asset::Status::issue; });
}

qsizetype DashboardViewModel::pendingAssets() const {
    return countWhere(m_assets,
                      [](const Asset& asset) { return asset.status == Asset::Status::pending; });
}

QString DashboardViewModel::greeting(const std::optional<AuthUser>& user) const {
    const int hour = m_clock.now().toTimeZone(m_zone).time().hour();
    QString word;
    // Hours 5–11 give morning, 12–17 give afternoon, and 18–23 and 0–4 give evening; at 04:59 the
    // greeting is still "Good evening".
    if (hour >= 5 && hour <= 11)
        word = QStringLiteral("Good morning");
    else if (hour >= 12 && hour <= 17)
        word = QStringLiteral("Good afternoon");
    else
        word = QStringLiteral("Good evening");

    // A missing user or a missing e-mail gives an empty name, so the greeting word stands alone.
    const QString email = user && user->email ? *user->email : QString();
    const qsizetype at = email.indexOf(u'@');
    const QString name = at < 0 ? email : email.left(at);
    return name.isEmpty() ? word : word + QStringLiteral(", ") + name;
}

template <typename Record>
QCoro::Task<bool> DashboardViewModel::loadSection(QCoro::Task<QList<Record>> request,
                                                  QList<Record> DashboardViewModel::*list,
                                                  QString section, quint64 load,
                                                  QStringList* errors) {
    // The guard shows whether the model was destroyed while the request was suspended.
    QPointer<DashboardViewModel> self(this);
    std::exception_ptr failure;
    try {
        QList<Record> rows = co_await request;
        // A newer load raised m_newestLoad while this one waited; its rows are dropped, and false
        // stops the older run.
        if (!self || load != m_newestLoad)
            co_return false;
        this->*list = std::move(rows);
        Q_EMIT listsChanged();
        co_return true;
    } catch (...) {
        // Stored so that the staleness check below also covers failures.
        failure = std::current_exception();
    }
    if (!self || load != m_newestLoad)
        co_return false;
    // errors points at load's local list, which stays alive while load awaits this section.
    errors->append(section + QStringLiteral(": ") + prettyText(failure));
    m_console(section + QStringLiteral(" load error: ") + readableDescription(failure));
    // True after a failure: the later sections still load, and this section keeps its earlier
    // rows.
    co_return true;
}

QCoro::Task<void> DashboardViewModel::load(QUuid organizationId) {
    QPointer<DashboardViewModel> self(this);
    // The run's number; any later call raises m_newestLoad, which is how older runs learn they
    // were overtaken.
    const quint64 load = ++m_newestLoad;
    setLoading(true);
    // Clears the previous errors at once, so the error card hides while a load runs.
    setLastErrors({});
    QStringList errors;

    // Each request starts only after the one before it answered.
    QCoro::Task<bool> sites = loadSection(m_services.sites.list(organizationId),
                                          &DashboardViewModel::m_sites,
                                          QStringLiteral("Sites"), load, &errors);
    // False means the model is gone or a newer load started; nothing more is requested or
    // published.
    if (!co_await sites)
        co_return;
    QCoro::Task<bool> assets = loadSection(m_services.assets.list(organizationId),
                                           &DashboardViewModel::m_assets,
                                           QStringLiteral("Assets"), load, &errors);
    if (!co_await assets)
        co_return;
    QCoro::Task<bool> punch = loadSection(m_services.punch.list(organizationId),
                                          &DashboardViewModel::m_punch,
                                          QStringLiteral("Punch"), load, &errors);
    if (!co_await punch)
        co_return;
    QCoro::Task<bool> turnover = loadSection(m_services.turnover.list(organizationId),
                                             &DashboardViewModel::m_turnover,
                                             QStringLiteral("Turnover"), load, &errors);
    if (!co_await turnover || !self)
        co_return;
    // Reached only when all four sections finished for the newest run.
    setLastErrors(errors);
    setLoading(false);
}

void DashboardViewModel::setLoading(bool loading) {
    // An equal value emits nothing, so repeated calls cause no redraw.
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT loadingChanged();
}

void DashboardViewModel::setLastErrors(QStringList errors) {
    // An unchanged list emits nothing, so the error lines are rebuilt only when they change.
    if (m_lastErrors == errors)
        return;
    m_lastErrors = std::move(errors);
    Q_EMIT lastErrorsChanged();
}
