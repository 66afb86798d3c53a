// The table and procedure interface over HTTP: query language, writes with
// representation, error shapes, and attempts to smuggle SQL through a request.

#include "Helpers.h"

#include "support/SuperuserSql.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lbtest;

namespace {

// Each test signs up a fresh owner and creates a new workspace. Queries that filter on this
// workspace therefore never see rows from other tests.
class Rest : public ::testing::Test {
protected:
    void SetUp() override {
        owner = TestBackend::signUp("rest");
        org = createWorkspace(owner);
    }

    HttpReply get(const QString& query) {
        // The query argument carries both the table path and the query string, relative to
        // /rest/v1/, and the request is sent as the owner.
        return TestBackend::request("GET", "/rest/v1/" + query, {}, as(owner));
    }

    // The 200 check is non-fatal. On another status the test keeps going with whatever array the
    // error body parses to, which is usually empty.
    QJsonArray rows(const QString& query) {
        const HttpReply r = get(query);
        EXPECT_EQ(r.status, 200) << describe(r).toStdString();
        return r.json().array();
    }

    // Posts with select=* and the representing headers, so the reply holds the stored row. The
    // first element is returned, and the address defaults to JSON null.
    QJsonObject insertSite(const QString& name, const QJsonValue& address = QJsonValue::Null) {
        const HttpReply r = TestBackend::request(
            "POST", "/rest/v1/sites?select=%2A",
            json(QJsonObject{{"organization_id", org}, {"name", name}, {"address", address}}),
            asRepresenting(owner));
        EXPECT_EQ(r.status, 201) << describe(r).toStdString();
        return r.json().array().at(0).toObject();
    }

    // A row without a name contributes an empty string, because a missing key's value converts to
    // empty text.
    static QStringList names(const QJsonArray& rows) {
        QStringList out;
        for (const QJsonValue& v : rows)
            out.append(v.toObject().value("name").toString());
        return out;
    }

    TestAccount owner;
    QString org;
};

} // namespace

