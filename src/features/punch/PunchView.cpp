/*
 * Builds the punch list screen on RecordScreen around a PunchViewModel it makes and owns. A status
 * segmented picker and a priority popup filter are built here and feed the view model's filters,
 * and each column reads its cell from the view model by row. Loading, the editor sheet, removal
 * and the row menu's Mark Resolved all go through view model tasks, so the view itself keeps no
 * punch data.
 */
#include "features/punch/PunchView.h"

#include "app/ServiceFor.h"
#include "components/records/PopupFilter.h"
#include "components/records/SegmentedPicker.h"
#include "features/punch/PunchEditorSheet.h"
#include "features/punch/PunchItemStyle.h"
#include "features/punch/PunchViewModel.h"
#include "models/AppDate.h"
#include "models/Enumeration.h"
#include "services/PunchService.h"
#include "services/SitesService.h"

#include <QMenu>

namespace {

constexpr int kPriorityPickerMaxWidth = 160;
constexpr int kStatusPickerMaxWidth = 280;

RecordScreen::Texts punchTexts() {
    RecordScreen::Texts texts;
    texts.title = QStringLiteral("Punch List");
    texts.subtitle = QStringLiteral("Defects, callbacks, and field issues.");
    texts.newLabel = QStringLiteral("New Item");
    texts.searchPlaceholder = QStringLiteral("Search title or notes");
    texts.searchMaxWidth = 320;
    texts.emptyIcon = QStringLiteral("checklist");
    texts.emptyTitle = QStringLiteral("No matching punch items");
    texts.emptyMessage = QStringLiteral("Track defects, callbacks, and field issues here.");
    return texts;
}

} // namespace

PunchView::PunchView(QWidget* parent)
    : PunchView(serviceFor(parent, &AppServices::punch), serviceFor(parent, &AppServices::sites),
                parent) {}

