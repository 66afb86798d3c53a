/*
 * Keeps the turnover screen's sites, chosen site and checklist in step with two services, and
 * signals each change to the view. load fetches the sites, may choose the first one, then fetches
 * that site's checklist. A counter stamps each load, so an answer that arrives after a newer load
 * began is dropped. Writes (seed, add, toggle, remove) await one service call and then patch the
 * list, checking through a QPointer that the object still exists and, where they captured a site,
 * that it is still chosen. Load failures become a readable error and a log line; write failures
 * are not caught here and reach the awaiting caller.
 */
#include "features/turnover/TurnoverViewModel.h"

#include "app/ReadableDescription.h"
#include "errors/PrettyError.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"

#include <QPointer>

#include <algorithm>
#include <cstdio>

TurnoverViewModel::TurnoverViewModel(TurnoverService& checklist, SitesService& sites,
                                     QObject* parent)
    : QObject(parent), m_checklist(checklist), m_sitesService(sites) {}

void TurnoverViewModel::setSelectedSiteId(std::optional<QUuid> siteId) {
    // Optionals compare equal when both are empty or hold the same id, so choosing the same site
    // again neither clears the rows nor signals.
    if (m_selectedSiteId == siteId)
        return;
    m_selectedSiteId = siteId;
    // The rows on show belong to the site left behind; they go before the
    // new site's load answers, so they are never ticked under another name.
    if (!m_items.isEmpty())
        setItems({});
    Q_EMIT selectedSiteChanged();
}

// A linear search of the loaded sites; a chosen id that is no longer listed gives none rather than
// failing.
std::optional<QString> TurnoverViewModel::selectedSiteName() const {
    if (!m_selectedSiteId)
        return std::nullopt;
    for (const Site& site : m_sites) {
        if (site.id == *m_selectedSiteId)
            return site.name;
    }
    return std::nullopt;
}

