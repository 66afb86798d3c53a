#include "RunTask.h"
#include "ScriptedServer.h"
#include "ShellFakes.h"

#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "components/PhotoGallery.h"
#include "components/PhotoGalleryDropArea.h"
#include "components/PhotoGalleryGrid.h"
#include "components/PhotoGalleryThumbnail.h"
#include "components/PhotoGalleryThumbnailLoader.h"
#include "components/PhotoGalleryViewModel.h"
#include "components/Spinner.h"
#include "models/UploadLimits.h"
#include "services/FileReadError.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace tw::test;

namespace {

bool waitFor(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 5000);
}

// A drag that enters the area and is released there; true when the drop is taken.
bool dropOn(QWidget* area, const QMimeData& mime) {
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area, &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area, &drop);
    return drop.isAccepted();
}

class PhotoGalleryTest : public ::testing::Test {
protected:
    PhotoGalleryTest()
        : client(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("key"), &store),
          photos(client) {}

    QString file(const QString& name, qint64 size = 16) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // Sparse beyond the first bytes: a file over the cap costs no disk.
        f.write(QByteArray(qMin<qint64>(size, 16), 'x'));
        f.resize(size);
        return path;
    }

    Photo existingPhoto(const QString& name) {
        Photo photo;
        photo.id = QUuid::createUuid();
        photo.organizationId = org;
        photo.entityId = entity;
        photo.fileName = name;
        photo.storagePath = name;
        return photo;
    }

    std::unique_ptr<PhotoGallery> gallery(std::optional<QUuid> id, bool canWrite) {
        auto view =
            std::make_unique<PhotoGallery>(photos, org, Photo::EntityType::asset, id, canWrite);
        view->resize(480, 400);
        view->show();
        if (id) {
            EXPECT_TRUE(
                waitFor([&] { return photos.listCalls > 0 && !view->viewModel().isLoading(); }));
        }
        return view;
    }

    static QStringList shownNames(const PhotoGallery& view) {
        QStringList names;
        for (PhotoGalleryThumbnail* tile : view.grid()->tiles())
            names.append(tile->photo().fileName.value_or(QString()));
        return names;
    }

    static bool uploadFinished(const PhotoGallery& view) { return !view.viewModel().isUploading(); }

    QTemporaryDir dir;
    InMemorySessionStore store;
    BackendClient client;
    FakePhotosService photos;
    QUuid org = QUuid::createUuid();
    QUuid entity = QUuid::createUuid();
};

TEST_F(PhotoGalleryTest, UnsavedRecordAsksToSaveFirstAndLoadsNothing) {
    auto view = gallery(std::nullopt, true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->saveFirstLabel()->isHidden());
    EXPECT_EQ(view->saveFirstLabel()->text(),
              QStringLiteral("Save this record first to attach photos."));
    EXPECT_TRUE(view->addPhotoButton()->isHidden());
    EXPECT_TRUE(view->dropArea()->isHidden());
    EXPECT_EQ(photos.listCalls, 0);
    EXPECT_FALSE(view->viewModel().handleDrop({QUrl::fromLocalFile(file("a.jpg"))}));
    EXPECT_TRUE(photos.uploadedPaths.isEmpty());
}

TEST_F(PhotoGalleryTest, LoadShowsTheRecordsPhotosAndEmptyRecordShowsTheDropAreaAlone) {
    auto empty = gallery(entity, true);
    EXPECT_TRUE(empty->grid()->isHidden());
    EXPECT_FALSE(empty->dropArea()->isHidden());
    EXPECT_EQ(empty->dropArea()->height(), 80);
    EXPECT_EQ(empty->dropArea()->text(), QStringLiteral("Drag images here or click Add Photo"));

    photos.stored = {existingPhoto("new.jpg"), existingPhoto("old.jpg")};
    auto filled = gallery(entity, true);
    EXPECT_EQ(shownNames(*filled), (QStringList{"new.jpg", "old.jpg"}));
    EXPECT_FALSE(filled->grid()->isHidden());
    EXPECT_EQ(filled->dropArea()->height(), 56);
}

