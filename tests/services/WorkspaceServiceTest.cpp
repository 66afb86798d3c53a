// The workspace service against the local backend: first workspace, primary
// lookup by oldest membership, and renames that keep a company name unless
// one is given.

#include "BackendFixture.h"

#include "RunTask.h"
#include "errors/TWError.h"
#include "services/OrganizationService.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

TEST(WorkspaceService, FirstWorkspaceIsCreatedLoadedAsPrimaryAndRenamed) {
    auto user = signIn(QStringLiteral("first"));
    OrganizationService service(*user->client);

    EXPECT_FALSE(run(service.fetchPrimary()).has_value()) << "a new user has no workspace";

    const Organization created =
        run(service.createFirstOrganization(QStringLiteral("Harbor Alarm")));
    EXPECT_EQ(created.name, QStringLiteral("Harbor Alarm"));

    const auto primary = run(service.fetchPrimary());
    ASSERT_TRUE(primary.has_value());
    EXPECT_EQ(primary->first, created);
    EXPECT_EQ(primary->second.organizationId, created.id);
    EXPECT_EQ(primary->second.userId, user->id());
    EXPECT_EQ(primary->second.role, Role::owner);

    // Name only: no company name is stored and none appears.
    Organization renamed = run(service.update(created, QStringLiteral("Harbor"), std::nullopt));
    EXPECT_EQ(renamed.name, QStringLiteral("Harbor"));
    EXPECT_FALSE(renamed.companyName.has_value());

    renamed = run(service.update(renamed, QStringLiteral("Harbor"), QStringLiteral("Harbor LLC")));
    EXPECT_EQ(renamed.companyName, QStringLiteral("Harbor LLC"));

    // Without a company name the key is left out, so the stored one stays.
    renamed = run(service.update(renamed, QStringLiteral("Harbor Security"), std::nullopt));
    EXPECT_EQ(renamed.name, QStringLiteral("Harbor Security"));
    EXPECT_EQ(renamed.companyName, QStringLiteral("Harbor LLC"));

    // An empty company name is a value, and is written.
    renamed = run(service.update(renamed, QStringLiteral("Harbor Security"), QString()));
    EXPECT_EQ(renamed.companyName, QString());

    EXPECT_EQ(run(service.fetchPrimary())->first, renamed);
}

TEST(WorkspaceService, PrimaryIsTheOldestMembershipWhateverTheInsertOrder) {
    Owner elsewhere = newOwner(QStringLiteral("elsewhere"));
    Owner own = newOwner(QStringLiteral("own"));
    // Joined later in insert order, but dated a day before the user's own
    // workspace, and an undated membership that must sort after both.
    Owner undated = newOwner(QStringLiteral("undated"));
    sql("insert into public.organization_members (organization_id, user_id, role, created_at) "
        "values ($1, $2, 'field_tech', now() - interval '1 day')",
        {idText(elsewhere.orgId()), idText(own.user->id())});
    sql("insert into public.organization_members (organization_id, user_id, role, created_at) "
        "values ($1, $2, 'member', null)",
        {idText(undated.orgId()), idText(own.user->id())});

    const auto primary = run(OrganizationService(own.client()).fetchPrimary());
    ASSERT_TRUE(primary.has_value());
    EXPECT_EQ(primary->first.id, elsewhere.orgId());
    EXPECT_EQ(primary->second.role, Role::fieldTech);
}

TEST(WorkspaceService, NobodySignedInHasNoPrimaryWorkspace) {
    InMemorySessionStore store;
    BackendClient client(QUrl(tw::test::TestBackend::url()), tw::test::TestBackend::anonKey(),
                         &store);
    EXPECT_FALSE(run(OrganizationService(client).fetchPrimary()).has_value());
}

TEST(WorkspaceService, ARenameTheRulesRefuseReturnsTheWorkspaceAsGiven) {
    Owner owner = newOwner(QStringLiteral("rename"));
    auto viewer = signIn(QStringLiteral("viewer"));
    sql("insert into public.organization_members (organization_id, user_id, role) "
        "values ($1, $2, 'read_only')",
        {idText(owner.orgId()), idText(viewer->id())});

    const Organization back =
        run(OrganizationService(*viewer->client)
                .update(owner.organization, QStringLiteral("Hijacked"), QStringLiteral("Nope")));
    EXPECT_EQ(back, owner.organization);
    EXPECT_EQ(sql("select name from public.organizations where id = $1", {idText(owner.orgId())}),
              QStringList{owner.organization.name});
}

} // namespace
