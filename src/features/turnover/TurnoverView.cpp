/*
 * Shows one site's turnover checklist and passes each user action to a TurnoverViewModel, which
 * holds the items, the chosen site and the error. The view model's signals drive the update
 * methods, which rebuild the site picker, the rows, the empty state and the progress from its
 * current values. The AppState is found through the widget tree, so bindState runs again on each
 * show and parent change to follow it. Work runs as QCoro tasks, and the view model's error text
 * appears in the caption under the site picker.
 */
#include "features/turnover/TurnoverView.h"

#include "app/ServiceFor.h"
#include "app/AppState.h"
#include "app/UrlOpener.h"
#include "components/ElidingComboBox.h"
#include "components/EmptyStateView.h"
#include "components/ProminentButton.h"
#include "components/SectionHeader.h"
#include "components/records/ReportedTask.h"
#include "components/records/TextTrimming.h"
#include "features/turnover/TurnoverChecklistRow.h"
#include "features/turnover/TurnoverPDFExporter.h"
#include "features/turnover/TurnoverViewModel.h"
#include "models/Role.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"
#include "theme/BrandLabel.h"
#include "theme/Fonts.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// One inset shared by the header, progress, site, checklist and quick-add rows so their left edges
// line up.
constexpr int kSidePadding = 28;
constexpr int kPercentWidth = 60;
constexpr int kSitePickerMaxWidth = 320;
// The bar runs 0 to 1000 so a completion fraction keeps tenths of a percent: 0.3333 becomes 333.
constexpr int kProgressScale = 1000;

// The box has no parent until the caller adds it to a layout.
QWidget* padded(QWidget* content, int left, int top, int right, int bottom) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(left, top, right, bottom);
    layout->addWidget(content);
    return box;
}

} // namespace

TurnoverView::TurnoverView(QWidget* parent)
    : TurnoverView(serviceFor(parent, &AppServices::turnover),
                   serviceFor(parent, &AppServices::sites), parent) {}

