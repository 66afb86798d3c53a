#include "services/PhotosService.h"

#include "backend/BackendErrors.h"
#include "errors/TWError.h"
#include "models/JsonWriter.h"
#include "models/UploadLimits.h"
#include "services/FileReadError.h"
#include "services/SupabaseService.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <optional>
#include <variant>

namespace {

// What the background read hands back to the main thread: exceptions stay on
// the thread that raised them, so the outcome travels as a value.
using ReadOutcome = std::variant<QByteArray, FileReadError>;

ReadOutcome readOutcome(const QString& filePath) {
    try {
        return PhotosService::readFile(filePath);
    } catch (const FileReadError& error) {
        return error;
    }
}

// Whether a failed row insert certainly stored nothing: the backend refused
// it (a 4xx answer) or answered without the row. A server error, a lost
// connection or a stored row that does not decode leave that open.
bool rowWasRefused(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const DatabaseError& error) {
        return error.status() >= 400 && error.status() < 500;
    } catch (const HttpError& error) {
        return error.status() >= 400 && error.status() < 500;
    } catch (const TWError& error) {
        return error.kind() == TWError::Kind::EmptyResponse;
    } catch (...) {
        return false;
    }
}

} // namespace

PhotosService::PhotosService(BackendClient& client)
    : m_table(client, QStringLiteral("photos"), Order{QStringLiteral("created_at"), false},
              QStringLiteral("photo")) {}

PhotosService& PhotosService::shared() {
    static PhotosService instance(SupabaseService::shared().client());
    return instance;
}

QString PhotosService::objectPath(const QUuid& organizationId, Photo::EntityType entityType,
                                  const QUuid& entityId, const QUuid& objectId,
                                  const QString& fileName) {
    return json::uuidText(organizationId) + u'/' + rawValue(entityType) + u'/' +
           json::uuidText(entityId) + u'/' + json::uuidText(objectId) + u'-' + fileName;
}

QString PhotosService::contentType(const QString& fileName) {
    const QString extension = QFileInfo(fileName).suffix().toLower();
    if (extension == u"jpg" || extension == u"jpeg")
        return QStringLiteral("image/jpeg");
    if (extension == u"png")
        return QStringLiteral("image/png");
    if (extension == u"heic")
        return QStringLiteral("image/heic");
    if (extension == u"gif")
        return QStringLiteral("image/gif");
    if (extension == u"pdf")
        return QStringLiteral("application/pdf");
    return QStringLiteral("image/jpeg");
}

QByteArray PhotosService::readFile(const QString& filePath) {
    const QFileInfo info(filePath);
    const QString name = info.fileName();
    if (!info.exists())
        throw FileReadError(FileReadError::Kind::Missing, name);
    if (info.isDir())
        throw FileReadError(FileReadError::Kind::NotAFile, name);
    const auto tooLarge = [&](qint64 size) {
        return FileReadError(FileReadError::Kind::TooLarge, name, FileReadError::formatSize(size));
    };
    // Checked before reading so a huge file never lands in memory.
    if (info.size() > UploadLimits::kMaxFileBytes)
        throw tooLarge(info.size());

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileReadError(FileReadError::Kind::Unreadable, name, file.errorString());
    // One byte past the limit tells a file that grew since the check (or a
    // device that reports no size) without reading all of it.
    QByteArray data = file.read(UploadLimits::kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileReadError(FileReadError::Kind::Unreadable, name, file.errorString());
    if (data.size() > UploadLimits::kMaxFileBytes)
        throw tooLarge(qMax(file.size(), qint64(data.size())));
    return data;
}

QCoro::Task<Photo> PhotosService::upload(QUuid organizationId, Photo::EntityType entityType,
                                         QUuid entityId, QString filePath) {
    // The future is made before the await: GCC 12 destroys a lambda made
    // inside a co_await expression twice.
    QFuture<ReadOutcome> reading = QtConcurrent::run([filePath] { return readOutcome(filePath); });
    ReadOutcome outcome = co_await reading;
    if (auto* error = std::get_if<FileReadError>(&outcome))
        throw *error;
    QByteArray data = std::get<QByteArray>(std::move(outcome));

    const QString fileName = QFileInfo(filePath).fileName();
    const QString path =
        objectPath(organizationId, entityType, entityId, QUuid::createUuid(), fileName);
    co_await m_table.client().storage().upload(kBucket, path, std::move(data),
                                               contentType(fileName));

    PhotoInsert row{organizationId, path, fileName, entityType, entityId};
    std::optional<Photo> stored;
    std::exception_ptr failure;
    try {
        QCoro::Task<Photo> inserting = m_table.create(std::move(row));
        stored = co_await std::move(inserting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return *stored;
    // A file whose row the backend refused is listed nowhere and nothing
    // would ever remove it. Where the row may have been stored after all, the
    // file stays: a listed photo must keep its file.
    if (rowWasRefused(failure)) {
        try {
            const QStringList paths{path};
            QCoro::Task<void> removing = m_table.client().storage().remove(kBucket, paths);
            co_await std::move(removing);
        } catch (...) {
            // The row's refusal is what the user must hear of; a removal the
            // storage refuses as well (the session has ended) changes nothing.
        }
    }
    std::rethrow_exception(failure);
}

QCoro::Task<QList<Photo>> PhotosService::list(QUuid organizationId, Photo::EntityType entityType,
                                              QUuid entityId) {
    return m_table.list({
        Filter::eq(QStringLiteral("organization_id"), organizationId),
        Filter::eq(QStringLiteral("entity_type"), rawValue(entityType)),
        Filter::eq(QStringLiteral("entity_id"), entityId),
    });
}

QCoro::Task<QUrl> PhotosService::signedUrl(Photo photo, int expiresInSeconds) {
    return m_table.client().storage().createSignedUrl(kBucket, photo.storagePath, expiresInSeconds);
}

QCoro::Task<void> PhotosService::remove(Photo photo) {
    // Built outside the await: GCC 12 miscompiles a braced list inside co_await.
    const QStringList paths{photo.storagePath};
    co_await m_table.client().storage().remove(kBucket, paths);
    co_await m_table.remove(photo.id);
}