TEST_F(Rest, ReadsFilterOrderWithNullsAndLimit) {
    // Alpha gets a null address so the cases below can show where nulls land in ordering.
    insertSite("Bravo", "2 Main St");
    insertSite("Alpha", QJsonValue::Null);
    insertSite("Charlie", "1 Main St");
    const QString base = "sites?select=%2A&organization_id=eq." + org;

    struct Case {
        QString query;
        QStringList expected;
    };
    // "1 Main St" sorts before "2 Main St", so ascending with nulls last gives Charlie, Bravo,
    // Alpha, while nullsfirst moves Alpha to the front. Filters combine with AND: Bravo's address
    // is 2 Main St, so the two-filter case matches nothing. limit=0 yields an empty array rather
    // than an error.
    const Case cases[] = {
        {base + "&order=address.asc.nullslast", {"Charlie", "Bravo", "Alpha"}},
        {base + "&order=address.desc.nullslast", {"Bravo", "Charlie", "Alpha"}},
        {base + "&order=address.asc.nullsfirst", {"Alpha", "Charlie", "Bravo"}},
        {base + "&order=name.desc&limit=2", {"Charlie", "Bravo"}},
        {base + "&name=eq.Bravo", {"Bravo"}},
        {base + "&name=eq.Bravo&address=eq.1%20Main%20St", {}},
        {base + "&order=name.asc&limit=0", {}},
        // The same request as the desktop client spells it, with a literal "*".
        {"sites?select=*&organization_id=eq." + org.toLower() + "&order=name.asc",
         {"Alpha", "Bravo", "Charlie"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(names(rows(c.query)), c.expected);
    }

    // The base query already selects *, yet only the two named keys are expected. This means the
    // later select must be the one that applies.
    const QJsonArray narrow = rows(base + "&select=name,status&name=eq.Alpha");
    ASSERT_EQ(narrow.size(), 1);
    EXPECT_EQ(narrow[0].toObject().keys(), (QStringList{"name", "status"}));
}

// A HEAD reply must announce a length but carry no body. On a kept-alive socket, any stray body
// would be read as the start of the next reply.
TEST_F(Rest, HeadAnnouncesTheLengthButSendsNoBodyOnAKeptConnection) {
    insertSite("Alpha");
    const QUrl base(TestBackend::url());
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    ASSERT_TRUE(socket.waitForConnected(10000)) << socket.errorString().toStdString();
    const QByteArray target = "/rest/v1/sites?select=%2A&organization_id=eq." + org.toUtf8();
    const QByteArray headers =
        "Host: " + base.authority().toUtf8() + "\r\napikey: " + TestBackend::env().anonKey +
        "\r\nAuthorization: " + TestBackend::bearer(owner.accessToken) + "\r\n";
    QByteArray buffer;
    // Reads until the head and the announced number of body bytes have arrived.
    const auto readReply = [&](bool expectBody) {
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end >= 0) {
                const QByteArray head = buffer.left(end).toLower();
                const qsizetype at = head.indexOf("content-length:");
                const qsizetype length = at < 0
                                             ? 0
                                             : head.mid(at + 15, head.indexOf('\r', at) - at - 15)
                                                   .trimmed()
                                                   .toLongLong();
                if (!expectBody || buffer.size() >= end + 4 + length)
                    return;
            }
            if (!socket.waitForReadyRead(10000))
                return;
            buffer += socket.readAll();
        }
    };

    socket.write("HEAD " + target + " HTTP/1.1\r\n" + headers + "\r\n");
    readReply(false);
    const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
    ASSERT_GE(headEnd, 0) << buffer.toStdString();
    const QByteArray head = buffer.left(headEnd);
    // Only the HEAD reply's head is removed, so anything left in the buffer must have arrived
    // after it.
    buffer.remove(0, headEnd + 4);
    EXPECT_TRUE(head.startsWith("HTTP/1.1 200")) << head.toStdString();
    const QRegularExpression lengthLine(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
    // The length the HEAD reply announced, compared below with the body the GET actually returns.
    const qint64 announced = lengthLine.match(QString::fromLatin1(head)).captured(1).toLongLong();

    socket.write("GET " + target + " HTTP/1.1\r\n" + headers + "\r\n");
    readReply(true);
    // Whatever follows the HEAD reply's head must be the next reply, not a body.
    ASSERT_TRUE(buffer.startsWith("HTTP/1.1 200")) << buffer.left(200).toStdString();
    const qsizetype getEnd = buffer.indexOf("\r\n\r\n");
    const QByteArray body = buffer.mid(getEnd + 4);
    // The HEAD must announce the same length as the GET's real body.
    EXPECT_EQ(announced, body.size());
    EXPECT_EQ(QJsonDocument::fromJson(body).array().size(), 1) << body.toStdString();
}

TEST_F(Rest, WritesAnswerWithTheStoredRowsOnlyWhenAsked) {
    // Insert: only the keys sent are written, so defaults fill the rest.
    const HttpReply inserted = TestBackend::request(
        "POST", "/rest/v1/sites?select=%2A",
        json(QJsonArray{QJsonObject{{"organization_id", org}, {"name", "One"}},
                        QJsonObject{{"organization_id", org}, {"name", "Two"}}}),
        asRepresenting(owner));
    ASSERT_EQ(inserted.status, 201) << describe(inserted).toStdString();
    const QJsonArray created = inserted.json().array();
    ASSERT_EQ(created.size(), 2);
    const QJsonObject one = created[0].toObject();
    EXPECT_EQ(one.value("status").toString(), "active");
    EXPECT_FALSE(QUuid::fromString(one.value("id").toString()).isNull());
    // Timestamps must be in UTC, written with a +00:00 offset and an optional fraction of one to
    // six digits.
    static const QRegularExpression timestamp(
        R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{1,6})?\+00:00$)");
    EXPECT_TRUE(timestamp.match(one.value("created_at").toString()).hasMatch())
        << one.value("created_at").toString().toStdString();
    // The id is upper-cased so the filters below also show that uuid matching ignores case.
    const QString id = one.value("id").toString().toUpper();

    // Without the representing headers, an insert answers 201 with an empty body.
    const HttpReply quiet = TestBackend::request(
        "POST", "/rest/v1/sites", json(QJsonObject{{"organization_id", org}, {"name", "Three"}}),
        as(owner));
    EXPECT_EQ(quiet.status, 201);
    EXPECT_TRUE(quiet.body.isEmpty());

    const HttpReply patched = TestBackend::request(
        "PATCH", "/rest/v1/sites?id=eq." + id + "&select=%2A",
        json(QJsonObject{{"name", "Uno"}, {"address", "Plaza 1"}}), asRepresenting(owner));
    ASSERT_EQ(patched.status, 200) << describe(patched).toStdString();
    ASSERT_EQ(patched.json().array().size(), 1);
    EXPECT_EQ(patched.json().array()[0].toObject().value("name").toString(), "Uno");
    // The update must leave created_at exactly as it was stored.
    EXPECT_EQ(patched.json().array()[0].toObject().value("created_at"), one.value("created_at"));

    // A PATCH that matches no row still answers 200, with an empty array rather than a 404.
    const HttpReply missed = TestBackend::request(
        "PATCH", "/rest/v1/sites?id=eq." + QUuid::createUuid().toString(QUuid::WithoutBraces),
        json(QJsonObject{{"name", "Nobody"}}), asRepresenting(owner));
    EXPECT_EQ(missed.status, 200);
    EXPECT_EQ(missed.json().array().size(), 0);

    const HttpReply quietPatch = TestBackend::request(
        "PATCH", "/rest/v1/sites?id=eq." + id, json(QJsonObject{{"name", "Eins"}}), as(owner));
    // Without representation, a PATCH answers 204.
    EXPECT_EQ(quietPatch.status, 204);

    const HttpReply deleted =
        TestBackend::request("DELETE", "/rest/v1/sites?id=eq." + id, {}, asRepresenting(owner));
    ASSERT_EQ(deleted.status, 200) << describe(deleted).toStdString();
    // The deleted row comes back with the name "Eins" from the quiet patch just before, so that
    // patch did write.
    EXPECT_EQ(deleted.json().array()[0].toObject().value("name").toString(), "Eins");
    EXPECT_TRUE(rows("sites?select=%2A&id=eq." + id).isEmpty());
    // After "One" (renamed twice) is deleted, only "Three" and "Two" remain, in ascending name
    // order.
    EXPECT_EQ(names(rows("sites?select=%2A&organization_id=eq." + org + "&order=name.asc")),
              (QStringList{"Three", "Two"}));
}

