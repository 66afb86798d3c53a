// The four procedures, the invitation token's secrecy, anonymous callers and
// the boundary between workspaces, over HTTP as real users.

#include "Api.h"
#include "SeedDatabase.h"
#include "Workspace.h"

#include <QDateTime>
#include <QRegularExpression>

#include <vector>

#include <gtest/gtest.h>

using namespace rules;

namespace {

// Creates a workspace through the create_first_organization procedure as the given user and
// returns the id from the reply's "id" field. A failure is only recorded with EXPECT, so the
// caller gets an empty id and decides whether to assert on it.
QString createWorkspace(const User& user, const QString& name) {
    const Reply r = rpc(user, QStringLiteral("create_first_organization"), {{"org_name", name}});
    EXPECT_TRUE(r.ok()) << r.describe().toStdString();
    return r.object().value("id").toString();
}

TEST(CreateFirstOrganization, MakesTheCallerOwnerOfANewWorkspaceWithAUniqueSlug) {
    const User user = signUp();
    const QString name = "Northwind Alarm " + newId();
    // The first name is padded with spaces and the second is the same name bare, so both
    // workspaces end up with the same stored name; the slugs must still differ.
    const QString first = createWorkspace(user, "  " + name + "  ");
    const QString second = createWorkspace(user, name);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, second);

    // Ordering by created_at puts the first workspace's membership at index 0, and each call must
    // have added exactly one membership, with the role owner.
    const Reply members =
        get(user, "organization_members?select=*&user_id=eq." + user.id + "&order=created_at.asc");
    ASSERT_EQ(members.rows().size(), 2) << members.describe().toStdString();
    EXPECT_EQ(members.rows()[0].toObject().value("organization_id").toString(), first);
    EXPECT_EQ(members.rows()[0].toObject().value("role").toString(), "owner");

    const Reply orgs = get(user, "organizations?select=*&id=eq." + first);
    ASSERT_EQ(orgs.rows().size(), 1);
    // The padded name from the first call is stored trimmed.
    EXPECT_EQ(orgs.rows()[0].toObject().value("name").toString(), name);
    // Slugs are read straight from the database; equal names with different slugs show that a slug
    // stays unique even when two names collide.
    EXPECT_NE(sql1("select slug from public.organizations where id = $1", {first}),
              sql1("select slug from public.organizations where id = $1", {second}));
}

TEST(CreateFirstOrganization, RefusesABlankNameAndAnonymousCallers) {
    const User user = signUp();
    // A name of only spaces and a tab counts as blank and is refused with 400, and no membership
    // may be left behind.
    const Reply blank =
        rpc(user, QStringLiteral("create_first_organization"), {{"org_name", " \t "}});
    EXPECT_EQ(blank.status, 400) << blank.describe().toStdString();
    EXPECT_EQ(
        sql1("select count(*) from public.organization_members where user_id = $1", {user.id}),
        "0");

    const Reply anon =
        rpc(anonymous(), QStringLiteral("create_first_organization"), {{"org_name", "Ghost"}});
    // An anonymous caller is refused as unauthenticated (401), not merely forbidden.
    EXPECT_EQ(anon.status, 401) << anon.describe().toStdString();
}

