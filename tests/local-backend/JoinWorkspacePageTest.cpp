// Invitations as the invitee follows them: the mailed link opens a page where
// they sign in or create an account with the invited address and join in the
// invited role, once; expired, withdrawn and used links join nobody.

#include "Helpers.h"

#include "support/SuperuserSql.h"

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// Both the path searched for in mailed links and the form's post target.
const QString kJoinPage = QStringLiteral("/account/join");

// Posts `args` as JSON to /rest/v1/rpc/<function> with the caller's bearer token.
HttpReply rpc(const TestAccount& caller, const QString& function, const QJsonObject& args) {
    return TestBackend::requestJson("POST", "/rest/v1/rpc/" + function, args, as(caller));
}

// `link` is empty when no mail to `email` carries a join link; `id` comes from the
// create_org_invite reply.
struct Invitation {
    QString workspace;
    QString email;
    QString link;
    QString id;
};

// The default address is evaluated on each call, so every invitation without an address gets a new
// invitee. A refused invite records a failure but still returns, with an empty id and usually an
// empty link.
Invitation invite(const TestAccount& owner, const QString& workspace, const QString& role,
                  const QString& email = TestBackend::uniqueEmail("invitee")) {
    const HttpReply r = rpc(owner, "create_org_invite",
                            {{"target_org_id", workspace},
                             {"invite_email", email},
                             {"invite_role", role},
                             {"expires_days", 7}});
    EXPECT_EQ(r.status, 200) << describe(r).toStdString();
    const QString link = mailedLink(email, kJoinPage);
    return {workspace, email, link, r.object().value("id").toString()};
}

// The token and form_key fields are read from the page given, so an earlier page can be posted
// after the invitation has changed, as the expired and revoked cases do.
HttpReply submit(const HttpReply& page, const QString& action, const QString& email,
                 const QString& password) {
    return postForm(kJoinPage, {{"token", formField(page, "token")},
                                {"form_key", formField(page, "form_key")},
                                {"email", email},
                                {"password", password},
                                {"action", action}});
}

// Reads the invitation's status through REST as `reader`; empty when no row is visible, because
// at(0) of an empty array gives an undefined value.
QString status(const Invitation& invitation, const TestAccount& reader) {
    const HttpReply r = TestBackend::request(
        "GET", "/rest/v1/organization_invites?select=status&id=eq." + invitation.id, {},
        as(reader));
    return r.json().array().at(0).toObject().value("status").toString();
}

// Empty when `member` has no membership row in the workspace, which the test at "nothing joined
// yet" relies on.
QString roleOf(const TestAccount& member, const QString& workspace) {
    const HttpReply r =
        TestBackend::request("GET",
                             "/rest/v1/organization_members?select=role&organization_id=eq." +
                                 workspace + "&user_id=eq." + member.userId,
                             {}, as(member));
    return r.json().array().at(0).toObject().value("role").toString();
}

// A new account that owns a new workspace, and that workspace's id.
std::pair<TestAccount, QString> newOwner(const QString& workspaceName) {
    // The workspace id is used as the backend returns it, not upper-cased as
    // lbtest::createWorkspace does.
    TestAccount owner = TestBackend::signUp("join-owner");
    const QString workspace = TestBackend::createWorkspace(owner.accessToken, workspaceName);
    return {owner, workspace};
}

// Builds an account from the sign-in reply's user id and access token; the password field is left
// unset.
TestAccount signInMember(const QString& email, const QString& password) {
    const HttpReply r = signIn(email, password);
    EXPECT_EQ(r.status, 200) << describe(r).toStdString();
    TestAccount account;
    account.email = email;
    account.userId = r.object().value("user").toObject().value("id").toString();
    account.accessToken = r.object().value("access_token").toString();
    return account;
}