TEST_F(PhotoGalleryTest, TileNamesItsFileAsTypedEvenWhenItLooksLikeMarkup) {
    const QString name = QStringLiteral("<b>riser</b> <img src=\"/etc/hosts\"> & co.jpg");
    photos.stored = {existingPhoto(name)};
    auto view = gallery(entity, true);
    ASSERT_EQ(view->grid()->tiles().size(), 1);
    QTextDocument shown;
    shown.setHtml(view->grid()->tiles().first()->toolTip());
    EXPECT_EQ(shown.toPlainText(), name);
}

// A tile can go while its address is on the way: with the whole gallery (and
// its network access), or alone when another record's list replaces it. The
// address that then arrives names a real picture, so the load runs on to its
// end and must find the tile gone rather than write into it.
TEST_F(PhotoGalleryTest, TileGoneWhileItsAddressIsOnTheWayIsLeftAlone) {
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("riser.png"));
    ASSERT_TRUE(red.save(png));
    QFile picture(png);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    const QByteArray pictureBytes = picture.readAll();
    ScriptedServer files;
    files.setHandler([&](const RecordedRequest&) {
        return ScriptedReply{200, pictureBytes, {{"Content-Type", "image/png"}}, false};
    });
    photos.signedAddress = files.url().resolved(QUrl(QStringLiteral("/riser.png")));
    photos.holdAddresses = true;
    photos.stored = {existingPhoto("riser.png")};
    auto view = gallery(entity, true);
    ASSERT_EQ(view->grid()->tiles().size(), 1);
    QPointer<PhotoGalleryThumbnail> tile = view->grid()->tiles().first();
    QSignalSpy downloads(view->findChild<QNetworkAccessManager*>(),
                         &QNetworkAccessManager::finished);

    // Another record without photos: the grid drops the tile, the gallery stays.
    view->viewModel().setEntityId(QUuid::createUuid());
    ASSERT_TRUE(waitFor([&] { return !view->viewModel().isLoading(); }));
    EXPECT_TRUE(tile.isNull());
    photos.addressGate.open();
    ASSERT_TRUE(waitFor([&] { return downloads.size() == 1; }));
    // The picture is decoded off the main thread; its result then comes back
    // to the main thread's event loop.
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(0);
    EXPECT_EQ(files.requests.size(), 1);
    EXPECT_TRUE(view->grid()->tiles().isEmpty());
    EXPECT_TRUE(view->errorLabel()->isHidden());

    // The gallery itself closes before the next tile's address arrives.
    FakePhotosService later(client);
    later.signedAddress = photos.signedAddress;
    later.holdAddresses = true;
    later.stored = photos.stored;
    auto closing =
        std::make_unique<PhotoGallery>(later, org, Photo::EntityType::asset, entity, true);
    closing->show();
    ASSERT_TRUE(waitFor([&] { return closing->grid()->tiles().size() == 1; }));
    QPointer<PhotoGalleryThumbnail> closingTile = closing->grid()->tiles().first();
    closing.reset();
    EXPECT_TRUE(closingTile.isNull());
    later.addressGate.open();
    ASSERT_TRUE(waitFor([&] { return later.addressesAnswered == 1; }));
    QThreadPool::globalInstance()->waitForDone();
    QTest::qWait(0);
}

TEST_F(PhotoGalleryTest, FailedLoadKeepsShownPhotosAndShowsWhy) {
    photos.stored = {existingPhoto("kept.jpg")};
    auto view = gallery(entity, true);
    photos.listFailure = QStringLiteral("permission denied for table photos");
    view->viewModel().load();
    ASSERT_TRUE(waitFor([&] { return !view->viewModel().isLoading(); }));
    EXPECT_EQ(shownNames(*view), QStringList{"kept.jpg"});
    EXPECT_FALSE(view->errorLabel()->isHidden());
    EXPECT_EQ(view->errorLabel()->text(), QStringLiteral("permission denied for table photos"));
}

