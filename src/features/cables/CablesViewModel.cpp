/*
 * Backs the cables screen. Load fetches the organization's cables and sites, indexes each cable
 * under its search key and passes both results to loadInOrder. Create, update and remove call the
 * service and patch the local rows through the base class helpers. The visible rows are the cables
 * that match the current search, and filtered copies those rows out in the same order.
 */
#include "features/cables/CablesViewModel.h"

#include "components/records/SiteNames.h"
#include "services/CablesService.h"
#include "services/SitesService.h"

CablesViewModel::CablesViewModel(CablesService& cables, SitesService& sites, QObject* parent)
    : RecordListViewModel(parent), m_cablesService(cables), m_sitesService(sites) {}

QString CablesViewModel::searchKey(const Cable& cable) {
    // The key joins the from and to locations, the label and the cable type, so a search can hit
    // any of those four fields.
    return SearchText::key({cable.fromLocation, cable.toLocation, cable.label, cable.cableType});
}

QList<qsizetype> CablesViewModel::computeVisibleRows() const {
    // Only the search text narrows the rows here; the first and last arguments are left empty.
    return m_cables.matching({}, search(), QString());
}

QList<Cable> CablesViewModel::filtered() const {
    QList<Cable> out;
    for (const qsizetype row : visibleRows())
        out.append(m_cables.at(row));
    return out;
}

QString CablesViewModel::siteName(const QUuid& siteId) const {
    return siteNameIn(m_sites, siteId);
}

QCoro::Task<void> CablesViewModel::load(QUuid organizationId) {
    // Both requests are made before anything is awaited; loadInOrder decides how their results are
    // applied.
    QCoro::Task<SearchableRows<Cable>::Indexed> cables = SearchableRows<Cable>::indexed(
        m_cablesService.list(organizationId), &CablesViewModel::searchKey);
    QCoro::Task<QList<Site>> sites = m_sitesService.list(organizationId);
    QCoro::Task<void> loading = loadInOrder(
        std::move(cables), std::move(sites),
        [this](SearchableRows<Cable>::Indexed rows) { m_cables.assign(std::move(rows)); },
        [this](QList<Site> rows) {
            m_sites = std::move(rows);
            // Emitted so that anything showing site names can read them again.
            Q_EMIT sitesChanged();
        });
    co_await loading;
}

QCoro::Task<void> CablesViewModel::create(CableInsert insert) {
    return patchCreated(m_cables, m_cablesService.create(std::move(insert)));
}

QCoro::Task<void> CablesViewModel::update(QUuid id, CableUpdate changes) {
    return patchUpdated(m_cables, id, m_cablesService.update(id, std::move(changes)));
}

QCoro::Task<void> CablesViewModel::remove(Cable cable) {
    return patchRemoved(m_cables, cable.id, m_cablesService.remove(cable.id));
}

QCoro::Task<void> CablesViewModel::save(CableEditorResult result) {
    // This model and the editor's result are passed on; saveEditorResult chooses what to do with
    // them.
    return saveEditorResult(*this, std::move(result));
}
