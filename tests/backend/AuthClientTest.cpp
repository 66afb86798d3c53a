/*
 * Tests the backend auth client against a scripted local HTTP server and a recording clock, both
 * held by ClientFixture. It covers the PKCE helpers and how error bodies and the API version
 * header become an AuthError's text and code. It also covers the wire form of each auth request,
 * which failures are retried and with which waits, and when a kept session is used, refreshed or
 * dropped. Finally it checks the order of auth events seen by listeners and signal spies. run()
 * awaits a task and either yields its result or lets its AuthError or TransportError reach the
 * test's catch. The clock's recorded sleeps let the tests check retry and ticker timing.
 */
#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"
#include "backend/Pkce.h"
#include "backend/RequestErrors.h"
#include "support/ClosedPort.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A body that is empty or not a JSON object gives an empty object, so comparisons fail rather than
// throw.
QJsonObject bodyOf(const RecordedRequest& r) {
    return QJsonDocument::fromJson(r.body).object();
}

// Gives the key names in sorted order, so a test can check that a body holds exactly these fields
// and no others.
QStringList keysOf(const RecordedRequest& r) {
    QStringList keys = bodyOf(r).keys();
    keys.sort();
    return keys;
}

// The default refresh token refresh-2 is what a following refresh request is expected to send, as
// RequestWireForms checks.
ScriptedReply sessionReply(const QString& token, double expiresAt,
                           const QString& refresh = QStringLiteral("refresh-2")) {
    return ScriptedReply::json(200, sessionJson(token, expiresAt, refresh));
}

// Reduces events to their kinds, so whole sequences can be compared in one expectation.
QList<AuthEventKind> kindsOf(const QList<AuthEvent>& events) {
    QList<AuthEventKind> kinds;
    for (const auto& e : events)
        kinds.append(e.kind);
    return kinds;
}

// Collects what a listener has queued without waiting.
QList<AuthEvent> drain(AuthEventListener& listener) {
    QList<AuthEvent> events;
    while (listener.hasPending())
        events.append(run(listener.next()));
    return events;
}

