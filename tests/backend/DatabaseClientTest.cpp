/*
 * Checks the wire form and failure handling of BackendClient's database calls, plus parts of its
 * auth and storage calls, against a scripted local server. Each test builds a fresh ClientFixture,
 * drives one or more calls through run, and then inspects the recorded requests, their targets,
 * headers and bodies. Reads are repeated up to three times on 503, 520 or a missing reply, with
 * delays of 1s, 2s and 4s recorded on the test clock. Writes are sent only once. Error replies
 * become DatabaseError when the body has a string message and HttpError otherwise.
 */
#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"
#include "support/ClosedPort.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace {

// Turns a Task of any result type into Task<void>, so write calls with different results fit the
// single std::function type in Case.
template <typename T> QCoro::Task<void> discard(QCoro::Task<T> task) {
    co_await std::move(task);
}

// Used as a filter value; it appears in the target in upper case without braces.
const QUuid kSiteId("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");

// Each row is a case: '*' and ':' are encoded, a space becomes %20 rather than '+', UTF-8 bytes
// become upper-case hex escapes, and only unreserved characters plus '/' and '?' pass through.
TEST(QueryEncoding, KeepsOnlyUnreservedSlashAndQuestionMark) {
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"*", "%2A"},
        {"eq.2024-05-01T12:30:45.250Z", "eq.2024-05-01T12%3A30%3A45.250Z"},
        {"a b&c=d+e", "a%20b%26c%3Dd%2Be"},
        {"caf\xc3\xa9", "caf%C3%A9"},
        {"/?-._~", "/?-._~"},
        {"#%,()", "%23%25%2C%28%29"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::encodeQueryComponent(QString::fromUtf8(c.text)), QByteArray(c.encoded))
            << c.text;
}

// Two equality filters, descending order and a limit of 5, read with no session stored.
TEST(DatabaseClient, TableReadWireForm) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply::json(200, "[]"));
    const QByteArray body = run(f.client->database().select(
        "sites", {Filter::eq("organization_id", kSiteId), Filter::eq("status", "a&limit=1")},
        Order{"created_at", false}, 5));
    EXPECT_EQ(body, "[]");

    ASSERT_EQ(f.server.requests.size(), 1);
    const RecordedRequest& r = f.server.requests[0];
    EXPECT_EQ(r.method, "GET");
    // The '&' and '=' inside the status value are escaped, so "a&limit=1" stays one value and adds
    // no parameter; select comes first and limit last.
    EXPECT_EQ(r.target, "/rest/v1/sites?select=%2A&organization_id=eq.0A1B2C3D-4E5F-4A6B-8C7D-"
                        "9E0F1A2B3C4D&status=eq.a%26limit%3D1&order=created_at.desc.nullslast"
                        "&limit=5");
    // Without a session the anon key serves as both the API key and the bearer token.
    EXPECT_EQ(r.header("Apikey"), "anon-key");
    EXPECT_EQ(r.header("Authorization"), "Bearer anon-key");
    EXPECT_TRUE(r.header("X-Client-Info").startsWith("ternwhistle-cpp/"));
    EXPECT_EQ(r.header("X-Supabase-Client-Platform"), "Linux");
    // The platform version must be three dot-separated numbers.
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+\\.\\d+$")
                    .match(QString::fromLatin1(r.header("X-Supabase-Client-Platform-Version")))
                    .hasMatch());
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    // A first attempt carries no retry count, and a read sends no Prefer header, cookie or body.
    EXPECT_FALSE(r.hasHeader("X-Retry-Count"));
    EXPECT_FALSE(r.hasHeader("Prefer"));
    EXPECT_FALSE(r.hasHeader("Cookie"));
    EXPECT_TRUE(r.body.isEmpty());
}

