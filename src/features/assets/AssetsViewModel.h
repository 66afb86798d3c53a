#pragma once

#include "components/records/RecordListViewModel.h"
#include "components/records/SearchableRows.h"
#include "features/assets/AssetEditorResult.h"
#include "models/Asset.h"
#include "models/Site.h"

#include <optional>

class AssetsService;
class SitesService;

// The assets screen's state: every asset of the workspace newest first and
// its sites, patched after each write, narrowed by site, status and a search
// of type, model, serial, location and IP.
class AssetsViewModel : public RecordListViewModel {
    Q_OBJECT
public:
    AssetsViewModel(AssetsService& assets, SitesService& sites, QObject* parent = nullptr);

    const QList<Asset>& assets() const { return m_assets.rows(); }
    const Asset& asset(qsizetype row) const { return m_assets.at(row); }
    const QList<Site>& sites() const { return m_sites; }
    bool isEmpty() const override { return m_assets.isEmpty(); }
    QUuid recordId(qsizetype row) const override { return m_assets.at(row).id; }
    std::optional<qsizetype> rowWithId(const QUuid& id) const override {
        return m_assets.indexOf(id);
    }

    std::optional<Asset::Status> statusFilter() const { return m_statusFilter; }
    void setStatusFilter(std::optional<Asset::Status> status);
    std::optional<QUuid> siteFilter() const { return m_siteFilter; }
    void setSiteFilter(std::optional<QUuid> siteId);

    // The assets that pass the filters, in list order.
    QList<Asset> filtered() const;
    // The name of the loaded site with that id, or "—".
    QString siteName(const QUuid& siteId) const;

    // Never fails: a failure ends in `error`.
    QCoro::Task<void> load(QUuid organizationId);
    // These fail with the service's error and leave the list as it was.
    QCoro::Task<void> create(AssetInsert insert);
    QCoro::Task<void> update(QUuid id, AssetUpdate changes);
    QCoro::Task<void> remove(Asset asset);
    QCoro::Task<void> save(AssetEditorResult result);

    static QString searchKey(const Asset& asset);

Q_SIGNALS:
    void filtersChanged();
    void sitesChanged();

protected:
    QList<qsizetype> computeVisibleRows() const override;

private:
    AssetsService& m_assetsService;
    SitesService& m_sitesService;
    SearchableRows<Asset> m_assets{&AssetsViewModel::searchKey};
    QList<Site> m_sites;
    std::optional<Asset::Status> m_statusFilter;
    std::optional<QUuid> m_siteFilter;
};
