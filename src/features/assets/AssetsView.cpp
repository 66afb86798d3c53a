/*
 * Builds the assets screen on the shared record-screen base. It creates its view model and hands
 * it to the base, then adds a site filter, a status filter and the table's columns before calling
 * build. A filter choice reaches the view model as an optional value, and an invalid QVariant,
 * carried by each filter's first choice, means no filter. Cells read the view model's asset at a
 * row on each call, so the columns follow the current list. The site filter's choices are rebuilt
 * whenever the view model signals new sites.
 */
#include "features/assets/AssetsView.h"

#include "app/ServiceFor.h"
#include "components/records/PopupFilter.h"
#include "features/assets/AssetEditorSheet.h"
#include "features/assets/AssetStatusStyle.h"
#include "features/assets/AssetsViewModel.h"
#include "models/Enumeration.h"
#include "services/AssetsService.h"
#include "services/SitesService.h"

namespace {

RecordScreen::Texts assetsTexts() {
    RecordScreen::Texts texts;
    texts.title = QStringLiteral("Assets");
    texts.subtitle = QStringLiteral("Device inventory across sites.");
    texts.newLabel = QStringLiteral("New Asset");
    texts.searchPlaceholder = QStringLiteral("Search type, model, serial, IP, location");
    texts.searchMaxWidth = 360;
    texts.emptyIcon = QStringLiteral("shippingbox");
    texts.emptyTitle = QStringLiteral("No assets");
    texts.emptyMessage = QStringLiteral("Add cameras, NVRs, switches, and other devices.");
    return texts;
}

} // namespace

AssetsView::AssetsView(QWidget* parent)
    : AssetsView(serviceFor(parent, &AppServices::assets),
                 serviceFor(parent, &AppServices::sites), parent) {}

AssetsView::AssetsView(AssetsService& assets, SitesService& sites, QWidget* parent)
    : RecordScreen(*new AssetsViewModel(assets, sites), assetsTexts(), QuickAction::NewAsset,
                   parent) {
    setObjectName(QStringLiteral("AssetsView"));
    // The model was created above as an AssetsViewModel, which makes this cast sound; setParent
    // then lets the view own it.
    m_vm = static_cast<AssetsViewModel*>(&viewModelBase());
    m_vm->setParent(this);

    m_siteFilter = new PopupFilter(QStringLiteral("Site"), 180, this);
    m_siteFilter->setObjectName(QStringLiteral("siteFilter"));
    // Fill the choices once now, because sitesChanged only fires when a load delivers sites.
    showSiteChoices();
    connect(m_vm, &AssetsViewModel::sitesChanged, this, &AssetsView::showSiteChoices);
    connect(m_siteFilter, &PopupFilter::valueChosen, this, [this](const QVariant& value) {
        // The "All sites" choice carries an invalid QVariant, which clears the filter; any other
        // choice carries a site id.
        m_vm->setSiteFilter(value.isValid() ? std::optional(value.toUuid()) : std::nullopt);
    });

    m_statusFilter = new PopupFilter(QStringLiteral("Status"), 140, this);
    m_statusFilter->setObjectName(QStringLiteral("statusFilter"));
    // "Any" carries an invalid QVariant; each status is stored as its int so the handler below can
    // cast it back to Asset::Status.
    QList<std::pair<QString, QVariant>> statuses{{QStringLiteral("Any"), QVariant()}};
    for (const Asset::Status status : allCases<Asset::Status>())
        statuses.append({displayName(status), int(status)});
    m_statusFilter->setChoices(statuses);
    connect(m_statusFilter, &PopupFilter::valueChosen, this, [this](const QVariant& value) {
        m_vm->setStatusFilter(value.isValid() ? std::optional(Asset::Status(value.toInt()))
                                              : std::nullopt);
    });

    AssetsViewModel* vm = m_vm;
    // Builds a cell reader for one optional text field of Asset; for example, text(&Asset::serial)
    // gives a function that passes a row's serial through CellText::orDash.
    auto text = [vm](std::optional<QString> Asset::*field) {
        return [vm, field](qsizetype row) { return CellText::orDash(vm->asset(row).*field); };
    };
    // Each column holds a header, an optional fixed width, a style, and either a text reader or a
    // pill reader; the last, headerless column holds the row menu.
    QList<RecordColumn> columns{
        {QStringLiteral("Type"), std::nullopt, CellStyle::medium, text(&Asset::type), {}},
        {QStringLiteral("Model"), std::nullopt, CellStyle::plain, text(&Asset::model), {}},
        {QStringLiteral("Serial"), std::nullopt, CellStyle::monospaced, text(&Asset::serial), {}},
        {QStringLiteral("IP"), std::nullopt, CellStyle::monospaced, text(&Asset::ip), {}},
        {QStringLiteral("Location"), std::nullopt, CellStyle::plain, text(&Asset::location), {}},
        {QStringLiteral("Site"), std::nullopt, CellStyle::secondary,
         [vm](qsizetype row) { return vm->siteName(vm->asset(row).siteId); }, {}},
        {QStringLiteral("Status"), 110, CellStyle::pill, {},
         [vm](qsizetype row) { return assetStatusPill(vm->asset(row).status); }},
        {QString(), 40, CellStyle::menu, {}, {}},
    };
    // Hands the columns and both filter widgets to the base; this must come after both filters
    // exist.
    build(std::move(columns), {m_siteFilter, m_statusFilter});
}

// Rebuilds the site filter's list from the view model's current sites, with "All sites" first and
// carrying no value.
void AssetsView::showSiteChoices() {
    QList<std::pair<QString, QVariant>> choices{{QStringLiteral("All sites"), QVariant()}};
    for (const Site& site : m_vm->sites())
        choices.append({site.name, site.id});
    m_siteFilter->setChoices(choices);
}

QCoro::Task<void> AssetsView::load(QUuid organizationId) {
    return m_vm->load(organizationId);
}

// An empty row means a new asset; otherwise the editor gets that row's asset. The connection keeps
// an open sheet's site list current when a load finishes, and it ends with the sheet because the
// sheet is its context object.
void AssetsView::openEditor(std::optional<qsizetype> row) {
    std::optional<Asset> existing;
    if (row)
        existing = m_vm->asset(*row);
    auto* sheet = new AssetEditorSheet(existing, m_vm->sites(), state(), this);
    connect(m_vm, &AssetsViewModel::sitesChanged, sheet,
            [sheet, vm = m_vm] { sheet->setSites(vm->sites()); });
    presentEditor(sheet, m_vm);
}

// Looks the asset up by row before the asynchronous removal starts; remove takes it by value.
QCoro::Task<void> AssetsView::removeRow(qsizetype row) {
    return m_vm->remove(m_vm->asset(row));
}
