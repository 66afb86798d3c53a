#pragma once

#include "components/records/RecordScreen.h"

class PunchService;
class PunchViewModel;
class PopupFilter;
class SegmentedPicker;
class SitesService;

// The workspace's punch items across all sites: search, status and priority
// filters, the overdue marks, Mark Resolved, and the punch-item editor.
class PunchView : public RecordScreen {
    Q_OBJECT
public:
    // Takes the services from the window's services, else the shared ones.
    explicit PunchView(QWidget* parent = nullptr);
    PunchView(PunchService& punch, SitesService& sites, QWidget* parent);

    PunchViewModel& viewModel() const { return *m_vm; }
    SegmentedPicker* statusPicker() const { return m_statusPicker; }
    PopupFilter* priorityPicker() const { return m_priorityPicker; }

protected:
    QCoro::Task<void> load(QUuid organizationId) override;
    void openEditor(std::optional<qsizetype> row) override;
    QCoro::Task<void> removeRow(qsizetype row) override;
    void fillRowMenu(QMenu& menu, qsizetype row) override;

private:
    PunchViewModel* m_vm;
    SegmentedPicker* m_statusPicker;
    PopupFilter* m_priorityPicker;
};