TEST_F(PhotoGalleryTest, PickedFilesUploadInOrderEachGoingFirst) {
    photos.stored = {existingPhoto("before.jpg")};
    auto view = gallery(entity, true);
    const QStringList picked = {file("a.jpg"), file("b.png")};
    view->setFilePicker([&](QWidget*) { return picked; });
    view->addPhotoButton()->click();
    EXPECT_FALSE(view->uploadingRow()->isHidden());
    EXPECT_FALSE(view->addPhotoButton()->isEnabled());
    // The row sits at the leading edge, its spinner and text centred on each other.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* row = view->uploadingRow();
    auto* spinner = row->findChild<Spinner*>();
    auto* text = row->findChild<QLabel*>();
    ASSERT_TRUE(spinner && text);
    EXPECT_EQ(text->text(), QStringLiteral("Uploading\u2026"));
    EXPECT_EQ(row->mapTo(view.get(), spinner->geometry().topLeft()).x(), 0);
    EXPECT_EQ(text->x(), spinner->geometry().right() + 1 + 8);
    EXPECT_LE(std::abs(text->geometry().center().y() - spinner->geometry().center().y()), 1);
    ASSERT_TRUE(waitFor([&] { return uploadFinished(*view); }));
    EXPECT_EQ(photos.uploadedPaths, picked);
    EXPECT_EQ(shownNames(*view), (QStringList{"b.png", "a.jpg", "before.jpg"}));
    EXPECT_TRUE(view->uploadingRow()->isHidden());
    EXPECT_TRUE(view->addPhotoButton()->isEnabled());
    EXPECT_TRUE(view->errorLabel()->isHidden());
}

TEST_F(PhotoGalleryTest, CancelledPickerDoesNothing) {
    auto view = gallery(entity, true);
    view->setFilePicker([](QWidget*) { return QStringList(); });
    view->addPhotoButton()->click();
    EXPECT_FALSE(view->viewModel().isUploading());
    EXPECT_TRUE(photos.uploadedPaths.isEmpty());
}

// One bad file in a run: its name and reason show, the files after it still go up. The
// oversized file is refused by the services' size check before it is read.
TEST_F(PhotoGalleryTest, AFailingFileShowsItsErrorAndTheRunGoesOn) {
    const QString oversized = file("huge.jpg", UploadLimits::kMaxFileBytes + 1);
    QString oversizedText;
    try {
        PhotosService::readFile(oversized);
    } catch (const FileReadError& error) {
        oversizedText = error.description();
    }
    ASSERT_FALSE(oversizedText.isEmpty());

    const QString first = file("first.jpg");
    const QString rejected = file("rejected.jpg");
    const QString last = file("last.jpg");
    photos.failing.insert(rejected, QStringLiteral("The object exceeded the maximum allowed size"));

    const struct {
        const char* how;
        QStringList files;
        QString error;
    } cases[] = {
        {"picked, backend refuses", {first, rejected, last},
         QStringLiteral("\u201Crejected.jpg\u201D was not uploaded: ") +
             photos.failing.value(rejected)},
        {"picked, over the cap", {first, oversized, last},
         QStringLiteral("\u201Chuge.jpg\u201D was not uploaded: ") + oversizedText},
        {"dropped, over the cap", {first, oversized, last},
         QStringLiteral("\u201Chuge.jpg\u201D was not uploaded: ") + oversizedText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        photos.stored.clear();
        photos.uploadedPaths.clear();
        auto view = gallery(entity, true);
        if (QString::fromLatin1(c.how).startsWith(u"dropped")) {
            QList<QUrl> urls;
            for (const QString& path : c.files)
                urls.append(QUrl::fromLocalFile(path));
            QMimeData mime;
            mime.setUrls(urls);
            EXPECT_TRUE(dropOn(view->dropArea(), mime));
        } else {
            view->setFilePicker([&](QWidget*) { return c.files; });
            view->pickFiles();
        }
        ASSERT_TRUE(waitFor([&] { return uploadFinished(*view); }));
        EXPECT_EQ(shownNames(*view), (QStringList{"last.jpg", "first.jpg"}));
        EXPECT_FALSE(view->errorLabel()->isHidden());
        EXPECT_EQ(view->errorLabel()->text(), c.error);
        EXPECT_TRUE(view->uploadingRow()->isHidden());
    }
}

TEST_F(PhotoGalleryTest, RemovingATileDeletesThePhotoAndAFailureKeepsIt) {
    photos.stored = {existingPhoto("one.jpg"), existingPhoto("two.jpg")};
    auto view = gallery(entity, true);
    ASSERT_EQ(view->grid()->tiles().size(), 2);

    photos.removeFailure = QStringLiteral("Object not found");
    view->grid()->tiles().first()->removeButton()->click();
    ASSERT_TRUE(waitFor([&] { return !view->errorLabel()->isHidden(); }));
    EXPECT_EQ(view->errorLabel()->text(), QStringLiteral("Object not found"));
    EXPECT_EQ(shownNames(*view), (QStringList{"one.jpg", "two.jpg"}));

    photos.removeFailure.reset();
    view->grid()->tiles().first()->removeButton()->click();
    ASSERT_TRUE(waitFor([&] { return view->grid()->tiles().size() == 1; }));
    EXPECT_EQ(shownNames(*view), QStringList{"two.jpg"});
    EXPECT_EQ(photos.stored.size(), 1);
    // A removal does not clear an earlier error.
    EXPECT_FALSE(view->errorLabel()->isHidden());
}

TEST_F(PhotoGalleryTest, ReadOnlyRoleGetsNoUploadNoRemovalAndItsDropsAreRefused) {
    photos.stored = {existingPhoto("seen.jpg")};
    auto view = gallery(entity, false);
    EXPECT_TRUE(view->addPhotoButton()->isHidden());
    EXPECT_EQ(view->dropArea()->text(), QStringLiteral("Read-only"));
    ASSERT_EQ(view->grid()->tiles().size(), 1);
    EXPECT_EQ(view->grid()->tiles().first()->removeButton(), nullptr);

    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(file("sneaky.jpg"))});
    // The area still lights up under the drag...
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->dropArea(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view->viewModel().isTargeted());
    // ...but the drop is refused and nothing is sent.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(view->dropArea(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_FALSE(view->viewModel().isTargeted());
    // Uploads start as the drop is handled: none was even asked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(photos.uploadCalls, 0);
    EXPECT_FALSE(view->viewModel().isUploading());
}

