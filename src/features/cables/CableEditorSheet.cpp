/*
 * Builds the form for creating or editing a cable run and turns its fields into a
 * CableEditorResult. The constructor fills the type picker and lays out the rows. It then loads an
 * existing run's values, or chooses the first site for a new run. A change of site re-checks
 * canSubmit through updateConfirm. result reads every field at submit time and parses the length
 * with CableLength.
 */
#include "features/cables/CableEditorSheet.h"

#include "app/AppState.h"
#include "components/ElidingComboBox.h"
#include "components/records/SitePicker.h"
#include "features/cables/CableLength.h"
#include "models/CableType.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

// The title and button text depend on whether a run is being edited; every field is created as a
// child of the sheet.
CableEditorSheet::CableEditorSheet(std::optional<Cable> existing, const QList<Site>& sites,
                                   AppState* state, QWidget* parent)
    : RecordEditorSheet(existing ? QStringLiteral("Edit Cable") : QStringLiteral("New Cable"),
                        existing ? QStringLiteral("Save") : QStringLiteral("Create"), parent),
      m_existing(std::move(existing)), m_state(state), m_from(new QLineEdit(this)),
      m_to(new QLineEdit(this)), m_type(new ElidingComboBox(this)), m_length(new QLineEdit(this)),
      m_label(new QLineEdit(this)), m_site(new SitePicker(this)) {
    m_from->setObjectName(QStringLiteral("cableFromField"));
    m_to->setObjectName(QStringLiteral("cableToField"));
    m_type->setObjectName(QStringLiteral("cableTypePicker"));
    m_length->setObjectName(QStringLiteral("cableLengthField"));
    m_label->setObjectName(QStringLiteral("cableLabelField"));
    m_site->setObjectName(QStringLiteral("cableSitePicker"));

    // Each choice's value is the text stored in the run's cable type.
    for (const CableType type : allCases<CableType>())
        m_type->addItem(rawValue(type), rawValue(type));
    // New runs start on cat6; if findData found nothing it returns -1, which leaves no selection.
    m_type->setCurrentIndex(m_type->findData(rawValue(CableType::cat6)));

    form()->addRow(QStringLiteral("From"), m_from);
    form()->addRow(QStringLiteral("To"), m_to);
    form()->addRow(QStringLiteral("Type"), m_type);
    form()->addRow(QStringLiteral("Length (ft)"), m_length);
    form()->addRow(QStringLiteral("Label"), m_label);
    form()->addRow(QStringLiteral("Site"), m_site);
    m_notes = addNotes();

    m_site->setSites(sites);
    if (m_existing) {
        m_from->setText(m_existing->fromLocation);
        m_to->setText(m_existing->toLocation);
        // Exact comparison after bringing both to one canonical form.
        const QString stored = m_existing->cableType.normalized(QString::NormalizationForm_C);
        // -1 marks that no match has been found yet.
        int typeIndex = -1;
        for (int i = 0; i < m_type->count(); ++i) {
            if (m_type->itemData(i).toString().normalized(QString::NormalizationForm_C) == stored) {
                typeIndex = i;
                break;
            }
        }
        if (typeIndex < 0) {
            // A type outside the nine is offered as itself, so saving without
            // touching the picker writes it back unchanged.
            m_type->addItem(m_existing->cableType, m_existing->cableType);
            typeIndex = m_type->count() - 1;
        }
        m_type->setCurrentIndex(typeIndex);
        // A run with no stored length leaves the field empty, and parse later reads that as no
        // length.
        if (m_existing->lengthFt)
            m_length->setText(CableLength::editText(*m_existing->lengthFt));
        m_label->setText(m_existing->label);
        m_site->setSiteId(m_existing->siteId);
        m_notes->setPlainText(m_existing->notes);
    } else if (!sites.isEmpty()) {
        m_site->setSiteId(sites.first().id);
    }
    // Connected after the initial choice, so later site changes re-run updateConfirm.
    connect(m_site, &SitePicker::siteIdChanged, this, &CableEditorSheet::updateConfirm);
}

void CableEditorSheet::setSites(const QList<Site>& sites) {
    m_site->setSites(sites);
}

bool CableEditorSheet::canSubmit() const {
    // Only the site is required; empty texts and an empty length are accepted.
    return m_site->siteId().has_value();
}

std::optional<CableEditorResult> CableEditorSheet::result() const {
    const std::optional<QUuid> siteId = m_site->siteId();
    if (!siteId)
        return std::nullopt;
    // An empty or unreadable length becomes no length rather than blocking the save; "12.5" gives
    // 12.5, while "12,5" gives none because strtod stops at the comma.
    const std::optional<double> length = CableLength::parse(m_length->text());
    // The item's data is written, not its shown text; for an unknown type that was kept, this is
    // the stored text itself.
    const QString type = m_type->currentData().toString();
    if (m_existing) {
        return CableEditorUpdate{m_existing->id,
                                 CableUpdate{*siteId, m_from->text(), m_to->text(), type, length,
                                             m_label->text(), m_notes->toPlainText()}};
    }
    // An edit carries the run's own id and needs no workspace. A new run takes the current
    // workspace's id, and without one there is nothing to build.
    if (!m_state || !m_state->organization())
        return std::nullopt;
    return CableInsert{m_state->organization()->id,
                       *siteId,
                       m_from->text(),
                       m_to->text(),
                       type,
                       length,
                       m_label->text(),
                       m_notes->toPlainText()};
}
