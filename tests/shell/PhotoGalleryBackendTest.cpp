/*
 * Runs the photo gallery against a real test backend. SetUp signs up and signs in a fresh account,
 * creates its first organization, then creates a site and an asset, because the backend keeps
 * photos only for existing records. The test feeds a mixed set of files through the gallery's file
 * picker and waits for the upload run. It then checks the tiles, the error line, the decoded
 * thumbnails, a fresh read of the list and a removal, each against what the server holds.
 */
#include "HeicFixture.h"
#include "RunTask.h"
#include "support/TestBackend.h"

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "components/PhotoGallery.h"
#include "components/PhotoGalleryGrid.h"
#include "components/PhotoGalleryThumbnail.h"
#include "components/PhotoGalleryViewModel.h"
#include "models/UploadLimits.h"
#include "services/FileReadError.h"
#include "services/AssetsService.h"
#include "services/OrganizationService.h"
#include "services/PhotosService.h"
#include "services/SitesService.h"

#include <QAbstractButton>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

using tw::test::TestBackend;

namespace {

// The default 15-second limit allows for real network round trips and uploads.
bool waitFor(const std::function<bool()>& condition, int ms = 15000) {
    return QTest::qWaitFor(condition, ms);
}

// Lists tile file names in grid order. A photo without a name shows as an empty string.
QStringList shownNames(const PhotoGallery& view) {
    QStringList names;
    for (PhotoGalleryThumbnail* tile : view.grid()->tiles())
        names.append(tile->photo().fileName.value_or(QString()));
    return names;
}

// A signed-in owner of a new workspace, with the real photo service.
class PhotoGalleryBackendTest : public ::testing::Test {
protected:
    // Order matters: signing in comes before creating the organization, and the asset needs the
    // site's id.
    void SetUp() override {
        account = TestBackend::signUp(QStringLiteral("gallery"));
        client = std::make_unique<BackendClient>(QUrl(TestBackend::url()), TestBackend::anonKey(),
                                                 &store);
        run(client->auth().signIn(account.email, account.password));
        organization =
            run(OrganizationService(*client).createFirstOrganization(QStringLiteral("Gallery")));
        photos = std::make_unique<PhotosService>(*client);
        // The database keeps photos only for records that exist.
        SiteInsert siteInsert;
        siteInsert.organizationId = organization.id;
        siteInsert.name = QStringLiteral("Gallery site");
        const Site site = run(SitesService(*client).create(siteInsert));
        AssetInsert asset;
        asset.organizationId = organization.id;
        asset.siteId = site.id;
        asset.type = QStringLiteral("Camera");
        entity = run(AssetsService(*client).create(asset)).id;
    }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    tw::test::TestAccount account;
    InMemorySessionStore store;
    std::unique_ptr<BackendClient> client;
    Organization organization;
    std::unique_ptr<PhotosService> photos;
    QUuid entity;
};

TEST_F(PhotoGalleryBackendTest, UploadsShowsThumbnailsAndRemoves) {
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("panel 1.png"));
    ASSERT_TRUE(red.save(png));
    // A text file is accepted for upload. Its thumbnail simply never decodes.
    const QString notes = write(QStringLiteral("notes.txt"), "not a picture");
    const QString oversized = dir.filePath(QStringLiteral("huge.jpg"));
    {
        QFile big(oversized);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        // Resizing past the cap makes the file too large without writing its contents, so it is
        // refused before it is read.
        big.resize(UploadLimits::kMaxFileBytes + 1);
    }
    // Files are picked in this order: png, oversized, notes, HEIC, awkward name.
    QStringList picked = {png, oversized, notes};
    picked.append(write(QStringLiteral("IMG_0042.HEIC"), tw::test::redHeic()));
    // A name that is not a valid address as it stands: "#", "?", "=" and "%".
    const QString awkward = QStringLiteral("plan #2?v=1 100%.jpg");
    QImage blue(40, 30, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(dir.filePath(awkward), "JPG"));
    picked.append(dir.filePath(awkward));

