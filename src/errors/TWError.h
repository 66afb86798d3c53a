#pragma once

#include "errors/Error.h"

#include <QString>

// The program's own failures: a well-formed reply that lacks what the program
// needs, or a failure described by its text.
class TWError : public Error {
public:
    enum class Kind { EmptyResponse, Message };

    // A write asked for the stored row back and none came. `entity` is the plain
    // lower-case word for the record ("site", "cable run").
    static TWError emptyResponse(const QString& entity);
    static TWError message(const QString& text);

    Kind kind() const { return m_kind; }
    // The entity word for EmptyResponse, the text for Message.
    const QString& text() const { return m_text; }

    QString description() const override;

private:
    TWError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};
