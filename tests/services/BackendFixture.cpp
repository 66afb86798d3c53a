/*
 * Helpers shared by the service tests. signIn signs up a fresh account and signs it in through its
 * own client, backed by that user's own session store. newOwner builds on signIn, then creates the
 * user's first workspace through the workspace service. sql and idText run superuser statements
 * and render ids as their text parameters.
 */
#include "BackendFixture.h"

#include "RunTask.h"
#include "services/OrganizationService.h"
#include "support/SuperuserSql.h"

namespace services_test {

std::unique_ptr<SignedInUser> signIn(const QString& tag) {
    auto user = std::make_unique<SignedInUser>();
    // The account is made first, then the client is built over this user's store. The store is
    // declared before the client in SignedInUser, so the client, which holds a pointer to it, is
    // destroyed first.
    user->account = tw::test::TestBackend::signUp(tag);
    user->client = std::make_unique<BackendClient>(QUrl(tw::test::TestBackend::url()),
                                                   tw::test::TestBackend::anonKey(), &user->store);
    // The sign-in runs to completion before the user is returned, so the client already holds a
    // session.
    run(user->client->auth().signIn(user->account.email, user->account.password));
    return user;
}

Owner newOwner(const QString& tag) {
    Owner owner;
    owner.user = signIn(tag);
    owner.organization = run(OrganizationService(*owner.user->client)
                                 .createFirstOrganization(tag + QStringLiteral(" works")));
    return owner;
}

QStringList sql(const char* statement, const QStringList& params) {
    return tw::test::superuserSql(statement, params);
}

// Renders a UUID without braces, the form passed as a text parameter to sql.
QString idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces);
}

} // namespace services_test
