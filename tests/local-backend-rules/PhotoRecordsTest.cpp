// Photos belong to records that exist: removing a record removes its photo
// rows and files, and no photo row can name a record that is gone or lies in
// another workspace. Driven over HTTP as the desktop client does it: the file
// first, then its row.

#include "Api.h"
#include "SeedDatabase.h"
#include "Workspace.h"

#include <gtest/gtest.h>

using namespace rules;

namespace {

// Keeps the storage path a photo was uploaded under together with the reply to inserting its
// photos row, so a test can check the file and the row each on its own.
struct Attached {
    QString path;
    Reply row;
};

// Attaches a photo the way the desktop client does: upload the file under
// WORKSPACE/kind/ENTITY/<new id>-door.jpg, then insert a photos row naming that path and the
// record. The upload is only checked with EXPECT, so the row insert is still tried and returned
// when the upload fails; callers judge the row by its reply.
Attached attachPhoto(const User& user, const QString& workspace, const QString& kind,
                     const QString& entityId) {
    Attached a;
    // Workspace and entity ids are upper-cased in the path only, while the row keeps them as
    // given; for example workspace "ab12" and asset "cd34" give "AB12/asset/CD34/<new
    // id>-door.jpg".
    a.path =
        workspace.toUpper() + '/' + kind + '/' + entityId.toUpper() + '/' + newId() + "-door.jpg";
    const Reply stored = upload(user, a.path, "jpeg bytes");
    EXPECT_TRUE(stored.ok()) << stored.describe().toStdString();
    a.row = insert(user, QStringLiteral("photos"),
                   {{"organization_id", workspace},
                    {"storage_path", a.path},
                    {"file_name", "door.jpg"},
                    {"entity_type", kind},
                    {"entity_id", entityId}});
    return a;
}

// Runs a query with one parameter and returns its single value as text, so counts are compared as
// strings such as "0" and "1".
QString count(const char* sql, const QString& value) {
    return sql1(sql, {value});
}

TEST(PhotoRecords, ARemovedRecordTakesItsPhotosAlongAndTakesNoNewOnes) {
    const Workspace& w = Workspace::shared();
    struct Case {
        const char* kind;
        const char* table;
    };
    // Each kind a photo may name is paired with the table its records live in: the kind goes into
    // entity_type and the path, and the table is used to seed and remove the record.
    const Case cases[] = {
        {"asset", "assets"},
        {"punch_item", "punch_items"},
        {"site", "sites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString table = QString::fromLatin1(c.table);
        const QString kind = QString::fromLatin1(c.kind);
        // Sites are seeded from the workspace alone; every other record is seeded under the
        // workspace's shared site.
        const QString record = table == QLatin1String("sites")
                                   ? seed::site(w.id)
                                   : seed::record(table, w.id, w.siteId);
        const Attached before = attachPhoto(w.owner(), w.id, kind, record);
        ASSERT_TRUE(before.row.ok()) << before.row.describe().toStdString();
        // A file of the same workspace that belongs to no removed record, made before the removal,
        // shows that removal takes only the record's own files.
        const QString keptFile = seed::object(w.id);

        // Removing the record through the API must leave no photos row for it, no storage object
        // at its photo's path and no entry for that path in app_private.file_removals.
        const Reply removed = remove(w.owner(), table, record);
        ASSERT_TRUE(removed.ok()) << removed.describe().toStdString();
        EXPECT_EQ(count("select count(*) from public.photos where entity_id = $1", record), "0");
        EXPECT_EQ(count("select count(*) from storage.objects where name = $1", before.path), "0");
        EXPECT_EQ(
            count("select count(*) from app_private.file_removals where name = $1", before.path),
            "0");
        EXPECT_EQ(count("select count(*) from storage.objects where name = $1", keptFile), "1");

        // An editor still open on the removed record uploads one more photo:
        // the file goes up, its row is refused with a reason a person can read.
        const Attached late = attachPhoto(w.owner(), w.id, kind, record);
        // 23503 is PostgreSQL's foreign_key_violation code, so the late row is refused because the
        // record it names is gone, answered as a 409 conflict.
        EXPECT_EQ(late.row.status, 409) << late.row.describe().toStdString();
        EXPECT_EQ(late.row.object().value("code").toString(), "23503");
        EXPECT_TRUE(late.row.object().value("message").toString().contains("does not exist"))
            << late.row.describe().toStdString();
        // Only the rows are checked here: the late file's upload may have gone through.
        EXPECT_EQ(count("select count(*) from public.photos where entity_id = $1", record), "0");
    }
}

TEST(PhotoRecords, ARowMustNameARecordOfItsOwnWorkspace) {
    const Workspace& w = Workspace::shared();
    // The outsider's asset is seeded under a site of the outsider's own workspace, so it is a
    // valid record, just not one of ours.
    const QString theirAsset = seed::record(QStringLiteral("assets"), w.outsiderWorkspaceId,
                                            seed::site(w.outsiderWorkspaceId));
    const QString ourAsset = seed::record(QStringLiteral("assets"), w.id, w.siteId);
    const QString ourPunchItem = seed::record(QStringLiteral("punch_items"), w.id, w.siteId);
    struct Case {
        const char* what;
        QString kind;
        QString entityId;
        int status;
    };
    // Only a row naming a record of this workspace under the right kind is accepted with 201. A
    // foreign asset, an id that names nothing and a punch item's id given as an asset all get 409,
    // so entity_type is checked against the record's table and not just that the id exists
    // somewhere.
    const Case cases[] = {
        {"an asset of ours", QStringLiteral("asset"), ourAsset, 201},
        {"an asset of another workspace", QStringLiteral("asset"), theirAsset, 409},
        {"an id that names nothing", QStringLiteral("asset"), newId(), 409},
        {"a punch item's id given as an asset", QStringLiteral("asset"), ourPunchItem, 409},
        {"our site", QStringLiteral("site"), w.siteId, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Attached a = attachPhoto(w.owner(), w.id, c.kind, c.entityId);
        EXPECT_EQ(a.row.status, c.status) << a.row.describe().toStdString();
        // A refused insert must leave no row for its path and an accepted one exactly one.
        EXPECT_EQ(count("select count(*) from public.photos where storage_path = $1", a.path),
                  c.status == 201 ? "1" : "0");
    }
}

} // namespace