TEST(BackendClient, AddressWrittenAnyWayReachesTheSameInterfaces) {
    // Trailing slashes and letter case, as a person types the address; a path
    // it carries stays in front of the interface's own.
    const struct {
        const char* suffix; // after "<scheme>://127.0.0.1:<port>"
        // Writes the scheme as "HTTP" to check that its case is ignored.
        bool upperCaseScheme;
        const char* prefix; // of every request path
    } cases[] = {
        {"", false, ""},
        {"/", false, ""},
        {"///", false, ""},
        {"", true, ""},
        {"/base", false, "/base"},
        {"/base//", false, "/base"},
    };
    for (const auto& c : cases) {
        ClientFixture f;
        const QString address = QStringLiteral("%1://127.0.0.1:%2%3")
                                    .arg(c.upperCaseScheme ? "HTTP" : "http")
                                    .arg(f.server.url().port())
                                    .arg(QString::fromLatin1(c.suffix));
        // Replaces the fixture's client with one built on the address as typed, sharing the
        // fixture's store and clock.
        f.client = std::make_unique<BackendClient>(QUrl(address), QString::fromLatin1(kAnonKey),
                                                   &f.store, &f.clock);
        f.server.enqueue(ScriptedReply::json(200, "[]"));
        f.server.enqueue(ScriptedReply::json(200, sessionJson("t", f.clock.nowSeconds() + 3600)));
        f.server.enqueue(ScriptedReply::json(200, "[]"));
        run(f.client->database().select("sites"));
        run(f.client->auth().signIn("a@b.c", "pw"));
        run(f.client->storage().remove("photos", {"a.jpg"}));

        // For "/base//" the prefix is "/base", so the read's expected target is
        // "/base/rest/v1/sites?select=%2A".
        const QByteArray prefix(c.prefix);
        ASSERT_EQ(f.server.requests.size(), 3) << address.toStdString();
        EXPECT_EQ(f.server.requests[0].target, prefix + "/rest/v1/sites?select=%2A")
            << address.toStdString();
        EXPECT_EQ(f.server.requests[1].target, prefix + "/auth/v1/token?grant_type=password")
            << address.toStdString();
        EXPECT_EQ(f.server.requests[2].target, prefix + "/storage/v1/object/photos")
            << address.toStdString();
    }
}

TEST(DatabaseClient, RepliesArriveWholeWhateverTheirSize) {
    // Small replies come in one piece; large ones in many, joined off the
    // main thread. Every byte must land where it was sent.
    for (const int size : {0, 1, 300 * 1024, 6 * 1024 * 1024 + 7}) {
        // Sizes run from empty through one byte to just over 6 MiB, with 7 extra bytes so the last
        // piece is not a round size.
        QByteArray body(size, Qt::Uninitialized);
        // The i / 4096 term shifts the letter pattern every 4096 bytes, so a chunk landing in the
        // wrong place changes the content: byte 0 is 'a' and byte 4096 is 'v'.
        for (int i = 0; i < size; ++i)
            body[i] = char('a' + (i * 7 + i / 4096) % 26);
        ClientFixture f;
        f.server.enqueue(ScriptedReply::json(200, body));
        EXPECT_EQ(run(f.client->database().select("sites", {}, Order{"created_at", false})), body)
            << size << " bytes";
    }
}

// Each case names one write call and the method, target, Prefer header and body it must produce. A
// null QString note goes out as "", a delete sends an empty body yet still asks for the
// representation, and an rpc without arguments sends "{}" with no Prefer header.
TEST(DatabaseClient, WriteWireForms) {
    const QUuid id("{a1b2c3d4-e5f6-4a7b-8c9d-0e1f2a3b4c5d}");
    const QByteArray upperId = "A1B2C3D4-E5F6-4A7B-8C9D-0E1F2A3B4C5D";
    struct Case {
        const char* name;
        std::function<QCoro::Task<void>(DatabaseClient&)> call;
        QByteArray method;
        QByteArray target;
        QByteArray prefer;
        QByteArray body;
    };
    const QList<Case> cases{
        {"insert",
         [](DatabaseClient& db) {
             return discard(
                 db.insert(QStringLiteral("sites"),
                           QJsonObject{{QStringLiteral("name"), QStringLiteral("Depot")}}));
         },
         "POST", "/rest/v1/sites?select=%2A", "return=representation", R"({"name":"Depot"})"},
        {"update",
         [id](DatabaseClient& db) {
             return discard(db.update(QStringLiteral("assets"), id,
                                      QJsonObject{{QStringLiteral("notes"), QString()}}));
         },
         "PATCH", "/rest/v1/assets?id=eq." + upperId + "&select=%2A", "return=representation",
         R"({"notes":""})"},
        {"delete",
         [id](DatabaseClient& db) { return discard(db.remove(QStringLiteral("cable_runs"), id)); },
         "DELETE", "/rest/v1/cable_runs?id=eq." + upperId, "return=representation", ""},
        {"rpc without arguments",
         [](DatabaseClient& db) { return discard(db.rpc(QStringLiteral("delete_my_account"))); },
         "POST", "/rest/v1/rpc/delete_my_account", "", "{}"},
        {"rpc with arguments",
         [](DatabaseClient& db) {
             return discard(
                 db.rpc(QStringLiteral("create_first_organization"),
                        QJsonObject{{QStringLiteral("org_name"), QStringLiteral("Acme")}}));
         },
         "POST", "/rest/v1/rpc/create_first_organization", "", R"({"org_name":"Acme"})"},
    };
    for (const Case& c : cases) {
        ClientFixture f;
        // A 201 reply counts as success for every write case.
        f.server.enqueue(ScriptedReply::json(201, "[]"));
        run(c.call(f.client->database()));
        ASSERT_EQ(f.server.requests.size(), 1) << c.name;
        const RecordedRequest& r = f.server.requests[0];
        EXPECT_EQ(r.method, c.method) << c.name;
        EXPECT_EQ(r.target, c.target) << c.name;
        EXPECT_EQ(r.header("Prefer"), c.prefer) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(r.header("Content-Type"), "application/json") << c.name;
        EXPECT_EQ(r.header("Accept"), "application/json") << c.name;
    }
}