TEST(CreateOrgInvite, RecordsAPendingInvitationAndMailsItsToken) {
    const User owner = signUp();
    const QString name = "Invites " + newId();
    const QString org = createWorkspace(owner, name);
    // A fresh address each run keeps every outbox lookup by recipient down to one row.
    const QString email = "tech-" + newId().toLower() + "@example.com";

    // The address is sent with spaces around it; the stored invitation must hold it trimmed.
    const Reply r = rpc(owner, QStringLiteral("create_org_invite"),
                        {{"target_org_id", org},
                         {"invite_email", " " + email + " "},
                         {"invite_role", "site_lead"},
                         {"expires_days", 7}});
    ASSERT_TRUE(r.ok()) << r.describe().toStdString();

    const Reply listed = get(owner, "organization_invites?select=*&organization_id=eq." + org);
    ASSERT_EQ(listed.rows().size(), 1) << listed.describe().toStdString();
    const QJsonObject invite = listed.rows()[0].toObject();
    EXPECT_EQ(invite.value("email").toString(), email);
    EXPECT_EQ(invite.value("role").toString(), "site_lead");
    EXPECT_EQ(invite.value("status").toString(), "pending");
    // The invitation as the API lists it carries no token column at all.
    EXPECT_FALSE(invite.contains("token"));
    const QDateTime expires =
        QDateTime::fromString(invite.value("expires_at").toString(), Qt::ISODateWithMs);
    ASSERT_TRUE(expires.isValid()) << invite.value("expires_at").toString().toStdString();
    // Expiry must be seven days from now within ten minutes: 7 * 86400 = 604800 seconds, give or
    // take 600.
    EXPECT_NEAR(double(QDateTime::currentDateTimeUtc().secsTo(expires)), 7.0 * 86400, 600);

    // The mail links to the invitation by id with the one secret whose digest
    // the invitation keeps.
    const QString link =
        sql1("select link_path from app_private.mail_outbox where recipient = $1", {email});
    // The link must be exactly "/account/join?token=<invite id>.<secret>", with a 36-character id
    // of hex digits and dashes and a 64-character hex secret.
    const auto match =
        QRegularExpression(
            QStringLiteral("^/account/join\\?token=([0-9a-f-]{36})\\.([0-9a-f]{64})$"))
            .match(link);
    ASSERT_TRUE(match.hasMatch()) << link.toStdString();
    // The first half of the token is the invitation's own id.
    EXPECT_EQ(match.captured(1), invite.value("id").toString());
    // The secret itself is not stored: exactly one row of app_private.invite_tokens for this
    // invitation holds the SHA-256 digest of its UTF-8 text.
    EXPECT_EQ(sql1("select count(*) from app_private.invite_tokens where invite_id = $1 "
                   "and token_sha256 = sha256(convert_to($2, 'UTF8'))",
                   {invite.value("id").toString(), match.captured(2)}),
              "1");
    const QString body =
        sql1("select body from app_private.mail_outbox where recipient = $1", {email});
    // The body never shows the secret, so it travels only in the link path.
    EXPECT_FALSE(body.contains(match.captured(2)));
    // The invitee learns where they are invited and by whom.
    EXPECT_TRUE(body.contains(owner.email + " has invited you to join the workspace \"" + name +
                              "\" on Ternwhistle as Site Lead."))
        << body.toStdString();
    EXPECT_EQ(sql1("select subject from app_private.mail_outbox where recipient = $1", {email}),
              "You are invited to " + name + " on Ternwhistle");
}

TEST(CreateOrgInvite, OnlyAnOwnerInvitesAnOwner) {
    const User owner = signUp();
    const User admin = signUp();
    const QString org = createWorkspace(owner, "Owners " + newId());
    // The admin membership is seeded straight into the database, without any invitation.
    seed::membership(org, admin.id, QStringLiteral("admin"));
    const auto inviteOwner = [&](const User& by, const QString& email) {
        return rpc(by, QStringLiteral("create_org_invite"),
                   {{"target_org_id", org},
                    {"invite_email", email},
                    {"invite_role", "owner"},
                    {"expires_days", 7}});
    };
    // Only the owner role is guarded: an admin inviting an owner gets 403 with this exact message,
    // and no invitation is recorded.
    const Reply refused = inviteOwner(admin, QStringLiteral("by-admin@example.com"));
    EXPECT_EQ(refused.status, 403) << refused.describe().toStdString();
    EXPECT_EQ(refused.object().value("message").toString(),
              "Only an owner can invite someone as owner");
    EXPECT_EQ(
        sql1("select count(*) from public.organization_invites where organization_id = $1", {org}),
        "0");

    // The same call by the owner goes through, and the admin may still invite at admin level.
    EXPECT_TRUE(inviteOwner(owner, QStringLiteral("by-owner@example.com")).ok());
    EXPECT_TRUE(rpc(admin, QStringLiteral("create_org_invite"),
                    {{"target_org_id", org},
                     {"invite_email", "admin-by-admin@example.com"},
                     {"invite_role", "admin"},
                     {"expires_days", 7}})
                    .ok());
}