void TurnoverViewModel::setError(std::optional<QString> error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void TurnoverViewModel::setError(const std::exception_ptr& failure) {
    setError(readableDescription(failure));
}

qsizetype TurnoverViewModel::doneCount() const {
    return std::count_if(m_items.cbegin(), m_items.cend(),
                         [](const TurnoverItem& item) { return item.complete; });
}

double TurnoverViewModel::completion() const {
    return m_items.isEmpty() ? 0.0 : double(doneCount()) / double(m_items.size());
}

int TurnoverViewModel::percentDone() const {
    // Multiplying before dividing keeps the result exact; 1 of 3 gives 100 / 3 = 33.
    return m_items.isEmpty() ? 0 : int(doneCount() * 100 / m_items.size());
}

void TurnoverViewModel::setLoading(bool loading) {
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT loadingChanged();
}

void TurnoverViewModel::setItems(QList<TurnoverItem> items) {
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

// Rethrowing recovers the exception's type: a std::exception gives a pretty text to show and its
// raw what() to log, and anything else shows and logs "unknown error".
void TurnoverViewModel::failLoad(const std::exception_ptr& failure) {
    QString shown;
    QString logged;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        shown = prettyError(error);
        logged = QString::fromUtf8(error.what());
    } catch (...) {
        shown = logged = QStringLiteral("unknown error");
    }
    std::printf("Turnover load error: %s\n", qPrintable(logged));
    // Flushing makes the line appear at once even when standard output is a pipe and fully
    // buffered.
    std::fflush(stdout);
    setError(shown);
    setLoading(false);
}

QCoro::Task<void> TurnoverViewModel::load(QUuid organizationId) {
    // The object may be destroyed while a request is awaited; after each co_await nothing is
    // touched until self is checked.
    QPointer<TurnoverViewModel> self(this);
    // Each load takes a fresh stamp; a load whose stamp is no longer the newest stops at its next
    // check and leaves the loading flag to the newer load.
    const quint64 load = ++m_newestLoad;
    setLoading(true);
    // Clears a stale error from an earlier load so it does not sit beside fresh data.
    setError(std::nullopt);
    try {
        QCoro::Task<QList<Site>> sitesRequest = m_sitesService.list(organizationId);
        QList<Site> sites = co_await sitesRequest;
        if (!self || !isCurrent(load))
            co_return;
        m_sites = std::move(sites);
        Q_EMIT sitesChanged();
        // Keeps a chosen id even when its site is gone: its checklist is still asked for.
        if (!m_selectedSiteId && !m_sites.isEmpty())
            setSelectedSiteId(m_sites.first().id);
        // Choosing a site may have started a newer load; this one then stops.
        if (!isCurrent(load))
            co_return;

        // Captured so that a site change while the checklist request runs is noticed even if that
        // change started no new load.
        const std::optional<QUuid> siteId = m_selectedSiteId;
        QCoro::Task<QList<TurnoverItem>> itemsRequest = m_checklist.list(organizationId, siteId);
        QList<TurnoverItem> items = co_await itemsRequest;
        if (!self || !isCurrent(load) || m_selectedSiteId != siteId)
            co_return;
        setItems(std::move(items));
        setLoading(false);
    } catch (...) {
        if (self && isCurrent(load))
            failLoad(std::current_exception());
    }
}

// Replaces the whole list with the rows the service returns for the seeded template, but only if
// the same site is still chosen when the answer arrives.
QCoro::Task<void> TurnoverViewModel::seedDefaults(QUuid organizationId) {
    if (!m_selectedSiteId)
        co_return;
    QPointer<TurnoverViewModel> self(this);
    const QUuid siteId = *m_selectedSiteId;
    QCoro::Task<QList<TurnoverItem>> request = m_checklist.seedTemplate(organizationId, siteId);
    QList<TurnoverItem> items = co_await request;
    if (!self || m_selectedSiteId != siteId)
        co_return;
    setItems(std::move(items));
}

QCoro::Task<void> TurnoverViewModel::add(QString item, QUuid organizationId) {
    if (!m_selectedSiteId)
        co_return;
    QPointer<TurnoverViewModel> self(this);
    const QUuid siteId = *m_selectedSiteId;
    // The count of listed rows, not one past the highest stored order: after
    // a deletion a new line may share its order with an existing one.
    TurnoverInsert insert{organizationId, siteId, std::move(item), false, qint64(m_items.size())};
    QCoro::Task<TurnoverItem> request = m_checklist.create(std::move(insert));
    const TurnoverItem stored = co_await request;
    if (!self || m_selectedSiteId != siteId)
        co_return;
    // Appends the row as the service stored it, with its id and order, rather than the insert that
    // was sent.
    m_items.append(stored);
    Q_EMIT itemsChanged();
}

QCoro::Task<void> TurnoverViewModel::toggle(TurnoverItem item) {
    QPointer<TurnoverViewModel> self(this);
    // Sends the row's text and order unchanged with only the done flag flipped.
    TurnoverUpdate changes{item.item, !item.complete, item.sortOrder};
    QCoro::Task<TurnoverItem> request = m_checklist.update(item.id, std::move(changes));
    const TurnoverItem stored = co_await request;
    if (!self)
        co_return;
    // The row is matched by id in the list as it is now; if a site change or a removal took it
    // away meanwhile, the answer is dropped.
    const auto row = std::find_if(m_items.begin(), m_items.end(),
                                  [&](const TurnoverItem& listed) { return listed.id == item.id; });
    if (row == m_items.end())
        co_return;
    *row = stored;
    Q_EMIT itemsChanged();
}

QCoro::Task<void> TurnoverViewModel::remove(TurnoverItem item) {
    QPointer<TurnoverViewModel> self(this);
    // The local list changes only after the service call succeeds; if it throws, the row stays
    // listed.
    QCoro::Task<void> request = m_checklist.remove(item.id);
    co_await request;
    if (!self)
        co_return;
    const auto removed = m_items.removeIf(
        [&](const TurnoverItem& listed) { return listed.id == item.id; });
    // removeIf returns how many rows matched, so no signal is sent when the row was already gone.
    if (removed > 0)
        Q_EMIT itemsChanged();
}