// One attempt plus three repeats all get 503, and the error reported is the last one, "busy 3".
// Repeat n carries X-Retry-Count n, and the waits double from 1s.
TEST(DatabaseClient, TableReadRepeatsOn503WithGrowingDelaysThenFails) {
    ClientFixture f;
    for (int i = 0; i < 4; ++i)
        f.server.enqueue(ScriptedReply::json(503, QByteArray(R"({"message":"busy )") +
                                                      QByteArray::number(i) + "\"}"));
    try {
        run(f.client->database().select("sites"));
        FAIL() << "expected a failure";
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.description(), "busy 3");
        EXPECT_EQ(error.status(), 503);
    }
    ASSERT_EQ(f.server.requests.size(), 4);
    EXPECT_FALSE(f.server.requests[0].hasHeader("X-Retry-Count"));
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(f.server.requests[n].header("X-Retry-Count"), QByteArray::number(n));
    EXPECT_EQ(f.clock.sleeps, (QList<std::chrono::milliseconds>{1s, 2s, 4s}));
}

// A dropped connection, 520 and 503 all lead to a repeat, so four requests are made.
TEST(DatabaseClient, TableReadRepeatsAfterFailureWithoutReplyAnd520) {
    // The third and last repeat still counts when it succeeds.
    ClientFixture f;
    f.server.enqueue(ScriptedReply::dropped());
    f.server.enqueue(ScriptedReply::json(520, "{}"));
    f.server.enqueue(ScriptedReply::json(503, "{}"));
    f.server.enqueue(ScriptedReply::json(200, R"([{"id":1}])"));
    EXPECT_EQ(run(f.client->database().select("sites")), R"([{"id":1}])");
    EXPECT_EQ(f.server.requests.size(), 4);
}

TEST(DatabaseClient, TableReadIsNotRepeatedOnOtherErrors) {
    // Only 503 and 520 say "busy, try again"; their neighbours are answers.
    for (const int status : {500, 502, 504, 519, 521}) {
        ClientFixture f;
        f.server.enqueue(ScriptedReply::json(status, R"({"message":"boom"})"));
        EXPECT_THROW(run(f.client->database().select("sites")), DatabaseError) << status;
        EXPECT_EQ(f.server.requests.size(), 1) << status;
        EXPECT_TRUE(f.clock.sleeps.isEmpty()) << status;
    }
}

// An insert, an update and an rpc each answered 503 must fail after a single request with no wait.
TEST(DatabaseClient, WritesAreSentOnceEvenOn503) {
    const QList<std::function<QCoro::Task<QByteArray>(DatabaseClient&)>> writes{
        [](DatabaseClient& db) {
            return db.insert("sites", QJsonObject{{"name", "x"}});
        },
        [](DatabaseClient& db) { return db.update("sites", QUuid::createUuid(), QJsonObject{}); },
        [](DatabaseClient& db) { return db.rpc("revoke_org_invite"); },
    };
    for (const auto& write : writes) {
        ClientFixture f;
        f.server.setHandler([](const RecordedRequest&) {
            return ScriptedReply::json(503, R"({"message":"busy"})");
        });
        EXPECT_THROW(run(write(f.client->database())), DatabaseError);
        EXPECT_EQ(f.server.requests.size(), 1);
        EXPECT_TRUE(f.clock.sleeps.isEmpty());
    }
    // A write whose connection drops gets no repeat from this client (Qt's own
    // layer may reconnect once before any reply byte, which it does for every
    // method; that is outside this client's hands).
    ClientFixture f;
    f.server.setHandler([](const RecordedRequest&) { return ScriptedReply::dropped(); });
    EXPECT_THROW(run(f.client->database().remove("sites", QUuid::createUuid())), TransportError);
    EXPECT_TRUE(f.clock.sleeps.isEmpty());
}