TEST(JoinWorkspacePage, ANewAccountJoinsInTheInvitedRoleOnce) {
    const TestAccount owner = TestBackend::signUp("join-owner");
    // The name is the owner's own text and must reach the page as text.
    const QString name = "<b>Harbor</b> & \"Sons\" " + QUuid::createUuid().toString(QUuid::Id128);
    const QString workspace = TestBackend::createWorkspace(owner.accessToken, name);
    const Invitation invitation = invite(owner, workspace, "site_lead");
    ASSERT_FALSE(invitation.link.isEmpty()) << "no invitation link was mailed";

    const HttpReply page = openPage(invitation.link);
    ASSERT_EQ(page.status, 200) << describe(page).toStdString();
    // All four of <, >, & and " must appear escaped, and the raw tag must not appear at all.
    EXPECT_TRUE(page.body.contains("&lt;b&gt;Harbor&lt;/b&gt; &amp; &quot;Sons&quot;"))
        << page.body.toStdString();
    EXPECT_FALSE(page.body.contains("<b>Harbor"));
    EXPECT_TRUE(page.body.contains("Site Lead"));

    // The wrong address joins nobody and keeps the invitation open.
    const QString stranger = TestBackend::uniqueEmail("stranger");
    // A sign-up with another address is refused with 400; the page repeats both the invited and
    // the typed address, and no user row is created for the typed one.
    const HttpReply wrong = submit(page, "sign-up", stranger, "joining-1");
    EXPECT_EQ(wrong.status, 400);
    EXPECT_TRUE(wrong.body.contains(invitation.email.toUtf8())) << wrong.body.toStdString();
    EXPECT_TRUE(wrong.body.contains(stranger.toUtf8())) << "what was typed stays in the form";
    EXPECT_EQ(tw::test::superuserSql("select count(*) from auth.users where email = $1", {stranger})
                  .value(0),
              "0");
    EXPECT_EQ(status(invitation, owner), "pending");

    // The address as typed may differ in case and blanks.
    const HttpReply joined =
        submit(page, "sign-up", "  " + invitation.email.toUpper() + " ", "joining-1");
    ASSERT_EQ(joined.status, 200) << describe(joined).toStdString();
    EXPECT_TRUE(joined.body.contains("Site Lead"));

    // The account created by the page must accept the password given in the form.
    const TestAccount member = signInMember(invitation.email, "joining-1");
    EXPECT_EQ(roleOf(member, workspace), "site_lead");
    EXPECT_EQ(status(invitation, owner), "accepted");

    // Used once: the page says so and a second post joins nobody else.
    const HttpReply reopened = openPage(invitation.link);
    EXPECT_EQ(reopened.status, 410);
    EXPECT_TRUE(reopened.body.contains("already been used"));
    EXPECT_EQ(submit(page, "sign-in", invitation.email, "joining-1").status, 410);
}

TEST(JoinWorkspacePage, AnExistingAccountSignsInToJoin) {
    const auto [owner, workspace] = newOwner("Existing");
    const TestAccount existing = TestBackend::signUp("existing");
    const Invitation invitation = invite(owner, workspace, "field_tech", existing.email);
    const HttpReply page = openPage(invitation.link);
    ASSERT_EQ(page.status, 200) << describe(page).toStdString();

    // Neither a wrong password nor a sign-up with an address that already has an account joins
    // anyone.
    const HttpReply badPassword = submit(page, "sign-in", existing.email, "not-the-password");
    EXPECT_EQ(badPassword.status, 400);
    const HttpReply taken = submit(page, "sign-up", existing.email, "another-password");
    EXPECT_EQ(taken.status, 400);
    EXPECT_TRUE(taken.body.contains("already exists")) << taken.body.toStdString();
    EXPECT_EQ(roleOf(existing, workspace), "") << "nothing joined yet";

    const HttpReply joined = submit(page, "sign-in", existing.email, existing.password);
    ASSERT_EQ(joined.status, 200) << describe(joined).toStdString();
    EXPECT_EQ(roleOf(existing, workspace), "field_tech");
    EXPECT_EQ(status(invitation, owner), "accepted");
}