TEST(CreateOrgInvite, RefusesBadArgumentsWithoutRecordingAnything) {
    const User owner = signUp();
    const QString org = createWorkspace(owner, "Bad invites " + newId());
    struct Case {
        const char* what;
        QString email;
        QString role;
        int days;
    };
    // Each case breaks one argument and must be refused with 400. Addresses with a control
    // character, zero-width space, direction override, byte-order mark, line or paragraph
    // separator or tag character are refused like one without an @; a role not known exactly, case
    // included, is refused; zero and negative expiry are refused.
    const Case cases[] = {
        {"address without @", "nobody.example.com", "admin", 7},
        {"blank address", "   ", "admin", 7},
        {"control character in the address", QStringLiteral("a\u0001b@example.com"), "admin", 7},
        {"zero-width space in the address", QStringLiteral("a\u200bb@example.com"), "admin", 7},
        {"direction override in the address", QStringLiteral("a\u202eb@example.com"), "admin", 7},
        {"byte-order mark in the address", QStringLiteral("a\ufeffb@example.com"), "admin", 7},
        {"line separator in the address", QStringLiteral("ab@exam\u2028ple.com"), "admin", 7},
        {"paragraph separator in the address", QStringLiteral("ab@exam\u2029ple.com"), "admin", 7},
        {"tag character in the address", QStringLiteral("ab@example.com\U000e0041"), "admin", 7},
        {"unknown role", "a@example.com", "viewer", 7},
        {"role in other case", "a@example.com", "Admin", 7},
        {"no days", "a@example.com", "admin", 0},
        {"negative days", "a@example.com", "admin", -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Reply r = rpc(owner, QStringLiteral("create_org_invite"),
                            {{"target_org_id", org},
                             {"invite_email", c.email},
                             {"invite_role", c.role},
                             {"expires_days", c.days}});
        EXPECT_EQ(r.status, 400) << r.describe().toStdString();
    }
    // Across all thirteen refusals not one invitation may have been recorded in the workspace.
    EXPECT_EQ(
        sql1("select count(*) from public.organization_invites where organization_id = $1", {org}),
        "0");

    // A workspace the caller does not belong to is refused as a missing right.
    const User stranger = signUp();
    const Reply foreign = rpc(stranger, QStringLiteral("create_org_invite"),
                              {{"target_org_id", org},
                               {"invite_email", "x@example.com"},
                               {"invite_role", "admin"},
                               {"expires_days", 7}});
    // A stranger gets 403, the same answer as a member who lacks the right.
    EXPECT_EQ(foreign.status, 403) << foreign.describe().toStdString();
}

TEST(RevokeOrgInvite, RevokesOnceAndForgetsTheToken) {
    const User owner = signUp();
    const QString org = createWorkspace(owner, "Revoke " + newId());
    ASSERT_TRUE(rpc(owner, QStringLiteral("create_org_invite"),
                    {{"target_org_id", org},
                     {"invite_email", "gone@example.com"},
                     {"invite_role", "member"},
                     {"expires_days", 3}})
                    .ok());
    // The workspace is new and holds this one invitation, so the query returns its id.
    const QString id =
        sql1("select id from public.organization_invites where organization_id = $1", {org});

    // Revoking twice must succeed both times: revoking an invitation that is already revoked is
    // not an error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Reply r = rpc(owner, QStringLiteral("revoke_org_invite"), {{"invite_id", id}});
        EXPECT_TRUE(r.ok()) << "attempt " << attempt << ": " << r.describe().toStdString();
    }
    EXPECT_EQ(sql1("select status from public.organization_invites where id = $1", {id}),
              "revoked");
    // Revoking also deletes the invitation's token digest, so no row of invite_tokens names it any
    // more.
    EXPECT_EQ(sql1("select count(*) from app_private.invite_tokens where invite_id = $1", {id}),
              "0");

    // An id that names no invitation is a client error, not a server fault; the exact status is
    // left open.
    const Reply missing = rpc(owner, QStringLiteral("revoke_org_invite"), {{"invite_id", newId()}});
    EXPECT_GE(missing.status, 400);
    EXPECT_LT(missing.status, 500);

    // Someone from another workspace learns nothing and changes nothing.
    const QString other = seed::invite(org, QStringLiteral("kept@example.com"));
    // A freshly signed-up user belongs to no workspace, so any 4xx will do as long as the
    // invitation stays pending.
    const Reply foreign =
        rpc(signUp(), QStringLiteral("revoke_org_invite"), {{"invite_id", other}});
    EXPECT_GE(foreign.status, 400);
    EXPECT_LT(foreign.status, 500);
    EXPECT_EQ(sql1("select status from public.organization_invites where id = $1", {other}),
              "pending");
}

