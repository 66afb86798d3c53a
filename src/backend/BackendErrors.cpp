/*
 * Constructors of the backend error types, the text an HttpError shows, and the client's own
 * missing-session error.
 */
#include "backend/BackendErrors.h"

#include <QStringDecoder>

DatabaseError::DatabaseError(QString message, std::optional<QString> code,
                             std::optional<QString> details, std::optional<QString> hint,
                             int status)
    : m_message(std::move(message)), m_code(std::move(code)), m_details(std::move(details)),
      m_hint(std::move(hint)), m_status(status) {}

StorageError::StorageError(QString message, std::optional<QString> statusCode,
                           std::optional<QString> error, int status)
    : m_message(std::move(message)), m_statusCode(std::move(statusCode)), m_error(std::move(error)),
      m_status(status) {}

HttpError::HttpError(int status, QByteArray body) : m_status(status), m_body(std::move(body)) {}

QString HttpError::description() const {
    const QString head = QStringLiteral("Status Code: %1").arg(m_status);
    // A stateless decoder over the whole body; if any of it is not valid UTF-8, hasError is set
    // and the text keeps only the status. For example, status 502 gives "Status Code: 502".
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString body = decoder.decode(m_body);
    if (decoder.hasError())
        return head;
    return head + QStringLiteral(" Body: ") + body;
}

AuthError::AuthError(QString message, std::optional<QString> code, int status)
    : m_message(std::move(message)), m_code(std::move(code)), m_status(status) {}

AuthError AuthError::sessionMissing() {
    // No code and status 0 mark this as a check made by the client itself, not a refusal from the
    // backend.
    return AuthError(QStringLiteral("Auth session missing."));
}

TransportError::TransportError(QNetworkReply::NetworkError code, QString text)
    : m_code(code), m_text(std::move(text)) {}
