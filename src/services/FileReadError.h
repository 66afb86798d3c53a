#pragma once

#include "errors/Error.h"

#include <QString>

// A file picked for upload that could not be read, or is too large to send.
// Nothing reached the backend.
class FileReadError : public Error {
public:
    enum class Kind { Missing, NotAFile, Unreadable, TooLarge };

    // `detail`: the system's reason for Unreadable, the file's size for TooLarge.
    FileReadError(Kind kind, QString fileName, QString detail = {});

    Kind kind() const { return m_kind; }

    QString description() const override;

    // A byte count as users read it ("30.2 MB").
    static QString formatSize(qint64 bytes);

private:
    Kind m_kind;
    QString m_fileName;
    QString m_detail;
};
