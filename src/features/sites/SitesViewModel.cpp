/*
 * Holds the workspace's sites in a searchable list and narrows them by status and search text.
 * Listing, creating, updating and removing go to the service, and the base class helpers patch
 * each result into the list.
 */
#include "features/sites/SitesViewModel.h"

#include "services/SitesService.h"

SitesViewModel::SitesViewModel(SitesService& service, QObject* parent)
    : RecordListViewModel(parent), m_service(service) {}

void SitesViewModel::setStatusFilter(std::optional<Site::Status> status) {
    // Setting the same filter again neither emits statusFilterChanged nor recomputes the visible
    // rows.
    if (m_statusFilter == status)
        return;
    m_statusFilter = status;
    Q_EMIT statusFilterChanged();
    refilter();
}

QString SitesViewModel::searchKey(const Site& site) {
    // An absent address counts as an empty string in the search key.
    return SearchText::key({site.name, site.address.value_or(QString())});
}

QList<qsizetype> SitesViewModel::computeVisibleRows() const {
    const std::optional<Site::Status> status = m_statusFilter;
    // The filter state is the status's integer as text, or empty for no filter; it goes to
    // matching along with the search text, one string for each filter choice.
    const QString filterState = status ? QString::number(int(*status)) : QString();
    // With no status the predicate lets every site through.
    return m_sites.matching([status](const Site& site) { return !status || site.status == *status; },
                            search(), filterState);
}

QList<Site> SitesViewModel::filtered() const {
    QList<Site> out;
    for (const qsizetype row : visibleRows())
        out.append(m_sites.at(row));
    return out;
}

QCoro::Task<void> SitesViewModel::load(QUuid organizationId) {
    QCoro::Task<SearchableRows<Site>::Indexed> request =
        SearchableRows<Site>::indexed(m_service.list(organizationId), &SitesViewModel::searchKey);
    QCoro::Task<void> loading =
        loadOne(std::move(request), [this](SearchableRows<Site>::Indexed sites) {
            m_sites.assign(std::move(sites));
        });
    co_await loading;
}

QCoro::Task<void> SitesViewModel::create(SiteInsert insert) {
    return patchCreated(m_sites, m_service.create(std::move(insert)));
}

QCoro::Task<void> SitesViewModel::update(QUuid id, SiteUpdate changes) {
    return patchUpdated(m_sites, id, m_service.update(id, std::move(changes)));
}

QCoro::Task<void> SitesViewModel::remove(Site site) {
    return patchRemoved(m_sites, site.id, m_service.remove(site.id));
}

QCoro::Task<void> SitesViewModel::save(SiteEditorResult result) {
    return saveEditorResult(*this, std::move(result));
}
