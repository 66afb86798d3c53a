/*
 * Builds a message that quotes the offending JSON key.
 */
#include "errors/EncodingError.h"

EncodingError::EncodingError(QString key) : m_key(std::move(key)) {}

QString EncodingError::description() const {
    return QStringLiteral("Could not save: \"%1\" is not a finite number.").arg(m_key);
}
