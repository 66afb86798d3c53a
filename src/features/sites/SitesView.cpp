/*
 * Builds the sites screen on the shared record screen. It creates a view model over the sites
 * service, a status picker whose first choice clears the filter, and four data columns plus a menu
 * column that read each row through the view model. Loading, opening the editor and deleting are
 * handed to the view model, and the editor sheet is presented together with it.
 */
#include "features/sites/SitesView.h"

#include "app/ServiceFor.h"
#include "components/records/SegmentedPicker.h"
#include "features/sites/SiteEditorSheet.h"
#include "features/sites/SiteStatusStyle.h"
#include "features/sites/SitesViewModel.h"
#include "models/AppDate.h"
#include "models/Enumeration.h"
#include "services/SitesService.h"

namespace {

RecordScreen::Texts sitesTexts() {
    RecordScreen::Texts texts;
    texts.title = QStringLiteral("Sites");
    texts.subtitle = QStringLiteral("Job sites and active deployments.");
    texts.newLabel = QStringLiteral("New Site");
    texts.searchPlaceholder = QStringLiteral("Search sites");
    texts.searchMaxWidth = 320;
    texts.emptyIcon = QStringLiteral("building.2");
    texts.emptyTitle = QStringLiteral("No sites yet");
    texts.emptyMessage =
        QStringLiteral("Create your first site to start tracking assets and punch items.");
    return texts;
}

} // namespace

SitesView::SitesView(QWidget* parent)
    : SitesView(serviceFor(parent, &AppServices::sites), parent) {}

SitesView::SitesView(SitesService& service, QWidget* parent)
    : RecordScreen(*new SitesViewModel(service), sitesTexts(), QuickAction::NewSite, parent) {
    setObjectName(QStringLiteral("SitesView"));
    // The base holds the view model it was given by reference; the cast holds because the
    // constructor line above passed a SitesViewModel. Parenting it to this view ties its lifetime
    // to the view's.
    m_vm = static_cast<SitesViewModel*>(&viewModelBase());
    m_vm->setParent(this);

    // Choice 0 is All, so each status sits one past its position in allCases; the lambda below
    // undoes that offset. For example, index 2 picks allCases()[1], and index 0, or -1 with
    // nothing chosen, clears the filter.
    QStringList choices{QStringLiteral("All")};
    for (const Site::Status status : allCases<Site::Status>())
        choices.append(displayName(status));
    m_statusPicker = new SegmentedPicker(QStringLiteral("Status"), choices, this);
    m_statusPicker->setObjectName(QStringLiteral("statusFilter"));
    connect(m_statusPicker, &SegmentedPicker::currentIndexChanged, this, [this](int index) {
        m_vm->setStatusFilter(index <= 0 ? std::nullopt
                                         : std::optional(allCases<Site::Status>().at(index - 1)));
    });

    // Copied into a local so the cell lambdas capture the view model pointer itself rather than
    // this.
    SitesViewModel* vm = m_vm;
    QList<RecordColumn> columns{
        {QStringLiteral("Name"), std::nullopt, CellStyle::medium,
         [vm](qsizetype row) { return vm->site(row).name; }, {}},
        {QStringLiteral("Address"), std::nullopt, CellStyle::secondary,
         [vm](qsizetype row) { return CellText::orDash(vm->site(row).address); }, {}},
        {QStringLiteral("Status"), 110, CellStyle::pill, {},
         [vm](qsizetype row) { return siteStatusPill(vm->site(row).status); }},
        {QStringLiteral("Created"), 150, CellStyle::secondary,
         [vm](qsizetype row) { return AppDate::display(vm->site(row).createdAt); }, {}},
        {QString(), 40, CellStyle::menu, {}, {}},
    };
    build(std::move(columns), {m_statusPicker});
}

QCoro::Task<void> SitesView::load(QUuid organizationId) {
    return m_vm->load(organizationId);
}

// With no row the sheet starts empty as a new site; with a row it gets a copy of that site taken
// now, so later changes to the list do not alter what the sheet edits.
void SitesView::openEditor(std::optional<qsizetype> row) {
    std::optional<Site> existing;
    if (row)
        existing = m_vm->site(*row);
    auto* sheet = new SiteEditorSheet(existing, state(), this);
    presentEditor(sheet, m_vm);
}

// The site is looked up by row before the request starts and is passed to remove by value.
QCoro::Task<void> SitesView::removeRow(qsizetype row) {
    return m_vm->remove(m_vm->site(row));
}
