#include "services/FileReadError.h"

#include "models/UploadLimits.h"

#include <QLocale>

FileReadError::FileReadError(Kind kind, QString fileName, QString detail)
    : m_kind(kind), m_fileName(std::move(fileName)), m_detail(std::move(detail)) {}

QString FileReadError::formatSize(qint64 bytes) {
    // Fixed locale and traditional units: "25 MB", as users read file sizes.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString FileReadError::description() const {
    switch (m_kind) {
    case Kind::Missing:
        return QStringLiteral("The file \u201C%1\u201D could not be found. It may have been moved "
                              "or deleted.")
            .arg(m_fileName);
    case Kind::NotAFile:
        return QStringLiteral("\u201C%1\u201D is a folder, not a file.").arg(m_fileName);
    case Kind::TooLarge:
        return QStringLiteral("\u201C%1\u201D is too large to upload (%2). Files can be at most "
                              "%3.")
            .arg(m_fileName, m_detail, formatSize(UploadLimits::kMaxFileBytes));
    case Kind::Unreadable:
        break;
    }
    return QStringLiteral("The file \u201C%1\u201D could not be read: %2")
        .arg(m_fileName, m_detail);
}
