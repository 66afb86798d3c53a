/*
 * Factory functions build the two kinds. description wraps an EmptyResponse entity word such as
 * "site" in a fixed refresh-and-retry sentence, and returns a Message text unchanged.
 */
#include "errors/TWError.h"

TWError TWError::emptyResponse(const QString& entity) {
    return TWError(Kind::EmptyResponse, entity);
}

TWError TWError::message(const QString& text) {
    return TWError(Kind::Message, text);
}

QString TWError::description() const {
    switch (m_kind) {
    case Kind::EmptyResponse:
        return QStringLiteral("The server didn't return the saved ") + m_text +
               QStringLiteral(". It may not have been saved \u2014 please refresh and try again.");
    case Kind::Message:
        break;
    }
    return m_text;
}