// Twenty verifiers must all differ, each must be 86 URL-safe characters, and each must map to a
// 43-character challenge. 43 is the unpadded base64url length of a 32-byte SHA-256 digest, and
// method() must name s256 for a matching pair.
TEST(Pkce, VerifierAndChallengeShapes) {
    const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]+$"));
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i) {
        const QString verifier = pkce::makeVerifier();
        EXPECT_EQ(verifier.size(), 86);
        EXPECT_TRUE(urlSafe.match(verifier).hasMatch()) << verifier.toStdString();
        const QString challenge = pkce::challenge(verifier);
        EXPECT_EQ(challenge.size(), 43);
        EXPECT_TRUE(urlSafe.match(challenge).hasMatch());
        EXPECT_EQ(pkce::method(verifier, challenge), "s256");
        seen.insert(verifier);
    }
    EXPECT_EQ(seen.size(), 20);
    // The published S256 example pair.
    EXPECT_EQ(pkce::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

// Each row is a 422 body with headers and the description and code expected. msg wins over message
// and error, message wins over error, and error_description wins over error. A null msg is
// skipped. An empty object reads Unknown. A body that is not a JSON object, or a numeric code
// under the newer version, reads Unexpected error.
TEST(AuthErrorText, ReadsTheBackendsMessageByItsRules) {
    // These two headers name the newer and the older API version. Only the newer one makes code,
    // rather than error_code, the source of the error code.
    const QList<HttpHeader> v2024{{"X-Supabase-Api-Version", "2024-01-01"}};
    const QList<HttpHeader> v2023{{"X-Supabase-Api-Version", "2023-12-31"}};
    // Servers speaking HTTP/2 send header names in lower case; proxies in any case.
    const QList<HttpHeader> v2024Lower{{"x-supabase-api-version", "2024-01-01"}};
    const QList<HttpHeader> v2024Upper{{"X-SUPABASE-API-VERSION", "2024-01-01"}};
    const QList<HttpHeader> v2024Spaced{{"X-Supabase-Api-Version", " 2024-01-01 "}};
    // The header name is matched in any letter case and its value is trimmed. A value that is not
    // a version is treated like the older version, so error_code is read.
    const QList<HttpHeader> vGarbled{{"X-Supabase-Api-Version", "latest"}};
    const struct {
        QByteArray body;
        QList<HttpHeader> headers;
        const char* text;
        std::optional<QString> code;
    } cases[] = {
        {R"({"error":"invalid_grant","error_description":"Invalid login credentials"})",
         {},
         "Invalid login credentials",
         std::nullopt},
        {R"({"msg":"first","message":"second","error":"third"})", {}, "first", std::nullopt},
        {R"({"message":"second","error":"third"})", {}, "second", std::nullopt},
        {R"({"error":"only"})", {}, "only", std::nullopt},
        {R"({})", {}, "Unknown", std::nullopt},
        {R"({"msg":null,"error":"e"})", {}, "e", std::nullopt},
        {"<html>oops</html>", {}, "Unexpected error", std::nullopt},
        {R"(["msg"])", {}, "Unexpected error", std::nullopt},
        {R"({"code":400,"msg":"numeric code"})", v2024, "Unexpected error", std::nullopt},
        {R"({"code":"c1","error_code":"c2","msg":"m"})", v2024, "m", QString("c1")},
        {R"({"code":"c1","error_code":"c2","msg":"m"})", {}, "m", QString("c2")},
        {R"({"code":"c1","error_code":"c2","msg":"m"})", v2023, "m", QString("c2")},
        {R"({"code":"c1","error_code":"c2","msg":"m"})", v2024Lower, "m", QString("c1")},
        {R"({"code":"c1","error_code":"c2","msg":"m"})", v2024Upper, "m", QString("c1")},
        {R"({"code":"c1","error_code":"c2","msg":"m"})", v2024Spaced, "m", QString("c1")},
        {R"({"code":"c1","error_code":"c2","msg":"m"})", vGarbled, "m", QString("c2")},
        {R"({"code":"weak_password","msg":"Password is too short","weak_password":{"reasons":["length"]}})",
         v2024, "Password is too short", QString("weak_password")},
    };
    // The status passes through unchanged.
    for (const auto& c : cases) {
        HttpResponse response{422, c.body, c.headers};
        const AuthError error = backend_errors::authError(response);
        EXPECT_EQ(error.description(), QString::fromUtf8(c.text)) << c.body.data();
        EXPECT_EQ(error.code(), c.code) << c.body.data();
        EXPECT_EQ(error.status(), 422);
    }
}

// Sends sign-in, refresh, sign-up and password recovery in that order against one handler, then
// checks each request's path, query and JSON body.
TEST(AuthClient, RequestWireForms) {
    ClientFixture f;
    f.server.setHandler([&](const RecordedRequest& r) {
        if (r.path() == "/auth/v1/signup")
            return ScriptedReply::json(
                200, R"({"id":"8f0c6a8e-61a4-4c5e-9a1e-2b7c3d4e5f60","email":"a@b.c"})");
        if (r.path() == "/auth/v1/recover")
            return ScriptedReply::json(200, "{}");
        // The two token requests both get a session whose refresh token is refresh-2, so the
        // refresh right after sign-in must send refresh-2.
        return sessionReply("tok", f.clock.nowSeconds() + 3600);
    });
    AuthClient& auth = f.client->auth();
    // The leading space in the email is kept, and the body must carry it exactly as typed.
    run(auth.signIn(" ann@example.com", "pw"));
    run(auth.refreshSession());
    const auto signedUp = run(auth.signUp("new@example.com", "secret"));
    EXPECT_TRUE(std::holds_alternative<AuthUser>(signedUp));
    // Sign-up stores a fresh code verifier under the session key plus -code-verifier. The body
    // must carry that verifier's challenge, never the verifier itself.
    const QString signUpVerifier =
        QString::fromUtf8(*f.store.value(f.sessionKey() + "-code-verifier"));
    run(auth.resetPasswordForEmail("new@example.com"));
    // Recovery overwrites the same entry with its own verifier, so the two values read here must
    // differ.
    const QString recoverVerifier =
        QString::fromUtf8(*f.store.value(f.sessionKey() + "-code-verifier"));

    ASSERT_EQ(f.server.requests.size(), 4);
    const auto& signIn = f.server.requests[0];
    EXPECT_EQ(signIn.target, "/auth/v1/token?grant_type=password");
    EXPECT_EQ(bodyOf(signIn), (QJsonObject{{"email", " ann@example.com"}, {"password", "pw"}}));
    const auto& refresh = f.server.requests[1];
    EXPECT_EQ(refresh.target, "/auth/v1/token?grant_type=refresh_token");
    EXPECT_EQ(bodyOf(refresh), (QJsonObject{{"refresh_token", "refresh-2"}}));
    const auto& signUp = f.server.requests[2];
    EXPECT_EQ(signUp.target, "/auth/v1/signup");
    EXPECT_EQ(keysOf(signUp),
              (QStringList{"code_challenge", "code_challenge_method", "email", "password"}));
    EXPECT_EQ(bodyOf(signUp)["code_challenge"].toString(), pkce::challenge(signUpVerifier));
    EXPECT_EQ(bodyOf(signUp)["code_challenge_method"].toString(), "s256");
    const auto& recover = f.server.requests[3];
    EXPECT_EQ(recover.target, "/auth/v1/recover");
    EXPECT_EQ(keysOf(recover), (QStringList{"code_challenge", "code_challenge_method", "email"}));
    EXPECT_EQ(bodyOf(recover)["code_challenge"].toString(), pkce::challenge(recoverVerifier));
    EXPECT_NE(signUpVerifier, recoverVerifier);

    // Every auth request is a JSON POST carrying the anon key both as the bearer token and as
    // Apikey, plus the API version header.
    for (const auto& r : f.server.requests) {
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.header("X-Supabase-Api-Version"), "2024-01-01");
        EXPECT_EQ(r.header("Authorization"), "Bearer anon-key");
        EXPECT_EQ(r.header("Apikey"), "anon-key");
        EXPECT_EQ(r.header("Content-Type"), "application/json");
    }
}

