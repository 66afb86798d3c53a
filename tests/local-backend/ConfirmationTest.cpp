// With e-mail confirmation switched on, sign-up answers with the user only and
// sign-in waits until the mailed link has been opened.

#include "ConfirmingServer.h"
#include "Helpers.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lbtest;

// Signs up, checks that sign-in is refused, digs the confirmation link out of the mail sent to
// this address, checks that a token signed with the wrong secret is refused, then opens the real
// link and signs in.
TEST(Confirmation, SignUpWaitsForTheMailedLink) {
    ConfirmingServer server;
    // A zero port means the server never wrote its port file during the constructor's wait.
    ASSERT_NE(server.port(), 0);
    const QString email = TestBackend::uniqueEmail("confirm");
    const QJsonObject credentials{{"email", email}, {"password", "confirm-me"}};

    const HttpReply up = server.post("/auth/v1/signup", credentials);
    ASSERT_EQ(up.status, 200) << describe(up).toStdString();
    // With confirmation on, the sign-up reply describes the user but carries no session.
    EXPECT_FALSE(up.object().contains("access_token"));
    EXPECT_EQ(up.object().value("email").toString(), email);
    EXPECT_TRUE(up.object().value("email_confirmed_at").isNull());

    const HttpReply early = server.post("/auth/v1/token?grant_type=password", credentials);
    // An early sign-in must fail with the specific code email_not_confirmed, not as a generic bad
    // password.
    EXPECT_EQ(early.status, 400);
    EXPECT_EQ(early.object().value("code").toString(), "email_not_confirmed");

    QString link;
    const QDir outbox(QDir(TestBackend::env().dir).filePath("outbox"));
    // Every outbox file is read; if several mails go to this address, the link from the last one
    // read wins, because link is overwritten each time.
    for (const QString& name : outboxFiles()) {
        QFile f(outbox.filePath(name));
        // The result of open is not checked; an unreadable file gives empty text and fails the
        // address test.
        f.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(f.readAll());
        if (text.contains("To: " + email))
            link = QRegularExpression("http://\\S+/auth/v1/verify\\S+").match(text).captured(0);
    }
    ASSERT_FALSE(link.isEmpty());
    const QUrl url(link);
    // The mailed link must name the confirming server's own port, not the fixture's.
    EXPECT_EQ(url.port(), server.port());

    // The link works from a browser: no key, no bearer; a forged one does not.
    const QByteArray target =
        url.path(QUrl::FullyEncoded).toUtf8() + '?' + url.query(QUrl::FullyEncoded).toUtf8();
    // This token carries the new user's id and the signup purpose but is signed with
    // "other-secret", so only its signature can be the reason for the 403.
    EXPECT_EQ(server
                  .get("/auth/v1/verify?type=signup&token=" +
                       forgeToken({{"sub", up.object().value("id")}, {"purpose", "signup"}},
                                  "other-secret")
                           .toUtf8())
                  .status,
              403);
    // The target is rebuilt from the encoded path and query, so percent escapes stay as mailed;
    // get sends no apikey or bearer.
    const HttpReply confirmed = server.get(target);
    EXPECT_EQ(confirmed.status, 200) << describe(confirmed).toStdString();

    const HttpReply in = server.post("/auth/v1/token?grant_type=password", credentials);
    EXPECT_EQ(in.status, 200) << describe(in).toStdString();
    EXPECT_TRUE(in.object().contains("access_token"));
}

// The address is never confirmed through the signup link; a password reset through the mailed page
// is expected to confirm it, which the final sign-in with the new password shows.
TEST(Confirmation, AResetThroughTheMailedLinkAlsoConfirmsTheAddress) {
    ConfirmingServer server;
    ASSERT_NE(server.port(), 0);
    const QString email = TestBackend::uniqueEmail("confirm-by-reset");
    ASSERT_EQ(server.post("/auth/v1/signup", {{"email", email}, {"password", "never-confirmed"}})
                  .status,
              200);
    ASSERT_EQ(server.post("/auth/v1/recover", {{"email", email}}).status, 200);
    const QUrl link(mailedLink(email, "/account/reset-password"));
    ASSERT_EQ(link.port(), server.port());

    const HttpReply page = server.get(link.path(QUrl::FullyEncoded).toUtf8() + '?' +
                                      link.query(QUrl::FullyEncoded).toUtf8());
    ASSERT_EQ(page.status, 200) << describe(page).toStdString();
    // Each copied field is percent-encoded so that reserved characters in the token or form key
    // survive the urlencoded body.
    QByteArrayList form;
    for (const char* field : {"token", "form_key"})
        form.append(QByteArray(field) + '=' +
                    QUrl::toPercentEncoding(formField(page, QString::fromLatin1(field))));
    form.append("password=chosen-again&repeat=chosen-again");
    // rawRequest is used directly because post() would send JSON with an apikey, while the page
    // form is plain urlencoded.
    const HttpReply done = rawRequest("POST", "/account/reset-password",
                                      {{"Content-Type", "application/x-www-form-urlencoded"}},
                                      form.join('&'), server.port());
    ASSERT_EQ(done.status, 200) << describe(done).toStdString();

    const HttpReply in = server.post("/auth/v1/token?grant_type=password",
                                     {{"email", email}, {"password", "chosen-again"}});
    EXPECT_EQ(in.status, 200) << describe(in).toStdString();
}
