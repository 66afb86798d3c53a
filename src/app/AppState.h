#pragma once

// Interface agreed between the application core and the shell: the one
// application-wide state. The shell and feature screens only read these
// properties, listen to the change signals and call the slots.

#include "app/AppEnums.h"
#include "backend/AuthSession.h"
#include "models/Organization.h"
#include "models/OrganizationMember.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class AuthClient;
class AuthPort;
class OrganizationLoader;
class QSettings;

class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(std::optional<AuthUser> currentUser READ currentUser NOTIFY currentUserChanged)
    Q_PROPERTY(std::optional<Organization> organization READ organization WRITE setOrganization
                   NOTIFY organizationChanged)
    Q_PROPERTY(
        std::optional<OrganizationMember> membership READ membership NOTIFY membershipChanged)
    Q_PROPERTY(AppTheme theme READ theme WRITE setTheme NOTIFY themeChanged)
    Q_PROPERTY(std::optional<QuickAction> pendingQuickAction READ pendingQuickAction WRITE
                   setPendingQuickAction NOTIFY pendingQuickActionChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(std::optional<QString> workspaceLoadError READ workspaceLoadError NOTIFY
                   workspaceLoadErrorChanged)

public:
    // `auth` is the backend client's authentication interface; `organizations`
    // finds the user's workspace (the real one wraps OrganizationService, tests
    // pass a fake); `settings` holds the "tw.theme" preference.
    AppState(AuthClient& auth, OrganizationLoader& organizations, QSettings& settings,
             QObject* parent = nullptr);
    // The same over any authentication source (tests script one). `auth()` is
    // not available on a state built this way.
    AppState(AuthPort& auth, OrganizationLoader& organizations, QSettings& settings,
             QObject* parent = nullptr);
    ~AppState() override;

    Phase phase() const;
    const std::optional<AuthUser>& currentUser() const;
    const std::optional<Organization>& organization() const;
    const std::optional<OrganizationMember>& membership() const;
    AppTheme theme() const;
    std::optional<QuickAction> pendingQuickAction() const;
    bool isRefreshing() const;
    // The readable text of the last workspace load's failure, until a later
    // load gets an answer or the user signs out.
    const std::optional<QString>& workspaceLoadError() const;
    // A failure's readable text that some flows keep for the record; no
    // screen shows it.
    const std::optional<QString>& lastError() const;

    // The settings screen stores the workspace the backend returned after a rename.
    void setOrganization(std::optional<Organization> organization);
    void setTheme(AppTheme theme);
    // `window` is the window whose menu or shortcut asked for the action:
    // only the shell and screens inside it answer it, so the other windows
    // stay where they are. Without one, whichever window answers first does.
    // An action meant for a window that closes before answering it lapses.
    void setPendingQuickAction(std::optional<QuickAction> action,
                               const QObject* window = nullptr);
    // The pending action when it is meant for the window that holds `object`.
    std::optional<QuickAction> pendingQuickActionFor(const QObject* object) const;
    void setLastError(std::optional<QString> error);

    AuthClient& auth() const;

    // The state of the window that holds `widget`, from the services attached
    // to it (views take it from their window, never from a global). Null when
    // the widget is not in such a window.
    static AppState* of(const QObject* widget);

    // None of these report a failure to the caller.
    QCoro::Task<void> bootstrap();
    // A load that fails leaves the screen and the workspace as they were;
    // only with nothing shown yet (start, sign-in) does it switch to the
    // load-failure screen.
    QCoro::Task<void> loadOrganization();
    // The load after the user created their first workspace: one exists now,
    // so a failure leaves onboarding for the load-failure screen instead of
    // inviting a second creation.
    QCoro::Task<void> loadCreatedOrganization();
    QCoro::Task<void> signOut();
    QCoro::Task<void> refreshAll();

    // The raw values of the themes, also the stored preference values.
    static QString themeRawValue(AppTheme theme);
    static std::optional<AppTheme> themeFromRawValue(const QString& raw);
    static constexpr const char* kThemeKey = "tw.theme";

Q_SIGNALS:
    void phaseChanged(Phase phase);
    void currentUserChanged();
    void organizationChanged();
    void membershipChanged();
    void themeChanged(AppTheme theme);
    void pendingQuickActionChanged();
    void isRefreshingChanged(bool refreshing);
    // The in-process "tw.refreshAll" notification, delivered synchronously to
    // the screens that are showing.
    void refreshAllRequested();
    // Kept for the record by a few failing flows (an account deletion); no
    // screen shows it.
    void lastErrorChanged();
    void workspaceLoadErrorChanged();
    // Every failed workspace load, also one that repeats the previous text,
    // so a window shows it again after the user dismissed it.
    void workspaceLoadFailed(const QString& reason);

private:
    QCoro::Task<void> observeAuthEvents(QPointer<AppState> self);
    QCoro::Task<void> loadWorkspace(bool workspaceExists);
    void setWorkspaceLoadError(std::optional<QString> error);
    void setPhase(Phase phase);
    void setCurrentUser(std::optional<AuthUser> user);
    void setMembership(std::optional<OrganizationMember> membership);
    void clearWorkspaceAndSignOut();

    struct Private;
    std::unique_ptr<Private> d;
};
