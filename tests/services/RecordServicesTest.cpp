// The record services against the local backend as a workspace owner: lists
// in the backend's order (undated rows last), the stored row back from every
// write, the empty-reply error when the row rules hide a row, and the extra
// operations (resolve, default checklist, invitations).

#include "BackendFixture.h"

#include "errors/TWError.h"
#include "services/AssetsService.h"
#include "services/CablesService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/TeamService.h"
#include "services/TurnoverService.h"

#include "RunTask.h"

#include <gtest/gtest.h>

#include <functional>

using namespace services_test;

namespace {

// Keeps the rows' order, so the tests can compare the backend's ordering as plain id lists.
template <typename R> QList<QUuid> idsOf(const QList<R>& rows) {
    QList<QUuid> ids;
    for (const R& row : rows)
        ids.append(row.id);
    return ids;
}

// The readable text of what a call threw, or "" when it succeeded.
QString failureOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.description();
    }
    return {};
}

// Spells out the empty-reply message in full, so any change to that wording fails these tests.
QString emptyReplyText(const QString& entity) {
    return QStringLiteral("The server didn't return the saved ") + entity +
           QStringLiteral(". It may not have been saved \u2014 please refresh and try again.");
}

// A site with an empty address and active status; each call stores a new row.
Site makeSite(const Owner& owner, const QString& name) {
    return run(SitesService(owner.client())
                   .create(SiteInsert{owner.orgId(), name, QString(), Site::Status::active}));
}

TEST(RecordServices, SitesAreListedNewestFirstWithUndatedOnesLastAndWrittenBack) {
    Owner owner = newOwner(QStringLiteral("sites"));
    SitesService sites(owner.client());
    const Site first = makeSite(owner, QStringLiteral("First"));
    const Site undated = makeSite(owner, QStringLiteral("Undated"));
    const Site last = makeSite(owner, QStringLiteral("Last"));
    EXPECT_TRUE(first.createdAt.has_value()) << "the stored row comes back";
    // The timestamps are rewritten directly in the database: one site loses its date, and another
    // is dated an hour ahead.
    sql("update public.sites set created_at = null where id = $1", {idText(undated.id)});
    sql("update public.sites set created_at = now() + interval '1 hour' where id = $1",
        {idText(last.id)});

    // Newest first with undated rows last: "Last" (an hour ahead), then "First", then "Undated"
    // (null), even though "Undated" was created between the other two.
    EXPECT_EQ(idsOf(run(sites.list(owner.orgId()))), (QList<QUuid>{last.id, first.id, undated.id}));

    const Site changed =
        run(sites.update(first.id, SiteUpdate{QStringLiteral("Renamed"),
                                              QStringLiteral("1 Main St"), Site::Status::closed}));
    EXPECT_EQ(changed.id, first.id);
    EXPECT_EQ(changed.name, QStringLiteral("Renamed"));
    EXPECT_EQ(changed.address, QStringLiteral("1 Main St"));
    EXPECT_EQ(changed.status, Site::Status::closed);

    run(sites.remove(first.id));
    EXPECT_EQ(idsOf(run(sites.list(owner.orgId()))), (QList<QUuid>{last.id, undated.id}));
    // Gone already: the delete still succeeds, the update finds no row.
    EXPECT_EQ(failureOf([&] { run(sites.remove(first.id)); }), QString());
    EXPECT_EQ(failureOf([&] {
                  run(sites.update(first.id, SiteUpdate{QStringLiteral("x"), {}, {}}));
              }),
              emptyReplyText(QStringLiteral("site")));
}

