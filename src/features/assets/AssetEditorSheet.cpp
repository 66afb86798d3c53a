/*
 * Builds the asset form on RecordEditorSheet and fills it from an existing asset, or preselects
 * the first site for a new one. result() turns the widgets back into an insert or an update. The
 * site picker drives submission: canSubmit and result both need a chosen site, and its changes
 * call updateConfirm. The pickers store values as item data, the type as its text and the status
 * as its integer, so result reads currentData rather than the shown labels.
 */
#include "features/assets/AssetEditorSheet.h"

#include "app/AppState.h"
#include "components/ElidingComboBox.h"
#include "components/PhotoGallery.h"
#include "components/records/RecordColumn.h"
#include "components/records/SitePicker.h"
#include "models/Enumeration.h"
#include "models/Role.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
constexpr int kAssetSheetWidth = 600;
} // namespace

const QStringList& AssetEditorSheet::deviceTypes() {
    static const QStringList types{
        QStringLiteral("IP Camera"), QStringLiteral("NVR"),      QStringLiteral("Switch"),
        QStringLiteral("Access Point"), QStringLiteral("Door Reader"), QStringLiteral("Intercom"),
        QStringLiteral("Sensor"),    QStringLiteral("Other"),
    };
    return types;
}

AssetEditorSheet::AssetEditorSheet(std::optional<Asset> existing, const QList<Site>& sites,
                                   AppState* state, QWidget* parent)
    : RecordEditorSheet(existing ? QStringLiteral("Edit Asset") : QStringLiteral("New Asset"),
                        existing ? QStringLiteral("Save") : QStringLiteral("Create"), parent),
      m_existing(std::move(existing)), m_state(state), m_type(new ElidingComboBox(this)),
      m_model(new QLineEdit(this)), m_serial(new QLineEdit(this)), m_ip(new QLineEdit(this)),
      m_location(new QLineEdit(this)), m_site(new SitePicker(this)),
      m_status(new ElidingComboBox(this)) {
    setSheetWidth(kAssetSheetWidth);
    m_type->setObjectName(QStringLiteral("assetTypePicker"));
    m_model->setObjectName(QStringLiteral("assetModelField"));
    m_serial->setObjectName(QStringLiteral("assetSerialField"));
    m_ip->setObjectName(QStringLiteral("assetIpField"));
    m_location->setObjectName(QStringLiteral("assetLocationField"));
    m_site->setObjectName(QStringLiteral("assetSitePicker"));
    m_status->setObjectName(QStringLiteral("assetStatusPicker"));

    // Each choice's value is its own text; "—" stands for the empty text.
    m_type->addItem(CellText::kDash.toString(), QString());
    for (const QString& type : deviceTypes())
        m_type->addItem(type, type);
    for (const Asset::Status status : allCases<Asset::Status>())
        m_status->addItem(displayName(status), int(status));

    form()->addRow(QStringLiteral("Type"), m_type);
    form()->addRow(QStringLiteral("Model"), m_model);
    form()->addRow(QStringLiteral("Serial number"), m_serial);
    form()->addRow(QStringLiteral("IP address"), m_ip);
    form()->addRow(QStringLiteral("Location (e.g. Lobby - East)"), m_location);
    form()->addRow(QStringLiteral("Site"), m_site);
    form()->addRow(QStringLiteral("Status"), m_status);
    m_notes = addNotes();

    // Filled before the stored site is set. A stored site not among these stays chosen through the
    // picker's own unlisted entry.
    m_site->setSites(sites);
    if (m_existing) {
        const QString type = m_existing->type.value_or(QString());
        int typeIndex = m_type->findData(type);
        if (typeIndex < 0) {
            // A type stored outside the list is offered as itself, so saving
            // without touching the picker writes it back unchanged.
            m_type->addItem(type, type);
            typeIndex = m_type->count() - 1;
        }
        m_type->setCurrentIndex(typeIndex);
        m_model->setText(m_existing->model.value_or(QString()));
        m_serial->setText(m_existing->serial.value_or(QString()));
        m_ip->setText(m_existing->ip.value_or(QString()));
        m_location->setText(m_existing->location.value_or(QString()));
        m_site->setSiteId(m_existing->siteId);
        m_status->setCurrentIndex(m_status->findData(int(m_existing->status)));
        m_notes->setPlainText(m_existing->notes.value_or(QString()));
    } else if (!sites.isEmpty()) {
        // A new asset starts on the first listed site, so with any site loaded the sheet can
        // submit untouched; with none it cannot.
        m_site->setSiteId(sites.first().id);
    }

    std::optional<QUuid> entityId;
    if (m_existing)
        entityId = m_existing->id;
    // A new asset has no id yet, so the gallery gets none for it.
    m_gallery = addPhotoGallery(m_state, Photo::EntityType::asset, entityId);
    // Connected after the initial values are set, so filling the form emits siteIdChanged without
    // reaching updateConfirm.
    connect(m_site, &SitePicker::siteIdChanged, this, &AssetEditorSheet::updateConfirm);
}

void AssetEditorSheet::setSites(const QList<Site>& sites) {
    m_site->setSites(sites);
}

bool AssetEditorSheet::canSubmit() const {
    return m_site->siteId().has_value();
}

std::optional<AssetEditorResult> AssetEditorSheet::result() const {
    const std::optional<QUuid> siteId = m_site->siteId();
    if (!siteId)
        return std::nullopt;
    const QString type = m_type->currentData().toString();
    const auto status = Asset::Status(m_status->currentData().toInt());
    if (m_existing) {
        // An update keeps the existing id and sends every field as the widgets hold it, changed or
        // not.
        return AssetEditorUpdate{m_existing->id,
                                 AssetUpdate{*siteId, type, m_model->text(), m_serial->text(),
                                             m_ip->text(), m_location->text(), status,
                                             m_notes->toPlainText()}};
    }
    // m_state is a QPointer and reads null once the AppState is destroyed. A new asset then, or
    // one without an organization, yields no result.
    if (!m_state || !m_state->organization())
        return std::nullopt;
    return AssetInsert{m_state->organization()->id, *siteId,          type,
                       m_model->text(),             m_serial->text(), m_ip->text(),
                       m_location->text(),          status,           m_notes->toPlainText()};
}
