// Deleting the account through the account service against the local
// backend: a refusal reaches the caller as the backend's own readable message
// and leaves the user signed in.

#include "BackendFixture.h"

#include "RunTask.h"
#include "backend/BackendErrors.h"
#include "services/AuthService.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

TEST(AccountDeletion, TheOnlyOwnerOfASharedWorkspaceIsToldWhichAndStaysSignedIn) {
    Owner owner = newOwner(QStringLiteral("sole-owner"));
    auto teammate = signIn(QStringLiteral("teammate"));
    sql("insert into public.organization_members (organization_id, user_id, role) "
        "values ($1, $2, 'field_tech')",
        {idText(owner.orgId()), idText(teammate->id())});

    AuthService service(owner.client());
    try {
        run(service.deleteAccount());
        FAIL() << "the deletion went through";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.description(),
                  QStringLiteral("You are the only owner of the workspace \"%1\", which still "
                                 "has other members. Invite one of them again as owner before "
                                 "deleting your account.")
                      .arg(owner.organization.name));
    }
    EXPECT_TRUE(owner.client().auth().currentUser().has_value());
    EXPECT_EQ(sql("select count(*) from auth.users where id = $1", {idText(owner.user->id())}),
              QStringList{"1"});
}

} // namespace
