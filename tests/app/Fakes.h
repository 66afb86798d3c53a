/*
 * Shared fixtures for the app tests: builders for users, sessions and a matching workspace and
 * membership, an event pump, a settings file per test, and an account gateway whose requests
 * finish at once and do nothing.
 */
#pragma once

#include "app/AppState.h"
#include "auth/AccountGateway.h"
#include "support/AppFakes.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace tw::test {

inline AuthUser user(const char* id, const char* email) {
    AuthUser u;
    u.id = QUuid::fromString(QLatin1String(id));
    u.email = QString::fromLatin1(email);
    return u;
}

inline const char* kUserA = "{00000000-0000-0000-0000-00000000000a}";
inline const char* kUserB = "{00000000-0000-0000-0000-00000000000b}";

// The token embeds the user's id, so the sessions of the two fixed users differ.
inline AuthSession sessionFor(const AuthUser& u) {
    AuthSession s;
    s.accessToken = QStringLiteral("token-") + u.id.toString();
    s.refreshToken = QStringLiteral("refresh");
    s.user = u;
    return s;
}

// Each call makes fresh ids, and the membership points at the new organization.
inline Primary workspace(const char* name, Role role = Role::owner) {
    Organization o;
    o.id = QUuid::createUuid();
    o.name = QString::fromLatin1(name);
    OrganizationMember m;
    m.id = QUuid::createUuid();
    m.organizationId = o.id;
    m.role = role;
    return std::make_pair(o, m);
}

// Lets queued work and resumed coroutines run.
inline void settle() {
    // Work that one pass queues runs on the next pass; anything still chained beyond five passes
    // stays pending.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A settings file of its own for each test.
struct TempSettings {
    // Declared first, so it is destroyed last: the QSettings goes before its directory does.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings{
        new QSettings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat)};
};

// The sign-in screen's account requests, for windows whose tests never send one.
class NoAccounts : public AccountGateway {
public:
    QCoro::Task<void> signIn(const QString&, const QString&) override { co_return; }
    QCoro::Task<void> signUp(const QString&, const QString&) override { co_return; }
    QCoro::Task<void> resetPassword(const QString&) override { co_return; }
};

} // namespace tw::test
