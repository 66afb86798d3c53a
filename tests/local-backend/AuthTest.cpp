// Accounts and sessions over HTTP against the real server and database.

#include "Helpers.h"

#include "support/SuperuserSql.h"

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// Posts a refresh-token grant and returns the reply unchecked, so callers can assert refusals as
// well as new sessions.
HttpReply refresh(const QString& refreshToken) {
    return TestBackend::requestJson("POST", "/auth/v1/token?grant_type=refresh_token",
                                    {{"refresh_token", refreshToken}});
}

// Checks the shape of a session reply; a failed ASSERT here returns from this helper only, so the
// calling test goes on with its later checks.
void expectSession(const HttpReply& r, const QString& email) {
    ASSERT_EQ(r.status, 200) << describe(r).toStdString();
    const QJsonObject s = r.object();
    EXPECT_EQ(s.value("token_type").toString(), "bearer");
    EXPECT_EQ(s.value("expires_in").toDouble(), 3600);
    const double now = double(QDateTime::currentSecsSinceEpoch());
    // expires_at must lie within 30 seconds of now plus the hour, e.g. now 1000 allows 4570 to
    // 4630, which absorbs the time the request took.
    EXPECT_NEAR(s.value("expires_at").toDouble(), now + 3600, 30);
    EXPECT_FALSE(s.value("access_token").toString().isEmpty());
    EXPECT_FALSE(s.value("refresh_token").toString().isEmpty());
    EXPECT_EQ(s.value("user").toObject().value("email").toString(), email);
    // QUuid::fromString yields a null uuid for text it cannot parse, so this requires the user id
    // to be a real uuid.
    EXPECT_FALSE(QUuid::fromString(s.value("user").toObject().value("id").toString()).isNull());
    EXPECT_EQ(r.header("X-Supabase-Api-Version"), "2024-01-01");
}

} // namespace

TEST(Auth, SignUpAndSignInGiveSessionsWhoseTokenCarriesTheUser) {
    const QString email = TestBackend::uniqueEmail("signup");
    const HttpReply up = TestBackend::requestJson("POST", "/auth/v1/signup",
                                                  {{"email", email}, {"password", "hunter22"}});
    // Sign-up itself returns a full session, not just a user.
    expectSession(up, email);

    // Sign-in uses the upper-cased address, yet the reply must carry the address as signed up, so
    // the lookup ignores letter case.
    const HttpReply in = signIn(email.toUpper(), "hunter22");
    expectSession(in, email);
    const QString token = in.object().value("access_token").toString();
    // The token is checked against the test's own secret at the current time, and its sub must
    // match the user id in the reply body.
    const lb::jwt::Verified v =
        lb::jwt::verify(token.toUtf8(), jwtSecret(), QDateTime::currentSecsSinceEpoch());
    ASSERT_EQ(v.check, lb::jwt::Check::Valid);
    EXPECT_EQ(v.claims.value("sub").toString(),
              in.object().value("user").toObject().value("id").toString());
    EXPECT_EQ(v.claims.value("role").toString(), "authenticated");
    EXPECT_EQ(v.claims.value("aud").toString(), "authenticated");
    EXPECT_EQ(v.claims.value("email").toString(), email);
    EXPECT_FALSE(v.claims.value("session_id").toString().isEmpty());
    // The token lives exactly one hour, matching expires_in above.
    EXPECT_EQ(v.claims.value("exp").toDouble() - v.claims.value("iat").toDouble(), 3600);

    // The same token must also open the user endpoint of the auth service.
    const HttpReply me = TestBackend::request("GET", "/auth/v1/user", {},
                                              {{"Authorization", "Bearer " + token.toUtf8()}});
    ASSERT_EQ(me.status, 200) << describe(me).toStdString();
    EXPECT_EQ(me.object().value("email").toString(), email);
}

