/*
 * Holds the assets screen's data and filters. load fetches the workspace's assets and sites
 * together. Each filter setter re-runs the row filtering, and each write goes through the service
 * and then patches the local list. Visible rows combine the status and site filters with the
 * base's search text through SearchableRows::matching.
 */
#include "features/assets/AssetsViewModel.h"

#include "components/records/SiteNames.h"
#include "services/AssetsService.h"
#include "services/SitesService.h"

AssetsViewModel::AssetsViewModel(AssetsService& assets, SitesService& sites, QObject* parent)
    : RecordListViewModel(parent), m_assetsService(assets), m_sitesService(sites) {}

void AssetsViewModel::setStatusFilter(std::optional<Asset::Status> status) {
    // Setting the same value does nothing, so choosing the current filter again emits nothing and
    // skips refiltering.
    if (m_statusFilter == status)
        return;
    m_statusFilter = status;
    Q_EMIT filtersChanged();
    refilter();
}

void AssetsViewModel::setSiteFilter(std::optional<QUuid> siteId) {
    if (m_siteFilter == siteId)
        return;
    m_siteFilter = siteId;
    Q_EMIT filtersChanged();
    refilter();
}

// The text that search matches against: the five optional fields, with unset ones taken as empty
// strings.
QString AssetsViewModel::searchKey(const Asset& asset) {
    return SearchText::key({asset.type.value_or(QString()), asset.model.value_or(QString()),
                            asset.serial.value_or(QString()), asset.location.value_or(QString()),
                            asset.ip.value_or(QString())});
}

QList<qsizetype> AssetsViewModel::computeVisibleRows() const {
    const std::optional<Asset::Status> status = m_statusFilter;
    const std::optional<QUuid> site = m_siteFilter;
    // A string naming the current filters, passed to matching alongside the search text; for
    // example, status 1 with no site gives "1|".
    const QString filterState = (status ? QString::number(int(*status)) : QString()) +
                                u'|' + (site ? site->toString() : QString());
    return m_assets.matching(
        [status, site](const Asset& asset) {
            // An unset filter passes every asset; a set one requires an exact match.
            return (!status || asset.status == *status) && (!site || asset.siteId == *site);
        },
        search(), filterState);
}

QList<Asset> AssetsViewModel::filtered() const {
    QList<Asset> out;
    // Maps visible row indexes back to assets, keeping list order.
    for (const qsizetype row : visibleRows())
        out.append(m_assets.at(row));
    return out;
}

QString AssetsViewModel::siteName(const QUuid& siteId) const {
    return siteNameIn(m_sites, siteId);
}

QCoro::Task<void> AssetsViewModel::load(QUuid organizationId) {
    QCoro::Task<SearchableRows<Asset>::Indexed> assets = SearchableRows<Asset>::indexed(
        m_assetsService.list(organizationId), &AssetsViewModel::searchKey);
    QCoro::Task<QList<Site>> sites = m_sitesService.list(organizationId);
    // Both requests are created before either is awaited. loadInOrder hands the indexed asset rows
    // and the sites to the two callbacks, and sitesChanged lets the view refresh its site choices.
    QCoro::Task<void> loading = loadInOrder(
        std::move(assets), std::move(sites),
        [this](SearchableRows<Asset>::Indexed rows) { m_assets.assign(std::move(rows)); },
        [this](QList<Site> rows) {
            m_sites = std::move(rows);
            Q_EMIT sitesChanged();
        });
    co_await loading;
}

QCoro::Task<void> AssetsViewModel::create(AssetInsert insert) {
    // The patch helpers apply the service's result to m_assets, so no full reload is needed after
    // a write.
    return patchCreated(m_assets, m_assetsService.create(std::move(insert)));
}

QCoro::Task<void> AssetsViewModel::update(QUuid id, AssetUpdate changes) {
    return patchUpdated(m_assets, id, m_assetsService.update(id, std::move(changes)));
}

QCoro::Task<void> AssetsViewModel::remove(Asset asset) {
    return patchRemoved(m_assets, asset.id, m_assetsService.remove(asset.id));
}

QCoro::Task<void> AssetsViewModel::save(AssetEditorResult result) {
    return saveEditorResult(*this, std::move(result));
}