TurnoverView::TurnoverView(TurnoverService& checklist, SitesService& sites, QWidget* parent)
    : QWidget(parent), m_vm(new TurnoverViewModel(checklist, sites, this)) {
    setObjectName(QStringLiteral("TurnoverView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_export = new QPushButton(QStringLiteral("Export PDF"));
    m_export->setObjectName(QStringLiteral("exportButton"));
    connect(m_export, &QPushButton::clicked, this, &TurnoverView::exportPDF);
    auto* header = new SectionHeader(QStringLiteral("Turnover"),
                                     QStringLiteral("Closeout checklist toward client signoff."),
                                     m_export);
    column->addWidget(padded(header, kSidePadding, kSidePadding, kSidePadding, kSidePadding));

    auto* progressRow = new QWidget;
    auto* progressLayout = new QHBoxLayout(progressRow);
    progressLayout->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    progressLayout->setSpacing(14);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_progress->setRange(0, kProgressScale);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(8);
    progressLayout->addWidget(m_progress, 1);
    m_percent = new BrandLabel(QStringLiteral("0%"), Brand::text);
    m_percent->setObjectName(QStringLiteral("percentLabel"));
    m_percent->setFont(Fonts::headline());
    m_percent->setFixedWidth(kPercentWidth);
    m_percent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progressLayout->addWidget(m_percent);
    column->addWidget(progressRow);

    auto* siteRow = new QWidget;
    auto* siteLayout = new QHBoxLayout(siteRow);
    siteLayout->setContentsMargins(kSidePadding, 12, kSidePadding, 0);
    siteLayout->setSpacing(8);
    auto* siteLabel = new QLabel(QStringLiteral("Site"));
    m_sitePicker = new ElidingComboBox;
    m_sitePicker->setObjectName(QStringLiteral("sitePicker"));
    m_sitePicker->setMaximumWidth(kSitePickerMaxWidth);
    siteLabel->setBuddy(m_sitePicker);
    siteLayout->addWidget(siteLabel);
    siteLayout->addWidget(m_sitePicker, 1);
    siteLayout->addStretch(1);
    column->addWidget(siteRow);
    // activated comes only from the user's choice; the placeholder at index 0 has no data, so
    // choosing it clears the site.
    connect(m_sitePicker, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_sitePicker->itemData(index);
        m_vm->setSelectedSiteId(id.isValid() ? std::optional(id.toUuid()) : std::nullopt);
    });

    m_errorCaption = new BrandLabel(QString(), Brand::danger);
    m_errorCaption->setObjectName(QStringLiteral("errorCaption"));
    m_errorCaption->setFont(Fonts::caption());
    m_errorCaption->setWordWrap(true);
    // Selectable so a path named in an export message can be copied.
    m_errorCaption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_errorBox = padded(m_errorCaption, kSidePadding, 8, kSidePadding, 0);
    column->addWidget(m_errorBox);

    m_body = new QStackedWidget;
    // The empty state is page 0 and the scroll area page 1; updateItems picks between them by
    // those indexes.
    m_empty = new EmptyStateView(QStringLiteral("doc.text"), QString(), QString());
    m_body->addWidget(m_empty);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("checklist"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_checklist = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_checklist);
    m_rowsLayout->setContentsMargins(kSidePadding, 12, kSidePadding, 0);
    m_rowsLayout->setSpacing(0);
    // The stretch goes in first and rows are inserted before it, so rows stack at the top and the
    // stretch stays last.
    m_rowsLayout->addStretch(1);
    scroll->setWidget(m_checklist);
    m_body->addWidget(scroll);
    column->addWidget(m_body, 1);

    m_quickAdd = new QWidget;
    auto* addLayout = new QHBoxLayout(m_quickAdd);
    addLayout->setContentsMargins(kSidePadding, kSidePadding, kSidePadding, kSidePadding);
    addLayout->setSpacing(10);
    m_newTitle = new QLineEdit;
    m_newTitle->setObjectName(QStringLiteral("quickAddField"));
    m_newTitle->setPlaceholderText(QStringLiteral("Add a checklist item\u2026"));
    addLayout->addWidget(m_newTitle, 1);
    m_add = new ProminentButton(QStringLiteral("Add"));
    m_add->setObjectName(QStringLiteral("addButton"));
    m_add->setTint(Brand::primary);
    addLayout->addWidget(m_add);
    column->addWidget(m_quickAdd);
    connect(m_newTitle, &QLineEdit::textChanged, this, &TurnoverView::updateAddButton);
    connect(m_newTitle, &QLineEdit::returnPressed, this, &TurnoverView::add);
    connect(m_add, &QPushButton::clicked, this, &TurnoverView::add);

    connect(m_vm, &TurnoverViewModel::sitesChanged, this, &TurnoverView::updateSites);
    // Write rights depend on whether a site is chosen, so they are updated here; the load then
    // replaces the items for the new site.
    connect(m_vm, &TurnoverViewModel::selectedSiteChanged, this, [this] {
        updateSites();
        updateItems();
        updateWriteRights();
        startLoad();
    });
    connect(m_vm, &TurnoverViewModel::itemsChanged, this, &TurnoverView::updateItems);
    connect(m_vm, &TurnoverViewModel::errorChanged, this, [this] {
        m_errorCaption->setText(m_vm->error().value_or(QString()));
        m_errorBox->setVisible(m_vm->error().has_value());
    });
    // Starts hidden: errorChanged has not fired yet, so nothing else would hide it.
    m_errorBox->setVisible(false);
    updateSites();
    updateItems();
    updateAddButton();
    // bindState comes last because it calls updateWriteRights and updateItems, which need every
    // part built above.
    bindState();
}

AppState* TurnoverView::state() const {
    return AppState::of(this);
}

bool TurnoverView::canWrite() const {
    const AppState* appState = state();
    // False when there is no AppState or no membership; otherwise the member's role decides.
    return appState && appState->membership() && ::canWrite(appState->membership()->role);
}

bool TurnoverView::showsChecklist() const {
    return m_body->currentWidget() != m_empty;
}

bool TurnoverView::event(QEvent* event) {
    const QEvent::Type type = event->type();
    const bool handled = QWidget::event(event);
    // A deferred delete has freed this view by now: only the events below may
    // touch its parts, and they can come while the constructor still builds them.
    if (type != QEvent::ParentChange && type != QEvent::PaletteChange)
        return handled;
    // m_add is the last widget the constructor creates, so while it is null the parts these events
    // use may not all exist yet.
    if (!m_add)
        return handled;
    // A new parent can mean a different AppState; a palette change needs the progress colour
    // resolved again against this widget.
    if (type == QEvent::ParentChange)
        bindState();
    else
        updateProgress();
    return handled;
}

void TurnoverView::bindState() {
    // Stops when refollow reports nothing new to follow, so a second bind does not connect the
    // same AppState twice.
    if (!m_state.refollow(this))
        return;
    if (AppState* appState = m_state.get()) {
        connect(appState, &AppState::refreshAllRequested, this, &TurnoverView::startLoad);
        connect(appState, &AppState::membershipChanged, this, [this] {
            updateWriteRights();
            updateItems();
        });
    }
    updateWriteRights();
    updateItems();
}

void TurnoverView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    bindState();
    // Every show rebinds, but only the first one loads; later loads come from site changes and
    // refresh requests.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    startLoad();
}

