/*
 * Builds a record screen around its view model. It is either a header, search row, divider and a
 * stack of empty view and table, or a scrolling page of parts, wrapped in AsyncContent, which
 * shows loading and errors. The screen follows the AppState of its window and loads on its first
 * show, on a refresh and on a retry. Each view-model signal updates the table or the empty view.
 * Row menus keep record ids and act on wherever the record is when an item is picked. Editor
 * sheets save through a starter, and a failed save shows both in the sheet and in the view model.
 */
#include "components/records/RecordScreen.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/ReadableDescription.h"
#include "components/AsyncContent.h"
#include "components/EmptyStateView.h"
#include "components/ProminentButton.h"
#include "components/ScrollingPage.h"
#include "components/SectionHeader.h"
#include "components/records/RecordEditorSheet.h"
#include "components/records/RecordListViewModel.h"
#include "components/records/RecordTableModel.h"
#include "components/records/RecordTableView.h"
#include "components/records/ReportedTask.h"
#include "models/Role.h"
#include "theme/Icons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderPadding = 28;
constexpr int kFilterSpacing = 14;
} // namespace

RecordScreen::RecordScreen(RecordListViewModel& viewModel, Texts texts,
                           std::optional<QuickAction> quickAction, QWidget* parent)
    : QWidget(parent), m_vm(viewModel), m_texts(std::move(texts)), m_quickAction(quickAction) {}

// build and buildPage both end in wrapContent, which gives the screen its layout, so a screen
// calls only one of them, once.
void RecordScreen::build(QList<RecordColumn> columns, const QList<QWidget*>& filters) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* headerBox = new QWidget(content);
    auto* headerLayout = new QVBoxLayout(headerBox);
    headerLayout->setContentsMargins(kHeaderPadding, kHeaderPadding, kHeaderPadding,
                                     kHeaderPadding);
    headerLayout->addWidget(buildHeader(headerBox));
    column->addWidget(headerBox);

    auto* filterRow = new QHBoxLayout;
    filterRow->setContentsMargins(kHeaderPadding, 0, kHeaderPadding, 0);
    filterRow->setSpacing(kFilterSpacing);
    m_search = new QLineEdit(content);
    m_search->setObjectName(QStringLiteral("searchField"));
    m_search->setPlaceholderText(m_texts.searchPlaceholder);
    m_search->setMaximumWidth(m_texts.searchMaxWidth);
    m_search->setClearButtonEnabled(true);
    // Seeded before the connect below, so this setText does not echo back into setSearch.
    m_search->setText(m_vm.search());
    connect(m_search, &QLineEdit::textChanged, &m_vm, &RecordListViewModel::setSearch);
    filterRow->addWidget(m_search, 1);
    for (QWidget* filter : filters)
        filterRow->addWidget(filter);
    // The search field grows only up to searchMaxWidth; this trailing stretch takes the rest,
    // keeping the filters packed after it.
    filterRow->addStretch(1);
    column->addLayout(filterRow);
    column->addSpacing(m_texts.dividerSpacing);
    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);

    // updateContent picks which of the two pages shows.
    m_body = new QStackedWidget(content);
    m_empty = new EmptyStateView(m_texts.emptyIcon, m_texts.emptyTitle, m_texts.emptyMessage,
                                 std::nullopt, {}, m_body);
    m_table = new RecordTableView(std::move(columns), m_body);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_table);
    column->addWidget(m_body, 1);
    connect(m_table, &RecordTableView::rowMenuRequested, this,
            [this](qsizetype row, QPoint where) {
                QMenu* menu = makeRowMenu(row);
                // A shown menu deletes itself once closed. An empty one, when the user cannot
                // write or nothing was added, never opens and is deleted here.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                if (menu->isEmpty()) {
                    delete menu;
                    return;
                }
                menu->popup(where);
            });

    wrapContent(content);
}

// Builds a table-less page instead, so m_table, m_body and m_empty stay null and updateContent
// stops after setting the async state.
void RecordScreen::buildPage(const QList<QWidget*>& parts, int partSpacing) {
    auto* page = new ScrollingPage;
    page->setPartSpacing(partSpacing);
    page->addPart(buildHeader(page->column()));
    for (QWidget* part : parts)
        page->addPart(part);
    wrapContent(page);
}