TEST(AuthClient, SignInRepeatsGatewayFailuresTwiceThenReadsUnexpectedError) {
    // Every status the gateway answers for a server that is down or slow is
    // worth two more tries; its neighbours are the server's own answer.
    const struct {
        int status;
        bool repeated;
    } cases[] = {{408, true},  {500, true},  {502, true},  {503, true},  {504, true},
                 {520, true},  {521, true},  {522, true},  {523, true},  {524, true},
                 {530, true},  {400, false}, {429, false}, {501, false}, {505, false},
                 {525, false}, {531, false}};
    // A fresh fixture per status, so requests and sleeps are counted per row.
    for (const auto& c : cases) {
        ClientFixture f;
        f.server.setHandler([&](const RecordedRequest&) {
            // The body is not JSON, so whatever error ends the call reads Unexpected error.
            return ScriptedReply{c.status, "<html>down</html>", {}, false};
        });
        try {
            run(f.client->auth().signIn("a@b.c", "pw"));
            ADD_FAILURE() << c.status;
        } catch (const AuthError& error) {
            EXPECT_EQ(error.description(), "Unexpected error") << c.status;
        }
        // Retried statuses give 3 requests with waits of 500 ms and then 1000 ms. The others stop
        // after 1 request and never sleep.
        EXPECT_EQ(f.server.requests.size(), c.repeated ? 3 : 1) << c.status;
        EXPECT_EQ(f.clock.sleeps, c.repeated
                                      ? (QList<std::chrono::milliseconds>{500ms, 1000ms})
                                      : QList<std::chrono::milliseconds>{})
            << c.status;
    }
}

TEST(AuthClient, SignInWithoutAnyReplyIsRepeatedTwice) {
    // A connection the server drops, and one it refuses: the request may never
    // have arrived, so both are worth the two more tries.
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused" : "dropped");
        ClientFixture f;
        f.server.setHandler([](const RecordedRequest&) { return ScriptedReply::dropped(); });
        // Only the refused case uses the closed port: the client is rebuilt to point at it, and a
        // nonzero port is required first.
        const tw::test::ClosedPort closed;
        if (refused) {
            ASSERT_NE(closed.port(), 0);
            f.client = std::make_unique<BackendClient>(
                QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.port())),
                QString::fromLatin1(kAnonKey), &f.store, &f.clock);
        }
        // After the third try a TransportError escapes, following the same two waits as for
        // gateway statuses.
        EXPECT_THROW(run(f.client->auth().signIn("a@b.c", "pw")), TransportError);
        EXPECT_EQ(f.clock.sleeps, (QList<std::chrono::milliseconds>{500ms, 1000ms}));
    }
}

