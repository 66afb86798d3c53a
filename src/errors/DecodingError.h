#pragma once

#include "errors/Error.h"

#include <QStringList>

// A reply that does not decode as the records asked for. Carries where decoding
// stopped so the readable-error formatter can name the field.
class DecodingError : public Error {
public:
    enum class Kind { TypeMismatch, ValueNotFound, KeyNotFound, DataCorrupted };

    DecodingError(Kind kind, QStringList codingPath, QString debugDescription,
                  QString missingKey = {}, QString expectedType = {});

    Kind kind() const { return m_kind; }
    // Keys from the top of the reply to the failing value; array positions read "[n]".
    // For KeyNotFound it ends at the object that lacks the key.
    const QStringList& codingPath() const { return m_codingPath; }
    const QString& debugDescription() const { return m_debugDescription; }
    const QString& missingKey() const { return m_missingKey; }
    const QString& expectedType() const { return m_expectedType; }

    QString description() const override;

private:
    Kind m_kind;
    QStringList m_codingPath;
    QString m_debugDescription;
    QString m_missingKey;
    QString m_expectedType;
};