TEST(RecordServices, AssetsCablesAndPunchItemsFilterBySiteOnlyWhenOneIsGiven) {
    Owner owner = newOwner(QStringLiteral("inventory"));
    const Site a = makeSite(owner, QStringLiteral("A"));
    const Site b = makeSite(owner, QStringLiteral("B"));

    AssetsService assets(owner.client());
    const Asset camera =
        run(assets.create(AssetInsert{owner.orgId(), a.id, "Camera", "P3245", "SN1", "10.0.0.5",
                                      "Lobby", Asset::Status::installed, ""}));
    const Asset reader = run(assets.create(
        AssetInsert{owner.orgId(), b.id, "Reader", "", "", "", "", Asset::Status::pending, ""}));
    EXPECT_EQ(camera.ip, QStringLiteral("10.0.0.5"));
    // Without a site, both assets come back, newest first; with site b, only the reader.
    EXPECT_EQ(idsOf(run(assets.list(owner.orgId()))), (QList<QUuid>{reader.id, camera.id}));
    EXPECT_EQ(idsOf(run(assets.list(owner.orgId(), b.id))), QList<QUuid>{reader.id});
    // The update moves the camera to site b, so once the reader is deleted, b's list holds only
    // the camera.
    const Asset moved =
        run(assets.update(camera.id, AssetUpdate{b.id, "Camera", "P3245", "SN1", "10.0.0.6",
                                                 "Lobby", Asset::Status::issue, "lens cracked"}));
    EXPECT_EQ(moved.siteId, b.id);
    EXPECT_EQ(moved.status, Asset::Status::issue);
    EXPECT_EQ(moved.notes, QStringLiteral("lens cracked"));
    run(assets.remove(reader.id));
    EXPECT_EQ(idsOf(run(assets.list(owner.orgId(), b.id))), QList<QUuid>{camera.id});

    CablesService cables(owner.client());
    const Cable run1 = run(cables.create(
        CableInsert{owner.orgId(), a.id, "IDF", "Camera 1", "CAT6", 120.5, "C-001", ""}));
    const Cable run2 =
        run(cables.create(CableInsert{owner.orgId(), b.id, "MDF", "AP", "CAT6A", {}, "", ""}));
    EXPECT_EQ(run1.lengthFt, 120.5);
    EXPECT_FALSE(run2.lengthFt.has_value());
    EXPECT_EQ(idsOf(run(cables.list(owner.orgId()))), (QList<QUuid>{run2.id, run1.id}));
    EXPECT_EQ(idsOf(run(cables.list(owner.orgId(), a.id))), QList<QUuid>{run1.id});
    // No length in the update: the stored one stays.
    const Cable relabeled = run(cables.update(
        run1.id, CableUpdate{a.id, "IDF", "Camera 1", "CAT6", {}, "C-002", "pulled"}));
    EXPECT_EQ(relabeled.label, QStringLiteral("C-002"));
    EXPECT_EQ(relabeled.lengthFt, 120.5);
    run(cables.remove(run2.id));
    EXPECT_EQ(idsOf(run(cables.list(owner.orgId()))), QList<QUuid>{run1.id});

    PunchService punch(owner.client());
    const PunchItem door = run(punch.create(
        PunchInsert{owner.orgId(), a.id, "Door strike sticks", "Access", PunchItem::Priority::high,
                    PunchItem::Status::open, "Dana", QDate(2030, 4, 1), ""}));
    const PunchItem label = run(punch.create(PunchInsert{owner.orgId(),
                                                         b.id,
                                                         "Label rack",
                                                         "",
                                                         PunchItem::Priority::low,
                                                         PunchItem::Status::open,
                                                         "",
                                                         {},
                                                         ""}));
    EXPECT_EQ(door.dueDate, QDate(2030, 4, 1));
    EXPECT_EQ(idsOf(run(punch.list(owner.orgId()))), (QList<QUuid>{label.id, door.id}));
    EXPECT_EQ(idsOf(run(punch.list(owner.orgId(), a.id))), QList<QUuid>{door.id});

    // Resolving writes the status alone, and again on a resolved item.
    for (int i = 0; i < 2; ++i) {
        const PunchItem resolved = run(punch.resolve(door.id));
        EXPECT_EQ(resolved.status, PunchItem::Status::resolved);
        EXPECT_EQ(resolved.title, door.title);
        EXPECT_EQ(resolved.dueDate, door.dueDate);
    }
    const PunchItem edited = run(punch.update(label.id, PunchUpdate{b.id,
                                                                    "Label rack 2",
                                                                    "",
                                                                    PunchItem::Priority::critical,
                                                                    PunchItem::Status::open,
                                                                    "",
                                                                    {},
                                                                    "before walkthrough"}));
    EXPECT_EQ(edited.priority, PunchItem::Priority::critical);
    run(punch.remove(label.id));
    EXPECT_EQ(idsOf(run(punch.list(owner.orgId()))), QList<QUuid>{door.id});
    // Resolving a deleted item gets no row back, so it fails with the empty-reply message for
    // "punch item".
    EXPECT_EQ(failureOf([&] { run(punch.resolve(label.id)); }),
              emptyReplyText(QStringLiteral("punch item")));
}

