// What the photo service does with a file before anything reaches the
// backend: its stored path, its content type, and the read that refuses
// missing, folder and oversized files.

#include "RunTask.h"
#include "backend/BackendClient.h"
#include "backend/SessionStore.h"
#include "models/UploadLimits.h"
#include "services/FileReadError.h"
#include "services/PhotosService.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

struct ContentTypeCase {
    const char* fileName;
    const char* contentType;
};

// The type is chosen from the lower-cased last extension: jpg and jpeg give jpeg, and png, heic,
// gif and pdf give their own types. Anything else falls back to image/jpeg, including webp, no
// extension, and a last extension like .bak or .gz. A name that is only ".png" still counts as
// png.
TEST(PhotoFile, ContentTypeFollowsTheLowerCasedExtension) {
    const ContentTypeCase cases[] = {
        {"front door.jpg", "image/jpeg"},    {"IMG_0042.JPG", "image/jpeg"},
        {"rack.jpeg", "image/jpeg"},         {"rack.PNG", "image/png"},
        {"panel.heic", "image/heic"},        {"loop.gif", "image/gif"},
        {"as-built.Pdf", "application/pdf"}, {"scan.webp", "image/jpeg"},
        {"no-extension", "image/jpeg"},      {"photo.png.bak", "image/jpeg"},
        {"archive.tar.gz", "image/jpeg"},    {".png", "image/png"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PhotosService::contentType(QString::fromUtf8(c.fileName)),
                  QString::fromLatin1(c.contentType))
            << c.fileName;
    }
}

// Each id is upper-cased and written without braces, and the entity type appears as punch_item.
// The object id is joined to the file name by a hyphen, with the file name's spaces and letter
// case left alone.
TEST(PhotoFile, ObjectPathHasUpperCaseIdsAndKeepsTheFileNameAsItIs) {
    const QUuid org("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}");
    const QUuid item("{ffffffff-aaaa-4bbb-8ccc-dddddddddddd}");
    const QUuid object("{12345678-9abc-4def-8abc-def012345678}");
    EXPECT_EQ(PhotosService::objectPath(org, Photo::EntityType::punchItem, item, object,
                                        QStringLiteral("Cracked Lens.JPG")),
              QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D/punch_item/"
                             "FFFFFFFF-AAAA-4BBB-8CCC-DDDDDDDDDDDD/"
                             "12345678-9ABC-4DEF-8ABC-DEF012345678-Cracked Lens.JPG"));
}

class PhotoRead : public ::testing::Test {
protected:
    // Creates the file in the temporary folder and sets its size, returning its path. The folder
    // is removed with the fixture.
    QString makeFile(const QString& name, qint64 size) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Sparse: a file just over the limit costs no disk and no time to make.
        EXPECT_TRUE(file.resize(size));
        return path;
    }

    // Returns the kind of FileReadError the read throws, and its description if text is given. If
    // the read succeeds, it records a non-fatal failure and returns Unreadable only so the caller
    // still gets a value.
    static FileReadError::Kind readFailure(const QString& path, QString* text = nullptr) {
        try {
            PhotosService::readFile(path);
        } catch (const FileReadError& error) {
            if (text)
                *text = error.description();
            return error.kind();
        }
        ADD_FAILURE() << "read of " << path.toStdString() << " succeeded";
        return FileReadError::Kind::Unreadable;
    }

    QTemporaryDir dir;
};

TEST_F(PhotoRead, RefusesWhatIsNoReadableFileAndNamesIt) {
    // A folder named like a photo, so that only the check for a regular file can refuse it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("site photos.jpg")));
    QString text;
    EXPECT_EQ(readFailure(dir.filePath(QStringLiteral("gone.jpg")), &text),
              FileReadError::Kind::Missing);
    EXPECT_TRUE(text.contains(QStringLiteral("gone.jpg"))) << text.toStdString();
    EXPECT_EQ(readFailure(dir.filePath(QStringLiteral("site photos.jpg")), &text),
              FileReadError::Kind::NotAFile);
    EXPECT_TRUE(text.contains(QStringLiteral("site photos.jpg"))) << text.toStdString();
}

TEST_F(PhotoRead, TheLimitItselfIsAllowedAndOneByteMoreIsRefused) {
    // A file of exactly kMaxFileBytes reads in full. One byte more is refused as TooLarge, with a
    // message that names the file and the limit.
    const QString atLimit = makeFile(QStringLiteral("at-limit.jpg"), UploadLimits::kMaxFileBytes);
    EXPECT_EQ(PhotosService::readFile(atLimit).size(), UploadLimits::kMaxFileBytes);

    const QString over = makeFile(QStringLiteral("over.jpg"), UploadLimits::kMaxFileBytes + 1);
    QString text;
    EXPECT_EQ(readFailure(over, &text), FileReadError::Kind::TooLarge);
    EXPECT_TRUE(text.contains(QStringLiteral("over.jpg"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("25 MB"))) << text.toStdString();
}

TEST_F(PhotoRead, UploadRefusesAnOversizedFileWithoutTalkingToTheBackend) {
    // Nothing listens on this address: any request would fail as a transport
    // error instead of the file error expected here.
    InMemorySessionStore store;
    BackendClient client(QUrl(QStringLiteral("http://127.0.0.1:9")), QStringLiteral("anon"),
                         &store);
    PhotosService photos(client);
    // Three times the limit, made sparse. The upload must throw the file error before any request
    // is sent.
    const QString path =
        makeFile(QStringLiteral("huge video.mov"), 3 * UploadLimits::kMaxFileBytes);
    try {
        // Random ids are enough here, since nothing is meant to reach a backend.
        run(photos.upload(QUuid::createUuid(), Photo::EntityType::asset, QUuid::createUuid(),
                          path));
        ADD_FAILURE() << "upload succeeded";
    } catch (const FileReadError& error) {
        EXPECT_EQ(error.kind(), FileReadError::Kind::TooLarge);
        EXPECT_TRUE(error.description().contains(QStringLiteral("huge video.mov")));
    }
}

} // namespace