    PhotoGallery view(*photos, organization.id, Photo::EntityType::asset, entity, true);
    QSignalSpy downloads(view.findChild<QNetworkAccessManager*>(),
                         &QNetworkAccessManager::finished);
    view.resize(520, 420);
    view.show();
    // A new record has no photos yet, so the first load must end with an empty list.
    ASSERT_TRUE(waitFor([&] { return !view.viewModel().isLoading(); }));
    EXPECT_TRUE(view.viewModel().photos().isEmpty());

    view.setFilePicker([&](QWidget*) { return picked; });
    view.pickFiles();
    ASSERT_TRUE(waitFor([&] { return !view.viewModel().isUploading(); }));

    // Each upload goes first in the list, so the list is the picked order reversed without the
    // refused file: awkward, HEIC, notes, png.
    QStringList expected = {QStringLiteral("notes.txt"), QStringLiteral("panel 1.png")};
    expected.prepend(QStringLiteral("IMG_0042.HEIC"));
    expected.prepend(awkward);
    EXPECT_EQ(shownNames(view), expected);
    // The oversized file was refused with the services' text; the others went on.
    EXPECT_FALSE(view.errorLabel()->isHidden());
    EXPECT_TRUE(view.errorLabel()->text().contains(QStringLiteral("huge.jpg")))
        << view.errorLabel()->text().toStdString();

    // Thumbnails come through signed addresses; the text file keeps its spinner.
    const auto tileNamed = [&](const QString& name) -> PhotoGalleryThumbnail* {
        for (PhotoGalleryThumbnail* tile : view.grid()->tiles()) {
            if (tile->photo().fileName == name)
                return tile;
        }
        return nullptr;
    };
    ASSERT_TRUE(
        waitFor([&] { return !tileNamed(QStringLiteral("panel 1.png"))->image().isNull(); }));
    EXPECT_EQ(tileNamed(QStringLiteral("panel 1.png"))->image().pixelColor(5, 5), QColor(Qt::red));
    {
        ASSERT_TRUE(
            waitFor([&] { return !tileNamed(QStringLiteral("IMG_0042.HEIC"))->image().isNull(); }));
        // The HEIC fixture is (200, 30, 30). Lossy coding and scaling allow green to land within
        // 25 of 30.
        EXPECT_NEAR(tileNamed(QStringLiteral("IMG_0042.HEIC"))->image().pixelColor(5, 5).green(),
                    30, 25);
    }
    ASSERT_TRUE(waitFor([&] { return !tileNamed(awkward)->image().isNull(); }));
    EXPECT_GT(tileNamed(awkward)->image().pixelColor(5, 5).blue(), 200);
    // All four downloads are done and decoded: the text file's gave no image.
    ASSERT_TRUE(waitFor([&] { return downloads.size() == 4; }));
    // Decoding runs on the global thread pool and its result is delivered through the event loop.
    // The test waits for the pool and then runs the loop once before reading the text file's null
    // image.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(0);
    EXPECT_TRUE(tileNamed(QStringLiteral("notes.txt"))->image().isNull());

    // A new gallery for the record reads the same list back, newest first.
    PhotoGalleryViewModel reread(*photos, organization.id, Photo::EntityType::asset, entity, true);
    run(reread.load());
    QStringList rereadNames;
    for (const Photo& photo : reread.photos())
        rereadNames.append(photo.fileName.value_or(QString()));
    EXPECT_EQ(rereadNames, expected);

    tileNamed(QStringLiteral("panel 1.png"))->removeButton()->click();
    ASSERT_TRUE(waitFor([&] { return tileNamed(QStringLiteral("panel 1.png")) == nullptr; }));
    // The list comes from the service, not the view, so it checks that the photo is gone on the
    // server.
    const QList<Photo> left = run(photos->list(organization.id, Photo::EntityType::asset, entity));
    EXPECT_EQ(left.size(), expected.size() - 1);
    for (const Photo& photo : left)
        EXPECT_NE(photo.fileName, QStringLiteral("panel 1.png"));
}

} // namespace