TEST(RecordServices, DefaultChecklistIsSeededInTemplateOrderAndAgainOnASecondSeed) {
    Owner owner = newOwner(QStringLiteral("turnover"));
    const Site site = makeSite(owner, QStringLiteral("Closeout"));
    const Site other = makeSite(owner, QStringLiteral("Other"));
    TurnoverService turnover(owner.client());

    // The first seed stores exactly the five template lines, in template order, with sort order 0
    // to 4, none of them complete.
    const QList<TurnoverItem> seeded = run(turnover.seedTemplate(owner.orgId(), site.id));
    ASSERT_EQ(seeded.size(), 5);
    for (qsizetype i = 0; i < seeded.size(); ++i) {
        EXPECT_EQ(seeded[i].item, TurnoverItem::defaultTemplate().at(i));
        EXPECT_EQ(seeded[i].sortOrder, i);
        EXPECT_FALSE(seeded[i].complete);
    }

    // A second seed adds five more lines instead of replacing them. Listed by sort order, each
    // value appears twice: indexes 0 and 1 have sort order 0, 2 and 3 have 1, through 8 and 9 with
    // 4.
    const QList<TurnoverItem> twice = run(turnover.seedTemplate(owner.orgId(), site.id));
    ASSERT_EQ(twice.size(), 10);
    for (qsizetype i = 0; i < twice.size(); ++i)
        EXPECT_EQ(twice[i].sortOrder, i / 2) << "checklist order by sort order, pairs together";

    // The new item goes to the other site, so the list for that site holds only it, while the list
    // with no site holds 10 + 1 = 11.
    const TurnoverItem added = run(turnover.create(
        TurnoverInsert{owner.orgId(), other.id, QStringLiteral("Keys returned"), false, 0}));
    const TurnoverItem ticked =
        run(turnover.update(added.id, TurnoverUpdate{QStringLiteral("Keys returned"), true, 0}));
    EXPECT_TRUE(ticked.complete);
    EXPECT_EQ(run(turnover.list(owner.orgId(), other.id)), QList<TurnoverItem>{ticked});
    EXPECT_EQ(run(turnover.list(owner.orgId())).size(), 11) << "no site: every site's items";
    run(turnover.remove(added.id));
    EXPECT_TRUE(run(turnover.list(owner.orgId(), other.id)).isEmpty());
}

