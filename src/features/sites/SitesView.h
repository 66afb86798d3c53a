#pragma once

#include "components/records/RecordScreen.h"

class SegmentedPicker;
class SitesService;
class SitesViewModel;

// The workspace's job sites: search, a status filter, and the site editor.
class SitesView : public RecordScreen {
    Q_OBJECT
public:
    // Takes the sites service from the window's services, else the shared one.
    explicit SitesView(QWidget* parent = nullptr);
    SitesView(SitesService& service, QWidget* parent);

    SitesViewModel& viewModel() const { return *m_vm; }
    SegmentedPicker* statusPicker() const { return m_statusPicker; }

protected:
    QCoro::Task<void> load(QUuid organizationId) override;
    void openEditor(std::optional<qsizetype> row) override;
    QCoro::Task<void> removeRow(qsizetype row) override;

private:
    SitesViewModel* m_vm;
    SegmentedPicker* m_statusPicker;
};
