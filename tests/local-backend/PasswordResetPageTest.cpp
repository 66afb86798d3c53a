// "Forgot password?" as a user follows it: the mailed link opens a page that
// sets a new password once, within the hour, and ends the other sessions.

#include "Helpers.h"

#include "support/SuperuserSql.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// The page's path serves two purposes: picking the reset link out of the mail, and posting the
// form back.
const QString kResetPage = QStringLiteral("/account/reset-password");

// Asks for a reset by address and returns the link mailed for this page. Callers check for an
// empty result before using it.
QString askForReset(const TestAccount& account) {
    const HttpReply r =
        TestBackend::requestJson("POST", "/auth/v1/recover", {{"email", account.email}});
    EXPECT_EQ(r.status, 200) << describe(r).toStdString();
    return mailedLink(account.email, kResetPage);
}

// Posts the reset form with the token and form_key taken from one served page. Later calls can
// then replay that same page's fields after its link has been used or has expired.
HttpReply choose(const HttpReply& page, const QString& password, const QString& repeat,
                 const Headers& headers = {}) {
    return postForm(kResetPage,
                    {{"token", formField(page, "token")},
                     {"form_key", formField(page, "form_key")},
                     {"password", password},
                     {"repeat", repeat}},
                    headers);
}

TEST(PasswordResetPage, SetsTheNewPasswordOnceAndEndsTheOtherSessions) {
    const TestAccount account = TestBackend::signUp("reset");
    const QString link = askForReset(account);
    ASSERT_FALSE(link.isEmpty()) << "no reset link was mailed";
    // The mailed link points at the backend's own port, not at some other server.
    EXPECT_EQ(QUrl(link).port(), QUrl(TestBackend::url()).port());

    const HttpReply page = openPage(link);
    ASSERT_EQ(page.status, 200) << describe(page).toStdString();
    EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
    EXPECT_EQ(page.header("Referrer-Policy"), "same-origin") << "the address holds the token";
    EXPECT_TRUE(page.body.contains(account.email.toUtf8()));
    EXPECT_FALSE(page.body.contains("<script"));

    // A refused password leaves the link usable and the old password in place.
    const HttpReply differ = choose(page, "new-secret-1", "new-secret-2");
    EXPECT_EQ(differ.status, 400);
    EXPECT_TRUE(differ.body.contains("not the same")) << differ.body.toStdString();
    const HttpReply weak = choose(page, "abc", "abc");
    EXPECT_EQ(weak.status, 400);
    EXPECT_TRUE(weak.body.contains("at least 6 characters")) << weak.body.toStdString();
    // Neither refusal changed anything: the old password still signs in.
    EXPECT_EQ(signIn(account.email, account.password).status, 200);

    const HttpReply done = choose(page, "new-secret-1", "new-secret-1");
    ASSERT_EQ(done.status, 200) << describe(done).toStdString();
    EXPECT_TRUE(done.body.contains("Password changed"));

    EXPECT_EQ(signIn(account.email, account.password).status, 400) << "old password";
    EXPECT_EQ(signIn(account.email, "new-secret-1").status, 200) << "new password";
    const HttpReply refresh =
        TestBackend::requestJson("POST", "/auth/v1/token?grant_type=refresh_token",
                                 {{"refresh_token", account.refreshToken}});
    // The refresh token issued at sign-up no longer works, because the change ended that session.
    EXPECT_EQ(refresh.status, 400) << "the session from before the change must have ended";

    // Used once: neither the page nor its form works again.
    EXPECT_EQ(openPage(link).status, 404);
    // Replaying the same page's fields shows that the form, not just the page, refuses a used
    // token.
    const HttpReply again = choose(page, "third-secret", "third-secret");
    EXPECT_EQ(again.status, 404);
    EXPECT_EQ(signIn(account.email, "third-secret").status, 400);
}