QWidget* RecordScreen::buildHeader(QWidget* parent) {
    auto* newButton = new ProminentButton(m_texts.newLabel);
    newButton->setObjectName(QStringLiteral("newRecordButton"));
    newButton->setIcon(Icons::get(QStringLiteral("plus"), DynamicColor::fixed(Qt::white)));
    newButton->setTint(Brand::primary);
    m_newButton = newButton;
    // Passes no row, unlike the row menu's Edit, which passes the picked row.
    connect(m_newButton, &QPushButton::clicked, this, [this] { openEditor(std::nullopt); });
    auto* headerButtons = new QWidget(parent);
    m_headerButtons = new QHBoxLayout(headerButtons);
    m_headerButtons->setContentsMargins(0, 0, 0, 0);
    m_headerButtons->setSpacing(8);
    m_headerButtons->addWidget(m_newButton);
    m_header = new SectionHeader(m_texts.title, m_texts.subtitle, headerButtons, parent);
    return m_header;
}

void RecordScreen::wrapContent(QWidget* content) {
    // AsyncContent holds the content; its retry starts a new load.
    m_async = new AsyncContent(content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_async);
    connect(m_async, &AsyncContent::retryRequested, this, &RecordScreen::startLoad);

    // This only marks the values as stale. rowsPatched emits rowsChanged and then refilter emits
    // visibleRowsChanged, so updateContent runs right after and uses the flag.
    connect(&m_vm, &RecordListViewModel::rowsChanged, this, [this] { m_valuesChanged = true; });
    connect(&m_vm, &RecordListViewModel::loadingChanged, this, &RecordScreen::updateContent);
    connect(&m_vm, &RecordListViewModel::errorChanged, this, &RecordScreen::updateContent);
    connect(&m_vm, &RecordListViewModel::visibleRowsChanged, this, &RecordScreen::updateContent);
    // Syncs the view once, then connects to an AppState if the screen already sits in a window.
    updateContent();
    bindState();
}

void RecordScreen::addHeaderButton(QPushButton* button) {
    // Inserted before New, so added buttons sit to its left and New stays last. It needs the
    // header to be built first.
    m_headerButtons->insertWidget(m_headerButtons->indexOf(m_newButton), button);
}

bool RecordScreen::showsTable() const {
    return m_body && m_body->currentWidget() == m_table;
}

RecordEditorSheet* RecordScreen::openSheet() const {
    return m_sheet.data();
}

AppState* RecordScreen::state() const {
    return AppState::of(this);
}

AppServices* RecordScreen::services() const {
    return AppServices::of(this);
}

bool RecordScreen::canWrite() const {
    const AppState* appState = state();
    return appState && appState->membership() && ::canWrite(appState->membership()->role);
}

bool RecordScreen::event(QEvent* event) {
    // The base class handles the event first. After a ParentChange the window may differ, so the
    // state is looked up again.
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::ParentChange)
        bindState();
    return handled;
}

void RecordScreen::bindState() {
    // false means the same state as before, so nothing is connected twice. When it changed,
    // refollow already dropped the connections to the old one.
    if (!m_state.refollow(this))
        return;
    if (AppState* appState = m_state.get()) {
        connect(appState, &AppState::refreshAllRequested, this, &RecordScreen::startLoad);
        connect(appState, &AppState::membershipChanged, this, &RecordScreen::updateCanWrite);
        // Only a visible screen reacts when an action arrives. Otherwise showEvent checks it, but
        // only on the first show.
        connect(appState, &AppState::pendingQuickActionChanged, this, [this] {
            if (isVisible())
                handleQuickAction();
        });
    }
    // Runs also when no state was found, which hides New.
    updateCanWrite();
}

void RecordScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A screen made before it had a window finds its state here.
    bindState();
    // Later shows do nothing more; reloads come from refreshAllRequested or retry.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    startLoad();
    handleQuickAction();
}

void RecordScreen::updateCanWrite() {
    // bindState can run from a ParentChange before build or buildPage, when no button exists yet.
    if (!m_newButton)
        return;
    const bool writable = canWrite();
    m_newButton->setVisible(writable);
    if (!m_empty)
        return;
    // Only a user who can write is offered New in the empty view.
    if (writable)
        m_empty->setPrimaryAction(m_texts.newLabel, [this] { openEditor(std::nullopt); });
    else
        m_empty->setPrimaryAction(std::nullopt, {});
}

void RecordScreen::updateContent() {
    // The spinner shows only while loading with no rows at all, so a reload keeps the old rows in
    // view.
    m_async->setState(m_vm.isLoading() && m_vm.isEmpty(), m_vm.error());
    if (!m_table)
        return;
    const QList<qsizetype>& rows = m_vm.visibleRows();
    RecordTableModel* model = m_table->recordModel();
    // Filtering that keeps the same rows costs the view nothing; rows that
    // stay in place after a load or a write are repainted with their values.
    if (rows != model->rows())
        model->setRows(rows);
    else if (m_valuesChanged)
        model->cellsChanged();
    // Cleared in both cases, since setRows already redraws every row.
    m_valuesChanged = false;
    // The empty view also shows when the filters leave no rows, not only when the list is empty.
    m_body->setCurrentWidget(rows.isEmpty() ? static_cast<QWidget*>(m_empty) : m_table);
}