TEST(Auth, RefreshRotatesAndAReusedTokenEndsTheSession) {
    const TestAccount account = TestBackend::signUp("refresh");
    // The first use of the sign-up refresh token gives a full session with a new refresh token.
    const HttpReply first = refresh(account.refreshToken);
    expectSession(first, account.email);
    const QString next = first.object().value("refresh_token").toString();
    EXPECT_NE(next, account.refreshToken);

    // The original token, already spent, is now refused with its own code rather than as not
    // found.
    const HttpReply reused = refresh(account.refreshToken);
    EXPECT_EQ(reused.status, 400);
    EXPECT_EQ(reused.object().value("code").toString(), "refresh_token_already_used");

    // Reuse means the token leaked: the rotated successor dies with the session.
    const HttpReply successor = refresh(next);
    EXPECT_EQ(successor.status, 400) << describe(successor).toStdString();
    EXPECT_EQ(successor.object().value("code").toString(), "refresh_token_not_found");
}

TEST(Auth, GlobalSignOutRevokesEveryRefreshTokenOfTheUser) {
    const TestAccount account = TestBackend::signUp("logout");
    // A second session of the same user, so global sign-out must reach both.
    const HttpReply second = signIn(account.email, account.password);
    ASSERT_EQ(second.status, 200);

    const HttpReply out =
        TestBackend::request("POST", "/auth/v1/logout?scope=global", {},
                             {{"Authorization", TestBackend::bearer(account.accessToken)}});
    EXPECT_EQ(out.status, 204) << describe(out).toStdString();
    EXPECT_TRUE(out.body.isEmpty());

    // Both refresh tokens are then unknown rather than reported as used.
    for (const QString& token :
         {account.refreshToken, second.object().value("refresh_token").toString()}) {
        const HttpReply r = refresh(token);
        EXPECT_EQ(r.status, 400);
        EXPECT_EQ(r.object().value("code").toString(), "refresh_token_not_found");
    }
    // The access token is still within its hour, yet it is refused because its session is gone, so
    // the server checks the session and not just the signature.
    const HttpReply me = TestBackend::request(
        "GET", "/auth/v1/user", {}, {{"Authorization", TestBackend::bearer(account.accessToken)}});
    EXPECT_EQ(me.status, 403);
    EXPECT_EQ(me.object().value("code").toString(), "session_not_found");

    // Signing out with only the public key names no user.
    const HttpReply anonymous = TestBackend::request("POST", "/auth/v1/logout?scope=global");
    EXPECT_EQ(anonymous.status, 401);
}

