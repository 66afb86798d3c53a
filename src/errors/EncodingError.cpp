#include "errors/EncodingError.h"

EncodingError::EncodingError(QString key, QString debugDescription)
    : m_key(std::move(key)), m_debugDescription(std::move(debugDescription)) {}

QString EncodingError::description() const {
    return QStringLiteral("Could not save: \"%1\" is not a finite number.").arg(m_key);
}