void RecordScreen::handleQuickAction() {
    AppState* appState = state();
    // An action pending for another screen, or a different one, is left pending.
    if (!appState || !m_quickAction || appState->pendingQuickActionFor(this) != m_quickAction)
        return;
    openEditor(std::nullopt);
    // Clearing emits pendingQuickActionChanged again, but the pending action is then none and no
    // longer matches, so the editor opens once.
    appState->setPendingQuickAction(std::nullopt);
}

QCoro::Task<void> RecordScreen::loadIfPossible() {
    AppState* appState = state();
    // With no current workspace nothing loads and the view model stays as it was.
    if (!appState || !appState->organization())
        co_return;
    const QUuid organizationId = appState->organization()->id;
    QCoro::Task<void> loading = load(organizationId);
    co_await loading;
}

void RecordScreen::startLoad() {
    // Loads never fail: their failures end in the view model's error.
    loadIfPossible();
}

QMenu* RecordScreen::makeRowMenu(qsizetype row) {
    auto* menu = new QMenu(this);
    // Without write permission nothing is added, and the caller deletes the empty menu.
    if (canWrite())
        fillRowMenu(*menu, row);
    return menu;
}

void RecordScreen::fillRowMenu(QMenu& menu, qsizetype row) {
    // Edit, a separator, then Delete.
    addEditAction(menu, row);
    menu.addSeparator();
    addDeleteAction(menu, row);
}

void RecordScreen::addEditAction(QMenu& menu, qsizetype row) {
    onRowPicked(menu.addAction(QStringLiteral("Edit")), row,
                [this](qsizetype current) { openEditor(current); });
}

void RecordScreen::addDeleteAction(QMenu& menu, qsizetype row) {
    QAction* remove = menu.addAction(Icons::get(QStringLiteral("trash"), Brand::danger),
                                     QStringLiteral("Delete"));
    // Runs as a reported task, so a failed delete ends in the view model's error.
    onRowPicked(remove, row, [this](qsizetype current) { runRowTask(removeRow(current)); });
}

void RecordScreen::onRowPicked(QAction* action, qsizetype row,
                               std::function<void(qsizetype row)> act) {
    // Fixes the record's id when the menu opens. At a pick the row is looked up again, and a
    // record that has left the list is ignored.
    const QUuid id = m_vm.recordId(row);
    connect(action, &QAction::triggered, this, [this, id, act = std::move(act)] {
        if (const std::optional<qsizetype> current = m_vm.rowWithId(id))
            act(*current);
    });
}

void RecordScreen::runRowTask(QCoro::Task<void> task) {
    runReported(std::move(task));
}

QCoro::Task<void> RecordScreen::runReported(QCoro::Task<void> task) {
    // Passes the view model through a QPointer, since the task may outlive it.
    return runReportingTo(QPointer<RecordListViewModel>(&m_vm), std::move(task));
}

void RecordScreen::presentSheet(RecordEditorSheet* sheet, SaveStarter save) {
    // One sheet at a time: an open one is closed first, and its WA_DeleteOnClose attribute deletes
    // it.
    if (m_sheet)
        m_sheet->close();
    m_sheet = sheet;
    connect(sheet, &RecordEditorSheet::submitRequested, this, [this, sheet, save] {
        // none means nothing was sent, and the sheet stays as it was.
        std::optional<QCoro::Task<void>> request = save();
        // Guarded, since the sheet may be closed and deleted while the save runs.
        if (request)
            runSave(QPointer<RecordEditorSheet>(sheet), std::move(*request));
    });
    sheet->present();
}

QCoro::Task<void> RecordScreen::runSave(QPointer<RecordEditorSheet> sheet, QCoro::Task<void> save) {
    // The coroutine may resume after the view model is gone, so it is guarded too.
    QPointer<RecordListViewModel> vm(&m_vm);
    if (sheet) {
        // Clears the last failure and disables confirm for the run, so repeated presses cannot
        // send the record again.
        sheet->setSaveError(std::nullopt);
        sheet->setSaving(true);
    }
    try {
        co_await save;
        if (sheet) {
            sheet->setSaving(false);
            // Closing happens only after success; WA_DeleteOnClose then deletes the sheet.
            sheet->accept();
        }
    } catch (...) {
        // The screen's error view is behind the sheet, where nobody sees it:
        // the sheet says it too.
        const QString reason = readableDescription(std::current_exception());
        // The view model keeps the reason as well, so the screen shows it too.
        if (vm)
            vm->setError(reason);
        if (sheet) {
            sheet->setSaving(false);
            // The sheet stays open with its values, ready for another try.
            sheet->setSaveError(reason);
        }
    }
}
