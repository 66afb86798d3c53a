/*
 * Builds the invite form: an e-mail field and a role picker limited to the invitable roles. Each
 * item carries the role's integer value, so role() can turn the current item back into a Role.
 * Sending is allowed only while the address is not blank.
 */
#include "features/team/InviteSheet.h"

#include "components/records/TextTrimming.h"
#include "models/Enumeration.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
constexpr int kInviteSheetWidth = 460;
} // namespace

InviteSheet::InviteSheet(QWidget* parent)
    : RecordEditorSheet(QStringLiteral("Invite to Workspace"), QStringLiteral("Send Invite"),
                        parent),
      m_email(new QLineEdit(this)), m_role(new QComboBox(this)) {
    setSheetWidth(kInviteSheetWidth);
    m_email->setObjectName(QStringLiteral("inviteEmailField"));
    m_role->setObjectName(QStringLiteral("inviteRolePicker"));
    for (const Role role : invitableRoles())
        m_role->addItem(displayName(role), int(role));
    // Field tech is preselected; findData finds it because invitableRoles includes it.
    m_role->setCurrentIndex(m_role->findData(int(Role::fieldTech)));
    form()->addRow(QStringLiteral("Email"), m_email);
    form()->addRow(QStringLiteral("Role"), m_role);
    // The role picker always holds a choice, so only edits to the address can change whether the
    // sheet may be sent.
    connect(m_email, &QLineEdit::textChanged, this, &InviteSheet::updateConfirm);
}

QList<Role> InviteSheet::invitableRoles() {
    return {Role::admin,         Role::projectManager, Role::siteLead, Role::fieldTech,
            Role::subcontractor, Role::clientViewer,   Role::readOnly};
}

QString InviteSheet::email() const {
    return m_email->text();
}

Role InviteSheet::role() const {
    return Role(m_role->currentData().toInt());
}

bool InviteSheet::canSubmit() const {
    // Spaces and tabs are trimmed only for this check; email() hands back the untrimmed text.
    return !TextTrimming::spacesAndTabs(m_email->text()).isEmpty();
}