TEST(InvitationToken, IsNeverReachableThroughTheApi) {
    const Workspace& w = Workspace::shared();
    // Makes sure the shared workspace has at least one invitation before the listing is checked.
    ASSERT_TRUE(rpc(w.owner(), QStringLiteral("create_org_invite"),
                    {{"target_org_id", w.id},
                     {"invite_email", "secret@example.com"},
                     {"invite_role", "admin"},
                     {"expires_days", 1}})
                    .ok());

    const Reply all = get(w.owner(), "organization_invites?select=*&organization_id=eq." + w.id);
    ASSERT_TRUE(all.ok()) << all.describe().toStdString();
    ASSERT_FALSE(all.rows().isEmpty());
    for (const QJsonValue& row : all.rows())
        EXPECT_FALSE(row.toObject().contains("token"));

    // Each path tries another way to the secret: selecting a token column, naming the private
    // tables bare, or with their schema. Every one must fail with a 4xx, and no reply, error text
    // included, may mention token_sha256.
    for (const QString& path :
         {QStringLiteral("organization_invites?select=token"), QStringLiteral("invite_tokens"),
          QStringLiteral("mail_outbox"), QStringLiteral("app_private.invite_tokens")}) {
        SCOPED_TRACE(path.toStdString());
        const Reply r = get(w.owner(), path);
        EXPECT_GE(r.status, 400) << r.describe().toStdString();
        EXPECT_LT(r.status, 500);
        EXPECT_FALSE(r.body.contains("token_sha256"));
    }
}

