/*
 * Turns failed replies into exceptions. The database and storage readers accept only a JSON object
 * whose "message" is text, and fall back to `HttpError` with the status and raw body. The auth
 * reader always yields an `AuthError`, picking its message from several keys and its code key by
 * the API version header.
 */
#include "backend/RequestErrors.h"

#include "backend/BackendErrors.h"

#include <QDate>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Invalid JSON, a non-object, or a missing or non-text "message" all yield none.
std::optional<QJsonObject> errorObject(const QByteArray& body) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QJsonObject object = document.object();
    if (!object.value("message"_L1).isString())
        return std::nullopt;
    return object;
}

std::optional<QString> optionalText(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

} // namespace

namespace backend_errors {

std::exception_ptr databaseError(const HttpResponse& response) {
    const auto object = errorObject(response.body);
    if (!object)
        return std::make_exception_ptr(HttpError(response.status, response.body));
    // PostgREST calls the field "details"; accept the singular too.
    auto details = optionalText(*object, "details"_L1);
    if (!details)
        details = optionalText(*object, "detail"_L1);
    return std::make_exception_ptr(
        DatabaseError(object->value("message"_L1).toString(), optionalText(*object, "code"_L1),
                      details, optionalText(*object, "hint"_L1), response.status));
}

std::exception_ptr storageError(const HttpResponse& response) {
    const auto object = errorObject(response.body);
    if (!object)
        return std::make_exception_ptr(HttpError(response.status, response.body));
    // A numeric "statusCode" is not text, so it becomes none.
    auto statusCode = optionalText(*object, "statusCode"_L1);
    return std::make_exception_ptr(StorageError(object->value("message"_L1).toString(), statusCode,
                                                optionalText(*object, "error"_L1),
                                                response.status));
}

AuthError authError(const HttpResponse& response) {
    // Any of these keys holding something other than text or null makes the reply unexpected. For
    // example, {"code": 400} gives "Unexpected error" with no code.
    static const QLatin1StringView textKeys[] = {"msg"_L1,   "message"_L1, "error_description"_L1,
                                                 "error"_L1, "code"_L1,    "error_code"_L1};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(response.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return AuthError(u"Unexpected error"_s, std::nullopt, response.status);
    const QJsonObject object = document.object();
    for (const auto key : textKeys) {
        const QJsonValue value = object.value(key);
        if (!value.isUndefined() && !value.isNull() && !value.isString())
            return AuthError(u"Unexpected error"_s, std::nullopt, response.status);
    }

    QString message = u"Unknown"_s;
    // The first key with text wins, so "msg" beats "message". When none has text, the message
    // stays "Unknown".
    for (const auto key : {"msg"_L1, "message"_L1, "error_description"_L1, "error"_L1}) {
        if (const auto text = optionalText(object, key)) {
            message = *text;
            break;
        }
    }

    static const QDate codeVersion(2024, 1, 1);
    // A missing or malformed header gives an invalid date, and then "error_code" is used.
    // "2024-03-01" selects "code", while "2023-12-31" selects "error_code".
    const QDate version = QDate::fromString(
        QString::fromLatin1(response.header("X-Supabase-Api-Version")).trimmed(), Qt::ISODate);
    const bool useCode = version.isValid() && version >= codeVersion;
    return AuthError(message, optionalText(object, useCode ? "code"_L1 : "error_code"_L1),
                     response.status);
}

} // namespace backend_errors