// A JSON object with a string message gives a DatabaseError with that text. Any other body gives
// an HttpError reading "Status Code: N Body: " plus the body, and a body that is not valid UTF-8
// leaves only "Status Code: 500".
TEST(DatabaseClient, ErrorRepliesReadAsTheirTexts) {
    const struct {
        int status;
        QByteArray body;
        const char* text;
        bool databaseError;
    } cases[] = {
        {409,
         R"({"message":"duplicate key value","code":"23505","details":"Key exists","hint":null})",
         "duplicate key value", true},
        {502, "<html><body>Bad gateway</body></html>",
         "Status Code: 502 Body: <html><body>Bad gateway</body></html>", false},
        {500, "", "Status Code: 500 Body: ", false},
        {500, "\xff\xfe\xfd", "Status Code: 500", false},
        {400, R"({"message":42})", R"(Status Code: 400 Body: {"message":42})", false},
        {404, "[]", "Status Code: 404 Body: []", false},
    };
    for (const auto& c : cases) {
        ClientFixture f;
        f.server.enqueue({c.status, c.body, {}, false});
        try {
            run(f.client->database().insert("sites", QJsonObject{}));
            ADD_FAILURE() << "no error for " << c.status;
        } catch (const DatabaseError& error) {
            EXPECT_TRUE(c.databaseError) << c.text;
            EXPECT_EQ(error.description(), QString::fromUtf8(c.text));
        } catch (const HttpError& error) {
            EXPECT_FALSE(c.databaseError) << c.text;
            EXPECT_EQ(error.description(), QString::fromUtf8(c.text));
            EXPECT_EQ(error.status(), c.status);
        }
    }
}

// Beyond the message, a DatabaseError keeps the code, details, hint and HTTP status from the
// reply.
TEST(DatabaseClient, DatabaseErrorKeepsCodeDetailsAndHint) {
    ClientFixture f;
    f.server.enqueue(ScriptedReply::json(
        403, R"({"message":"denied","code":"42501","details":"row rule","hint":"sign in"})"));
    try {
        run(f.client->database().select("sites"));
        FAIL();
    } catch (const DatabaseError& error) {
        EXPECT_EQ(error.code(), "42501");
        EXPECT_EQ(error.details(), "row rule");
        EXPECT_EQ(error.hint(), "sign in");
        EXPECT_EQ(error.status(), 403);
    }
}

// The closed port refuses every attempt, so the read fails with a TransportError only after three
// recorded waits.
TEST(DatabaseClient, NoServerIsATransportErrorAfterTheRepeats) {
    TestClock clock;
    InMemorySessionStore store;
    // Every attempt fails without a reply.
    const tw::test::ClosedPort closed;
    const quint16 port = closed.port();
    // A port of 0 means no closed port was obtained, so the test cannot go on.
    ASSERT_NE(port, 0);
    BackendClient client(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), "k", &store,
                         &clock);
    try {
        run(client.database().select("sites"));
        FAIL();
    } catch (const TransportError& error) {
        EXPECT_FALSE(error.description().isEmpty());
    }
    EXPECT_EQ(clock.sleeps.size(), 3);
}

// Once signed in, both the database and storage requests carry the user's token as the bearer
// while Apikey stays the anon key.
TEST(DatabaseClient, CarriesTheUsersTokenWhenSignedIn) {
    ClientFixture f;
    f.keepSession("user-token", 3600);
    f.server.setHandler([](const RecordedRequest&) { return ScriptedReply::json(200, "[]"); });
    run(f.client->database().select("sites"));
    run(f.client->storage().remove("photos", {"a.jpg"}));
    ASSERT_EQ(f.server.requests.size(), 2);
    for (const auto& r : f.server.requests) {
        EXPECT_EQ(r.header("Authorization"), "Bearer user-token");
        EXPECT_EQ(r.header("Apikey"), "anon-key");
    }
}

} // namespace
