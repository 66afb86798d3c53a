/*
 * Stores where and why decoding failed. description() reduces the four kinds to two messages,
 * missing data and wrong format, and leaves the details to prettyError.
 */
#include "errors/DecodingError.h"

DecodingError::DecodingError(Kind kind, QStringList codingPath, QString debugDescription,
                             QString missingKey, QString expectedType)
    : m_kind(kind), m_codingPath(std::move(codingPath)),
      m_debugDescription(std::move(debugDescription)), m_missingKey(std::move(missingKey)),
      m_expectedType(std::move(expectedType)) {}

QString DecodingError::description() const {
    switch (m_kind) {
    case Kind::KeyNotFound:
    case Kind::ValueNotFound:
        return QStringLiteral("The data couldn\u2019t be read because it is missing.");
    case Kind::TypeMismatch:
    case Kind::DataCorrupted:
        // These two kinds, and any value outside the enumerators, fall through to the format
        // message.
        break;
    }
    return QStringLiteral(
        "The data couldn\u2019t be read because it isn\u2019t in the correct format.");
}
