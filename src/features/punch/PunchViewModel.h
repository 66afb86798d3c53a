#pragma once

#include "components/records/RecordListViewModel.h"
#include "components/records/SearchableRows.h"
#include "features/punch/PunchEditorResult.h"
#include "models/PunchItem.h"
#include "models/Site.h"

#include <QDate>
#include <QHash>
#include <QTimeZone>

#include <optional>

class Clock;
class PunchService;
class SitesService;

// The punch list's state: every item of the workspace with the workspace's
// sites beside it, patched after each write, narrowed by status (open at
// first), priority and a search of titles and notes, and shown by priority,
// then newest first.
class PunchViewModel : public RecordListViewModel {
    Q_OBJECT
public:
    PunchViewModel(PunchService& punch, SitesService& sites, QObject* parent = nullptr);

    // In the order the server sent them, items created here in front.
    const QList<PunchItem>& items() const { return m_items.rows(); }
    const PunchItem& item(qsizetype row) const { return m_items.at(row); }
    // Newest first, as the sites service lists them.
    const QList<Site>& sites() const { return m_sites; }
    bool isEmpty() const override { return m_items.isEmpty(); }
    QUuid recordId(qsizetype row) const override { return m_items.at(row).id; }
    std::optional<qsizetype> rowWithId(const QUuid& id) const override {
        return m_items.indexOf(id);
    }

    std::optional<PunchItem::Status> statusFilter() const { return m_statusFilter; }
    void setStatusFilter(std::optional<PunchItem::Status> status);
    std::optional<PunchItem::Priority> priorityFilter() const { return m_priorityFilter; }
    void setPriorityFilter(std::optional<PunchItem::Priority> priority);

    // The items that pass the filters, in table order.
    QList<PunchItem> filtered() const;

    // The name of the first loaded site with that id; "—" for one not loaded.
    QString siteName(const QUuid& siteId) const;

    // Where "today" comes from: the wall clock and the system's zone unless
    // a test pins them. The clock must outlive the view model.
    void setClock(const Clock& clock) { m_clock = &clock; }
    void setTimeZone(const QTimeZone& zone) { m_zone = zone; }
    // The user's date now.
    QDate today() const;
    // Open and due before today; read each time a row is drawn.
    bool isOverdue(const PunchItem& item) const;

    // Never fails: a failure ends in `error`.
    QCoro::Task<void> load(QUuid organizationId);
    // These fail with the service's error and leave the list as it was.
    QCoro::Task<void> create(PunchInsert insert);
    QCoro::Task<void> update(QUuid id, PunchUpdate changes);
    QCoro::Task<void> resolve(PunchItem item);
    QCoro::Task<void> remove(PunchItem item);
    QCoro::Task<void> save(PunchEditorResult result);

    static QString searchKey(const PunchItem& item);
    // Table order: the more urgent priority first; at equal priority the
    // later creation first, a missing creation time counting as the earliest.
    static bool comesBefore(const PunchItem& a, const PunchItem& b);

Q_SIGNALS:
    void statusFilterChanged();
    void priorityFilterChanged();

protected:
    QList<qsizetype> computeVisibleRows() const override;

private:
    void assignSites(QList<Site> sites);
    // The table position of each row of the main list, worked out once per
    // change of the rows so a keystroke does not sort the whole list again.
    const QList<qsizetype>& ranks() const;

    PunchService& m_punch;
    SitesService& m_sitesService;
    SearchableRows<PunchItem> m_items{&PunchViewModel::searchKey};
    QList<Site> m_sites;
    QHash<QUuid, QString> m_siteNames;
    std::optional<PunchItem::Status> m_statusFilter = PunchItem::Status::open;
    std::optional<PunchItem::Priority> m_priorityFilter;
    const Clock* m_clock;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    mutable std::optional<QList<qsizetype>> m_ranks;
};