TEST(Auth, RefusalsCarryTheHostedCodesAndMessages) {
    const TestAccount existing = TestBackend::signUp("refusals");
    // One refusal: where it is sent, what it sends, and the status, code and message it must get.
    struct Case {
        const char* name;
        QByteArray path;
        QJsonObject body;
        int status;
        const char* code;
        const char* message; // nullptr: not checked
    };
    // The unknown address gets the same code and message as the wrong password, so the reply does
    // not tell whether an account exists.
    const Case cases[] = {
        {"wrong password",
         "/auth/v1/token?grant_type=password",
         {{"email", existing.email}, {"password", "not-the-password"}},
         400,
         "invalid_credentials",
         "Invalid login credentials"},
        {"unknown address",
         "/auth/v1/token?grant_type=password",
         {{"email", TestBackend::uniqueEmail("nobody")}, {"password", "whatever1"}},
         400,
         "invalid_credentials",
         "Invalid login credentials"},
        {"weak password",
         "/auth/v1/signup",
         {{"email", TestBackend::uniqueEmail("weak")}, {"password", "12345"}},
         422,
         "weak_password",
         nullptr},
        {"taken address",
         "/auth/v1/signup",
         {{"email", existing.email}, {"password", "another-pass"}},
         422,
         "user_already_exists",
         "User already registered"},
        {"malformed address",
         "/auth/v1/signup",
         {{"email", "not an address"}, {"password", "long-enough"}},
         400,
         "validation_failed",
         nullptr},
        {"password past bcrypt's 72 bytes",
         "/auth/v1/signup",
         {{"email", TestBackend::uniqueEmail("long")}, {"password", QString(73, 'x')}},
         400,
         "validation_failed",
         nullptr},
        {"unknown refresh token",
         "/auth/v1/token?grant_type=refresh_token",
         {{"refresh_token", "no-such-token"}},
         400,
         "refresh_token_not_found",
         nullptr},
    };
    // Each refusal must carry message and msg as strings, besides the code and the API version
    // header.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r = TestBackend::requestJson("POST", c.path, c.body);
        EXPECT_EQ(r.status, c.status) << describe(r).toStdString();
        const QJsonObject body = r.object();
        EXPECT_EQ(body.value("code").toString(), c.code);
        EXPECT_TRUE(body.value("message").isString());
        EXPECT_TRUE(body.value("msg").isString());
        if (c.message) {
            EXPECT_EQ(body.value("message").toString(), c.message);
        }
        EXPECT_EQ(r.header("X-Supabase-Api-Version"), "2024-01-01");
    }
    // Five letters fail on length alone; the reasons list must hold exactly that one entry.
    const HttpReply weak = TestBackend::requestJson(
        "POST", "/auth/v1/signup",
        {{"email", TestBackend::uniqueEmail("weak")}, {"password", "abcde"}});
    EXPECT_EQ(weak.object().value("weak_password").toObject().value("reasons").toArray(),
              QJsonArray{"length"});

    // The inside of each password limit: six characters, and 72 bytes.
    for (const QString& password : {QString(6, 'x'), QString(72, 'x')}) {
        // Six characters and 72 bytes are accepted, while 5 and 73 above were refused, pinning
        // both limits.
        const HttpReply ok = TestBackend::requestJson(
            "POST", "/auth/v1/signup",
            {{"email", TestBackend::uniqueEmail("edge")}, {"password", password}});
        EXPECT_EQ(ok.status, 200) << password.size() << describe(ok).toStdString();
    }
    // 72 characters, but 73 bytes: bcrypt would drop the last one.
    const HttpReply wide =
        TestBackend::requestJson("POST", "/auth/v1/signup",
                                 {{"email", TestBackend::uniqueEmail("wide")},
                                  {"password", QString(71, 'x') + QString::fromUtf8("\u00e9")}});
    // So the byte limit counts UTF-8: the accented letter takes two bytes, 71 + 2 = 73.
    EXPECT_EQ(wide.status, 400) << describe(wide).toStdString();
}

// Recovery gives status 200 and an empty object for both addresses, so only the outbox shows which
// one is an account.
TEST(Auth, RecoveryAnswersAlikeForKnownAndUnknownAddressesAndMailsOnlyAccounts) {
    const TestAccount account = TestBackend::signUp("recover");
    const QString stranger = TestBackend::uniqueEmail("stranger");
    for (const QString& email : {account.email, stranger}) {
        const HttpReply r =
            TestBackend::requestJson("POST", "/auth/v1/recover", {{"email", email}});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.object(), QJsonObject{});
    }
    EXPECT_TRUE(outboxHasMailTo(account.email));
    EXPECT_FALSE(outboxHasMailTo(stranger));
}

