/*
 * Edits or creates a roster entry. The role picker lists every role by display name and stores
 * each role's raw text as item data, which is what result() writes back. An existing entry whose
 * role text matches no role gets that text as an extra first item. result() builds an update for
 * an existing entry, keeping its site ids, or an insert into the current workspace with no sites.
 */
#include "features/team/TeamMemberEditorSheet.h"

#include "app/AppState.h"
#include "components/ElidingComboBox.h"
#include "components/records/TextTrimming.h"
#include "models/Enumeration.h"
#include "models/Role.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr int kMemberSheetWidth = 480;
} // namespace

TeamMemberEditorSheet::TeamMemberEditorSheet(std::optional<TeamMember> existing, AppState* state,
                                             QWidget* parent)
    : RecordEditorSheet(existing ? QStringLiteral("Edit Member") : QStringLiteral("New Team Member"),
                        existing ? QStringLiteral("Save") : QStringLiteral("Create"), parent),
      m_existing(std::move(existing)), m_state(state), m_name(new QLineEdit(this)),
      m_email(new QLineEdit(this)), m_phone(new QLineEdit(this)),
      m_role(new ElidingComboBox(this)) {
    setSheetWidth(kMemberSheetWidth);
    m_name->setObjectName(QStringLiteral("memberNameField"));
    m_email->setObjectName(QStringLiteral("memberEmailField"));
    m_phone->setObjectName(QStringLiteral("memberPhoneField"));
    m_role->setObjectName(QStringLiteral("memberRolePicker"));
    // Items carry the role text that is written back.
    for (const Role role : allCases<Role>())
        m_role->addItem(displayName(role), QString(rawValue(role)));
    // Field tech is the default for a new member; for an existing member the block below replaces
    // it with the stored role.
    m_role->setCurrentIndex(m_role->findData(QString(rawValue(Role::fieldTech))));
    form()->addRow(QStringLiteral("Full name"), m_name);
    form()->addRow(QStringLiteral("Email"), m_email);
    form()->addRow(QStringLiteral("Phone"), m_phone);
    form()->addRow(QStringLiteral("Role"), m_role);

    if (m_existing) {
        m_name->setText(m_existing->name);
        m_email->setText(m_existing->email);
        m_phone->setText(m_existing->phone);
        // findData compares the stored role text with each item's raw value; -1 means no role
        // matched.
        int index = m_role->findData(m_existing->role);
        if (index < 0) {
            // A role text that names no role is the roster's own label: offer it
            // as it stands, so saving without touching the picker keeps it.
            m_role->insertItem(0, m_existing->role, m_existing->role);
            index = 0;
        }
        m_role->setCurrentIndex(index);
    }
    connect(m_name, &QLineEdit::textChanged, this, &TeamMemberEditorSheet::updateConfirm);
}

bool TeamMemberEditorSheet::canSubmit() const {
    // Only the name gates Create or Save; e-mail and phone may be left blank.
    return !TextTrimming::spacesAndTabs(m_name->text()).isEmpty();
}

std::optional<TeamMemberEditorResult> TeamMemberEditorSheet::result() const {
    // The name is trimmed of spaces and tabs before it goes out; e-mail and phone are not trimmed.
    const QString name = TextTrimming::spacesAndTabs(m_name->text());
    const QString role = m_role->currentData().toString();
    if (m_existing) {
        return TeamMemberEditorUpdate{
            m_existing->id,
            TeamMemberUpdate{name, m_email->text(), role, m_phone->text(), m_existing->siteIds}};
    }
    // m_state is a QPointer, so an AppState that has been destroyed reads as null here and the
    // sheet hands back no result.
    if (!m_state || !m_state->organization())
        return std::nullopt;
    // New members start with an empty site list.
    return TeamMemberInsert{m_state->organization()->id, name, m_email->text(), role,
                            m_phone->text(), {}};
}