// Two 503 replies and then a session: the third try's token is returned, with no fourth request.
TEST(AuthClient, SecondRepeatThatSucceedsSignsIn) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply{503, "busy", {}, false});
    f.server.enqueue(ScriptedReply{503, "busy", {}, false});
    f.server.enqueue(sessionReply("third-time", f.clock.nowSeconds() + 3600));
    EXPECT_EQ(run(f.client->auth().signIn("a@b.c", "pw")).accessToken, "third-time");
    EXPECT_EQ(f.server.requests.size(), 3);
}

// A 400 is the server's own answer, so there is only one request, its error_description becomes
// the text, and no user is set.
TEST(AuthClient, RefusedSignInIsNotRepeated) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply::json(
        400, R"({"error":"invalid_grant","error_description":"Invalid login credentials"})"));
    try {
        run(f.client->auth().signIn("a@b.c", "wrong"));
        FAIL();
    } catch (const AuthError& error) {
        EXPECT_EQ(error.description(), "Invalid login credentials");
    }
    EXPECT_EQ(f.server.requests.size(), 1);
    EXPECT_FALSE(f.client->auth().currentUser());
}

// With nothing kept, the lookup fails locally with the missing-session text and sends no request.
TEST(AuthClient, SessionLookupWithoutSessionIsMissing) {
    ClientFixture f;
    try {
        run(f.client->auth().session());
        FAIL();
    } catch (const AuthError& error) {
        EXPECT_EQ(error.description(), "Auth session missing.");
    }
    EXPECT_TRUE(f.server.requests.isEmpty());
}

TEST(AuthClient, SessionWithThirtySecondsLeftIsUsedWithoutARequest) {
    // Just under the margin the lookup refreshes first.
    {
        ClientFixture f;
        // 29.9 s left is under the 30 s margin, so the lookup sends one refresh and returns its
        // token.
        f.keepSession("kept", 29.9);
        f.server.enqueue(sessionReply("refreshed", f.clock.nowSeconds() + 3600));
        EXPECT_EQ(run(f.client->auth().session()).accessToken, "refreshed");
        EXPECT_EQ(f.server.requests.size(), 1);
    }
    ClientFixture f;
    // Exactly 30 s is not under the margin, so the kept token comes back and currentUser is read
    // from the kept session.
    f.keepSession("kept", 30);
    EXPECT_EQ(run(f.client->auth().session()).accessToken, "kept");
    EXPECT_TRUE(f.server.requests.isEmpty());
    ASSERT_TRUE(f.client->auth().currentUser());
    EXPECT_EQ(f.client->auth().currentUser()->id, QUuid(kUserId));
    EXPECT_EQ(f.client->auth().currentUser()->email, "ann@example.com");
}

TEST(AuthClient, ReplyWithOnlyALifetimeEndsThatLongAfterNow) {
    // A session reply may give "expires_in" without "expires_at".
    for (const auto& [lifetime, refreshes] : {std::pair{30, false}, std::pair{29, true}}) {
        SCOPED_TRACE(lifetime);
        ClientFixture f;
        // Starts from a session whose expires_at is 0, then removes expires_at and sets
        // expires_in, so only the lifetime can fix the expiry.
        QJsonObject reply = QJsonDocument::fromJson(sessionJson("first", 0)).object();
        reply.remove("expires_at");
        reply["expires_in"] = lifetime;
        f.server.enqueue(ScriptedReply::json(200, QJsonDocument(reply).toJson()));
        f.server.enqueue(sessionReply("refreshed", f.clock.nowSeconds() + 3600));
        run(f.client->auth().signIn("a@b.c", "pw"));
        // A 30 s lifetime sits at the margin and is used as is; 29 s is under it, so the lookup
        // refreshes and sends a second request.
        EXPECT_EQ(run(f.client->auth().session()).accessToken, refreshes ? "refreshed" : "first");
        EXPECT_EQ(f.server.requests.size(), refreshes ? 2 : 1);
    }
}