// Every failure must carry the expected status and code, a string message, and both details and
// hint keys present as null or string.
TEST_F(Rest, FailuresAnswerInPostgrestShapeAndStatus) {
    insertSite("abc");
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        bool anonymous;
        int status;
        QString code;
    };
    // A random uuid that names no site, so the checklist insert below breaks the foreign key.
    const QString site = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const Case cases[] = {
        {"unknown table", "GET", "nosuch?select=%2A", {}, false, 404, "PGRST205"},
        {"unknown filter column", "GET", "sites?select=%2A&nosuch=eq.1", {}, false, 400, "42703"},
        {"unknown select column", "GET", "sites?select=id,nosuch", {}, false, 400, "42703"},
        {"unknown order column", "GET", "sites?order=nosuch.asc", {}, false, 400, "42703"},
        {"unsupported operator", "GET", "sites?name=like.A%25", {}, false, 400, "PGRST100"},
        {"bad order direction", "GET", "sites?order=name.sideways", {}, false, 400, "PGRST100"},
        {"bad limit", "GET", "sites?limit=-1", {}, false, 400, "PGRST100"},
        {"malformed uuid", "GET", "sites?id=eq.not-a-uuid", {}, false, 400, "22P02"},
        // Text ends at a NUL in PostgreSQL: the filter would match "abc".
        {"NUL in a read's filter value",
         "GET",
         "sites?select=%2A&name=eq.abc%00zzz",
         {},
         false,
         400,
         "22021"},
        {"NUL in a delete's filter value",
         "DELETE",
         "sites?name=eq.abc%00zzz",
         {},
         false,
         400,
         "22021"},
        {"unknown insert column", "POST", "sites",
         R"({"organization_id":")" + org.toUtf8() + R"(","nosuch":1})", false, 400, "PGRST204"},
        {"invalid json", "POST", "sites", "{not json", false, 400, "PGRST102"},
        {"mismatched keys", "POST", "sites", R"([{"name":"a"},{"address":"b"}])", false, 400,
         "PGRST102"},
        {"value outside the check", "POST", "sites",
         R"({"organization_id":")" + org.toUtf8() + R"(","name":"x","status":"bogus"})", false, 400,
         "23514"},
        {"foreign key", "POST", "turnover_checklist",
         R"({"organization_id":")" + org.toUtf8() + R"(","site_id":")" + site.toUtf8() +
             R"(","item":"x"})",
         false, 409, "23503"},
        {"anonymous write", "POST", "sites", R"({"name":"x"})", true, 401, "42501"},
        {"unknown function", "POST", "rpc/nosuch", "{}", false, 404, "PGRST202"},
        {"wrong argument names", "POST", "rpc/create_first_organization", R"({"name":"x"})", false,
         404, "PGRST202"},
        {"procedure refuses anonymous", "POST", "rpc/create_first_organization",
         R"({"org_name":"x"})", true, 401, "42501"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply r = TestBackend::request(
            c.method, "/rest/v1/" + c.path, c.body,
            c.anonymous ? Headers{{"Content-Type", "application/json"}} : as(owner));
        EXPECT_EQ(r.status, c.status) << describe(r).toStdString();
        const QJsonObject body = r.object();
        EXPECT_EQ(body.value("code").toString(), c.code) << describe(r).toStdString();
        EXPECT_TRUE(body.value("message").isString());
        for (const char* key : {"details", "hint"})
            EXPECT_TRUE(body.contains(key) &&
                        (body.value(key).isNull() || body.value(key).isString()));
    }
    // The site "abc" must still exist exactly once. This shows that the NUL-bearing delete, though
    // "abc" is a prefix of its value, removed nothing.
    EXPECT_EQ(rows("sites?select=%2A&name=eq.abc&organization_id=eq." + org).size(), 1);
}