TEST(DeleteMyAccount, RemovesTheUserAndTheWorkspacesOnlyTheyBelongTo) {
    const User leaving = signUp();
    const User staying = signUp();
    const QString solo = createWorkspace(leaving, "Solo " + newId());
    const QString shared = createWorkspace(leaving, "Shared " + newId());
    // The second user becomes another owner of the shared workspace, so that workspace must
    // outlive the leaver.
    seed::membership(shared, staying.id, QStringLiteral("owner"));

    // The solo workspace gets a site, an asset, a photo row and a file; the shared one a site and
    // a file, to show which side of the deletion each lands on.
    const QString soloSite = seed::site(solo);
    const QString soloAsset = seed::record(QStringLiteral("assets"), solo, soloSite);
    seed::photoRow(solo, soloSite);
    const QString soloFile = seed::object(solo);
    const QString sharedSite = seed::site(shared);
    const QString sharedFile = seed::object(shared);

    // delete_my_account takes no arguments; it acts on the calling user.
    const Reply r = rpc(leaving, QStringLiteral("delete_my_account"), {});
    ASSERT_TRUE(r.ok()) << r.describe().toStdString();

    EXPECT_EQ(sql1("select count(*) from auth.users where id = $1", {leaving.id}), "0");
    EXPECT_EQ(
        sql1("select count(*) from public.organization_members where user_id = $1", {leaving.id}),
        "0");
    // The solo workspace is gone with everything in it: the workspace row, its asset, its photo
    // rows and its file.
    EXPECT_EQ(sql1("select count(*) from public.organizations where id = $1", {solo}), "0");
    EXPECT_EQ(sql1("select count(*) from public.assets where id = $1", {soloAsset}), "0");
    EXPECT_EQ(sql1("select count(*) from public.photos where organization_id = $1", {solo}), "0");
    EXPECT_EQ(sql1("select count(*) from storage.objects where name = $1", {soloFile}), "0");

    // The shared workspace keeps its row, site and file, and the remaining owner can still read
    // the site through the API.
    EXPECT_EQ(sql1("select count(*) from public.organizations where id = $1", {shared}), "1");
    EXPECT_EQ(sql1("select count(*) from public.sites where id = $1", {sharedSite}), "1");
    EXPECT_EQ(sql1("select count(*) from storage.objects where name = $1", {sharedFile}), "1");
    const Reply stillThere = get(staying, "sites?select=*&id=eq." + sharedSite);
    EXPECT_EQ(stillThere.rows().size(), 1) << stillThere.describe().toStdString();
}

