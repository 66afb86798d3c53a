// A session that ends, ends: once a user signs out everywhere, resets the
// password or deletes the account, the access tokens of the ended sessions
// open nothing any more, though they are signed and not yet expired.

#include "Helpers.h"

#include "support/SuperuserSql.h"

#include <functional>

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// Used both to pick the reset mail's link and as the target of the form post.
const QString kResetPagePath = QStringLiteral("/account/reset-password");

// Follows "Forgot password?" to the end: the mailed link, its page, its form.
void resetPasswordByMail(const TestAccount& account, const QString& newPassword) {
    ASSERT_EQ(
        TestBackend::requestJson("POST", "/auth/v1/recover", {{"email", account.email}}).status,
        200);
    const QString link = mailedLink(account.email, kResetPagePath);
    ASSERT_FALSE(link.isEmpty());
    const HttpReply page = openPage(link);
    ASSERT_EQ(page.status, 200) << describe(page).toStdString();
    // The page's token and form_key go back with the form; the new password is sent twice, as
    // password and repeat.
    const HttpReply done = postForm(kResetPagePath, {{"token", formField(page, "token")},
                                                     {"form_key", formField(page, "form_key")},
                                                     {"password", newPassword},
                                                     {"repeat", newPassword}});
    ASSERT_EQ(done.status, 200) << describe(done).toStdString();
}

// Writes a four-byte body to a fresh UUID path in the workspace's asset folder, so every call
// targets a new object.
HttpReply uploadAs(const QString& token, const QString& workspace) {
    const QByteArray boundary = "----ended" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QString path =
        workspace + "/asset/" + QUuid::createUuid().toString(QUuid::WithoutBraces) + "/x.jpg";
    return TestBackend::request(
        "POST", "/storage/v1/object/photos/" + path,
        TestBackend::multipartUpload(boundary, "jpeg", "image/jpeg", "x.jpg"),
        {{"Authorization", TestBackend::bearer(token)},
         {"Content-Type", "multipart/form-data; boundary=" + boundary}});
}

// Every kind of request the program sends with a user's token.
struct Use {
    const char* what;
    std::function<HttpReply(const QString& token, const QString& workspace)> send;
};

// kUses[0], the table read, also serves as the check that the token still works before the session
// ends.
const Use kUses[] = {
    {"table read",
     [](const QString& token, const QString&) {
         return TestBackend::request("GET", "/rest/v1/sites?select=%2A", {},
                                     {{"Authorization", TestBackend::bearer(token)}});
     }},
    {"row insert",
     [](const QString& token, const QString& workspace) {
         return TestBackend::requestJson(
             "POST", "/rest/v1/sites", {{"organization_id", workspace}, {"name", "Late"}},
             {{"Authorization", TestBackend::bearer(token)}, {"Prefer", "return=representation"}});
     }},
    {"procedure: an outside address invited as owner",
     [](const QString& token, const QString& workspace) {
         // Asks for an owner invitation for an unknown address; the invitations count below shows
         // whether it was stored despite the refusal.
         return TestBackend::requestJson("POST", "/rest/v1/rpc/create_org_invite",
                                         {{"target_org_id", workspace},
                                          {"invite_email", TestBackend::uniqueEmail("outside")},
                                          {"invite_role", "owner"},
                                          {"expires_days", 7}},
                                         {{"Authorization", TestBackend::bearer(token)}});
     }},
    {"upload", uploadAs},
    {"signed address",
     [](const QString& token, const QString& workspace) {
         // Asks for a signed address, valid for 60 s, to an object in the workspace.
         return TestBackend::request("POST", "/storage/v1/object/sign/photos/" + workspace + "/x",
                                     "{\"expiresIn\":60}",
                                     {{"Authorization", TestBackend::bearer(token)}});
     }},
};

