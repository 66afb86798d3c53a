#include "app/AppState.h"

#include "app/AppServices.h"
#include "app/AuthPort.h"
#include "app/OrganizationLoader.h"
#include "app/ReadableDescription.h"

#include <QSettings>
#include <QVariant>

#include <exception>

namespace {}

struct AppState::Private {
    Private(AuthPort& port, OrganizationLoader& loader, QSettings& settings)
        : auth(port), organizations(loader), settings(settings) {}

    std::unique_ptr<ClientAuthPort> ownedPort;
    AuthClient* client = nullptr;
    AuthPort& auth;
    OrganizationLoader& organizations;
    QSettings& settings;

    Phase phase = Phase::Launching;
    std::optional<AuthUser> currentUser;
    std::optional<Organization> organization;
    std::optional<OrganizationMember> membership;
    AppTheme theme = AppTheme::System;
    std::optional<QuickAction> pendingQuickAction;
    // The window the pending action is meant for; null for any window.
    const QObject* quickActionWindow = nullptr;
    QMetaObject::Connection quickActionWindowGone;
    bool isRefreshing = false;
    std::optional<QString> lastError;
    std::optional<QString> workspaceLoadError;

    // Moves on whenever the signed-in user may have changed (another user,
    // none, or a sign-out), so a workspace load can tell that its answer is
    // about a user who is no longer the one in front of the screen.
    quint64 userEpoch = 0;
};

AppState::AppState(AuthClient& auth, OrganizationLoader& organizations, QSettings& settings,
                   QObject* parent)
    : AppState(*new ClientAuthPort(auth), organizations, settings, parent) {
    d->ownedPort.reset(static_cast<ClientAuthPort*>(&d->auth));
    d->client = &auth;
}

AppState::AppState(AuthPort& auth, OrganizationLoader& organizations, QSettings& settings,
                   QObject* parent)
    : QObject(parent), d(std::make_unique<Private>(auth, organizations, settings)) {
    const QVariant stored = settings.value(QLatin1String(kThemeKey));
    if (stored.typeId() == QMetaType::QString) {
        if (const auto theme = themeFromRawValue(stored.toString()))
            d->theme = *theme;
    }
}

AppState::~AppState() = default;

Phase AppState::phase() const {
    return d->phase;
}
const std::optional<AuthUser>& AppState::currentUser() const {
    return d->currentUser;
}
const std::optional<Organization>& AppState::organization() const {
    return d->organization;
}
const std::optional<OrganizationMember>& AppState::membership() const {
    return d->membership;
}
AppTheme AppState::theme() const {
    return d->theme;
}
std::optional<QuickAction> AppState::pendingQuickAction() const {
    return d->pendingQuickAction;
}
bool AppState::isRefreshing() const {
    return d->isRefreshing;
}
const std::optional<QString>& AppState::workspaceLoadError() const {
    return d->workspaceLoadError;
}
const std::optional<QString>& AppState::lastError() const {
    return d->lastError;
}

AuthClient& AppState::auth() const {
    Q_ASSERT(d->client != nullptr);
    return *d->client;
}

void AppState::setPhase(Phase phase) {
    if (d->phase == phase)
        return;
    d->phase = phase;
    Q_EMIT phaseChanged(phase);
}

void AppState::setCurrentUser(std::optional<AuthUser> user) {
    const bool sameIdentity =
        user.has_value() == d->currentUser.has_value() && (!user || user->id == d->currentUser->id);
    if (!sameIdentity)
        ++d->userEpoch;
    if (user == d->currentUser)
        return;
    d->currentUser = std::move(user);
    Q_EMIT currentUserChanged();
}

void AppState::setOrganization(std::optional<Organization> organization) {
    if (organization == d->organization)
        return;
    d->organization = std::move(organization);
    Q_EMIT organizationChanged();
}

void AppState::setMembership(std::optional<OrganizationMember> membership) {
    if (membership == d->membership)
        return;
    d->membership = std::move(membership);
    Q_EMIT membershipChanged();
}

void AppState::setTheme(AppTheme theme) {
    // Written on every assignment, before anything else can happen, so a
    // choice survives a crash or a forced quit.
    d->settings.setValue(QLatin1String(kThemeKey), themeRawValue(theme));
    d->settings.sync();
    if (d->theme == theme)
        return;
    d->theme = theme;
    Q_EMIT themeChanged(theme);
}

void AppState::setPendingQuickAction(std::optional<QuickAction> action, const QObject* window) {
    if (!action)
        window = nullptr;
    if (action == d->pendingQuickAction && window == d->quickActionWindow)
        return;
    disconnect(d->quickActionWindowGone);
    d->pendingQuickAction = action;
    d->quickActionWindow = window;
    if (window) {
        // Left pending, it would open an editor in whichever window next
        // shows the matching screen.
        d->quickActionWindowGone = connect(window, &QObject::destroyed, this, [this] {
            d->quickActionWindow = nullptr;
            setPendingQuickAction(std::nullopt);
        });
    }
    Q_EMIT pendingQuickActionChanged();
}

std::optional<QuickAction> AppState::pendingQuickActionFor(const QObject* object) const {
    if (!d->pendingQuickAction || !d->quickActionWindow)
        return d->pendingQuickAction;
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (o == d->quickActionWindow)
            return d->pendingQuickAction;
    }
    return std::nullopt;
}

