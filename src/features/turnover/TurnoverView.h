#pragma once

#include "components/records/FollowedAppState.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

class AppState;
class BrandLabel;
class EmptyStateView;
class ProminentButton;
class ElidingComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class SitesService;
class TurnoverChecklistRow;
class TurnoverService;
class TurnoverViewModel;

// One site's closeout checklist toward the client's sign-off: a site picker,
// progress, the ticks every role may set, and, for roles that may write, the
// default template, quick add and delete. Exports the list as a PDF.
class TurnoverView : public QWidget {
    Q_OBJECT
public:
    // Takes the services from the window's services, else the shared ones.
    explicit TurnoverView(QWidget* parent = nullptr);
    TurnoverView(TurnoverService& checklist, SitesService& sites, QWidget* parent);

    TurnoverViewModel& viewModel() const { return *m_vm; }

    // The parts, for tests and screenshots.
    QPushButton* exportButton() const { return m_export; }
    QProgressBar* progressBar() const { return m_progress; }
    BrandLabel* percentLabel() const { return m_percent; }
    ElidingComboBox* sitePicker() const { return m_sitePicker; }
    BrandLabel* errorCaption() const { return m_errorCaption; }
    EmptyStateView* emptyState() const { return m_empty; }
    bool showsChecklist() const;
    const QList<TurnoverChecklistRow*>& rows() const { return m_rows; }
    QWidget* quickAddRow() const { return m_quickAdd; }
    QLineEdit* quickAddField() const { return m_newTitle; }
    ProminentButton* addButton() const { return m_add; }

    bool canWrite() const;

    // Loads when there is a current workspace; otherwise changes nothing.
    QCoro::Task<void> loadIfPossible();
    // Seeds the default template for the chosen site.
    void seed();
    // Adds the quick-add field's text, trimmed of spaces and tabs.
    void add();
    // Writes the checklist as a PDF and opens it in the default viewer; when
    // none opens, the error caption says where the file is.
    void exportPDF();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void bindState();
    void startLoad();
    void runAction(QCoro::Task<void> task);
    QCoro::Task<void> runAdd(QCoro::Task<void> task);
    void updateSites();
    void updateItems();
    void updateProgress();
    void updateWriteRights();
    void updateAddButton();
    AppState* state() const;

    TurnoverViewModel* m_vm;
    bool m_shownOnce = false;
    FollowedAppState m_state;

    QPushButton* m_export = nullptr;
    QProgressBar* m_progress = nullptr;
    BrandLabel* m_percent = nullptr;
    ElidingComboBox* m_sitePicker = nullptr;
    BrandLabel* m_errorCaption = nullptr;
    QWidget* m_errorBox = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyStateView* m_empty = nullptr;
    QWidget* m_checklist = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QList<TurnoverChecklistRow*> m_rows;
    QWidget* m_quickAdd = nullptr;
    QLineEdit* m_newTitle = nullptr;
    ProminentButton* m_add = nullptr;
};
