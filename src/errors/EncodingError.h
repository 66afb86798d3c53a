#pragma once

#include "errors/Error.h"

#include <QString>

// A write payload holding a value JSON cannot carry (an infinite or not-a-number
// length). Raised while the body is built, so nothing reaches the backend.
class EncodingError : public Error {
public:
    explicit EncodingError(QString key);

    // The JSON key of the value that could not be written.
    const QString& key() const { return m_key; }

    QString description() const override;

private:
    QString m_key;
};