TEST(PasswordResetPage, RefusesExpiredForgedAndSupersededLinks) {
    const TestAccount account = TestBackend::signUp("reset-refused");
    const QString first = askForReset(account);
    const QString token = QUrlQuery(QUrl(first)).queryItemValue("token");
    ASSERT_FALSE(token.isEmpty()) << first.toStdString();
    // The token has the form "<id>.<secret>". Section 0 is the id, which the malformed cases and
    // the SQL below use.
    const QString id = token.section('.', 0, 0);

    struct Case {
        const char* what;
        QString token;
        int status;
    };
    // A forged secret on a real id, and garbage, are both plain refusals.
    const Case malformed[] = {
        {"wrong secret", id + ".AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA", 404},
        {"no secret", id, 404},
        {"not a token", "<script>alert(1)</script>", 404},
    };
    // Each bad token is sent percent-encoded by a raw GET. All of them get the same 404 as an
    // unknown token, and none comes back unescaped in the body.
    for (const Case& c : malformed) {
        SCOPED_TRACE(c.what);
        const HttpReply r = rawRequest(
            "GET", (kResetPage + "?token=" + QUrl::toPercentEncoding(c.token)).toUtf8(), {});
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.body.contains("<script>alert")) << "the token is never echoed raw";
    }

    // An hour later the link is refused, by the page and by its form.
    const HttpReply page = openPage(first);
    ASSERT_EQ(page.status, 200);
    // Sets the expiry one second in the past, standing in for the hour passing. An expired token
    // answers 410, which is not the 404 that an unknown one gets.
    tw::test::superuserSql(
        "update auth.one_time_tokens set expires_at = now() - interval '1 second' where id = $1",
        {id});
    EXPECT_EQ(openPage(first).status, 410);
    // A form served before the expiry is refused too, and the password stays unchanged.
    EXPECT_EQ(choose(page, "late-secret", "late-secret").status, 410);
    EXPECT_EQ(signIn(account.email, "late-secret").status, 400);

    // Asking again a minute later makes a new link and retires the older one.
    tw::test::superuserSql("update auth.users set recovery_sent_at = recovery_sent_at - interval "
                           "'60 seconds' where email = $1",
                           {account.email});
    // Moving recovery_sent_at back 60 s clears the one-mail-a-minute limit, so this request mails
    // a fresh link.
    const QString second = askForReset(account);
    ASSERT_NE(second, first);
    // The first link is now 404 rather than 410: it was retired, not expired.
    EXPECT_EQ(openPage(first).status, 404);
    EXPECT_EQ(openPage(second).status, 200);
    // Counts stored tokens whose token_hash equals the SHA-256 of the second link's secret part
    // (section 1, after the '.'). A count of 1 shows the digest is stored in place of the secret.
    EXPECT_EQ(tw::test::superuserSql(
                  "select count(*) from auth.one_time_tokens t join auth.users u on u.id = "
                  "t.user_id where u.email = $1 and t.token_hash = sha256(convert_to($2, 'UTF8'))",
                  {account.email, QUrlQuery(QUrl(second)).queryItemValue("token").section('.', 1)})
                  .value(0),
              "1")
        << "only the digest of the secret is kept";
}

// Counts outbox files holding a "To: <email>" line for this address. Files that fail to open are
// skipped, not counted.
int resetMailsTo(const QString& email) {
    const QDir dir(QDir(TestBackend::env().dir).filePath("outbox"));
    int mails = 0;
    for (const QString& name : outboxFiles()) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains(("To: " + email + '\n').toUtf8()))
            ++mails;
    }
    return mails;
}

// Asking again within the minute sends nothing and answers alike, so nobody
// can fill a mailbox or retire the link that was just sent.
TEST(PasswordResetPage, AnAddressGetsOneMailAMinuteAndItsLinkKeepsWorking) {
    const TestAccount account = TestBackend::signUp("reset-limit");
    const QString first = askForReset(account);
    ASSERT_FALSE(first.isEmpty());
    // Five more requests within the minute each get the same 200 and empty object, so the replies
    // reveal nothing about whether a mail went out.
    for (int i = 0; i < 5; ++i) {
        const HttpReply again =
            TestBackend::requestJson("POST", "/auth/v1/recover", {{"email", account.email}});
        EXPECT_EQ(again.status, 200) << describe(again).toStdString();
        EXPECT_EQ(again.object(), QJsonObject{});
    }
    // Only the first request produced a mail, so the first link was not retired by the repeats.
    EXPECT_EQ(resetMailsTo(account.email), 1);
    EXPECT_EQ(openPage(first).status, 200) << "the mailed link still works";

    // A minute on, the address may be sent another.
    tw::test::superuserSql("update auth.users set recovery_sent_at = recovery_sent_at - interval "
                           "'60 seconds' where email = $1",
                           {account.email});
    const QString second = askForReset(account);
    // After the backdating, exactly one more mail went out.
    EXPECT_EQ(resetMailsTo(account.email), 2);
    EXPECT_NE(second, first);
    EXPECT_EQ(openPage(second).status, 200);
}

TEST(PasswordResetPage, RefusesFormsPostedFromOtherSites) {
    const TestAccount account = TestBackend::signUp("reset-csrf");
    const HttpReply page = openPage(askForReset(account));
    ASSERT_EQ(page.status, 200);
    struct Case {
        const char* what;
        Headers headers;
        QString formKey;
    };
    // Three cases: a foreign Origin header, a Sec-Fetch-Site of cross-site, and a wrong form_key
    // with no such headers. Each must get 403.
    const Case cases[] = {
        {"other origin", {{"Origin", "http://attacker.example"}}, formField(page, "form_key")},
        {"cross-site fetch", {{"Sec-Fetch-Site", "cross-site"}}, formField(page, "form_key")},
        {"forged form key", {}, QStringLiteral("forged")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HttpReply r = postForm(kResetPage,
                                     {{"token", formField(page, "token")},
                                      {"form_key", c.formKey},
                                      {"password", "hijacked-1"},
                                      {"repeat", "hijacked-1"}},
                                     c.headers);
        EXPECT_EQ(r.status, 403) << describe(r).toStdString();
    }
    // No refused post changed the password.
    EXPECT_EQ(signIn(account.email, "hijacked-1").status, 400);
    // The browser's own post, with this server as origin, goes through.
    const QUrl base(TestBackend::url());
    // An Origin equal to the backend's own authority, together with Sec-Fetch-Site same-origin and
    // the page's real form_key, is accepted.
    const HttpReply own = choose(
        page, "mine-secret", "mine-secret",
        {{"Origin", ("http://" + base.authority()).toUtf8()}, {"Sec-Fetch-Site", "same-origin"}});
    EXPECT_EQ(own.status, 200) << describe(own).toStdString();
}

} // namespace