// Two database reads start while the kept session has 20 s left. Both must wait on a single
// refresh and then carry the new token.
TEST(AuthClient, TwentySecondsLeftRefreshesOnceForConcurrentRequests) {
    ClientFixture f;
    f.keepSession("old", 20, "refresh-old");
    f.server.setHandler([&](const RecordedRequest& r) {
        if (r.path().startsWith("/auth/v1/token"))
            return sessionReply("new", f.clock.nowSeconds() + 3600);
        return ScriptedReply::json(200, "[]");
    });
    QSignalSpy events(&f.client->auth(), &AuthClient::authEvent);

    testing_support::Outcome a, b;
    std::optional<QByteArray> ra, rb;
    // Both selects are started before either is awaited, so their refresh checks overlap.
    auto ta = testing_support::capture(f.client->database().select("sites"), &a, &ra);
    auto tb = testing_support::capture(f.client->database().select("assets"), &b, &rb);
    testing_support::wait(a, 5000);
    testing_support::wait(b, 5000);

    int refreshes = 0;
    int reads = 0;
    for (const auto& r : f.server.requests) {
        if (r.path().startsWith("/auth/v1/token")) {
            ++refreshes;
            EXPECT_EQ(bodyOf(r), (QJsonObject{{"refresh_token", "refresh-old"}}));
        } else {
            ++reads;
            EXPECT_EQ(r.header("Authorization"), "Bearer new");
        }
    }
    // One token request carrying refresh-old, two reads with Bearer new, and one TokenRefreshed
    // event.
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(reads, 2);
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].value<AuthEvent>().kind, AuthEventKind::TokenRefreshed);
    // The new session is what the next run finds.
    EXPECT_TRUE(f.store.value(f.sessionKey())->contains("\"new\""));
}

TEST(AuthClient, FailedRefreshLeavesRequestsAnonymous) {
    ClientFixture f;
    f.keepSession("old", 5);
    f.server.setHandler([](const RecordedRequest& r) {
        if (r.path().startsWith("/auth/v1/token"))
            return ScriptedReply::json(400, R"({"msg":"nope"})");
        return ScriptedReply::json(200, "[]");
    });
    // The kept session has 5 s left, so the read first tries a refresh, which the handler refuses
    // with a plain 400.
    run(f.client->database().select("sites"));
    EXPECT_EQ(f.server.requests.last().header("Authorization"), "Bearer anon-key");
    // A refusal without a session-ending code keeps the session.
    EXPECT_TRUE(f.client->auth().currentUser());
}