// A second invitation to an existing admin raises the role to owner. When the original owner
// deletes their account, the workspace keeps the admin as its owner.
TEST(JoinWorkspacePage, AMemberInvitedAgainAsOwnerLetsTheOnlyOwnerLeave) {
    const auto [owner, workspace] = newOwner("Hand-over");
    const TestAccount admin = TestBackend::signUp("next-owner");
    const HttpReply firstPage = openPage(invite(owner, workspace, "admin", admin.email).link);
    ASSERT_EQ(submit(firstPage, "sign-in", admin.email, admin.password).status, 200);
    EXPECT_EQ(roleOf(admin, workspace), "admin");

    const HttpReply secondPage = openPage(invite(owner, workspace, "owner", admin.email).link);
    ASSERT_EQ(submit(secondPage, "sign-in", admin.email, admin.password).status, 200);
    EXPECT_EQ(roleOf(admin, workspace), "owner");
    const HttpReply deleted = rpc(owner, "delete_my_account", {});
    EXPECT_EQ(deleted.status, 204) << describe(deleted).toStdString();
    EXPECT_EQ(roleOf(admin, workspace), "owner") << "the workspace stays with its new owner";
}

TEST(JoinWorkspacePage, ExpiredRevokedAndForgedLinksJoinNobody) {
    const auto [owner, workspace] = newOwner("Refusals");

    const Invitation expired = invite(owner, workspace, "member");
    const HttpReply expiredPage = openPage(expired.link);
    ASSERT_EQ(expiredPage.status, 200);
    // The page is opened first, then the expiry is moved a minute into the past with superuser
    // SQL, so the page's fields can still be posted.
    tw::test::superuserSql("update app_private.invitations set expires_at = now() - interval "
                           "'1 minute' where id = $1",
                           {expired.id});

    const Invitation revoked = invite(owner, workspace, "member");
    const HttpReply revokedPage = openPage(revoked.link);
    ASSERT_EQ(revokedPage.status, 200);
    ASSERT_EQ(rpc(owner, "revoke_org_invite", {{"invite_id", revoked.id}}).status, 204);

    // The members are references to locals declared above, which outlive the loop.
    struct Case {
        const char* what;
        const Invitation& invitation;
        const HttpReply& page;
        const char* says;
        const char* reads;
    };
    const Case cases[] = {
        {"expired", expired, expiredPage, "has expired", "expired"},
        {"revoked", revoked, revokedPage, "withdrawn", "revoked"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply shown = openPage(c.invitation.link);
        EXPECT_EQ(shown.status, 410);
        EXPECT_TRUE(shown.body.contains(c.says)) << shown.body.toStdString();
        // Posting the fields taken while the invitation was live must still be refused and create
        // no account.
        const HttpReply posted = submit(c.page, "sign-up", c.invitation.email, "joining-1");
        EXPECT_EQ(posted.status, 410) << describe(posted).toStdString();
        EXPECT_EQ(tw::test::superuserSql("select count(*) from auth.users where email = $1",
                                         {c.invitation.email})
                      .value(0),
                  "0");
        // The status is read through the owner's REST view: "expired" or "revoked".
        EXPECT_EQ(status(c.invitation, owner), c.reads) << "as every reader sees it";
    }

    // A real invitation's id with a made-up secret is no invitation at all.
    const Invitation live = invite(owner, workspace, "member");
    // The token is the invitation id, a dot, and 64 made-up characters; it must get 404 and must
    // not reveal the workspace name.
    const HttpReply forged =
        rawRequest("GET", (kJoinPage + "?token=" + live.id + "." + QString(64, 'a')).toUtf8(), {});
    EXPECT_EQ(forged.status, 404);
    EXPECT_FALSE(forged.body.contains("Refusals"));
}

TEST(JoinWorkspacePage, RefusesFormsPostedFromOtherSites) {
    const auto [owner, workspace] = newOwner("Cross-site");
    const Invitation invitation = invite(owner, workspace, "admin");
    const HttpReply page = openPage(invitation.link);
    ASSERT_EQ(page.status, 200);
    // The form's own token and form_key are posted, but the Origin header names another site; the
    // post is refused with 403 and the invitation stays pending.
    const HttpReply r = postForm(kJoinPage,
                                 {{"token", formField(page, "token")},
                                  {"form_key", formField(page, "form_key")},
                                  {"email", invitation.email},
                                  {"password", "joining-1"},
                                  {"action", "sign-up"}},
                                 {{"Origin", "http://attacker.example"}});
    EXPECT_EQ(r.status, 403);
    EXPECT_EQ(status(invitation, owner), "pending");
}

} // namespace
