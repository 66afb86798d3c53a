// An upload whose file was stored but whose row failed: the file is removed
// again exactly when the backend certainly stored no row, and the row's
// failure reaches the caller unchanged either way.

#include "Fixture.h"
#include "RunTask.h"
#include "errors/Error.h"
#include "errors/TWError.h"
#include "services/PhotosService.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The scripted server below matches requests by method and path alone, so these ids only need to
// be well-formed.
const QUuid kPhotoOrg("{11111111-2222-4333-8444-555555555555}");
const QUuid kPhotoAsset("{aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee}");

TEST(PhotoRowRefusal, TheStoredFileGoesOnlyWhenNoRowWasStored) {
    // Each case scripts the reply to the row insert and says whether exactly one removal of the
    // stored file must follow.
    const struct {
        const char* name;
        ScriptedReply insertReply;
        bool fileRemoved;
        // Compared only when non-empty; for an empty value the case passes as long as any Error is
        // thrown.
        QString error; // empty: any failure
    } cases[] = {
        {"refused by a row rule", ScriptedReply::json(403, R"({"message":"not allowed"})"), true,
         QStringLiteral("not allowed")},
        {"refused, not an error object", {404, "no such table", {}, false}, true,
         QStringLiteral("Status Code: 404 Body: no such table")},
        {"answered without the row", ScriptedReply::json(201, "[]"), true,
         TWError::emptyResponse(QStringLiteral("photo")).description()},
        // The row may be stored: removing its file would leave a listed photo
        // that shows nothing.
        {"server error", ScriptedReply::json(500, R"({"message":"statement timeout"})"), false,
         QStringLiteral("statement timeout")},
        {"connection lost", ScriptedReply::dropped(), false, {}},
        {"stored row that does not decode", ScriptedReply::json(201, R"([{"id":7}])"), false, {}},
    };
    // The local file is written once, before the loop, and every case uploads the same file.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Gate Post.jpg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("jpeg");
    out.close();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so the recorded requests and the stored key of one case
        // never count in the next.
        ClientFixture f;
        QByteArray storedKey;
        // The handler captures this iteration's case by reference, so its insert reply changes
        // with each pass of the loop.
        f.server.setHandler([&](const RecordedRequest& r) {
            if (r.method == "POST" && r.path().startsWith("/storage/v1/object/photos/")) {
                // Keeps the path after the object prefix, bucket included:
                // "/storage/v1/object/photos/a/b.jpg" becomes "photos/a/b.jpg", still
                // percent-encoded as sent.
                storedKey = r.path().mid(int(qstrlen("/storage/v1/object/")));
                return ScriptedReply::json(200, R"({"Key":"k","Id":"i"})");
            }
            if (r.method == "POST" && r.path() == "/rest/v1/photos")
                return c.insertReply;
            if (r.method == "DELETE" && r.path() == "/storage/v1/object/photos")
                return ScriptedReply::json(200, R"([{"name":"x"}])");
            // Any other request gets a 404 error object, so an unplanned call fails the upload
            // instead of passing silently.
            return ScriptedReply::json(404, R"({"message":"unexpected"})");
        });
        PhotosService photos(*f.client);
        try {
            run(photos.upload(kPhotoOrg, Photo::EntityType::asset, kPhotoAsset, file));
            ADD_FAILURE() << "the upload succeeded";
        } catch (const Error& error) {
            if (!c.error.isEmpty()) {
                EXPECT_EQ(error.description(), c.error) << "the row's failure, unchanged";
            }
        }

        // Asserted before the removals are checked: with no stored key, the comparison at the end
        // would have nothing to match.
        ASSERT_FALSE(storedKey.isEmpty()) << "the file went up first";
        QList<RecordedRequest> removals;
        for (const RecordedRequest& r : f.server.requests) {
            if (r.method == "DELETE")
                removals.append(r);
        }
        // These are the cases where the row may exist, so not even one DELETE may be sent.
        if (!c.fileRemoved) {
            EXPECT_TRUE(removals.isEmpty());
            continue;
        }
        ASSERT_EQ(removals.size(), 1);
        // The removal body is read as an object whose "prefixes" array names the objects to
        // delete.
        const QJsonArray prefixes = QJsonDocument::fromJson(removals.first().body)
                                        .object()
                                        .value(QStringLiteral("prefixes"))
                                        .toArray();
        ASSERT_EQ(prefixes.size(), 1);
        // The stored key loses its "photos/" bucket part and is decoded, so
        // "photos/o/Gate%20Post.jpg" compares as "o/Gate Post.jpg".
        EXPECT_EQ(prefixes.first().toString(),
                  QUrl::fromPercentEncoding(storedKey.mid(int(qstrlen("photos/")))))
            << "the very file just stored";
    }
}

} // namespace