PunchView::PunchView(PunchService& punch, SitesService& sites, QWidget* parent)
    : RecordScreen(*new PunchViewModel(punch, sites), punchTexts(), QuickAction::NewPunch,
                   parent) {
    setObjectName(QStringLiteral("PunchView"));
    // The cast holds because the base was given exactly the PunchViewModel made with new just
    // above; setParent then ties that object's lifetime to this view.
    m_vm = static_cast<PunchViewModel*>(&viewModelBase());
    m_vm->setParent(this);

    const QList<PunchItem::Status> statuses = allCases<PunchItem::Status>();
    QStringList statusChoices{QStringLiteral("All")};
    for (const PunchItem::Status status : statuses)
        statusChoices.append(displayName(status));
    m_statusPicker = new SegmentedPicker(QStringLiteral("Status"), statusChoices, this);
    m_statusPicker->setObjectName(QStringLiteral("statusFilter"));
    m_statusPicker->setMaximumWidth(kStatusPickerMaxWidth);
    const std::optional<PunchItem::Status> initialStatus = m_vm->statusFilter();
    // Picker index 0 is "All" and the status at position i of allCases sits at index i + 1: a
    // filter on the status at position 1 selects index 2. A status missing from the list gives
    // indexOf -1, which lands on "All".
    m_statusPicker->setCurrentIndex(initialStatus ? int(statuses.indexOf(*initialStatus)) + 1 : 0);
    connect(m_statusPicker, &SegmentedPicker::currentIndexChanged, this,
            [this, statuses](int index) {
                // The reverse of the mapping above: index 0, or a negative index for no selection,
                // clears the filter; index 2 picks statuses.at(1).
                m_vm->setStatusFilter(index <= 0 ? std::nullopt
                                                 : std::optional(statuses.at(index - 1)));
            });

    m_priorityPicker = new PopupFilter(QStringLiteral("Priority"), kPriorityPickerMaxWidth, this);
    m_priorityPicker->setObjectName(QStringLiteral("priorityFilter"));
    // An invalid QVariant marks "Any priority", and the handler below turns it back into no
    // filter; each other choice carries the priority as an int.
    QList<std::pair<QString, QVariant>> priorities{{QStringLiteral("Any priority"), QVariant()}};
    for (const PunchItem::Priority priority : allCases<PunchItem::Priority>())
        priorities.append({displayName(priority), int(priority)});
    m_priorityPicker->setChoices(priorities);
    connect(m_priorityPicker, &PopupFilter::valueChosen, this, [this](const QVariant& priority) {
        m_vm->setPriorityFilter(priority.isValid()
                                    ? std::optional(PunchItem::Priority(priority.toInt()))
                                    : std::nullopt);
    });

    // Each column gets the row as an index into the view model's main list, since every cell goes
    // through vm->item(row).
    PunchViewModel* vm = m_vm;
    QList<RecordColumn> columns{
        {QStringLiteral("Priority"), 100, CellStyle::pill, {},
         [vm](qsizetype row) { return punchPriorityPill(vm->item(row).priority); }},
        {QStringLiteral("Title"), std::nullopt, CellStyle::medium,
         [vm](qsizetype row) { return vm->item(row).title; }, {}, {},
         [vm](qsizetype row) -> std::optional<CellNote> {
             // The Overdue note here and the danger colour of the Due cell use the same test, read
             // against the view model's today at each draw.
             if (!vm->isOverdue(vm->item(row)))
                 return std::nullopt;
             return CellNote{QStringLiteral("Overdue"), Brand::danger};
         }},
        {QStringLiteral("Site"), std::nullopt, CellStyle::secondary,
         [vm](qsizetype row) { return vm->siteName(vm->item(row).siteId); }, {}},
        {QStringLiteral("Assignee"), std::nullopt, CellStyle::secondary,
         [vm](qsizetype row) { return CellText::dashIfBlank(vm->item(row).assignee); }, {}},
        {QStringLiteral("Due"), 130, CellStyle::secondary,
         [vm](qsizetype row) { return AppDate::displayDay(vm->item(row).dueDate); }, {},
         [vm](qsizetype row) -> std::optional<DynamicColor> {
             if (!vm->isOverdue(vm->item(row)))
                 return std::nullopt;
             return Brand::danger;
         }},
        {QStringLiteral("Status"), 110, CellStyle::pill, {},
         [vm](qsizetype row) { return punchStatusPill(vm->item(row).status); }},
        {QString(), 40, CellStyle::menu, {}, {}},
    };
    build(std::move(columns), {m_statusPicker, m_priorityPicker});
}

QCoro::Task<void> PunchView::load(QUuid organizationId) {
    return m_vm->load(organizationId);
}

void PunchView::openEditor(std::optional<qsizetype> row) {
    std::optional<PunchItem> existing;
    if (row)
        existing = m_vm->item(*row);
    // A missing row opens a new item. The sheet gets the sites and today as the view model has
    // them now; the connection below uses the sheet as its context, so the site updates stop once
    // the sheet is destroyed.
    auto* sheet = new PunchEditorSheet(existing, m_vm->sites(), m_vm->today(), state(), this);
    // The sheet offers the sites as they are now, also those of a load that
    // ends while it is open.
    connect(m_vm, &RecordListViewModel::rowsChanged, sheet,
            [sheet, vm = m_vm] { sheet->setSites(vm->sites()); });
    presentEditor(sheet, m_vm);
}

QCoro::Task<void> PunchView::removeRow(qsizetype row) {
    // The item is copied out of the row when removal starts and handed to the view model by value.
    return m_vm->remove(m_vm->item(row));
}

void PunchView::fillRowMenu(QMenu& menu, qsizetype row) {
    addEditAction(menu, row);
    // Mark Resolved is offered only for open items. The handler looks the item up again from the
    // row index passed at the time it runs, not from the one captured here.
    if (m_vm->item(row).status == PunchItem::Status::open) {
        onRowPicked(menu.addAction(QStringLiteral("Mark Resolved")), row,
                    [this](qsizetype current) { runRowTask(m_vm->resolve(m_vm->item(current))); });
    }
    menu.addSeparator();
    addDeleteAction(menu, row);
}