TEST(AuthClient, SessionEndingCodesRemoveTheKeptSession) {
    // The version header that says where the code is comes in any letter case.
    const struct {
        const char* code;
        QByteArray versionHeader;
    } cases[] = {{"refresh_token_already_used", "X-Supabase-Api-Version"},
                 {"session_not_found", "x-supabase-api-version"},
                 {"session_expired", "X-SUPABASE-API-VERSION"},
                 {"refresh_token_not_found", "x-Supabase-API-version"}};
    for (const auto& [code, versionHeader] : cases) {
        ClientFixture f;
        f.keepSession("old", 10);
        // A 400 carrying one session-ending code under the version header, spelled as this row
        // spells it.
        f.server.enqueue({400,
                          QByteArray(R"({"code":")") + code + R"(","msg":"Invalid Refresh Token"})",
                          {{versionHeader, "2024-01-01"}},
                          false});
        auto listener = f.client->auth().listen();
        try {
            run(f.client->auth().session());
            ADD_FAILURE() << code;
        } catch (const AuthError& error) {
            EXPECT_EQ(error.description(), "Auth session missing.") << code;
        }
        EXPECT_FALSE(f.store.value(f.sessionKey())) << code;
        EXPECT_FALSE(f.client->auth().currentUser()) << code;
        // The SignedOut event is awaited with spinUntil rather than read at once, then every
        // queued event is drained.
        spinUntil([&] { return listener->hasPending(); });
        const auto kinds = kindsOf(drain(*listener));
        EXPECT_TRUE(kinds.contains(AuthEventKind::SignedOut)) << code;
    }
}

// Has a refresh refused only after the user has signed out and back in. The refusal must end
// nothing: the events are SignedOut then SignedIn, and the new session stays in memory and in the
// store.
TEST(AuthClient, LateRefusalOfAnOldRefreshKeepsTheNewSignIn) {
    ClientFixture f;
    f.keepSession("old", 10, "refresh-old");
    auto listener = f.client->auth().listen();
    // The InitialSession event is drained first, so the later drain holds only what this sequence
    // produces.
    spinUntil([&] { return listener->hasPending(); });
    drain(*listener);

    // While the old refresh is out, the user signs out and in again; only then
    // does the server refuse the old refresh token.
    f.server.setHandler([&](const RecordedRequest& r) {
        if (r.target == "/auth/v1/token?grant_type=refresh_token") {
            // Sign-out and sign-in run nested inside the handler, while the refresh request is
            // still waiting for its answer.
            run(f.client->auth().signOut());
            run(f.client->auth().signIn("a@b.c", "pw"));
            return ScriptedReply{
                400,
                R"({"code":"refresh_token_not_found","msg":"Invalid Refresh Token"})",
                {{"X-Supabase-Api-Version", "2024-01-01"}},
                false};
        }
        if (r.target == "/auth/v1/token?grant_type=password")
            return sessionReply("new", f.clock.nowSeconds() + 3600, "refresh-new");
        return ScriptedReply::json(204, "");
    });
    try {
        run(f.client->auth().refreshSession());
        ADD_FAILURE() << "the refused refresh succeeded";
    } catch (const AuthError& error) {
        // The refresh call itself still fails with the missing-session text.
        EXPECT_EQ(error.description(), "Auth session missing.");
    }
    // Lets queued events arrive before the listener is drained.
    spin(20);

    EXPECT_EQ(kindsOf(drain(*listener)),
              (QList<AuthEventKind>{AuthEventKind::SignedOut, AuthEventKind::SignedIn}));
    ASSERT_TRUE(f.client->auth().currentUser());
    EXPECT_EQ(run(f.client->auth().session()).accessToken, "new");
    ASSERT_TRUE(f.store.value(f.sessionKey()));
    EXPECT_TRUE(f.store.value(f.sessionKey())->contains("\"new\""));
}

// A refresh the server grants after the user signed out, or after another
// sign-in, must not bring its session back: not in memory, not in the store.
TEST(AuthClient, LateGrantedRefreshDoesNotRestoreAnEndedSession) {
    // In one row the user only signs out; in the other the user signs out and signs in again. Both
    // happen inside the handler, before the refresh is granted.
    const struct {
        const char* name;
        bool signsInAgain;
    } cases[] = {{"signed out meanwhile", false}, {"another sign-in meanwhile", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientFixture f;
        f.keepSession("old", 10, "refresh-old");
        f.server.setHandler([&](const RecordedRequest& r) {
            if (r.target == "/auth/v1/token?grant_type=refresh_token") {
                run(f.client->auth().signOut());
                if (c.signsInAgain)
                    run(f.client->auth().signIn("b@b.c", "pw"));
                return sessionReply("refreshed-old", f.clock.nowSeconds() + 3600, "refresh-3");
            }
            if (r.target == "/auth/v1/token?grant_type=password")
                return sessionReply("new", f.clock.nowSeconds() + 3600, "refresh-new");
            return ScriptedReply::json(204, "");
        });
        QSignalSpy events(&f.client->auth(), &AuthClient::authEvent);
        // The refresh returns only once whatever it keeps is stored and announced.
        run(f.client->auth().refreshSession());

        // The late grant must never be announced as a token refresh.
        for (const auto& event : events)
            EXPECT_NE(event[0].value<AuthEvent>().kind, AuthEventKind::TokenRefreshed);
        const std::optional<QByteArray> stored = f.store.value(f.sessionKey());
        // After a new sign-in, the new session wins both in memory and in the store. Without one,
        // neither holds a session.
        if (c.signsInAgain) {
            EXPECT_EQ(run(f.client->auth().session()).accessToken, "new");
            ASSERT_TRUE(stored);
            EXPECT_TRUE(stored->contains("\"new\"")) << stored->toStdString();
        } else {
            EXPECT_FALSE(f.client->auth().currentUser());
            EXPECT_FALSE(stored) << stored.value_or("").toStdString();
        }
    }
}

// With no session, signOut sends nothing over the wire.
TEST(AuthClient, SignOutWithoutSessionSendsNothing) {
    ClientFixture f;
    run(f.client->auth().signOut());
    EXPECT_TRUE(f.server.requests.isEmpty());
}

// Each row is a logout status and whether signOut succeeds. 204 and the gone-token statuses 401,
// 403 and 404 succeed, while 400 throws with the body's msg. In every row the kept session is
// already removed and SignedOut already announced when the request arrives.
TEST(AuthClient, SignOutAnnouncesBeforeTheRequestAndTakesGoneTokensAsSuccess) {
    const struct {
        int status;
        bool succeeds;
    } cases[] = {{204, true}, {401, true}, {403, true}, {404, true}, {400, false}};
    for (const auto& c : cases) {
        ClientFixture f;
        f.keepSession("access-1", 3600);
        auto listener = f.client->auth().listen();
        spinUntil([&] { return listener->hasPending(); });
        EXPECT_EQ(kindsOf(drain(*listener)), QList<AuthEventKind>{AuthEventKind::InitialSession});

        QList<AuthEventKind> seenAtRequest;
        bool storedAtRequest = true;
        // onRequest runs as the server receives the request, so it captures what was announced and
        // stored before any answer.
        f.server.onRequest = [&](const RecordedRequest&) {
            seenAtRequest = kindsOf(drain(*listener));
            storedAtRequest = f.store.value(f.sessionKey()).has_value();
        };
        f.server.enqueue(ScriptedReply::json(c.status, R"({"msg":"gone"})"));
        bool succeeded = true;
        try {
            run(f.client->auth().signOut());
        } catch (const AuthError& error) {
            succeeded = false;
            EXPECT_EQ(error.description(), "gone");
        }
        EXPECT_EQ(succeeded, c.succeeds) << c.status;
        ASSERT_EQ(f.server.requests.size(), 1);
        const auto& r = f.server.requests[0];
        // A global-scope logout with the old access token as bearer and no body.
        EXPECT_EQ(r.target, "/auth/v1/logout?scope=global");
        EXPECT_EQ(r.header("Authorization"), "Bearer access-1");
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_EQ(seenAtRequest, QList<AuthEventKind>{AuthEventKind::SignedOut}) << c.status;
        EXPECT_FALSE(storedAtRequest);
        EXPECT_FALSE(f.client->auth().currentUser());
    }
}

// A listener's first event is InitialSession carrying the current session, or none when signed
// out, and later events follow in order.
TEST(AuthClient, ListenersStartWithTheInitialSessionThenFollowEvents) {
    ClientFixture f;
    auto signedOutListener = f.client->auth().listen();
    spinUntil([&] { return signedOutListener->hasPending(); });
    auto first = drain(*signedOutListener);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].kind, AuthEventKind::InitialSession);
    EXPECT_FALSE(first[0].session);

    f.server.enqueue(sessionReply("signed-in", f.clock.nowSeconds() + 3600));
    run(f.client->auth().signIn("a@b.c", "pw"));
    const auto later = drain(*signedOutListener);
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].kind, AuthEventKind::SignedIn);
    EXPECT_EQ(later[0].session->accessToken, "signed-in");

    // A listener made after sign-in gets only an InitialSession carrying that session; SignedIn is
    // not replayed to it.
    auto second = f.client->auth().listen();
    const AuthEvent initial = run(second->next());
    EXPECT_EQ(initial.kind, AuthEventKind::InitialSession);
    ASSERT_TRUE(initial.session);
    EXPECT_EQ(initial.session->accessToken, "signed-in");
    EXPECT_FALSE(second->hasPending());
}