TEST_F(Rest, ProceduresTakeNamedArgumentsAndVoidOnesAnswerNoContent) {
    const QString email = TestBackend::uniqueEmail("invitee");
    // Arguments are matched to the procedure by their JSON key names.
    const HttpReply invited = TestBackend::request("POST", "/rest/v1/rpc/create_org_invite",
                                                   json(QJsonObject{{"target_org_id", org},
                                                                    {"invite_email", email},
                                                                    {"invite_role", "field_tech"},
                                                                    {"expires_days", 7}}),
                                                   as(owner));
    ASSERT_EQ(invited.status, 200) << describe(invited).toStdString();
    // The invitation mail leaves the database for the outbox folder.
    EXPECT_TRUE(outboxHasMailTo(email));

    const QJsonArray invites = rows("organization_invites?select=%2A&organization_id=eq." + org);
    ASSERT_EQ(invites.size(), 1);
    const HttpReply revoked = TestBackend::request(
        "POST", "/rest/v1/rpc/revoke_org_invite",
        json(QJsonObject{{"invite_id", invites[0].toObject().value("id")}}), as(owner));
    // A procedure that returns nothing answers 204 with an empty body.
    EXPECT_EQ(revoked.status, 204) << describe(revoked).toStdString();
    EXPECT_TRUE(revoked.body.isEmpty());
}

