// Seeding a checklist stops at the first insert that fails: the lines stored
// before it stay, none after it is sent, and the checklist is not read back.

#include "Fixture.h"
#include "RunTask.h"
#include "backend/BackendErrors.h"
#include "errors/TWError.h"
#include "services/TurnoverService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// The handler never checks the ids, so any valid UUIDs serve.
const QUuid kOrg("{11111111-2222-4333-8444-555555555555}");
const QUuid kSite("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}");

// The stored row the backend answers an insert with.
QByteArray storedRow(const QByteArray& insertBody) {
    QJsonObject row = QJsonDocument::fromJson(insertBody).object();
    row.insert(QStringLiteral("id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    return QJsonDocument(QJsonArray{row}).toJson(QJsonDocument::Compact);
}

struct FailingInsertCase {
    const char* name;
    // The reply to the third insert; the first two are answered with stored rows.
    ScriptedReply third;
    QString error;
};

TEST(TurnoverSeeding, StopsAtTheFirstFailedInsert) {
    const FailingInsertCase cases[] = {
        {"refused", ScriptedReply::json(403, R"({"message":"not allowed"})"),
         QStringLiteral("not allowed")},
        {"no row back", ScriptedReply::json(201, "[]"),
         TWError::emptyResponse(QStringLiteral("turnover item")).description()},
    };
    for (const auto& c : cases) {
        ClientFixture f;
        int inserts = 0;
        // Non-POST requests get an empty list, and only POSTs are counted, so the third insert
        // receives the case's reply.
        f.server.setHandler([&](const RecordedRequest& r) {
            if (r.method != "POST")
                return ScriptedReply::json(200, "[]");
            ++inserts;
            return inserts == 3 ? c.third : ScriptedReply::json(201, storedRow(r.body));
        });
        TurnoverService turnover(*f.client);
        try {
            run(turnover.seedTemplate(kOrg, kSite));
            ADD_FAILURE() << c.name << ": seeding succeeded";
        } catch (const Error& error) {
            EXPECT_EQ(error.description(), c.error) << c.name;
        }

        // Exactly three recorded requests: any fourth insert, or a read of the checklist
        // afterwards, would raise the count.
        ASSERT_EQ(f.server.requests.size(), 3) << c.name << ": nothing after the failed insert";
        for (int i = 0; i < 3; ++i) {
            // Each of the three insert bodies carries template line i and sort order i, so the
            // failure comes at the third line.
            const QJsonObject sent = QJsonDocument::fromJson(f.server.requests[i].body).object();
            EXPECT_EQ(sent.value(QStringLiteral("item")).toString(),
                      TurnoverItem::defaultTemplate().at(i))
                << c.name;
            EXPECT_EQ(sent.value(QStringLiteral("sort_order")).toInteger(), i) << c.name;
        }
    }
}

} // namespace