// The rebuilt client finds the kept token without a request, so the request count stays at the
// sign-in's 1.
TEST(AuthClient, KeptSessionIsFoundByANewClient) {
    ClientFixture f;
    f.server.enqueue(sessionReply("kept-token", f.clock.nowSeconds() + 3600));
    run(f.client->auth().signIn("a@b.c", "pw"));
    f.rebuild();
    EXPECT_EQ(run(f.client->auth().session()).accessToken, "kept-token");
    EXPECT_EQ(f.server.requests.size(), 1);
}

// The storage key ignores trailing slashes and letter case in the scheme and host. It differs for
// another host or an explicit port.
TEST(AuthClient, KeptSessionIsFoundWhateverTheSpellingOfTheBackendAddress) {
    const QString key = AuthClient::storageKeyFor(QUrl(QStringLiteral("https://x.example")));
    for (const char* same : {"https://x.example/", "https://x.example///", "HTTPS://X.EXAMPLE"})
        EXPECT_EQ(AuthClient::storageKeyFor(QUrl(QString::fromLatin1(same))), key) << same;
    for (const char* other : {"https://y.example", "https://x.example:8443"})
        EXPECT_NE(AuthClient::storageKeyFor(QUrl(QString::fromLatin1(other))), key) << other;
}

// A kept session that is not JSON counts as no session, so session() throws AuthError.
TEST(AuthClient, UnreadableKeptSessionMeansSignedOut) {
    ClientFixture f;
    f.store.setValue(f.sessionKey(), "{not json");
    EXPECT_THROW(run(f.client->auth().session()), AuthError);
}

