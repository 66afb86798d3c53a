/*
 * Builds the message shown for a file that could not be taken for upload, choosing the wording by
 * the error's kind and giving byte counts in one locale-independent form.
 */
#include "services/FileReadError.h"

#include "models/UploadLimits.h"

#include <QLocale>

FileReadError::FileReadError(Kind kind, QString fileName, QString detail)
    : m_kind(kind), m_fileName(std::move(fileName)), m_detail(std::move(detail)) {}

QString FileReadError::formatSize(qint64 bytes) {
    // Fixed locale and traditional units, one decimal only where it says
    // something: "25 MB", "31.4 MB".
    QString text = QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
    // Only ".0" followed by a space is cut, so "25.0 MB" becomes "25 MB" while "31.4 MB" stays as
    // it is.
    text.replace(QLatin1StringView(".0 "), QLatin1StringView(" "));
    return text;
}

QString FileReadError::description() const {
    switch (m_kind) {
    case Kind::Missing:
        return QStringLiteral("The file \u201C%1\u201D could not be found. It may have been moved "
                              "or deleted.")
            .arg(m_fileName);
    case Kind::NotAFile:
        return QStringLiteral("\u201C%1\u201D is a folder, not a file.").arg(m_fileName);
    case Kind::TooLarge: {
        const QString limit = formatSize(UploadLimits::kMaxFileBytes);
        // A file just over the limit rounds to the limit's own text.
        const QString size = m_detail == limit ? QStringLiteral("more than ") + limit : m_detail;
        return QStringLiteral("\u201C%1\u201D is too large to upload (%2). Files can be at most "
                              "%3.")
            .arg(m_fileName, size, limit);
    }
    // Unreadable leaves the switch and takes the message after it, with the system's reason from
    // m_detail after the colon.
    case Kind::Unreadable:
        break;
    }
    return QStringLiteral("The file \u201C%1\u201D could not be read: %2")
        .arg(m_fileName, m_detail);
}
