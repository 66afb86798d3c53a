/*
 * Builds the form sheet for creating or editing a site, with a name, an address and a status
 * picker, prefilled from an existing site when one is given. Name edits feed updateConfirm, and
 * canSubmit decides whether the name has content. result turns the fields into either an update
 * for the existing site or an insert into the current workspace.
 */
#include "features/sites/SiteEditorSheet.h"

#include "app/AppState.h"
#include "components/ElidingComboBox.h"
#include "components/records/TextTrimming.h"
#include "models/Enumeration.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

SiteEditorSheet::SiteEditorSheet(std::optional<Site> existing, AppState* state, QWidget* parent)
    : RecordEditorSheet(existing ? QStringLiteral("Edit Site") : QStringLiteral("New Site"),
                        existing ? QStringLiteral("Save") : QStringLiteral("Create"), parent),
      m_existing(std::move(existing)), m_state(state), m_name(new QLineEdit(this)),
      m_address(new QLineEdit(this)), m_status(new ElidingComboBox(this)) {
    m_name->setObjectName(QStringLiteral("siteNameField"));
    m_address->setObjectName(QStringLiteral("siteAddressField"));
    m_status->setObjectName(QStringLiteral("siteStatusPicker"));
    for (const Site::Status status : allCases<Site::Status>())
        m_status->addItem(displayName(status), int(status));
    form()->addRow(QStringLiteral("Site name"), m_name);
    form()->addRow(QStringLiteral("Address"), m_address);
    form()->addRow(QStringLiteral("Status"), m_status);

    if (m_existing) {
        m_name->setText(m_existing->name);
        m_address->setText(m_existing->address.value_or(QString()));
        m_status->setCurrentIndex(m_status->findData(int(m_existing->status)));
    }
    connect(m_name, &QLineEdit::textChanged, this, &SiteEditorSheet::updateConfirm);
}

bool SiteEditorSheet::canSubmit() const {
    // Line breaks count as content here; only the saved name drops them.
    return !TextTrimming::spacesAndTabs(m_name->text()).isEmpty();
}

std::optional<SiteEditorResult> SiteEditorSheet::result() const {
    const QString name = TextTrimming::whitespaceAndLineBreaks(m_name->text());
    const QString address = TextTrimming::whitespaceAndLineBreaks(m_address->text());
    // Converts the stored int back to the status enum.
    const auto status = Site::Status(m_status->currentData().toInt());
    if (m_existing)
        return SiteEditorUpdate{m_existing->id, SiteUpdate{name, address, status}};
    // A new site needs a current workspace to belong to; without one, nothing is returned.
    if (!m_state || !m_state->organization())
        return std::nullopt;
    return SiteInsert{m_state->organization()->id, name, address, status};
}
