#include "auth/OnboardingViewModel.h"

#include "app/AppState.h"
#include "app/ReadableDescription.h"
#include "services/OrganizationService.h"

OnboardingViewModel::OnboardingViewModel(OrganizationService& organizations, AppState* state,
                                         QObject* parent)
    : QObject(parent), m_organizations(organizations), m_state(state) {
    if (!m_state)
        return;
    // A reload that fails here (Refresh, a token refresh) leaves this screen
    // standing, since the last answer was "no workspace"; say why nothing
    // changed, and take the text back once a load answers again.
    connect(m_state, &AppState::workspaceLoadFailed, this, [this](const QString& reason) {
        m_errorMessage = QStringLiteral("Could not check for a workspace: ") + reason;
        m_errorIsLoad = true;
        Q_EMIT changed();
    });
    connect(m_state, &AppState::workspaceLoadErrorChanged, this, [this] {
        if (!m_errorIsLoad || !m_state || m_state->workspaceLoadError())
            return;
        m_errorMessage.reset();
        m_errorIsLoad = false;
        Q_EMIT changed();
    });
}

void OnboardingViewModel::setOrgName(const QString& name) {
    if (name == m_orgName)
        return;
    m_orgName = name;
    Q_EMIT changed();
}

void OnboardingViewModel::create() {
    const QString name = trimmedName();
    if (name.isEmpty())
        return;
    m_isWorking = true;
    m_errorMessage.reset();
    m_errorIsLoad = false;
    Q_EMIT changed();
    run(name);
}

QCoro::Task<void> OnboardingViewModel::run(QString name) {
    QPointer<OnboardingViewModel> self(this);
    QPointer<AppState> state = m_state;
    OrganizationService& organizations = m_organizations;
    std::exception_ptr failure;
    try {
        co_await organizations.createFirstOrganization(name);
    } catch (...) {
        failure = std::current_exception();
    }
    // A creation that finishes after the screen went away still loads, so the
    // state settles on whatever user is then signed in.
    if (!failure && state)
        co_await state->loadCreatedOrganization();
    if (!self)
        co_return;
    if (failure)
        m_errorMessage = readableDescription(failure);
    m_isWorking = false;
    Q_EMIT changed();
}

void OnboardingViewModel::signOut() {
    if (m_state)
        m_state->signOut();
}