TEST_F(PhotoGalleryTest, DropSkipsAddressesThatAreNoLocalFiles) {
    auto view = gallery(entity, true);
    const QString local = file("site walk.jpg");
    QMimeData mime;
    mime.setUrls(
        {QUrl(QStringLiteral("https://example.com/remote.jpg")), QUrl::fromLocalFile(local)});
    EXPECT_TRUE(dropOn(view->dropArea(), mime));
    ASSERT_TRUE(waitFor([&] { return uploadFinished(*view) && !photos.uploadedPaths.isEmpty(); }));
    EXPECT_EQ(photos.uploadedPaths, QStringList{local});

    // Image data without a file address: taken, but nothing to upload.
    QMimeData imageOnly;
    imageOnly.setImageData(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_TRUE(dropOn(view->dropArea(), imageOnly));
    QCoreApplication::processEvents();
    EXPECT_EQ(photos.uploadCalls, 1);
    EXPECT_TRUE(view->errorLabel()->isHidden());
}

// The earlier record's answer arrives after the later one's: it is stale and
// must not replace what the open record shows.
TEST_F(PhotoGalleryTest, AnotherRecordDropsTheEarlierLoad) {
    Photo second = existingPhoto("second-record.jpg");
    second.entityId = QUuid::createUuid();
    photos.stored = {existingPhoto("first-record.jpg"), second};
    photos.holdLists = true;
    PhotoGalleryViewModel model(photos, org, Photo::EntityType::punchItem, entity, true);
    model.load();
    model.setEntityId(second.entityId);
    ASSERT_EQ(photos.heldLists.size(), 2);
    EXPECT_TRUE(model.isLoading());

    photos.heldLists[1]->open();
    ASSERT_TRUE(waitFor([&] { return photos.listsAnswered == 1; }));
    EXPECT_FALSE(model.isLoading());
    photos.heldLists[0]->open();
    ASSERT_TRUE(waitFor([&] { return photos.listsAnswered == 2; }));
    QTest::qWait(0);
    ASSERT_EQ(model.photos().size(), 1);
    EXPECT_EQ(model.photos().first().fileName, QStringLiteral("second-record.jpg"));
    EXPECT_FALSE(model.isLoading());
}

// A record id that arrives before the gallery is first shown is read once,
// not again when it shows.
TEST_F(PhotoGalleryTest, IdGivenBeforeTheFirstShowIsReadOnce) {
    photos.stored = {existingPhoto("one.jpg")};
    PhotoGallery view(photos, org, Photo::EntityType::asset, std::nullopt, true);
    view.viewModel().setEntityId(entity);
    view.show();
    ASSERT_TRUE(waitFor([&] { return !view.viewModel().isLoading(); }));
    // A second read would have started as the gallery showed.
    QCoreApplication::processEvents();
    EXPECT_EQ(photos.listCalls, 1);
    EXPECT_EQ(shownNames(view), QStringList{"one.jpg"});
}

// Switching records in the middle of an upload run: the files still go up to
// the record they were meant for, and none of them, nor their failures or the
// busy row, shows on the record now open.
TEST_F(PhotoGalleryTest, AnotherRecordDuringAnUploadRunKeepsItsOwnList) {
    photos.stored = {existingPhoto("kept.jpg")};
    auto view = gallery(entity, true);
    const QString rejected = file("rejected.jpg");
    photos.failing.insert(rejected, QStringLiteral("refused"));
    const QStringList picked = {file("a.jpg"), rejected, file("b.jpg")};
    view->setFilePicker([&](QWidget*) { return picked; });
    view->pickFiles();
    ASSERT_TRUE(view->viewModel().isUploading());

    Photo other = existingPhoto("other.jpg");
    other.entityId = QUuid::createUuid();
    photos.stored.append(other);
    view->viewModel().setEntityId(other.entityId);
    EXPECT_TRUE(view->uploadingRow()->isHidden());
    // The last upload's outcome is handled as it arrives.
    ASSERT_TRUE(waitFor([&] { return photos.uploadedPaths.size() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(photos.uploadCalls, 3);

    EXPECT_EQ(photos.uploadedPaths, (QStringList{picked[0], picked[2]}));
    EXPECT_EQ(shownNames(*view), QStringList{"other.jpg"});
    EXPECT_TRUE(view->errorLabel()->isHidden());
    EXPECT_FALSE(view->viewModel().isUploading());
    EXPECT_TRUE(view->uploadingRow()->isHidden());
}

// The download is decoded on a worker thread; the bytes it reads must outlive
// the decoding (run under AddressSanitizer this catches them freed early).
TEST_F(PhotoGalleryTest, ThumbnailLoaderDecodesTheDownloadedBytesOrGivesNoImage) {
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QString png = dir.filePath(QStringLiteral("panel.png"));
    ASSERT_TRUE(red.save(png));
    const struct {
        const char* name;
        QString path;
        bool decodes;
    } cases[] = {
        {"a picture", png, true},
        {"not a picture", file(QStringLiteral("notes.txt")), false},
        {"a missing file", dir.filePath(QStringLiteral("gone.png")), false},
    };
    QNetworkAccessManager network;
    for (const auto& c : cases) {
        photos.signedAddress = QUrl::fromLocalFile(c.path);
        // Several at once, so decodings overlap the ends of their loads.
        std::vector<QCoro::Task<QImage>> loads;
        for (int i = 0; i < 4; ++i)
            loads.push_back(PhotoGalleryThumbnailLoader::load(
                photos, network, existingPhoto(QStringLiteral("p.png"))));
        for (QCoro::Task<QImage>& load : loads) {
            const QImage image = run(std::move(load));
            EXPECT_EQ(!image.isNull(), c.decodes) << c.name;
            if (c.decodes) {
                EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red)) << c.name;
            }
        }
    }
    photos.signedAddress.reset();
    EXPECT_TRUE(
        run(PhotoGalleryThumbnailLoader::load(photos, network, existingPhoto("p.png"))).isNull());
}

} // namespace
