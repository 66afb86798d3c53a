#pragma once

#include "components/records/RecordListViewModel.h"
#include "components/records/SearchableRows.h"
#include "features/sites/SiteEditorResult.h"
#include "models/Site.h"

#include <optional>

class SitesService;

// The sites screen's state: the workspace's sites newest first, patched after
// each write, narrowed by a status and a search of names and addresses.
class SitesViewModel : public RecordListViewModel {
    Q_OBJECT
public:
    explicit SitesViewModel(SitesService& service, QObject* parent = nullptr);

    const QList<Site>& sites() const { return m_sites.rows(); }
    const Site& site(qsizetype row) const { return m_sites.at(row); }
    bool isEmpty() const override { return m_sites.isEmpty(); }
    QUuid recordId(qsizetype row) const override { return m_sites.at(row).id; }
    std::optional<qsizetype> rowWithId(const QUuid& id) const override {
        return m_sites.indexOf(id);
    }

    std::optional<Site::Status> statusFilter() const { return m_statusFilter; }
    void setStatusFilter(std::optional<Site::Status> status);

    // The sites that pass the filters, in list order.
    QList<Site> filtered() const;

    // Never fails: a failure ends in `error`.
    QCoro::Task<void> load(QUuid organizationId);
    // These fail with the service's error and leave the list as it was.
    QCoro::Task<void> create(SiteInsert insert);
    QCoro::Task<void> update(QUuid id, SiteUpdate changes);
    QCoro::Task<void> remove(Site site);
    QCoro::Task<void> save(SiteEditorResult result);

    static QString searchKey(const Site& site);

Q_SIGNALS:
    void statusFilterChanged();

protected:
    QList<qsizetype> computeVisibleRows() const override;

private:
    SitesService& m_service;
    SearchableRows<Site> m_sites{&SitesViewModel::searchKey};
    std::optional<Site::Status> m_statusFilter;
};