// The database reads text only up to a NUL and a mail header ends at a line
// break, so such an address would be looked up as one account and mailed to
// another.
TEST(Auth, AddressesWithControlOrInvisibleCharactersAreRefusedAndMailNobody) {
    // victim has an account that can be mailed; fresh is an address never registered.
    const TestAccount victim = TestBackend::signUp("victim");
    const QString fresh = TestBackend::uniqueEmail("fresh");
    const struct {
        const char* name;
        QByteArray path;
        QString email;
        QString untouched; // the address that must get no mail and no account
    } cases[] = {
        {"recovery, NUL", "/auth/v1/recover", victim.email + QChar(0) + ".attacker.example",
         victim.email},
        {"recovery, CR", "/auth/v1/recover", victim.email + '\r', victim.email},
        {"recovery, CR LF", "/auth/v1/recover", victim.email + "\r\nBcc: someone@attacker.example",
         victim.email},
        {"recovery, DEL", "/auth/v1/recover", victim.email + QChar(0x7f), victim.email},
        {"sign-in, NUL", "/auth/v1/token?grant_type=password",
         victim.email + QChar(0) + ".attacker.example", victim.email},
        {"sign-up, NUL", "/auth/v1/signup", fresh + QChar(0) + ".attacker.example", fresh},
        {"sign-up, LF", "/auth/v1/signup", fresh + '\n', fresh},
        // Characters that show nothing: an address holding one passes for
        // another, and mail takes the separators for line ends.
        {"sign-up, zero-width space", "/auth/v1/signup", QStringLiteral("\u200b") + fresh, fresh},
        {"sign-up, right-to-left override", "/auth/v1/signup",
         fresh.section('@', 0, 0) + QStringLiteral("\u202e@") + fresh.section('@', 1), fresh},
        // (A leading one never arrives: the JSON reader drops it.)
        {"sign-up, byte-order mark", "/auth/v1/signup",
         fresh.section('@', 0, 0) + QStringLiteral("\ufeff@") + fresh.section('@', 1), fresh},
        {"sign-up, line separator", "/auth/v1/signup", fresh + QStringLiteral("\u2028"), fresh},
        {"sign-up, paragraph separator", "/auth/v1/signup", fresh + QStringLiteral("\u2029"),
         fresh},
        {"sign-up, tag character beyond the first plane", "/auth/v1/signup",
         fresh + QStringLiteral("\U000e0041"), fresh},
        {"sign-in, zero-width space", "/auth/v1/token?grant_type=password",
         QStringLiteral("\u200b") + victim.email, victim.email},
        {"recovery, line separator", "/auth/v1/recover", victim.email + QStringLiteral("\u2028"),
         victim.email},
        {"recovery, soft hyphen", "/auth/v1/recover", QStringLiteral("\u00ad") + victim.email,
         victim.email},
    };
    // Every case also sends the victim's real password, so a sign-in that cut the address at the
    // odd character would succeed; all must fail alike with the validation code and message and no
    // token.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r = TestBackend::requestJson(
            "POST", c.path, {{"email", c.email}, {"password", victim.password}});
        EXPECT_EQ(r.status, 400) << describe(r).toStdString();
        EXPECT_EQ(r.object().value("code").toString(), "validation_failed");
        EXPECT_EQ(r.object().value("message").toString(),
                  "Unable to validate email address: invalid format");
        EXPECT_FALSE(r.object().contains("access_token"));
    }
    // Checked after all cases, so none of them may have mailed either address.
    EXPECT_FALSE(outboxHasMailTo(victim.email));
    EXPECT_FALSE(outboxHasMailTo(fresh));
    // No account may exist for fresh; the count comes back as text, and value(0) gives an empty
    // string if there were no row at all.
    EXPECT_EQ(tw::test::superuserSql("select count(*) from auth.users where email = $1", {fresh})
                  .value(0),
              "0");
}