// Leaving never strands a shared workspace: without another owner, the
// highest remaining role takes over, and within it whoever has been there
// longest.
TEST(DeleteMyAccount, HandsAWorkspaceWithoutOtherOwnerOnByRoleThenStanding) {
    // Another member of the workspace: their role and how many days back their membership is
    // dated.
    struct Member {
        const char* role;
        int daysAgo; // when they joined
    };
    struct Case {
        const char* what;
        std::vector<Member> others;
        int heir; // index into others; -1: nobody changes role
    };
    // The cases imply this order: admin, project_manager, site_lead, field_tech, member,
    // subcontractor, read_only, client_viewer, and within a role the earliest membership. In the
    // first case the admins joined 20 and 100 days ago, so index 2 (100 days) takes over, though
    // the field tech joined 300 days ago.
    const Case cases[] = {
        {"admins first, the longest-standing of them",
         {{"field_tech", 300}, {"admin", 20}, {"admin", 100}, {"project_manager", 200}},
         2},
        {"a project manager before a client viewer who joined first",
         {{"client_viewer", 400}, {"project_manager", 10}},
         1},
        {"then site lead, field tech, member, subcontractor, read only, client viewer",
         {{"client_viewer", 90},
          {"read_only", 80},
          {"subcontractor", 70},
          {"member", 60},
          {"field_tech", 50},
          {"site_lead", 5}},
         5},
        {"field tech before member", {{"member", 90}, {"field_tech", 5}}, 1},
        {"member before subcontractor", {{"subcontractor", 90}, {"member", 5}}, 1},
        {"subcontractor before read only", {{"read_only", 90}, {"subcontractor", 5}}, 1},
        {"read only before client viewer", {{"client_viewer", 90}, {"read_only", 5}}, 1},
        {"within a role, the longest-standing",
         {{"site_lead", 10}, {"site_lead", 50}, {"site_lead", 30}},
         1},
        {"another owner stays: nobody takes over", {{"admin", 100}, {"owner", 5}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const User leaving = signUp();
        const QString workspace = createWorkspace(leaving, "Hand-over " + newId());
        // The leaver's membership is dated 1000 days back, before every other member's, the
        // earliest of whom joined 400 days ago.
        SeedDatabase::shared().query("update public.organization_members set created_at = "
                                     "now() - interval '1000 days' where user_id = $1",
                                     {leaving.id});
        std::vector<User> users;
        QStringList memberships;
        for (const Member& m : c.others) {
            users.push_back(signUp());
            // seed::membership returns the membership's id, used both to back-date it and to read
            // its role after the deletion.
            memberships << seed::membership(workspace, users.back().id,
                                            QString::fromLatin1(m.role));
            // make_interval(days => n) dates the membership exactly daysAgo days before now.
            SeedDatabase::shared().query(
                "update public.organization_members set created_at = now() - make_interval("
                "days => $2::int) where id = $1",
                {memberships.back(), QString::number(m.daysAgo)});
        }

        const Reply r = rpc(leaving, QStringLiteral("delete_my_account"), {});
        ASSERT_TRUE(r.ok()) << r.describe().toStdString();
        EXPECT_EQ(sql1("select count(*) from auth.users where id = $1", {leaving.id}), "0");
        // The workspace must survive, since other members remain in it.
        EXPECT_EQ(sql1("select count(*) from public.organizations where id = $1", {workspace}),
                  "1");
        for (size_t i = 0; i < c.others.size(); ++i) {
            // Only the heir's role becomes owner and every other member keeps theirs; with heir -1
            // no index matches, so every role must be unchanged.
            EXPECT_EQ(sql1("select role from public.organization_members where id = $1",
                           {memberships[qsizetype(i)]}),
                      int(i) == c.heir ? QStringLiteral("owner")
                                       : QString::fromLatin1(c.others[i].role))
                << "member " << i;
        }
        if (c.heir < 0)
            continue;
        // Only an owner may invite an owner: the heir has the whole role.
        const Reply invited = rpc(users[size_t(c.heir)], QStringLiteral("create_org_invite"),
                                  {{"target_org_id", workspace},
                                   {"invite_email", "next-" + newId().toLower() + "@example.com"},
                                   {"invite_role", "owner"},
                                   {"expires_days", 7}});
        EXPECT_TRUE(invited.ok()) << invited.describe().toStdString();
    }
}

TEST(DeleteMyAccount, IsRefusedToAnonymousCallers) {
    const Reply r = rpc(anonymous(), QStringLiteral("delete_my_account"), {});
    EXPECT_EQ(r.status, 401) << r.describe().toStdString();
}

TEST(AnonymousCaller, SeesNothingOfAnyTable) {
    const Workspace& w = Workspace::shared();
    const User anon = anonymous();
    // Each table must read back empty for an anonymous caller without a server fault, and an
    // insert into it tagged with the shared workspace must fail; only the failure is checked, so
    // the body need not fit every table.
    for (const char* table :
         {"organizations", "organization_members", "organization_invites", "sites", "assets",
          "cable_runs", "punch_items", "turnover_checklist", "photos", "team_members"}) {
        SCOPED_TRACE(table);
        const Reply r = get(anon, QString::fromLatin1(table) + "?select=*");
        EXPECT_TRUE(r.rows().isEmpty()) << r.describe().toStdString();
        EXPECT_LT(r.status, 500);
        const Reply write =
            insert(anon, QString::fromLatin1(table), {{"organization_id", w.id}, {"name", "x"}});
        EXPECT_FALSE(write.ok()) << write.describe().toStdString();
    }
    // Signing a URL for an existing file of the workspace is refused too.
    EXPECT_FALSE(sign(anon, seed::object(w.id)).ok());
}

TEST(WorkspaceBoundary, RowsCannotBeTiedToOrMovedIntoAnotherWorkspace) {
    const Workspace& w = Workspace::shared();
    const User& outsider = w.outsider.user;
    const QString theirSite = seed::site(w.outsiderWorkspaceId);

    // A record of the outsider's own workspace cannot point at a site of ours.
    const Reply hook = insert(
        outsider, QStringLiteral("assets"),
        {{"organization_id", w.outsiderWorkspaceId}, {"site_id", w.siteId}, {"status", "pending"}});
    // The asset is refused outright and answered as a client error.
    EXPECT_FALSE(hook.ok()) << hook.describe().toStdString();
    EXPECT_LT(hook.status, 500);

    // Nor can one of ours be moved onto their site, or into their workspace.
    const QString asset = seed::record(QStringLiteral("assets"), w.id, w.siteId);
    const Reply resite =
        update(w.owner(), QStringLiteral("assets"), asset, {{"site_id", theirSite}});
    // An update may be answered with success and no rows; it counts as getting through only when
    // it succeeds and returns a row. The database is then read directly to prove nothing moved.
    EXPECT_FALSE(resite.ok() && !resite.rows().isEmpty()) << resite.describe().toStdString();
    const QString site = seed::site(w.id);
    const Reply move = update(w.owner(), QStringLiteral("sites"), site,
                              {{"organization_id", w.outsiderWorkspaceId}});
    EXPECT_FALSE(move.ok() && !move.rows().isEmpty()) << move.describe().toStdString();
    // Ids are compared upper-cased, so letter case between the database's text and the ids held by
    // the test cannot fail the check.
    EXPECT_EQ(sql1("select organization_id from public.assets where id = $1", {asset}).toUpper(),
              w.id.toUpper());
    EXPECT_EQ(sql1("select site_id from public.assets where id = $1", {asset}).toUpper(),
              w.siteId.toUpper());
    EXPECT_EQ(sql1("select organization_id from public.sites where id = $1", {site}).toUpper(),
              w.id.toUpper());

    // Whole-table reads without filters still stop at the workspace's edge.
    const Reply everything = get(outsider, QStringLiteral("sites?select=*"));
    ASSERT_TRUE(everything.ok()) << everything.describe().toStdString();
    ASSERT_FALSE(everything.rows().isEmpty()); // the outsider's own workspace has a site
    for (const QJsonValue& row : everything.rows())
        EXPECT_EQ(row.toObject().value("organization_id").toString().toUpper(),
                  w.outsiderWorkspaceId.toUpper());
}

TEST(SiteRemoval, TakesItsRecordsPhotosAndFilesAlong) {
    const Workspace& w = Workspace::shared();
    const QString site = seed::site(w.id);
    QStringList children;
    // Each child is kept as "table=id", so section('=') splits it back into the table name and the
    // id.
    for (const char* table : {"assets", "cable_runs", "punch_items", "turnover_checklist"})
        children << QString::fromLatin1(table) + "=" +
                        seed::record(QString::fromLatin1(table), w.id, site);
    // The first entry is the asset, whose id the photo names.
    const QString asset = children.first().section('=', 1);
    const QString path = w.id.toUpper() + "/asset/" + asset.toUpper() + "/" + newId() + "-a.jpg";
    // The file and its photo row are put straight into the database, one byte in the photos
    // bucket, under the asset's folder.
    SeedDatabase::shared().query("insert into storage.objects (bucket_id, name, size, data) "
                                 "values ('photos', $1, 1, '\\x00')",
                                 {path});
    SeedDatabase::shared().query(
        "insert into public.photos (organization_id, storage_path, entity_type, entity_id) "
        "values ($1, $2, 'asset', $3)",
        {w.id, path, asset});
    const QString keptFile = seed::object(w.id);

    // Removing the site must take each child record, the asset's photo row and its file, while the
    // workspace's other file stays.
    const Reply r = remove(w.owner(), QStringLiteral("sites"), site);
    ASSERT_TRUE(r.ok()) << r.describe().toStdString();
    for (const QString& child : children) {
        SCOPED_TRACE(child.toStdString());
        const QByteArray sql =
            "select count(*) from public." + child.section('=', 0, 0).toLatin1() + " where id = $1";
        EXPECT_EQ(sql1(sql.constData(), {child.section('=', 1)}), "0");
    }
    EXPECT_EQ(sql1("select count(*) from public.photos where entity_id = $1", {asset}), "0");
    EXPECT_EQ(sql1("select count(*) from storage.objects where name = $1", {path}), "0");
    EXPECT_EQ(sql1("select count(*) from storage.objects where name = $1", {keptFile}), "1");
}

} // namespace
