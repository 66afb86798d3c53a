#pragma once

#include "errors/Error.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <optional>

// Failures of the three backend interfaces. Screens only ever read
// description(); the other fields are there for the client's own decisions
// (repeats, session removal) and for tests.

// A database reply outside 2xx whose body is a JSON object with a text "message".
class DatabaseError : public Error {
public:
    DatabaseError(QString message, std::optional<QString> code, std::optional<QString> details,
                  std::optional<QString> hint, int status);

    const QString& message() const { return m_message; }
    const std::optional<QString>& code() const { return m_code; }
    const std::optional<QString>& details() const { return m_details; }
    const std::optional<QString>& hint() const { return m_hint; }
    int status() const { return m_status; }

    QString description() const override { return m_message; }

private:
    QString m_message;
    std::optional<QString> m_code;
    std::optional<QString> m_details;
    std::optional<QString> m_hint;
    int m_status;
};

// A storage reply outside 2xx whose body is a JSON object with a text "message".
class StorageError : public Error {
public:
    StorageError(QString message, std::optional<QString> statusCode, std::optional<QString> error,
                 int status);

    const QString& message() const { return m_message; }
    const std::optional<QString>& statusCode() const { return m_statusCode; }
    const std::optional<QString>& error() const { return m_error; }
    int status() const { return m_status; }

    QString description() const override { return m_message; }

private:
    QString m_message;
    std::optional<QString> m_statusCode;
    std::optional<QString> m_error;
    int m_status;
};

// A database or storage error reply whose body is not a readable error object.
// Reads "Status Code: <status> Body: <body>"; a body that is not UTF-8 is left out
// ("Status Code: <status>").
class HttpError : public Error {
public:
    HttpError(int status, QByteArray body);

    int status() const { return m_status; }
    const QByteArray& body() const { return m_body; }

    QString description() const override;

private:
    int m_status;
    QByteArray m_body;
};

// An authentication failure: a backend refusal (status > 0) or one of the
// client's own checks (status 0, e.g. "Auth session missing.").
class AuthError : public Error {
public:
    AuthError(QString message, std::optional<QString> code = {}, int status = 0);

    static AuthError sessionMissing();

    const QString& message() const { return m_message; }
    // The backend's error code, chosen by the reply's API version.
    const std::optional<QString>& code() const { return m_code; }
    int status() const { return m_status; }

    QString description() const override { return m_message; }

private:
    QString m_message;
    std::optional<QString> m_code;
    int m_status;
};

// No reply at all: refused connection, unknown host, time-out, TLS failure.
class TransportError : public Error {
public:
    TransportError(QNetworkReply::NetworkError code, QString text);

    QNetworkReply::NetworkError code() const { return m_code; }

    QString description() const override { return m_text; }

private:
    QNetworkReply::NetworkError m_code;
    QString m_text;
};
