#pragma once

#include "components/records/RecordScreen.h"

class AssetsService;
class AssetsViewModel;
class PopupFilter;
class SitesService;

// The workspace's device inventory across its sites: search, site and
// status filters, and the asset editor with its photos.
class AssetsView : public RecordScreen {
    Q_OBJECT
public:
    // Takes the services from the window's services, else the shared ones.
    explicit AssetsView(QWidget* parent = nullptr);
    AssetsView(AssetsService& assets, SitesService& sites, QWidget* parent);

    AssetsViewModel& viewModel() const { return *m_vm; }
    PopupFilter* siteFilter() const { return m_siteFilter; }
    PopupFilter* statusFilter() const { return m_statusFilter; }

protected:
    QCoro::Task<void> load(QUuid organizationId) override;
    void openEditor(std::optional<qsizetype> row) override;
    QCoro::Task<void> removeRow(qsizetype row) override;

private:
    void showSiteChoices();

    AssetsViewModel* m_vm;
    PopupFilter* m_siteFilter;
    PopupFilter* m_statusFilter;
};