TEST(Auth, TokensAndKeysAreCheckedOnEveryService) {
    const TestAccount account = TestBackend::signUp("tokens");
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // The account's own open session, so that only what each case changes is wrong.
    const QJsonValue sessionId =
        lb::jwt::verify(account.accessToken.toUtf8(), jwtSecret(), now).claims.value("session_id");
    // iat two hours back and exp an hour ahead, so the token is valid in every field until a case
    // changes one.
    const QJsonObject userClaims{{"sub", account.userId},     {"role", "authenticated"},
                                 {"aud", "authenticated"},    {"session_id", sessionId},
                                 {"iat", double(now - 7200)}, {"exp", double(now + 3600)}};
    QJsonObject expired = userClaims;
    // Expired by one second, just past the boundary that the nearlyExpired check below approaches
    // from the other side.
    expired["exp"] = double(now - 1);
    QJsonObject superuser = userClaims;
    // A role the server must refuse even with a correct signature.
    superuser["role"] = "postgres";
    QString tampered = account.accessToken;
    // Flips the second-to-last signature character to a different letter; the last character of
    // unpadded base64url can carry bits that decoding ignores, so changing it might leave the
    // signature the same.
    tampered[tampered.size() - 2] = tampered[tampered.size() - 2] == 'A' ? 'B' : 'A';
    // A fixed header, the account's valid claims, and an empty signature after the final dot.
    const QByteArray noneAlg = "eyJhbGciOiJub25lIiwidHlwIjoiSldUIn0." +
                               lb::jwt::base64Url(QJsonDocument(userClaims).toJson()) + ".";

    struct Case {
        const char* name;
        Headers headers;
        tw::test::ApiKey apiKey;
    };
    // The first two cases leave the apikey out or send a wrong one; the rest send the right apikey
    // with a bad Authorization header.
    const Case cases[] = {
        {"no apikey", {}, tw::test::ApiKey::Omit},
        {"wrong apikey", {{"apikey", "not-the-key"}}, tw::test::ApiKey::Omit},
        {"tampered signature",
         {{"Authorization", "Bearer " + tampered.toUtf8()}},
         tw::test::ApiKey::Send},
        {"other secret",
         {{"Authorization", "Bearer " + forgeToken(userClaims, "another-secret").toUtf8()}},
         tw::test::ApiKey::Send},
        {"expired",
         {{"Authorization", "Bearer " + forgeToken(expired).toUtf8()}},
         tw::test::ApiKey::Send},
        {"unsigned", {{"Authorization", "Bearer " + noneAlg}}, tw::test::ApiKey::Send},
        {"role outside anon/authenticated",
         {{"Authorization", "Bearer " + forgeToken(superuser).toUtf8()}},
         tw::test::ApiKey::Send},
        {"not a bearer", {{"Authorization", "Basic dXNlcjpwYXNz"}}, tw::test::ApiKey::Send},
    };
    // One path each on the rows, storage and auth services; every case must be refused with 401
    // and a JSON object on all three.
    const QByteArray paths[][2] = {{"GET", "/rest/v1/sites?select=%2A"},
                                   {"POST", "/storage/v1/object/sign/photos/a/b.jpg"},
                                   {"GET", "/auth/v1/user"}};
    for (const Case& c : cases) {
        for (const auto& [method, path] : paths) {
            SCOPED_TRACE(std::string(c.name) + " " + path.toStdString());
            // The same small JSON body goes to every path, including the GETs.
            const HttpReply r = TestBackend::request(method, QString::fromUtf8(path),
                                                     "{\"expiresIn\":60}", c.headers, c.apiKey);
            EXPECT_EQ(r.status, 401) << describe(r).toStdString();
            EXPECT_TRUE(r.json().isObject()) << describe(r).toStdString();
        }
    }

    // Header names match in any letter case.
    const HttpReply shouted =
        TestBackend::request("GET", "/rest/v1/sites?select=%2A", {},
                             {{"APIKEY", TestBackend::anonKey().toUtf8()},
                              {"AUTHORIZATION", TestBackend::bearer(account.accessToken)}},
                             tw::test::ApiKey::Omit);
    // Both header names are sent upper-case and the helper adds no apikey of its own, so 200 means
    // the names matched regardless of case.
    EXPECT_EQ(shouted.status, 200) << describe(shouted).toStdString();

    // The other side of the expiry: a token with seconds left still reads.
    QJsonObject nearlyExpired = userClaims;
    // exp is taken from the clock again here, five seconds ahead, so time spent on the cases above
    // cannot push it into the past.
    nearlyExpired["exp"] = double(QDateTime::currentSecsSinceEpoch() + 5);
    const HttpReply inTime =
        TestBackend::request("GET", "/rest/v1/sites?select=%2A", {},
                             {{"Authorization", "Bearer " + forgeToken(nearlyExpired).toUtf8()}},
                             tw::test::ApiKey::Send);
    EXPECT_EQ(inTime.status, 200) << describe(inTime).toStdString();
}