QCoro::Task<void> TurnoverView::loadIfPossible() {
    AppState* appState = state();
    // Without a workspace there is nothing to load for, and the current items stay as they are.
    if (!appState || !appState->organization())
        co_return;
    QCoro::Task<void> loading = m_vm->load(appState->organization()->id);
    co_await loading;
}

void TurnoverView::startLoad() {
    // Loads never fail: their failures end in the caption.
    loadIfPossible();
}

void TurnoverView::runAction(QCoro::Task<void> task) {
    runReportingTo(QPointer<TurnoverViewModel>(m_vm), std::move(task));
}

void TurnoverView::seed() {
    AppState* appState = state();
    if (!appState || !appState->organization())
        return;
    runAction(m_vm->seedDefaults(appState->organization()->id));
}

void TurnoverView::add() {
    // The same trimming that enables the Add button in updateAddButton, so Return on a blank field
    // does nothing.
    const QString title = TextTrimming::spacesAndTabs(m_newTitle->text());
    if (title.isEmpty())
        return;
    AppState* appState = state();
    if (!appState || !appState->organization())
        return;
    runAdd(m_vm->add(title, appState->organization()->id));
}

QCoro::Task<void> TurnoverView::runAdd(QCoro::Task<void> task) {
    // Guarded pointers, because the view and its field can be destroyed while the task is awaited.
    QPointer<TurnoverViewModel> vm(m_vm);
    QPointer<QLineEdit> field(m_newTitle);
    try {
        co_await task;
        // Only a stored line empties the field: a failure keeps what was typed.
        if (field)
            field->clear();
    } catch (...) {
        // Any exception from the add becomes the view model's error instead of leaving the
        // coroutine.
        if (vm)
            vm->setError(std::current_exception());
    }
}