TEST_F(Rest, RequestTextNeverBecomesSql) {
    // The site name holds an ampersand, single and double quotes, so it must survive being
    // percent-encoded into a filter.
    const QJsonObject site = insertSite("A&B 'quoted' \"site\"");
    const QString base = "sites?select=%2A&organization_id=eq." + org;

    // Values are values: quotes, separators and SQL keywords match only rows
    // holding exactly that text.
    const QString values[] = {"x' or '1'='1", "x'); drop table public.sites; --", "%", "*"};
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_TRUE(rows(base + "&name=eq." + QUrl::toPercentEncoding(v)).isEmpty());
    }
    // The percent-encoded ampersand keeps the name from splitting the query string, so the exact
    // name matches its one row.
    EXPECT_EQ(rows(base + "&name=eq." + QUrl::toPercentEncoding("A&B 'quoted' \"site\"")).size(),
              1);

    // Names are checked against the catalog and refused when unknown.
    const QString names[] = {
        "sites?select=%2A&name%3Bdrop=eq.x",
        "sites?select=%2A&" + QUrl::toPercentEncoding("\"name\" or 1=1 --") + "=eq.x",
        "sites?select=" + QUrl::toPercentEncoding("*,(select 1)"),
        "sites?select=" + QUrl::toPercentEncoding("name\" from sites; --"),
        "sites?order=" + QUrl::toPercentEncoding("name; drop table sites"),
        "sites?order=" + QUrl::toPercentEncoding("(select 1).asc"),
        "sites?limit=" + QUrl::toPercentEncoding("1; drop table sites"),
        QUrl::toPercentEncoding("sites; drop table sites") + "?select=%2A",
        QUrl::toPercentEncoding("pg_catalog.pg_authid") + "?select=%2A",
    };
    for (const QString& path : names) {
        SCOPED_TRACE(path.toStdString());
        const HttpReply r = get(path);
        // Each path puts SQL text where a table, column, order or limit is expected. Any answer
        // other than 400 or 404 fails the case.
        EXPECT_TRUE(r.status == 400 || r.status == 404) << describe(r).toStdString();
    }
    const HttpReply column = TestBackend::request(
        "POST", "/rest/v1/sites",
        json(QJsonObject{{"organization_id", org}, {"name\") values ('x'); --", "y"}}), as(owner));
    EXPECT_EQ(column.status, 400) << describe(column).toStdString();

    // Exactly one row remains, with the original id, so none of the requests above changed the
    // table.
    EXPECT_EQ(rows(base).size(), 1);
    EXPECT_EQ(rows(base)[0].toObject().value("id"), site.value("id"));
}

