#pragma once

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "models/Organization.h"
#include "support/TestBackend.h"

#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>

namespace services_test {

// A fresh user signed in through its own backend client, as the program
// would be, so every request carries that user's token.
struct SignedInUser {
    tw::test::TestAccount account;
    InMemorySessionStore store;
    std::unique_ptr<BackendClient> client;

    QUuid id() const { return QUuid(account.userId); }
};

std::unique_ptr<SignedInUser> signIn(const QString& tag = QStringLiteral("services"));

// A new user who owns a new workspace (made through the workspace service).
struct Owner {
    std::unique_ptr<SignedInUser> user;
    Organization organization;

    BackendClient& client() const { return *user->client; }
    QUuid orgId() const { return organization.id; }
};

Owner newOwner(const QString& tag = QStringLiteral("owner"));

// Superuser statements straight into the database, past every row rule, for
// what the API cannot do (put a user in a role, blank a creation time). Text
// parameters; returns the first column of every row.
QStringList sql(const char* statement, const QStringList& params = {});

QString idText(const QUuid& id);

} // namespace services_test
