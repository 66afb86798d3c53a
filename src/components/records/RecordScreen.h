#pragma once

#include "app/AppEnums.h"
#include "components/records/FollowedAppState.h"
#include "components/records/RecordColumn.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

struct AppServices;
class AppState;
class AsyncContent;
class EmptyStateView;
class QAction;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class RecordEditorSheet;
class RecordListViewModel;
class RecordTableView;
class SectionHeader;

// The frame of the sites, assets, cables and punch-list screens: the header
// with its New button, a row of filters under a search field, and the table
// or its empty state, all inside AsyncContent (the team screen keeps the
// header but shows its records in cards). It loads when first shown and
// on every refresh and Retry, opens the screen's editor for its quick action,
// offers Edit and Delete in each row's menu to roles that may write, and runs
// the editor's save, closing the sheet only when the save succeeded.
class RecordScreen : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString subtitle;
        QString newLabel;        // "New Site"
        QString searchPlaceholder;
        int searchMaxWidth = 320;
        int dividerSpacing = 6; // space between the filter row and the divider
        QString emptyIcon;
        QString emptyTitle;
        QString emptyMessage;
    };

    // The parts, for tests and screenshots.
    AsyncContent* asyncContent() const { return m_async; }
    SectionHeader* header() const { return m_header; }
    QPushButton* newButton() const { return m_newButton; }
    QLineEdit* searchField() const { return m_search; }
    EmptyStateView* emptyState() const { return m_empty; }
    RecordTableView* table() const { return m_table; }
    bool showsTable() const;
    // The sheet on show, if any.
    RecordEditorSheet* openSheet() const;

    bool canWrite() const;
    // The menu of a row (its position in the main list now); empty without
    // write rights. Its items act on that row's record wherever the record
    // is when one is picked, and on nothing once it has left the list.
    QMenu* makeRowMenu(qsizetype row);

    // Loads the screen's lists when there is a current workspace; otherwise
    // changes nothing.
    QCoro::Task<void> loadIfPossible();

protected:
    RecordScreen(RecordListViewModel& viewModel, Texts texts,
                 std::optional<QuickAction> quickAction, QWidget* parent);

    // Builds the screen; subclasses call it last in their constructor, after
    // their filters exist.
    void build(QList<RecordColumn> columns, const QList<QWidget*>& filters);
    // Builds a screen whose records sit in cards instead of a table: one
    // scrolling column of the header and `parts`, so however many rows the
    // cards hold the window keeps its size. Such a screen has no search
    // field, table or empty state (their accessors give null), and draws
    // its own rows and row menus.
    void buildPage(const QList<QWidget*>& parts, int partSpacing);
    // After build: a button in the header before the New button.
    void addHeaderButton(QPushButton* button);

    AppState* state() const;
    AppServices* services() const;
    RecordListViewModel& viewModelBase() const { return m_vm; }

    virtual QCoro::Task<void> load(QUuid organizationId) = 0;
    // Opens the editor for a new record (no row) or for a row of the main
    // list as it is at the call.
    virtual void openEditor(std::optional<qsizetype> row) = 0;
    // Deletes the record at a row of the main list as it is at the call; the
    // record is read before the first await, and the view model patches its
    // list.
    virtual QCoro::Task<void> removeRow(qsizetype row) = 0;
    // The items of a row's menu for a role that may write: Edit, a separator
    // and Delete; screens with more row actions add theirs. `row` holds only
    // while the menu is built: items act through onRowPicked.
    virtual void fillRowMenu(QMenu& menu, qsizetype row);
    void addEditAction(QMenu& menu, qsizetype row);
    void addDeleteAction(QMenu& menu, qsizetype row);
    // When `action` is picked, runs `act` with the row where the record of
    // `row` is then; does nothing when that record has left the list. The
    // menu does not block, so loads and writes may move rows while it is open.
    void onRowPicked(QAction* action, qsizetype row, std::function<void(qsizetype row)> act);
    // Runs a row action's request to its end and shows its failure.
    void runRowTask(QCoro::Task<void> task);

    // Shows `sheet` and saves through `save` each time it asks; `save` builds
    // the request from the sheet's values, or returns none to leave the sheet
    // as it is (nothing to send).
    using SaveStarter = std::function<std::optional<QCoro::Task<void>>()>;
    void presentSheet(RecordEditorSheet* sheet, SaveStarter save);
    // The usual editor: each Create or Save hands the sheet's result to the
    // view model's `save`; a sheet without a result (nothing to send) stays.
    template <typename Sheet, typename ViewModel> void presentEditor(Sheet* sheet, ViewModel* vm) {
        QPointer<ViewModel> alive(vm);
        presentSheet(sheet, [sheet, alive]() -> std::optional<QCoro::Task<void>> {
            auto result = sheet->result();
            if (!result || !alive)
                return std::nullopt;
            return alive->save(std::move(*result));
        });
    }

    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QWidget* buildHeader(QWidget* parent);
    void wrapContent(QWidget* content);
    void bindState();
    void updateCanWrite();
    void updateContent();
    void handleQuickAction();
    void startLoad();
    QCoro::Task<void> runSave(QPointer<RecordEditorSheet> sheet, QCoro::Task<void> save);
    QCoro::Task<void> runReported(QCoro::Task<void> task);

    RecordListViewModel& m_vm;
    Texts m_texts;
    std::optional<QuickAction> m_quickAction;
    bool m_shownOnce = false;

    AsyncContent* m_async = nullptr;
    SectionHeader* m_header = nullptr;
    QPushButton* m_newButton = nullptr;
    QLineEdit* m_search = nullptr;
    EmptyStateView* m_empty = nullptr;
    RecordTableView* m_table = nullptr;
    QStackedWidget* m_body = nullptr;
    QHBoxLayout* m_headerButtons = nullptr;
    QPointer<RecordEditorSheet> m_sheet;
    // The lists changed since the table last showed them: rows that stay
    // where they were may still hold new values.
    bool m_valuesChanged = false;
    FollowedAppState m_state;
};