TEST(RecordServices, RosterIsByNameAndInvitationsAreNewestFirstOfEveryStatus) {
    Owner owner = newOwner(QStringLiteral("team"));
    TeamService team(owner.client());
    const Site site = makeSite(owner, QStringLiteral("HQ"));

    // Members are listed by name: Andre, Bea, Carla, whatever order they were created in.
    const TeamMember carla = run(team.create(
        TeamMemberInsert{owner.orgId(), "Carla", "carla@example.com", "site_lead", "", {site.id}}));
    const TeamMember andre = run(
        team.create(TeamMemberInsert{owner.orgId(), "Andre", "", "Electrician", "555-0100", {}}));
    const TeamMember bea =
        run(team.create(TeamMemberInsert{owner.orgId(), "Bea", "", "field_tech", "", {}}));
    EXPECT_EQ(carla.siteIds, QList<QUuid>{site.id});
    EXPECT_EQ(idsOf(run(team.list(owner.orgId()))), (QList<QUuid>{andre.id, bea.id, carla.id}));

    // Renaming Carla to "Aaron" moves her to the front, and the empty site list in the update
    // clears her site.
    const TeamMember renamed =
        run(team.update(carla.id, TeamMemberUpdate{"Aaron", "aaron@example.com", "owner", "", {}}));
    EXPECT_EQ(renamed.name, QStringLiteral("Aaron"));
    EXPECT_TRUE(renamed.siteIds.isEmpty());
    EXPECT_EQ(idsOf(run(team.list(owner.orgId()))), (QList<QUuid>{carla.id, andre.id, bea.id}));
    run(team.remove(andre.id));
    EXPECT_EQ(idsOf(run(team.list(owner.orgId()))), (QList<QUuid>{carla.id, bea.id}));

    // Invitations come back newest first, so the second one created is listed first.
    run(team.createInvite(owner.orgId(), QStringLiteral("first@example.com"), Role::fieldTech, 7));
    run(team.createInvite(owner.orgId(), QStringLiteral("second@example.com"), Role::admin, 7));
    QList<OrganizationInvite> invites = run(team.listInvites(owner.orgId()));
    ASSERT_EQ(invites.size(), 2);
    EXPECT_EQ(invites[0].email, QStringLiteral("second@example.com"));
    EXPECT_EQ(invites[0].role, Role::admin);
    EXPECT_EQ(invites[1].email, QStringLiteral("first@example.com"));
    for (const OrganizationInvite& invite : invites) {
        EXPECT_TRUE(invite.isPending());
        ASSERT_TRUE(invite.expiresAt.has_value());
        // daysTo counts whole days, so an expiry a little under seven days ahead can read as 6.
        const qint64 days = QDateTime::currentDateTimeUtc().daysTo(*invite.expiresAt);
        EXPECT_TRUE(days == 6 || days == 7) << days;
    }

    // The revoked invitation stays listed in second place, with status "revoked", while the other
    // stays pending.
    run(team.revokeInvite(invites[1].id));
    invites = run(team.listInvites(owner.orgId()));
    ASSERT_EQ(invites.size(), 2) << "a revoked invitation is still listed";
    EXPECT_TRUE(invites[0].isPending());
    EXPECT_EQ(invites[1].status, QStringLiteral("revoked"));
}

TEST(RecordServices, WritesTheRowRulesRefuseReadAsEmptyRepliesAndDeletesAsSuccess) {
    Owner owner = newOwner(QStringLiteral("guarded"));
    const Site site = makeSite(owner, QStringLiteral("Guarded"));
    const PunchItem item = run(PunchService(owner.client())
                                   .create(PunchInsert{owner.orgId(),
                                                       site.id,
                                                       "Item",
                                                       "",
                                                       PunchItem::Priority::low,
                                                       PunchItem::Status::open,
                                                       "",
                                                       {},
                                                       ""}));
    auto viewer = signIn(QStringLiteral("readonly"));
    // The read_only membership is inserted directly with SQL, so the viewer belongs to the owner's
    // workspace without an invitation.
    sql("insert into public.organization_members (organization_id, user_id, role) "
        "values ($1, $2, 'read_only')",
        {idText(owner.orgId()), idText(viewer->id())});

    SitesService sites(*viewer->client);
    EXPECT_EQ(idsOf(run(sites.list(owner.orgId()))), QList<QUuid>{site.id}) << "members read";
    // Refused writes are not reported as refusals: update and resolve get no row back and fail
    // with the empty-reply message, while the delete succeeds.
    EXPECT_EQ(failureOf([&] {
                  run(sites.update(site.id, SiteUpdate{QStringLiteral("Mine"), {}, {}}));
              }),
              emptyReplyText(QStringLiteral("site")));
    EXPECT_EQ(failureOf([&] { run(PunchService(*viewer->client).resolve(item.id)); }),
              emptyReplyText(QStringLiteral("punch item")));
    EXPECT_EQ(failureOf([&] { run(sites.remove(site.id)); }), QString());
    // The owner's first listed site still equals the site as created.
    EXPECT_EQ(run(SitesService(owner.client()).list(owner.orgId())).first(), site)
        << "the refused writes changed nothing";
}

} // namespace