void TurnoverView::exportPDF() {
    AppState* appState = state();
    if (!appState || !appState->organization())
        return;
    // Written at once with the exporter's defaults: now for the date and name, and the temporary
    // folder.
    const TurnoverPDFExporter::Result result = TurnoverPDFExporter::exportChecklist(
        m_vm->items(), *appState->organization(), m_vm->selectedSiteName());
    if (!result.file) {
        m_vm->setError(QStringLiteral("Couldn't export the PDF: ") + result.failure);
        return;
    }
    // Without a viewer the file would be written where the user never finds
    // it: the caption names it, and can be selected to copy the path.
    const QString path = QDir::toNativeSeparators(result.file->toLocalFile());
    // The callback may run after this view is gone, so it holds only a guarded pointer to the view
    // model and a copy of the path.
    QPointer<TurnoverViewModel> vm(m_vm);
    UrlOpener::openFileFrom(this, *result.file, m_vm, [vm, path](const FileOpenFailure& failure) {
        if (!vm)
            return;
        if (failure.noOpener) {
            vm->setError(QStringLiteral("No PDF viewer could open the export. It is saved at ") +
                         path);
            return;
        }
        // Trailing full stops are removed so the joined message has one: "Access denied." reads
        // "Couldn't open the PDF: Access denied. It is saved at …".
        QString reason = failure.reason.trimmed();
        while (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        vm->setError(QStringLiteral("Couldn't open the PDF: ") + reason +
                     QStringLiteral(". It is saved at ") + path);
    });
}

void TurnoverView::updateSites() {
    // Blocks the picker's signals while its entries are rebuilt, so listeners do not see the
    // intermediate clear and additions.
    const QSignalBlocker blocker(m_sitePicker);
    m_sitePicker->clear();
    // The placeholder has no data, which is what the activated handler treats as no site.
    m_sitePicker->addItem(QStringLiteral("Select a site\u2026"));
    for (const Site& site : m_vm->sites())
        m_sitePicker->addItem(site.name, site.id);
    const std::optional<QUuid>& selected = m_vm->selectedSiteId();
    // findData gives -1 for a chosen site missing from the list, and std::max turns that into the
    // placeholder.
    const int index = selected ? m_sitePicker->findData(*selected) : 0;
    // A chosen site no longer listed shows as no choice but stays chosen.
    m_sitePicker->setCurrentIndex(std::max(index, 0));
}

void TurnoverView::updateItems() {
    // Later, not now: the row whose button asked for this change may still be
    // inside its click.
    for (TurnoverChecklistRow* old : std::as_const(m_rows)) {
        old->hide();
        old->deleteLater();
    }
    m_rows.clear();
    const bool writable = canWrite();
    const QList<TurnoverItem>& items = m_vm->items();
    for (qsizetype i = 0; i < items.size(); ++i) {
        // Copied by value, because the lambdas below outlive this loop and must act on the item
        // this row was built from.
        const TurnoverItem item = items.at(i);
        auto* row = new TurnoverChecklistRow(item, writable, m_checklist);
        connect(row, &TurnoverChecklistRow::tickRequested, this,
                [this, item] { runAction(m_vm->toggle(item)); });
        connect(row, &TurnoverChecklistRow::deleteRequested, this,
                [this, item] { runAction(m_vm->remove(item)); });
        // Inserting at i keeps the rows in the view model's order, ahead of the trailing stretch.
        m_rowsLayout->insertWidget(int(i), row);
        m_rows.append(row);
    }

    const bool siteChosen = m_vm->selectedSiteId().has_value();
    if (siteChosen) {
        m_empty->setTitle(QStringLiteral("No checklist yet"));
        m_empty->setMessage(
            QStringLiteral("Start with the default closeout template, or add custom items."));
    } else {
        m_empty->setTitle(QStringLiteral("Pick a site to begin"));
        m_empty->setMessage(
            QStringLiteral("Turnover checklists are scoped to one site at a time."));
    }
    // The template is offered only to roles that may write and only once a site is chosen.
    if (writable && siteChosen)
        m_empty->setPrimaryAction(QStringLiteral("Use Default Template"), [this] { seed(); });
    else
        m_empty->setPrimaryAction(std::nullopt, {});
    m_body->setCurrentIndex(items.isEmpty() ? 0 : 1);
    // There is nothing to export while the list is empty.
    m_export->setEnabled(!items.isEmpty());
    updateProgress();
}

void TurnoverView::updateProgress() {
    // completion() is a fraction: 0.5 fills the bar to 500 of 1000.
    m_progress->setValue(int(m_vm->completion() * kProgressScale));
    QPalette palette = m_progress->palette();
    // The highlight colour is set again on each update, and on each palette change through event,
    // so it follows the theme.
    palette.setColor(QPalette::Highlight, Brand::success.resolve(this));
    m_progress->setPalette(palette);
    m_percent->setText(QString::number(m_vm->percentDone()) + u'%');
    // The percentage turns to the success colour only once every item is done.
    m_percent->setColor(m_vm->completion() >= 1.0 ? Brand::success : Brand::text);
}

void TurnoverView::updateWriteRights() {
    // Adding needs both a role that may write and a chosen site.
    m_quickAdd->setVisible(canWrite() && m_vm->selectedSiteId().has_value());
}

void TurnoverView::updateAddButton() {
    m_add->setEnabled(!TextTrimming::spacesAndTabs(m_newTitle->text()).isEmpty());
}