TEST_F(Rest, ReadRowsMatchPostgresOwnJsonRendering) {
    // The name mixes a quote, a backslash, non-ASCII letters, a newline, a tab and a control
    // character, all of which JSON must escape or keep.
    const QString site =
        insertSite("Site \"one\"\\ \u00e9\u6771\n\t\x01 end").value("id").toString();
    const QString tricky =
        QStringLiteral("quote\" backslash\\ tab\t newline\n ctrl\x01 \u00fc\U0001F600");
    // Each entry pairs a table name with the row to post. The values sit at the edges of JSON
    // rendering: an escaped string, an array holding a uuid with no matching site, an empty
    // string, 1e21, a leap-day date, and 9007199254740993, which is 2^53+1 and cannot be held
    // exactly in a double.
    const QJsonObject writes[][2] = {
        {{{"table", "team_members"}},
         {{"organization_id", org},
          {"name", tricky},
          {"site_ids", QJsonArray{site, QUuid::createUuid().toString(QUuid::WithoutBraces)}}}},
        {{{"table", "team_members"}}, {{"organization_id", org}, {"name", "Nobody's sites"}}},
        {{{"table", "cable_runs"}},
         {{"organization_id", org},
          {"site_id", site},
          {"from_location", "MDF"},
          {"to_location", tricky},
          {"cable_type", "Cat6"},
          {"length_ft", 123.25},
          {"label", "C-1"},
          {"notes", ""}}},
        {{{"table", "cable_runs"}},
         {{"organization_id", org},
          {"site_id", site},
          {"from_location", "A"},
          {"to_location", "B"},
          {"cable_type", "Fiber"},
          {"length_ft", 1e21},
          {"label", "C-2"},
          {"notes", "n"}}},
        {{{"table", "punch_items"}},
         {{"organization_id", org},
          {"site_id", site},
          {"title", tricky},
          {"due_date", "2024-02-29"},
          {"priority", "high"}}},
        {{{"table", "turnover_checklist"}},
         {{"organization_id", org},
          {"site_id", site},
          {"item", "Walkthrough"},
          {"sort_order", 9007199254740993LL}}},
    };
    for (const auto& w : writes) {
        const HttpReply r = TestBackend::request(
            "POST", "/rest/v1/" + w[0].value("table").toString(), json(w[1]), as(owner));
        ASSERT_EQ(r.status, 201) << describe(r).toStdString();
    }

    for (const char* table : {"sites", "team_members", "cable_runs", "punch_items",
                              "turnover_checklist", "organizations"}) {
        SCOPED_TRACE(table);
        // The organizations row is found by its own id, while every other table is filtered by
        // organization_id.
        const QString column = QLatin1String(table) == "organizations" ? "id" : "organization_id";
        const HttpReply served =
            get(QString(table) + "?select=%2A&" + column + "=eq." + org + "&order=created_at.asc");
        ASSERT_EQ(served.status, 200) << describe(served).toStdString();
        // The database renders the same rows itself with json_agg ordered by created_at, and
        // coalesce turns no rows into "[]". The workspace id is passed as a parameter, while the
        // table and column come from the fixed lists above.
        const QByteArray direct =
            tw::test::superuserSql(
                "select coalesce(json_agg(t order by created_at), '[]')::text from public." +
                    QByteArray(table) + " t where " + column.toUtf8() + " = $1",
                {org})
                .value(0)
                .toUtf8();
        QJsonParseError error{};
        const QJsonDocument servedJson = QJsonDocument::fromJson(served.body, &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << served.body.toStdString();
        // Comparing parsed documents ignores whitespace and key order but not any difference in
        // the values.
        EXPECT_EQ(servedJson, QJsonDocument::fromJson(direct)) << served.body.toStdString() << "\n"
                                                               << direct.toStdString();
        // A non-empty result keeps the comparison from passing on two empty arrays.
        EXPECT_FALSE(servedJson.array().isEmpty());
    }
}

TEST_F(Rest, ManyDistinctQueryShapesKeepWorking) {
    // The server keeps each query shape prepared on its connection and starts
    // over past a bound; reads must answer the same on both sides of it.
    insertSite("Only");
    const QStringList columns = {"id",      "organization_id", "name",
                                 "address", "status",          "created_at"};
    const QStringList orders = {
        "name.asc",          "name.desc.nullsfirst", "address.asc.nullslast",
        "address.desc",      "status.asc",           "created_at.desc",
        "id.asc.nullsfirst", "organization_id.desc", "name.asc.nullslast"};
    for (int i = 0; i < 600; ++i) {
        // The mask runs from 1 to 63, covering every non-empty subset of the six columns. For
        // example, i=5 gives mask 6, which selects organization_id and name. The order changes
        // every 63 requests, so i from 0 to 566 covers all 567 mask-and-order pairs, and the last
        // 33 repeat with name.asc.
        const int mask = 1 + i % 63;
        QStringList selected;
        for (int c = 0; c < columns.size(); ++c) {
            if (mask & (1 << c))
                selected.append(columns[c]);
        }
        const QString query = "sites?select=" + selected.join(',') + "&organization_id=eq." + org +
                              "&order=" + orders[(i / 63) % orders.size()];
        const HttpReply r = get(query);
        ASSERT_EQ(r.status, 200) << i << ' ' << describe(r).toStdString();
        ASSERT_EQ(r.json().array().size(), 1) << i;
        // The row must hold exactly the selected columns, whichever prepared shape served it.
        ASSERT_EQ(r.json().array()[0].toObject().size(), selected.size()) << i;
    }
}
