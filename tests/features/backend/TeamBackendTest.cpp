/*
 * Runs the team view model over the real team service. It checks that the roster comes back in
 * name order and that an edit is patched in place until a reload reorders it. It also checks that
 * an invitation is mailed once, listed as pending with an expiry about seven days out, and revoked
 * in the backend. Finally, a project manager gets the roster with no invitations and is refused
 * when inviting.
 */
#include "BackendFixture.h"
#include "RunTask.h"
#include "features/team/TeamViewModel.h"
#include "services/TeamService.h"
#include "features/support/BackendOutbox.h"
#include "support/TestBackend.h"

#include <gtest/gtest.h>

using namespace services_test;

namespace {

// Collects the names in listed order, so tests compare the order as well as the members.
QStringList names(const TeamViewModel& vm) {
    QStringList out;
    for (const TeamMember& member : vm.members())
        out.append(member.name);
    return out;
}

TEST(TeamBackend, TheRosterIsCreatedEditedAndDeletedInNameOrder) {
    Owner owner = newOwner(QStringLiteral("team-roster"));
    TeamService service(owner.client());
    TeamViewModel vm(service);
    run(vm.load(owner.orgId()));
    EXPECT_TRUE(vm.members().isEmpty());
    EXPECT_FALSE(vm.error());

    run(vm.create(TeamMemberInsert{owner.orgId(), QStringLiteral("Morgan"),
                                   QStringLiteral("morgan@example.com"), QStringLiteral("site_lead"),
                                   QStringLiteral("555-0100"), {}}));
    run(vm.create(TeamMemberInsert{owner.orgId(), QStringLiteral("Alex"), QString(),
                                   QStringLiteral("Foreman"), QString(), {}}));
    // Alex is listed before Morgan though created second, because the list is in name order.
    EXPECT_EQ(names(vm), (QStringList{"Alex", "Morgan"}));
    const TeamMember alex = vm.members().first();
    EXPECT_EQ(alex.roleDisplay(), QStringLiteral("Foreman")) << "a free role text is stored as is";

    // Renames Alex to Zoe, keeping every other field as it was.
    run(vm.update(alex.id, TeamMemberUpdate{QStringLiteral("Zoe"), QString(), alex.role, QString(),
                                            alex.siteIds}));
    EXPECT_EQ(names(vm), (QStringList{"Zoe", "Morgan"})) << "an edit keeps its place";
    run(vm.load(owner.orgId()));
    // After a reload, the backend's name order puts Zoe after Morgan.
    EXPECT_EQ(names(vm), (QStringList{"Morgan", "Zoe"})) << "a reload brings the backend's order";
    EXPECT_EQ(vm.members().at(1).role, QStringLiteral("Foreman"));

    // Removes Morgan, who is first after the reload.
    run(vm.remove(vm.members().first()));
    run(vm.load(owner.orgId()));
    EXPECT_EQ(names(vm), QStringList{"Zoe"});
}

TEST(TeamBackend, AnInvitationIsMailedListedAsPendingWithItsExpiryAndRevoked) {
    Owner owner = newOwner(QStringLiteral("team-invites"));
    TeamService service(owner.client());
    TeamViewModel vm(service);
    run(vm.load(owner.orgId()));
    const QString email = tw::test::TestBackend::uniqueEmail(QStringLiteral("invitee"));

    // Taken before the invite, so the expiry minus this time is the lifetime: seven days is 604800
    // seconds, and the check allows 600 either way.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    run(vm.invite(owner.orgId(), email, Role::siteLead));
    EXPECT_EQ(tw::test::mailsTo(email), 1);
    ASSERT_EQ(vm.pendingInvites().size(), 1);
    const OrganizationInvite sent = vm.pendingInvites().first();
    EXPECT_EQ(sent.email, email);
    EXPECT_EQ(sent.role, Role::siteLead);
    ASSERT_TRUE(sent.expiresAt);
    const qint64 lifetime = before.secsTo(*sent.expiresAt);
    EXPECT_NEAR(double(lifetime), 7.0 * 24 * 3600, 600.0) << "seven days";

    // Revoking clears the pending list at once, and the reload checks the backend agrees.
    run(vm.revoke(sent, owner.orgId()));
    EXPECT_TRUE(vm.pendingInvites().isEmpty());
    run(vm.load(owner.orgId()));
    EXPECT_TRUE(vm.pendingInvites().isEmpty()) << "revoked in the backend, not only on screen";
}

TEST(TeamBackend, AMemberWhoCannotManageTheTeamSeesNoInvitations) {
    Owner owner = newOwner(QStringLiteral("team-owner"));
    TeamService ownerService(owner.client());
    // One pending invitation exists, sent by the owner for seven days, so an empty list below is
    // due to the manager's role and not to there being none.
    run(ownerService.createInvite(owner.orgId(),
                                  tw::test::TestBackend::uniqueEmail(QStringLiteral("invitee")),
                                  Role::fieldTech, 7));
    run(ownerService.create(TeamMemberInsert{owner.orgId(), QStringLiteral("Robin"), QString(),
                                             QStringLiteral("field_tech"), QString(), {}}));
    auto manager = signIn(QStringLiteral("team-pm"));
    // The manager joins through a direct insert with the project_manager role.
    sql("insert into organization_members (organization_id, user_id, role) values ($1, $2, 'project_manager')",
        {idText(owner.orgId()), idText(manager->id())});

    TeamService service(*manager->client);
    TeamViewModel vm(service);
    run(vm.load(owner.orgId()));
    EXPECT_FALSE(vm.error());
    EXPECT_EQ(names(vm), QStringList{"Robin"});
    // The invitation made above is not shown, and the load still reports no error.
    EXPECT_TRUE(vm.invites().isEmpty());
    EXPECT_ANY_THROW(run(vm.invite(owner.orgId(), QStringLiteral("x@example.com"), Role::admin)));
}

} // namespace
