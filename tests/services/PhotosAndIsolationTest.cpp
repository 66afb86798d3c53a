// Photos end to end against the local backend (upload, list, signed download,
// delete of object and row), and a second workspace that sees nothing of the
// first through any service.

#include "BackendFixture.h"
#include "models/JsonWriter.h"

#include "services/AssetsService.h"
#include "services/CablesService.h"
#include "services/OrganizationService.h"
#include "services/PhotosService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/TeamService.h"
#include "services/TurnoverService.h"

#include "RunTask.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace services_test;

namespace {

// Fetches a signed address as a browser would, with no key or token.
tw::test::HttpReply download(const QUrl& signedUrl) {
    const QString base = tw::test::TestBackend::url();
    const QString full = QString::fromUtf8(signedUrl.toEncoded());
    // Only a signed path inside the photos bucket counts; any other address fails here before the
    // fetch.
    EXPECT_TRUE(full.startsWith(base + QStringLiteral("/storage/v1/object/sign/photos/")))
        << full.toStdString();
    // The base is cut off, so the request carries only the path and its signature, and Omit sends
    // no API key.
    return tw::test::TestBackend::request("GET", full.mid(base.size()), {}, {},
                                          tw::test::ApiKey::Omit);
}

// Counts the objects stored under exactly this name in the photos bucket; the tests expect 0 or 1.
int storedObjects(const QString& path) {
    return sql("select count(*) from storage.objects where bucket_id = 'photos' and name = $1",
               {path})
        .first()
        .toInt();
}

TEST(PhotosService, UploadedPhotoIsListedSignedDownloadedIntactAndDeleted) {
    Owner owner = newOwner(QStringLiteral("photos"));
    const Site site = run(SitesService(owner.client())
                              .create(SiteInsert{owner.orgId(), "Yard", "", Site::Status::active}));
    const PunchItem item = run(PunchService(owner.client())
                                   .create(PunchInsert{owner.orgId(),
                                                       site.id,
                                                       "Gate",
                                                       "",
                                                       PunchItem::Priority::low,
                                                       PunchItem::Status::open,
                                                       "",
                                                       {},
                                                       ""}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Gate Post.JPG"));
    // 70000 random bytes: fillRange writes 70000 / 4 = 17500 words of 32 bits, which covers the
    // buffer exactly, and random content means a truncated or altered download cannot match by
    // chance.
    QByteArray bytes(70000, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          bytes.size() / 4);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    PhotosService photos(owner.client());
    // The same local file is uploaded twice, so any difference between the two photos comes from
    // the service.
    const Photo first =
        run(photos.upload(owner.orgId(), Photo::EntityType::punchItem, item.id, path));
    const Photo second =
        run(photos.upload(owner.orgId(), Photo::EntityType::punchItem, item.id, path));

    // The expected name is org id, then "punch_item", then item id, then an upper-case UUID joined
    // by a dash to the file name, whose space and case are kept.
    static const QRegularExpression form(
        QStringLiteral("^%1/punch_item/%2/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                       "[0-9A-F]{12}-Gate Post\\.JPG$")
            .arg(json::uuidText(owner.orgId()), json::uuidText(item.id)));
    EXPECT_TRUE(form.match(first.storagePath).hasMatch()) << first.storagePath.toStdString();
    // Two uploads of one file must not share a path.
    EXPECT_NE(first.storagePath, second.storagePath) << "every upload gets its own path";
    EXPECT_EQ(first.fileName, QStringLiteral("Gate Post.JPG"));
    EXPECT_EQ(first.entityType, Photo::EntityType::punchItem);
    EXPECT_EQ(first.entityId, item.id);
    EXPECT_EQ(first.uploadedBy, owner.user->id());
    // The bytes are random, not a JPEG, yet the stored object's type must read image/jpeg.
    EXPECT_EQ(sql("select content_type from storage.objects where name = $1", {first.storagePath}),
              QStringList{QStringLiteral("image/jpeg")});

    // Photos of another record stay apart. (A photo of an asset with the punch
    // item's id is refused: no such asset exists.)
    run(photos.upload(owner.orgId(), Photo::EntityType::site, site.id, path));
    // The site photo is left out, and the two punch item photos come newest first, so the second
    // upload comes before the first.
    EXPECT_EQ(run(photos.list(owner.orgId(), Photo::EntityType::punchItem, item.id)),
              (QList<Photo>{second, first}));

    // The fetch goes through download(), which sends no key or token, so only the signed address
    // grants access.
    const tw::test::HttpReply fetched = download(run(photos.signedUrl(first, 600)));
    EXPECT_EQ(fetched.status, 200);
    // EXPECT_TRUE is used instead of EXPECT_EQ, so a failure prints the downloaded size rather
    // than 70000 bytes of data.
    EXPECT_TRUE(fetched.body == bytes) << "downloaded " << fetched.body.size() << " bytes";

    // Removing a photo must delete both its listed row and its stored object, and leave the other
    // photo's object in place.
    run(photos.remove(first));
    EXPECT_EQ(run(photos.list(owner.orgId(), Photo::EntityType::punchItem, item.id)),
              QList<Photo>{second});
    EXPECT_EQ(storedObjects(first.storagePath), 0);
    EXPECT_EQ(storedObjects(second.storagePath), 1);
}

// The asset is deleted (by someone else) while its editor is open, and a photo
// is then added to it: the file goes up, the row is refused, and the file must
// not stay behind where nothing lists or removes it.
TEST(PhotosService, AFileWhoseRowIsRefusedIsRemovedAgain) {
    Owner owner = newOwner(QStringLiteral("refused"));
    const QUuid org = owner.orgId();
    const Site site =
        run(SitesService(owner.client()).create(SiteInsert{org, "Yard", "", Site::Status::active}));
    AssetsService assets(owner.client());
    const Asset asset = run(
        assets.create(AssetInsert{org, site.id, "Cam", "", "", "", "", Asset::Status::pending, ""}));
    // The asset row is deleted before the upload, so the later photo row points at an asset that
    // no longer exists.
    run(assets.remove(asset.id));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("late.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("jpeg");
    file.close();
    // The upload must fail; any Error type counts.
    EXPECT_THROW(run(PhotosService(owner.client())
                         .upload(org, Photo::EntityType::asset, asset.id, file.fileName())),
                 Error);

    // The trailing slash keeps the count to this asset's own folder, excluding any name that
    // merely begins with the same id.
    const QString folder = json::uuidText(org) + QStringLiteral("/asset/") +
                           json::uuidText(asset.id) + u'/';
    // starts_with is used because the stored name carries a generated UUID that the test cannot
    // know.
    EXPECT_EQ(sql("select count(*) from storage.objects where bucket_id = 'photos'"
                  " and starts_with(name, $1)",
                  {folder})
                  .first()
                  .toInt(),
              0)
        << "the stored file is gone again";
    // Besides the object, no photo row may exist for the deleted asset.
    EXPECT_EQ(sql("select count(*) from public.photos where entity_id = $1", {idText(asset.id)})
                  .first()
                  .toInt(),
              0);
}

TEST(Isolation, AnotherWorkspaceSeesNoneOfTheFirstOnesRows) {
    Owner first = newOwner(QStringLiteral("first"));
    const QUuid org = first.orgId();
    const Site site =
        run(SitesService(first.client()).create(SiteInsert{org, "Site", "", Site::Status::active}));
    const Asset asset = run(
        AssetsService(first.client())
            .create(AssetInsert{org, site.id, "Cam", "", "", "", "", Asset::Status::pending, ""}));
    // The first workspace gets at least one row from each service, so every empty list below shows
    // rows being hidden rather than none existing.
    run(CablesService(first.client())
            .create(CableInsert{org, site.id, "A", "B", "CAT6", {}, "", ""}));
    run(PunchService(first.client())
            .create(PunchInsert{org,
                                site.id,
                                "P",
                                "",
                                PunchItem::Priority::low,
                                PunchItem::Status::open,
                                "",
                                {},
                                ""}));
    run(TurnoverService(first.client()).seedTemplate(org, site.id));
    run(TeamService(first.client()).create(TeamMemberInsert{org, "Tess", "", "", "", {}}));
    // The last argument is the same 7 that the invitation test in RecordServicesTest ties to an
    // expiry of 6 or 7 days.
    run(TeamService(first.client()).createInvite(org, "x@example.com", Role::member, 7));
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.png")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    const Photo photo = run(PhotosService(first.client())
                                .upload(org, Photo::EntityType::asset, asset.id, file.fileName()));

    Owner second = newOwner(QStringLiteral("second"));
    BackendClient& c = second.client();
    // Every list asks for the first workspace's id, and each returns an empty list instead of an
    // error.
    EXPECT_TRUE(run(SitesService(c).list(org)).isEmpty());
    EXPECT_TRUE(run(AssetsService(c).list(org)).isEmpty());
    EXPECT_TRUE(run(CablesService(c).list(org)).isEmpty());
    EXPECT_TRUE(run(PunchService(c).list(org)).isEmpty());
    EXPECT_TRUE(run(TurnoverService(c).list(org, site.id)).isEmpty());
    EXPECT_TRUE(run(TeamService(c).list(org)).isEmpty());
    EXPECT_TRUE(run(TeamService(c).listInvites(org)).isEmpty());
    EXPECT_TRUE(run(PhotosService(c).list(org, Photo::EntityType::asset, asset.id)).isEmpty());
    // The second owner's primary workspace is their own, not the one they just queried.
    EXPECT_EQ(run(OrganizationService(c).fetchPrimary())->first.id, second.orgId());

    // Writes aimed at the first workspace's rows touch nothing.
    EXPECT_THROW(
        run(SitesService(c).update(site.id, SiteUpdate{"Taken", "", Site::Status::closed})),
        TWError);
    // The delete raises no error, even though it removes nothing.
    run(SitesService(c).remove(site.id));
    // A signed address for the first workspace's photo is refused.
    EXPECT_THROW(run(PhotosService(c).signedUrl(photo, 60)), Error);
    // Checked with the first owner's client and in storage, so the refused writes are shown to
    // have changed nothing.
    EXPECT_EQ(run(SitesService(first.client()).list(org)).size(), 1);
    EXPECT_EQ(storedObjects(photo.storagePath), 1);
}

} // namespace
