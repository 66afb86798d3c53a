/*
 * Holds the workspace's punch items and sites, loads both per organization, and works out which
 * rows the table shows and in what order. The status and priority filters and the search pick rows
 * from m_items, then a cached rank per row orders them by comesBefore; the cache is dropped on
 * each rowsChanged so the next pass sorts anew. Writes go through the punch service and are
 * patched into m_items by the base class helpers. Today's date, which drives the overdue marks,
 * comes from a replaceable clock and time zone.
 */
#include "features/punch/PunchViewModel.h"

#include "backend/Clock.h"
#include "components/records/RecordColumn.h"
#include "services/PunchService.h"
#include "services/SitesService.h"

#include <algorithm>

PunchViewModel::PunchViewModel(PunchService& punch, SitesService& sites, QObject* parent)
    : RecordListViewModel(parent), m_punch(punch), m_sitesService(sites),
      m_clock(&Clock::system()) {
    connect(this, &RecordListViewModel::rowsChanged, this, [this] { m_ranks.reset(); });
}

void PunchViewModel::setStatusFilter(std::optional<PunchItem::Status> status) {
    // An unchanged filter emits nothing and keeps the current rows.
    if (m_statusFilter == status)
        return;
    m_statusFilter = status;
    Q_EMIT statusFilterChanged();
    refilter();
}

void PunchViewModel::setPriorityFilter(std::optional<PunchItem::Priority> priority) {
    if (m_priorityFilter == priority)
        return;
    m_priorityFilter = priority;
    Q_EMIT priorityFilterChanged();
    refilter();
}

QString PunchViewModel::searchKey(const PunchItem& item) {
    return SearchText::key({item.title, item.notes.value_or(QString())});
}

bool PunchViewModel::comesBefore(const PunchItem& a, const PunchItem& b) {
    if (a.priority != b.priority)
        return int(a.priority) < int(b.priority);
    // When only one item has a creation time, that one comes first; when neither has one, both
    // calls return false, so they count as equal and the stable sort keeps their list order.
    if (!a.createdAt || !b.createdAt)
        return a.createdAt.has_value() && !b.createdAt.has_value();
    return *a.createdAt > *b.createdAt;
}

const QList<qsizetype>& PunchViewModel::ranks() const {
    if (!m_ranks) {
        QList<qsizetype> order(m_items.size());
        for (qsizetype i = 0; i < order.size(); ++i)
            order[i] = i;
        // Stable, so items equal in both keys keep the list's order.
        std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
            return comesBefore(m_items.at(a), m_items.at(b));
        });
        // Inverts the sorted order into a rank per row: if the sort gives order [1, 2, 0], ranks
        // becomes [2, 0, 1], so row 0 is drawn third.
        QList<qsizetype> ranks(order.size());
        for (qsizetype position = 0; position < order.size(); ++position)
            ranks[order.at(position)] = position;
        m_ranks = std::move(ranks);
    }
    return *m_ranks;
}

QList<qsizetype> PunchViewModel::computeVisibleRows() const {
    const std::optional<PunchItem::Status> status = m_statusFilter;
    const std::optional<PunchItem::Priority> priority = m_priorityFilter;
    // -1 marks an unset filter, so status 0 with no priority gives "0/-1", a different string from
    // any other pair of filters.
    const QString filterState = QStringLiteral("%1/%2")
                                    .arg(status ? int(*status) : -1)
                                    .arg(priority ? int(*priority) : -1);
    QList<qsizetype> rows = m_items.matching(
        [status, priority](const PunchItem& item) {
            return (!status || item.status == *status) &&
                   (!priority || item.priority == *priority);
        },
        search(), filterState);
    const QList<qsizetype>& rank = ranks();
    // Sorting the matching rows by their cached rank compares integers only, so the comparator on
    // items does not run again per keystroke.
    std::sort(rows.begin(), rows.end(),
              [&rank](qsizetype a, qsizetype b) { return rank.at(a) < rank.at(b); });
    return rows;
}

QList<PunchItem> PunchViewModel::filtered() const {
    QList<PunchItem> out;
    for (const qsizetype row : visibleRows())
        out.append(m_items.at(row));
    return out;
}

QString PunchViewModel::siteName(const QUuid& siteId) const {
    return m_siteNames.value(siteId, CellText::kDash.toString());
}

QDate PunchViewModel::today() const {
    return m_clock->now().toTimeZone(m_zone).date();
}

bool PunchViewModel::isOverdue(const PunchItem& item) const {
    return item.isOverdueOn(today());
}

void PunchViewModel::assignSites(QList<Site> sites) {
    m_sites = std::move(sites);
    m_siteNames.clear();
    for (const Site& site : std::as_const(m_sites)) {
        // When two loaded sites share an id, the name of the first one is kept.
        if (!m_siteNames.contains(site.id))
            m_siteNames.insert(site.id, site.name);
    }
}

QCoro::Task<void> PunchViewModel::load(QUuid organizationId) {
    // Both requests run at once; their answers are taken items first.
    QCoro::Task<SearchableRows<PunchItem>::Indexed> items =
        SearchableRows<PunchItem>::indexed(m_punch.list(organizationId), &PunchViewModel::searchKey);
    QCoro::Task<QList<Site>> sites = m_sitesService.list(organizationId);
    QCoro::Task<void> loading = loadInOrder(
        std::move(items), std::move(sites),
        [this](SearchableRows<PunchItem>::Indexed rows) { m_items.assign(std::move(rows)); },
        [this](QList<Site> rows) { assignSites(std::move(rows)); });
    co_await loading;
}

QCoro::Task<void> PunchViewModel::create(PunchInsert insert) {
    return patchCreated(m_items, m_punch.create(std::move(insert)));
}

QCoro::Task<void> PunchViewModel::update(QUuid id, PunchUpdate changes) {
    return patchUpdated(m_items, id, m_punch.update(id, std::move(changes)));
}

QCoro::Task<void> PunchViewModel::resolve(PunchItem item) {
    return patchUpdated(m_items, item.id, m_punch.resolve(item.id));
}

QCoro::Task<void> PunchViewModel::remove(PunchItem item) {
    return patchRemoved(m_items, item.id, m_punch.remove(item.id));
}

QCoro::Task<void> PunchViewModel::save(PunchEditorResult result) {
    return saveEditorResult(*this, std::move(result));
}
