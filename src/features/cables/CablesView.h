#pragma once

#include "components/records/RecordScreen.h"

class CablesService;
class CablesViewModel;
class SitesService;

// The workspace's cable runs across its sites: search and the cable editor.
// It answers no quick action.
class CablesView : public RecordScreen {
    Q_OBJECT
public:
    // Takes the services from the window's services, else the shared ones.
    explicit CablesView(QWidget* parent = nullptr);
    CablesView(CablesService& cables, SitesService& sites, QWidget* parent);

    CablesViewModel& viewModel() const { return *m_vm; }

protected:
    QCoro::Task<void> load(QUuid organizationId) override;
    void openEditor(std::optional<qsizetype> row) override;
    QCoro::Task<void> removeRow(qsizetype row) override;
    // Edit and Delete with no separator between them.
    void fillRowMenu(QMenu& menu, qsizetype row) override;

private:
    CablesViewModel* m_vm;
};
