// Deleting the account through the account service against the local
// backend: the only owner of a shared workspace can leave, and the workspace
// stays with a teammate who now owns it.

#include "BackendFixture.h"

#include "RunTask.h"
#include "services/AuthService.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

TEST(AccountDeletion, TheOnlyOwnerOfASharedWorkspaceLeavesItToATeammateAndIsSignedOut) {
    Owner owner = newOwner(QStringLiteral("sole-owner"));
    auto teammate = signIn(QStringLiteral("teammate"));
    sql("insert into public.organization_members (organization_id, user_id, role) "
        "values ($1, $2, 'field_tech')",
        {idText(owner.orgId()), idText(teammate->id())});

    AuthService service(owner.client());
    run(service.deleteAccount());

    EXPECT_FALSE(owner.client().auth().currentUser().has_value());
    EXPECT_EQ(sql("select count(*) from auth.users where id = $1", {idText(owner.user->id())}),
              QStringList{"0"});
    EXPECT_EQ(sql("select role from public.organization_members where organization_id = $1",
                  {idText(owner.orgId())}),
              QStringList{"owner"});
    EXPECT_EQ(sql("select user_id from public.organization_members where organization_id = $1",
                  {idText(owner.orgId())}),
              QStringList{idText(teammate->id())});
}

} // namespace
