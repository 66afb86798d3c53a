/*
 * Drives TeamViewModel against FakeTeamService, whose members and invites tables are seeded,
 * failed and gated separately. The tests pin down how a load fills the roster before the invites
 * and what each failure leaves behind, where created members are placed and whether edits move
 * them, which invites count as pending, and what an invite or revoke sends and reads again.
 * names() and inviteEmails() flatten the lists so they can be compared in order.
 */
#include "features/support/ScreenFixture.h"
#include "features/team/TeamViewModel.h"

#include <gtest/gtest.h>

using namespace tw::test;

namespace {

class TeamViewModelTest : public ::testing::Test {
protected:
    // Members are built in declared order: unreachable, then team on its client, then vm on team.
    TeamViewModelTest() : team(unreachable.client), vm(team) {}

    QStringList names() const {
        QStringList out;
        for (const TeamMember& member : vm.members())
            out.append(member.name);
        return out;
    }
    QStringList inviteEmails(const QList<OrganizationInvite>& invites) const {
        QStringList out;
        for (const OrganizationInvite& row : invites)
            out.append(row.email);
        return out;
    }

    UnreachableClient unreachable;
    FakeTeamService team;
    TeamViewModel vm;
};

TEST_F(TeamViewModelTest, ALoadTakesMembersFirstAndAFailureKeepsWhatItMust) {
    const QList<TeamMember> oldMembers{teamMember(QStringLiteral("Old"))};
    const QList<OrganizationInvite> oldInvites{invite(QStringLiteral("old@example.com"))};
    team.members.rows = oldMembers;
    team.invites.rows = oldInvites;
    // A first load that succeeds, filling the old lists every case returns to.
    run(vm.load(QUuid::createUuid()));
    ASSERT_FALSE(vm.error());

    struct Case {
        const char* name;
        bool membersFail;
        bool invitesFail;
        QStringList members;
        QStringList invites;
    };
    // A members failure leaves both lists as they were; an invites failure comes after the roster
    // was already replaced, so only the invites stay old. Either failure sets error().
    const Case cases[] = {
        {"members fail: neither list changes", true, false, {"Old"}, {"old@example.com"}},
        {"invites fail: the roster is already new", false, true, {"New"}, {"old@example.com"}},
        {"both succeed", false, false, {"New"}, {"new@example.com"}},
    };
    for (const Case& c : cases) {
        team.members.rows = {teamMember(QStringLiteral("New"))};
        team.invites.rows = {invite(QStringLiteral("new@example.com"))};
        team.members.listFailure = c.membersFail ? std::optional(QStringLiteral("down")) : std::nullopt;
        team.invites.listFailure = c.invitesFail ? std::optional(QStringLiteral("down")) : std::nullopt;
        run(vm.load(QUuid::createUuid()));
        EXPECT_EQ(names(), c.members) << c.name;
        EXPECT_EQ(inviteEmails(vm.invites()), c.invites) << c.name;
        EXPECT_EQ(vm.error().has_value(), c.membersFail || c.invitesFail) << c.name;
        EXPECT_FALSE(vm.isLoading()) << c.name;
        // Back to the old lists for the next case.
        team.members.listFailure.reset();
        team.invites.listFailure.reset();
        team.members.rows = oldMembers;
        team.invites.rows = oldInvites;
        run(vm.load(QUuid::createUuid()));
    }
}

TEST_F(TeamViewModelTest, ACreateSortsByCodePointsAndAnEditKeepsThePlace) {
    // The backend's collation put these in its own order.
    const TeamMember ana = teamMember(QStringLiteral("ana"));
    const TeamMember bob = teamMember(QStringLiteral("Bob"));
    team.members.rows = {ana, bob};
    run(vm.load(QUuid::createUuid()));

    // Zed lands between Bob and ana: ordering is by code point, so capital B and Z come before
    // lower-case a.
    run(vm.create(TeamMemberInsert{QUuid::createUuid(), QStringLiteral("Zed"), {}, {}, {}, {}}));
    EXPECT_EQ(names(), (QStringList{"Bob", "Zed", "ana"}))
        << "upper-case ASCII before lower-case, whatever the backend did";

    const QString twin = QStringLiteral("Bob");
    // A second Bob, told apart by its email, lands after the existing Bob at index 1.
    run(vm.create(TeamMemberInsert{QUuid::createUuid(), twin, QStringLiteral("second"), {}, {}, {}}));
    ASSERT_EQ(vm.members().at(1).name, twin);
    EXPECT_EQ(vm.members().at(1).email, QStringLiteral("second")) << "an equal name goes after";

    // U+FF21 sorts before U+1D49C by code point, though UTF-16 units say otherwise.
    run(vm.create(TeamMemberInsert{QUuid::createUuid(), QString::fromUcs4(U"\U0001D49C"), {}, {}, {}, {}}));
    run(vm.create(TeamMemberInsert{QUuid::createUuid(), QString::fromUcs4(U"\uFF21"), {}, {}, {}, {}}));
    // mid(4) skips the four Latin names ahead of them, Bob, Bob, Zed and ana, which all have lower
    // code points.
    EXPECT_EQ(names().mid(4), (QStringList{QString::fromUcs4(U"\uFF21"), QString::fromUcs4(U"\U0001D49C")}));
    // A decomposed é sorts as the composed one: after "f".
    run(vm.create(TeamMemberInsert{QUuid::createUuid(), QStringLiteral("e\u0301"), {}, {}, {}, {}}));
    run(vm.create(TeamMemberInsert{QUuid::createUuid(), QStringLiteral("f"), {}, {}, {}, {}}));
    EXPECT_LT(names().indexOf(QStringLiteral("f")), names().indexOf(QStringLiteral("e\u0301")));

    // Bob was first, so Aaron is first; Zed staying at index 2 shows that no other row moved.
    run(vm.update(bob.id, TeamMemberUpdate{QStringLiteral("Aaron"), {}, {}, {}, {}}));
    EXPECT_EQ(names().first(), QStringLiteral("Aaron"));
    EXPECT_EQ(names().at(2), QStringLiteral("Zed"));
    run(vm.update(ana.id, TeamMemberUpdate{QStringLiteral("Aardvark"), {}, {}, {}, {}}));
    // ana sat at index 3, and renamed to Aardvark it stays there instead of moving to the front.
    EXPECT_EQ(names().indexOf(QStringLiteral("Aardvark")), 3) << "a rename is not sorted again";

    run(vm.remove(ana));
    // remove takes the member out by id even though it was renamed.
    EXPECT_EQ(names().indexOf(QStringLiteral("Aardvark")), -1);
}

TEST_F(TeamViewModelTest, OnlyPendingInvitesArePendingAndARevokeRereads) {
    const OrganizationInvite waiting = invite(QStringLiteral("a@example.com"));
    // Only the first invite, built with the helper's default status, counts as pending; "Pending"
    // with a capital and "pending " with a trailing space do not, so the match is exact.
    team.invites.rows = {waiting, invite(QStringLiteral("b@example.com"), QStringLiteral("Pending")),
                         invite(QStringLiteral("c@example.com"), QStringLiteral("accepted")),
                         invite(QStringLiteral("d@example.com"), QStringLiteral("pending "))};
    run(vm.load(QUuid::createUuid()));
    EXPECT_EQ(vm.invites().size(), 4) << "every status is kept";
    EXPECT_EQ(inviteEmails(vm.pendingInvites()), QStringList{"a@example.com"});

    // The revoke sends the invite's id, then the invites are read again.
    run(vm.revoke(waiting, QUuid::createUuid()));
    EXPECT_EQ(team.revoked, QList<QUuid>{waiting.id});
    EXPECT_TRUE(vm.pendingInvites().isEmpty()) << "the re-read list no longer has it pending";
}

TEST_F(TeamViewModelTest, AnInviteGoesOutUntrimmedForSevenDays) {
    const QUuid workspace = QUuid::createUuid();
    // The address goes out exactly as typed, spaces included, with the given role and workspace.
    run(vm.invite(workspace, QStringLiteral("  sam@example.com "), Role::siteLead));
    ASSERT_EQ(team.sent.size(), 1);
    EXPECT_EQ(team.sent.first().organizationId, workspace);
    EXPECT_EQ(team.sent.first().email, QStringLiteral("  sam@example.com "));
    EXPECT_EQ(team.sent.first().role, Role::siteLead);
    // The invite asks for a lifetime of 7 days.
    EXPECT_EQ(team.sent.first().days, 7);
    // One pending invite afterwards, read back from the fake after the send.
    EXPECT_EQ(vm.pendingInvites().size(), 1) << "the invites are read again";
}

} // namespace
