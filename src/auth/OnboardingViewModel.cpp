#include "auth/OnboardingViewModel.h"

#include "app/AppState.h"
#include "app/ReadableDescription.h"
#include "services/OrganizationService.h"

OnboardingViewModel::OnboardingViewModel(OrganizationService& organizations, AppState* state,
                                         QObject* parent)
    : QObject(parent), m_organizations(organizations), m_state(state) {}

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
        co_await state->loadOrganization();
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
