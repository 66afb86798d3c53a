/*
 * Builds the cables screen on the record-screen base. It creates a CablesViewModel, defines the
 * table's columns, and opens CableEditorSheet for a new run or a chosen row. Cells read the view
 * model's run at a row on each call, and lengths go through CableLength::display. An open editor
 * follows site changes. Unlike the assets screen, it adds no filters.
 */
#include "features/cables/CablesView.h"

#include "app/ServiceFor.h"
#include "features/cables/CableEditorSheet.h"
#include "features/cables/CableLength.h"
#include "features/cables/CablesViewModel.h"
#include "services/CablesService.h"
#include "services/SitesService.h"

namespace {

RecordScreen::Texts cablesTexts() {
    RecordScreen::Texts texts;
    texts.title = QStringLiteral("Cables");
    texts.subtitle = QStringLiteral("Cable runs and terminations.");
    texts.newLabel = QStringLiteral("New Cable");
    texts.searchPlaceholder = QStringLiteral("Search\u2026");
    texts.searchMaxWidth = 320;
    texts.dividerSpacing = 8;
    texts.emptyIcon = QStringLiteral("cable.connector");
    texts.emptyTitle = QStringLiteral("No cables");
    texts.emptyMessage = QStringLiteral("Document each cable run for accurate handoff.");
    return texts;
}

} // namespace

CablesView::CablesView(QWidget* parent)
    : CablesView(serviceFor(parent, &AppServices::cables),
                 serviceFor(parent, &AppServices::sites), parent) {}

CablesView::CablesView(CablesService& cables, SitesService& sites, QWidget* parent)
    : RecordScreen(*new CablesViewModel(cables, sites), cablesTexts(), std::nullopt, parent) {
    setObjectName(QStringLiteral("CablesView"));
    // The model is the CablesViewModel created just above, which makes this cast sound; setParent
    // gives the view ownership.
    m_vm = static_cast<CablesViewModel*>(&viewModelBase());
    m_vm->setParent(this);

    CablesViewModel* vm = m_vm;
    // These fields are plain QString, so dashIfBlank shows the dash for blank text rather than for
    // an unset value.
    auto text = [vm](QString Cable::*field) {
        return [vm, field](qsizetype row) { return CellText::dashIfBlank(vm->cable(row).*field); };
    };
    QList<RecordColumn> columns{
        {QStringLiteral("From"), std::nullopt, CellStyle::plain, text(&Cable::fromLocation), {}},
        {QStringLiteral("To"), std::nullopt, CellStyle::plain, text(&Cable::toLocation), {}},
        {QStringLiteral("Type"), std::nullopt, CellStyle::plain, text(&Cable::cableType), {}},
        {QStringLiteral("Length (ft)"), 100, CellStyle::plain,
         [vm](qsizetype row) {
             const std::optional<double> length = vm->cable(row).lengthFt;
             // A set length shows as a rounded whole number, so 12.5 shows as 12 because halves
             // round to even; an unset length shows the dash.
             return length ? CableLength::display(*length) : CellText::kDash.toString();
         },
         {}},
        {QStringLiteral("Label"), std::nullopt, CellStyle::monospaced, text(&Cable::label), {}},
        {QStringLiteral("Site"), std::nullopt, CellStyle::secondary,
         [vm](qsizetype row) { return vm->siteName(vm->cable(row).siteId); }, {}},
        {QString(), 40, CellStyle::menu, {}, {}},
    };
    // No filter widgets sit beside the search.
    build(std::move(columns), {});
}

QCoro::Task<void> CablesView::load(QUuid organizationId) {
    return m_vm->load(organizationId);
}

// A chosen row's run is copied into the editor, and no row means a new run. sitesChanged keeps the
// open sheet's sites current until the sheet is gone.
void CablesView::openEditor(std::optional<qsizetype> row) {
    std::optional<Cable> existing;
    if (row)
        existing = m_vm->cable(*row);
    auto* sheet = new CableEditorSheet(existing, m_vm->sites(), state(), this);
    connect(m_vm, &CablesViewModel::sitesChanged, sheet,
            [sheet, vm = m_vm] { sheet->setSites(vm->sites()); });
    presentEditor(sheet, m_vm);
}

QCoro::Task<void> CablesView::removeRow(qsizetype row) {
    // Looks the run up by row before the asynchronous removal starts.
    return m_vm->remove(m_vm->cable(row));
}

// The row menu holds Edit and Delete, in that order.
void CablesView::fillRowMenu(QMenu& menu, qsizetype row) {
    addEditAction(menu, row);
    addDeleteAction(menu, row);
}