void AppState::setLastError(std::optional<QString> error) {
    if (error == d->lastError)
        return;
    d->lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

void AppState::setWorkspaceLoadError(std::optional<QString> error) {
    if (error == d->workspaceLoadError)
        return;
    d->workspaceLoadError = std::move(error);
    Q_EMIT workspaceLoadErrorChanged();
}

QString AppState::themeRawValue(AppTheme theme) {
    switch (theme) {
    case AppTheme::System:
        return QStringLiteral("system");
    case AppTheme::Light:
        return QStringLiteral("light");
    case AppTheme::Dark:
        return QStringLiteral("dark");
    }
    return QStringLiteral("system");
}

std::optional<AppTheme> AppState::themeFromRawValue(const QString& raw) {
    for (AppTheme theme : {AppTheme::System, AppTheme::Light, AppTheme::Dark}) {
        if (raw == themeRawValue(theme))
            return theme;
    }
    return std::nullopt;
}

AppState* AppState::of(const QObject* widget) {
    const AppServices* services = AppServices::of(widget);
    return services != nullptr ? services->state : nullptr;
}

void AppState::clearWorkspaceAndSignOut() {
    ++d->userEpoch;
    setWorkspaceLoadError(std::nullopt);
    setOrganization(std::nullopt);
    setMembership(std::nullopt);
    setPhase(Phase::SignedOut);
}

QCoro::Task<void> AppState::bootstrap() {
    QPointer<AppState> self(this);
    std::optional<AuthSession> session;
    try {
        session = co_await d->auth.session();
    } catch (...) {
        session.reset();
    }
    if (!self)
        co_return;
    if (session) {
        setCurrentUser(session->user);
        co_await loadOrganization();
        if (!self)
            co_return;
    } else {
        setPhase(Phase::SignedOut);
    }
    // Eager: runs up to its first wait and then lives on by itself.
    observeAuthEvents(self);
}

QCoro::Task<void> AppState::observeAuthEvents(QPointer<AppState> self) {
    std::unique_ptr<AuthEventStream> stream;
    try {
        stream = self->d->auth.listen();
    } catch (...) {
        co_return;
    }
    while (true) {
        AuthEvent event;
        try {
            event = co_await stream->next();
        } catch (...) {
            // The stream itself broke; nothing more will come through it.
            co_return;
        }
        if (!self)
            co_return;
        try {
            self->setCurrentUser(event.session ? std::optional<AuthUser>(event.session->user)
                                               : std::nullopt);
            switch (event.kind) {
            case AuthEventKind::InitialSession:
            case AuthEventKind::SignedIn:
            case AuthEventKind::TokenRefreshed:
            case AuthEventKind::UserUpdated:
                if (event.session)
                    co_await self->loadOrganization();
                break;
            case AuthEventKind::SignedOut:
                self->clearWorkspaceAndSignOut();
                break;
            case AuthEventKind::PasswordRecovery:
            case AuthEventKind::UserDeleted:
            case AuthEventKind::MfaChallengeVerified:
                break;
            }
        } catch (...) {
            // A failure handling one event must not end the observer.
        }
        if (!self)
            co_return;
    }
}

QCoro::Task<void> AppState::loadOrganization() {
    return loadWorkspace(false);
}

QCoro::Task<void> AppState::loadCreatedOrganization() {
    return loadWorkspace(true);
}

QCoro::Task<void> AppState::loadWorkspace(bool workspaceExists) {
    QPointer<AppState> self(this);
    if (!d->currentUser) {
        setPhase(Phase::SignedOut);
        co_return;
    }
    const quint64 epoch = d->userEpoch;
    std::optional<std::pair<Organization, OrganizationMember>> primary;
    std::exception_ptr failure;
    try {
        primary = co_await d->organizations.fetchPrimary();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // The answer belongs to a user who has since signed out or been replaced:
    // applying it would show that user's workspace (or bring the shell back
    // after a sign-out).
    if (epoch != d->userEpoch)
        co_return;
    if (failure) {
        // Not knowing is not "no workspace": onboarding here would invite the
        // user to create a second one. What is shown stays, with its data.
        const QString reason = readableDescription(failure);
        setWorkspaceLoadError(reason);
        Q_EMIT workspaceLoadFailed(reason);
        if (!self)
            co_return;
        // The shell keeps its workspace; onboarding stays only while "no
        // workspace" is still the last answer, which a creation just undid.
        const bool keepScreen =
            d->phase == Phase::Ready || (d->phase == Phase::NeedsOrganization && !workspaceExists);
        if (!keepScreen)
            setPhase(Phase::WorkspaceLoadFailed);
        co_return;
    }
    setWorkspaceLoadError(std::nullopt);
    if (primary) {
        setOrganization(std::move(primary->first));
        setMembership(std::move(primary->second));
        setPhase(Phase::Ready);
    } else {
        setPhase(Phase::NeedsOrganization);
    }
}

QCoro::Task<void> AppState::signOut() {
    QPointer<AppState> self(this);
    try {
        co_await d->auth.signOut();
    } catch (...) {
        // Offline or refused: the user asked to leave, so leave all the same.
    }
    if (!self)
        co_return;
    clearWorkspaceAndSignOut();
}

QCoro::Task<void> AppState::refreshAll() {
    if (d->isRefreshing)
        co_return;
    QPointer<AppState> self(this);
    d->isRefreshing = true;
    Q_EMIT isRefreshingChanged(true);
    co_await loadOrganization();
    if (!self)
        co_return;
    Q_EMIT refreshAllRequested();
    if (!self)
        co_return;
    d->isRefreshing = false;
    Q_EMIT isRefreshingChanged(false);
}