TEST(EndedSession, ItsTokensAreRefusedByTablesProceduresAndStorage) {
    // accountStays decides whether the sign-in-again part runs; passwordAfter, when set, replaces
    // the account's original password for that sign-in.
    struct Ending {
        const char* what;
        std::function<void(const TestAccount&)> end;
        bool accountStays;
        QString passwordAfter; // empty: unchanged
    };
    const Ending endings[] = {
        {"global sign-out",
         [](const TestAccount& a) {
             const HttpReply out =
                 TestBackend::request("POST", "/auth/v1/logout?scope=global", {},
                                      {{"Authorization", TestBackend::bearer(a.accessToken)}});
             // An ASSERT inside this lambda returns only from the lambda, so the loop still goes
             // on to the refusal checks.
             ASSERT_EQ(out.status, 204) << describe(out).toStdString();
         },
         true,
         {}},
        {"password reset", [](const TestAccount& a) { resetPasswordByMail(a, "reset-secret-1"); },
         true, QStringLiteral("reset-secret-1")},
        {"account deletion",
         [](const TestAccount& a) {
             const HttpReply gone =
                 TestBackend::request("POST", "/rest/v1/rpc/delete_my_account", "{}",
                                      {{"Authorization", TestBackend::bearer(a.accessToken)}});
             ASSERT_EQ(gone.status, 204) << describe(gone).toStdString();
         },
         false,
         {}},
    };
    // Each ending gets its own account and workspace, so no ending sees the state another left
    // behind.
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.what);
        const TestAccount account = TestBackend::signUp("ended");
        const QString workspace = createWorkspace(account);
        // Still good before the end: the refusals below are the ending's doing.
        EXPECT_EQ(kUses[0].send(account.accessToken, workspace).status, 200);

        ending.end(account);
        // Every kind of use must give 401 with a message mentioning the session, not some other
        // refusal.
        for (const Use& use : kUses) {
            SCOPED_TRACE(use.what);
            const HttpReply r = use.send(account.accessToken, workspace);
            EXPECT_EQ(r.status, 401) << describe(r).toStdString();
            EXPECT_TRUE(r.object().value("message").toString().contains("session"))
                << describe(r).toStdString();
        }
        // The database is queried directly, so a write that was answered with 401 but still landed
        // would show up; the count comes back as the string "0".
        EXPECT_EQ(tw::test::superuserSql("select count(*) from public.sites where "
                                         "organization_id = $1 and name = 'Late'",
                                         {workspace})
                      .value(0),
                  "0");
        EXPECT_EQ(tw::test::superuserSql("select count(*) from app_private.invitations where "
                                         "organization_id = $1",
                                         {workspace})
                      .value(0),
                  "0");
        // After account deletion there is no one left to sign in.
        if (!ending.accountStays)
            continue;
        // The user signs in again and is served at once.
        const HttpReply again =
            signIn(account.email,
                   ending.passwordAfter.isEmpty() ? account.password : ending.passwordAfter);
        // Signs in with the reset password where there is one, otherwise with the unchanged one.
        ASSERT_EQ(again.status, 200) << describe(again).toStdString();
        const QString fresh = again.object().value("access_token").toString();
        // Nor can the old token end the sessions that came after it.
        const HttpReply lateSignOut =
            TestBackend::request("POST", "/auth/v1/logout?scope=global", {},
                                 {{"Authorization", TestBackend::bearer(account.accessToken)}});
        // The old token must not reach the sessions started after it: global sign-out with it
        // gives 403 and the code session_not_found.
        EXPECT_EQ(lateSignOut.status, 403) << describe(lateSignOut).toStdString();
        EXPECT_EQ(lateSignOut.object().value("code").toString(), "session_not_found");
        // Only 401 is ruled out here, so a use may fail for other reasons without failing the
        // test.
        for (const Use& use : kUses) {
            SCOPED_TRACE(use.what);
            EXPECT_NE(use.send(fresh, workspace).status, 401);
        }
    }
}

} // namespace
