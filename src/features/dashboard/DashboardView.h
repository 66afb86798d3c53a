#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class AppState;
class BrandCard;
class ColumnCard;
class DashboardBlockerRow;
class DashboardStatCard;
class DashboardViewModel;
class QLabel;
class QVBoxLayout;
class SectionHeader;

// The screen the shell opens on: a greeting, the workspace's four counts, the
// sections that failed to load, and the Field Focus blockers. It loads when
// first shown and on every refresh; it has no controls of its own.
class DashboardView : public QWidget {
    Q_OBJECT
public:
    // Reads through the window's services (the shared ones where the window
    // has none), the system clock and the system's time zone.
    explicit DashboardView(QWidget* parent = nullptr);
    // Takes `viewModel` as its own.
    DashboardView(DashboardViewModel* viewModel, QWidget* parent);

    DashboardViewModel& viewModel() const { return *m_vm; }

    // The parts, for tests and screenshots.
    SectionHeader* header() const { return m_header; }
    bool showsSpinner() const;
    DashboardStatCard* statCard(int index) const { return m_stats.at(index); }
    DashboardBlockerRow* blockerRow(int index) const { return m_blockers.at(index); }
    // Null while no section failed.
    BrandCard* errorsCard() const;
    QStringList errorLines() const;

    // Loads the workspace when there is a current one; otherwise changes nothing.
    QCoro::Task<void> loadIfPossible();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void bindState();
    void startLoad();
    void updateContent();
    void updateGreeting();
    void updateErrors();

    DashboardViewModel* m_vm;
    QPointer<AppState> m_state;
    bool m_shownOnce = false;

    SectionHeader* m_header = nullptr;
    QWidget* m_spinnerRow = nullptr;
    QWidget* m_body = nullptr;
    QList<DashboardStatCard*> m_stats;
    QList<DashboardBlockerRow*> m_blockers;
    ColumnCard* m_errorsCard = nullptr;
    QVBoxLayout* m_errorLines = nullptr;
};
