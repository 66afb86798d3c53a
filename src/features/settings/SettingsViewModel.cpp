/*
 * Holds the editable workspace names and refills them from AppState whenever a workspace with a
 * different id becomes current. Saves go through OrganizationService as a coroutine. The saving
 * flag and the outcome are kept as a bool and optionals, and each change is announced by its own
 * signal for the view to redraw.
 */
#include "features/settings/SettingsViewModel.h"

#include "app/AppState.h"
#include "app/ReadableDescription.h"
#include "components/records/TextTrimming.h"
#include "models/Role.h"
#include "services/OrganizationService.h"

SettingsViewModel::SettingsViewModel(OrganizationService& service, AppState& state,
                                     QObject* parent)
    : QObject(parent), m_service(service), m_state(&state) {
    // Membership changes are forwarded as canSaveChanged, because canSave reads the membership's
    // role.
    connect(&state, &AppState::organizationChanged, this, &SettingsViewModel::follow);
    connect(&state, &AppState::membershipChanged, this, &SettingsViewModel::canSaveChanged);
}

void SettingsViewModel::setOrgName(const QString& name) {
    // Equal text is ignored, so a no-op emits no fieldsChanged.
    if (m_orgName == name)
        return;
    m_orgName = name;
    Q_EMIT fieldsChanged();
}

void SettingsViewModel::setCompanyName(const QString& name) {
    if (m_companyName == name)
        return;
    m_companyName = name;
    Q_EMIT fieldsChanged();
}

bool SettingsViewModel::canSave() const {
    return m_state && m_state->membership() && canManageProject(m_state->membership()->role);
}

void SettingsViewModel::start() {
    m_started = true;
    // Clearing the filled id makes follow refill the fields even when the same workspace is still
    // current.
    m_filledId.reset();
    follow();
}

void SettingsViewModel::follow() {
    if (!m_started || !m_state)
        return;
    const std::optional<Organization>& organization = m_state->organization();
    if (!organization) {
        // The fields keep their text; the next workspace to arrive fills them.
        m_filledId.reset();
        return;
    }
    if (m_filledId == organization->id)
        return;
    m_filledId = organization->id;
    fill(*organization);
}

void SettingsViewModel::fill(const Organization& organization) {
    m_orgName = organization.name;
    m_companyName = organization.companyName.value_or(QString());
    Q_EMIT fieldsChanged();
}

QString SettingsViewModel::nameToSend(const QString& typed) {
    // For example, "  Tern \t" becomes "Tern".
    return TextTrimming::spacesAndTabs(typed);
}

std::optional<QString> SettingsViewModel::companyNameToSend(const QString& typed) {
    // For example, "  \t" gives none, while " Acme " is sent unchanged, spaces included.
    if (TextTrimming::spacesAndTabs(typed).isEmpty())
        return std::nullopt;
    return typed;
}

QCoro::Task<void> SettingsViewModel::save() {
    if (!m_state || !m_state->organization() || m_isSaving)
        co_return;
    // Guarded copies, because the view model or the state may be destroyed while the request is
    // awaited. The state still receives the saved workspace, but nothing touches this object once
    // it is gone.
    QPointer<SettingsViewModel> self(this);
    QPointer<AppState> state = m_state;
    // A copy of the workspace current at the call, so switching workspaces during the await does
    // not change what is updated.
    const Organization organization = *m_state->organization();
    setSaving(true);
    // Clears any earlier "Saved." or error before the request starts.
    setOutcome(std::nullopt, std::nullopt);
    try {
        QCoro::Task<Organization> request =
            m_service.update(organization, nameToSend(m_orgName), companyNameToSend(m_companyName));
        const Organization saved = co_await request;
        if (state)
            state->setOrganization(saved);
        if (!self)
            co_return;
        setOutcome(kSaved, std::nullopt);
    } catch (...) {
        if (!self)
            co_return;
        setOutcome(std::nullopt, readableDescription(std::current_exception()));
    }
    setSaving(false);
}

void SettingsViewModel::setSaving(bool saving) {
    if (m_isSaving == saving)
        return;
    m_isSaving = saving;
    Q_EMIT savingChanged();
}

void SettingsViewModel::setOutcome(std::optional<QString> status, std::optional<QString> error) {
    m_status = std::move(status);
    m_error = std::move(error);
    Q_EMIT outcomeChanged();
}
