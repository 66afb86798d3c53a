#pragma once

#include "components/UploadFailureMessage.h"
#include "models/Photo.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <QCoro/QCoroTask>

class PhotosService;

// Upload runs that outlive the editor that started them. A gallery lives only
// as long as its sheet, but the files the user picked must all go up whether
// the sheet is then cancelled, saved or still open; and what became of them
// must reach someone: the gallery showing that record, or, when none does,
// whoever shows this object's unwatched failures (the shell's error line).
//
// The shell owns one; a gallery finds it among its ancestors' children.
class PhotoUploads : public QObject {
    Q_OBJECT
public:
    explicit PhotoUploads(QObject* parent = nullptr);
    ~PhotoUploads() override;

    // The instance owned by `object` or by the nearest of its ancestors that
    // owns one; null when none does.
    static PhotoUploads* of(const QObject* object);

    // Uploads the files one after another to the record. The run goes on to
    // its last file even when this object goes away; `service` must outlive
    // the run. Completes when the run has ended.
    QCoro::Task<void> start(PhotosService& service, QUuid organizationId,
                            Photo::EntityType entityType, QUuid entityId, QStringList filePaths);

    // Whether a run for the record is under way.
    bool isRunning(const QUuid& entityId) const { return m_running.value(entityId) > 0; }

    // A gallery showing the record takes its outcomes; while none does, its
    // failures go to `unwatchedFailure` instead.
    void watch(const QUuid& entityId);
    void unwatch(const QUuid& entityId);

Q_SIGNALS:
    void uploaded(const QUuid& entityId, const Photo& photo);
    // A file of a watched record's run failed: a message naming every file
    // of the run that has failed so far, each with its reason.
    void failed(const QUuid& entityId, const QString& message);
    // A run for the record ended.
    void runFinished(const QUuid& entityId);
    // A run ended with failures while nobody watched its record: one message
    // naming every file of the run that was not uploaded, with its reason.
    void unwatchedFailure(const QString& message);

private:
    void reportUploaded(const QUuid& entityId, const Photo& photo);
    void reportFailed(const QUuid& entityId, const QList<FailedUpload>& failures);
    void finishRun(const QUuid& entityId);

    QHash<QUuid, int> m_running;
    QHash<QUuid, int> m_watchers;
};
