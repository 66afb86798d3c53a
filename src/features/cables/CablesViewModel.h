#pragma once

#include "components/records/RecordListViewModel.h"
#include "components/records/SearchableRows.h"
#include "features/cables/CableEditorResult.h"
#include "models/Cable.h"
#include "models/Site.h"

class CablesService;
class SitesService;

// The cables screen's state: every cable run of the workspace newest first
// and its sites, patched after each write, narrowed by a search of the from
// and to locations, the label and the cable type.
class CablesViewModel : public RecordListViewModel {
    Q_OBJECT
public:
    CablesViewModel(CablesService& cables, SitesService& sites, QObject* parent = nullptr);

    const QList<Cable>& cables() const { return m_cables.rows(); }
    const Cable& cable(qsizetype row) const { return m_cables.at(row); }
    const QList<Site>& sites() const { return m_sites; }
    bool isEmpty() const override { return m_cables.isEmpty(); }
    QUuid recordId(qsizetype row) const override { return m_cables.at(row).id; }
    std::optional<qsizetype> rowWithId(const QUuid& id) const override {
        return m_cables.indexOf(id);
    }

    // The runs that match the search, in list order.
    QList<Cable> filtered() const;
    // The name of the loaded site with that id, or "—".
    QString siteName(const QUuid& siteId) const;

    // Never fails: a failure ends in `error`.
    QCoro::Task<void> load(QUuid organizationId);
    // These fail with the service's error and leave the list as it was.
    QCoro::Task<void> create(CableInsert insert);
    QCoro::Task<void> update(QUuid id, CableUpdate changes);
    QCoro::Task<void> remove(Cable cable);
    QCoro::Task<void> save(CableEditorResult result);

    static QString searchKey(const Cable& cable);

Q_SIGNALS:
    void sitesChanged();

protected:
    QList<qsizetype> computeVisibleRows() const override;

private:
    CablesService& m_cablesService;
    SitesService& m_sitesService;
    SearchableRows<Cable> m_cables{&CablesViewModel::searchKey};
    QList<Site> m_sites;
};