// A sign-up reply that already holds a session yields AuthSession, emits exactly one SignedIn and
// sets the current user.
TEST(AuthClient, SignUpWithImmediateSessionSignsIn) {
    ClientFixture f;
    f.server.enqueue(sessionReply("fresh", f.clock.nowSeconds() + 3600));
    QSignalSpy events(&f.client->auth(), &AuthClient::authEvent);
    const auto result = run(f.client->auth().signUp("a@b.c", "pw"));
    ASSERT_TRUE(std::holds_alternative<AuthSession>(result));
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0][0].value<AuthEvent>().kind, AuthEventKind::SignedIn);
    EXPECT_EQ(f.client->auth().currentUser()->id, QUuid(kUserId));
}

TEST(AuthClient, TickerRefreshesOnlyNearExpiryAndStopsWhenInactive) {
    // 119.9 s left: (119.9 / 30) truncates to 3, so the first tick, at once, refreshes.
    ClientFixture f;
    f.keepSession("old", 119.9);
    f.server.setHandler([&](const RecordedRequest&) {
        return sessionReply("ticked", f.clock.nowSeconds() + 3600);
    });
    f.client->auth().setApplicationActive(true);
    // Once the refresh is kept the ticker has gone to sleep until its next tick.
    ASSERT_TRUE(spinUntil([&] { return !f.clock.sleeps.isEmpty(); }));
    // Exactly one refresh comes from that first tick.
    EXPECT_EQ(f.server.requests.size(), 1);
    EXPECT_EQ(run(f.client->auth().session()).accessToken, "ticked");
    const qsizetype sleepsBefore = f.clock.sleeps.size();
    // Deactivating stops the ticker at once, as isTickerRunning shows.
    f.client->auth().setApplicationActive(false);
    EXPECT_FALSE(f.client->auth().isTickerRunning());
    // That sleep ends; a ticker still running would tick and sleep again at once.
    const double wakeAt = f.clock.nowSeconds() + 30;
    ASSERT_TRUE(spinUntil([&] { return f.clock.nowSeconds() >= wakeAt; }));
    EXPECT_EQ(f.clock.sleeps.size(), sleepsBefore);
    EXPECT_EQ(f.server.requests.size(), 1);

    // 120 s left: 4 intervals, nothing to do.
    ClientFixture g;
    g.keepSession("old", 120);
    // Any request here would get a 500, but none should be sent. The first recorded sleep is the
    // 30 s tick interval.
    g.server.setHandler([](const RecordedRequest&) { return ScriptedReply::json(500, "{}"); });
    g.client->auth().setApplicationActive(true);
    spinUntil([&] { return !g.clock.sleeps.isEmpty(); });
    g.client->auth().setApplicationActive(false);
    EXPECT_TRUE(g.server.requests.isEmpty());
    EXPECT_EQ(g.clock.sleeps.value(0), 30s);
}

} // namespace
