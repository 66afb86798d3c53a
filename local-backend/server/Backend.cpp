/*
 * Dispatches every request a worker receives. The path is split into a service and its remaining
 * segments, that service's key and bearer checks run, and the request then goes to the auth,
 * table, storage or page handler along with the admitted caller. screen() runs the same checks on
 * a request's head before its body is read, so a refusal can be sent early and the body can be
 * charged to the caller's account. Each refusal is worded in its own service's error shape. After
 * handling, the session cache is forgotten for requests that may end sessions, and table writes
 * trigger removal of queued files.
 */
#include "Backend.h"

#include "AuthApi.h"
#include "RestApi.h"
#include "RestQuery.h"
#include "StorageApi.h"
#include "accounts/OpenSessions.h"
#include "pages/Pages.h"
#include "storage/FileRemovals.h"

#include <QDateTime>
#include <QJsonObject>

namespace lb {

// Members initialise in declaration order: catalog_ uses db_, and outbox_ calls publicUrl(), which
// reads settings_. settings_ and db_ must therefore stay declared before them. Each handler keeps
// a reference to this Backend.
Backend::Backend(Settings settings, QByteArray jwtSecret, QByteArray anonKey)
    : settings_(std::move(settings)), jwtSecret_(std::move(jwtSecret)),
      anonKey_(std::move(anonKey)), db_(settings_.conninfo()), catalog_(db_),
      outbox_(settings_.outboxDir, publicUrl()), auth_(std::make_unique<AuthApi>(*this)),
      rest_(std::make_unique<RestApi>(*this)), storage_(std::make_unique<StorageApi>(*this)),
      pages_(std::make_unique<Pages>(*this)) {}

Backend::~Backend() = default;

// Whole seconds, the unit compared against token expiry.
qint64 Backend::now() const {
    return QDateTime::currentSecsSinceEpoch();
}

QString Backend::publicUrl() const {
    return QStringLiteral("http://%1:%2").arg(settings_.host).arg(settings_.port);
}

// Admitted and InvalidToken both fall to the default "Invalid JWT" message.
HttpResponse Backend::refusal(Service service, Admission why) {
    QString message;
    switch (why) {
    case Admission::MissingApiKey:
        message = QStringLiteral("No API key found in request");
        break;
    case Admission::InvalidApiKey:
        message = QStringLiteral("Invalid API key");
        break;
    case Admission::ExpiredToken:
        message = QStringLiteral("JWT expired");
        break;
    case Admission::EndedSession:
        message = QStringLiteral("Session from session_id claim in JWT does not exist");
        break;
    default:
        message = QStringLiteral("Invalid JWT");
        break;
    }
    HttpResponse r;
    if (service == Service::Storage) {
        r = StorageApi::error(401, QStringLiteral("Unauthorized"), message);
    } else if (service == Service::Rest) {
        // For the table service, an expired token gives PGRST303, a missing or wrong key gives
        // PGRST302, and every other failure gives PGRST301.
        const char* code = why == Admission::ExpiredToken ? "PGRST303" : "PGRST301";
        if (why == Admission::MissingApiKey || why == Admission::InvalidApiKey)
            code = "PGRST302";
        r = restFault({401, QString::fromLatin1(code), message, {}, {}});
        r.withHeader("WWW-Authenticate", "Bearer error=\"invalid_token\"");
    } else {
        // In the auth service, key failures answer no_authorization and token failures answer
        // bad_jwt.
        r = AuthApi::error(401,
                           why == Admission::MissingApiKey || why == Admission::InvalidApiKey
                               ? "no_authorization"
                               : "bad_jwt",
                           message);
    }
    return r;
}

// Exceptions are logged and swallowed, so a failed removal never turns a finished write into a
// 500.
void Backend::removeFilesOfDeletedRecords() {
    try {
        removeQueuedFiles(db_);
    } catch (const std::exception& e) {
        // The request itself succeeded; the files stay queued for the next one.
        qWarning("file removals: %s", e.what());
    }
}

// For example, "/rest/v1/notes/x" splits into "", "rest", "v1", "notes", "x". Dropping the first
// gives service Rest and rest ["notes", "x"]. rest is filled even when no service matched.
Backend::Route Backend::route(const QByteArray& path) {
    QList<QByteArray> raw = path.split('/');
    raw.removeFirst(); // before the leading "/"
    Route r;
    if (raw.size() >= 2 && raw[1] == "v1") {
        if (raw[0] == "auth")
            r.service = Service::Auth;
        else if (raw[0] == "rest")
            r.service = Service::Rest;
        else if (raw[0] == "storage")
            r.service = Service::Storage;
    }
    r.rest = raw.mid(2);
    return r;
}

std::optional<HttpResponse> Backend::admission(const HttpRequest& request, const Route& route,
                                               Gate& gate) {
    // An unknown service gets 404 before any key is looked at.
    if (route.service == Service::None)
        return HttpResponse::json(404,
                                  QJsonObject{{"message", "no Route matched with those values"}});
    // Auth requests get only the key check, so gate keeps its default and carries no caller.
    if (route.service == Service::Auth) {
        // The auth endpoints read their own bearer; only the key is checked here.
        const Admission key = checkApiKey(request, anonKey_);
        if (key != Admission::Admitted)
            return refusal(route.service, key);
        return std::nullopt;
    }
    // Anonymous callers skip the session check. An authenticated token whose session openSessions_
    // reports closed is refused as EndedSession, even though its signature and expiry are fine.
    gate = admit(request, anonKey_, jwtSecret_, now());
    if (gate.admission == Admission::Admitted && !gate.caller.isAnonymous() &&
        !openSessions_.isOpen(db_, gate.caller.userId, gate.caller.sessionId))
        gate.admission = Admission::EndedSession;
    if (gate.admission != Admission::Admitted)
        return refusal(route.service, gate.admission);
    return std::nullopt;
}

// Pages screen themselves. Signed downloads skip every check here, returning an empty screening
// with no refusal and no account.
Screening Backend::screen(const HttpRequest& head) {
    if (Pages::serves(head.path))
        return {Pages::screen(head), {}};
    const Route r = route(head.path);
    if (r.service == Service::Storage && StorageApi::isSignedDownload(head, r.rest))
        return {};
    Screening screened;
    try {
        Gate gate;
        screened.refusal = admission(head, r, gate);
        // Storage may refuse from the head alone, but only once the key and bearer have passed.
        if (!screened.refusal && r.service == Service::Storage)
            screened.refusal = storage_->refuseBeforeBody(head, r.rest);
        // The auth routes read their own bearer later; the body is charged to
        // its account only when it is genuine.
        if (r.service == Service::Auth && !head.header("authorization").isEmpty())
            gate = admitBearer(head.header("authorization"), jwtSecret_, now());
        // An anonymous caller has an empty userId, so its account is empty. On an auth route
        // without an Authorization header, gate keeps its InvalidToken default, so no account is
        // set.
        if (gate.admission == Admission::Admitted)
            screened.account = gate.caller.userId.toUtf8();
    } catch (const std::exception& e) {
        qWarning("request %s %s failed: %s", head.method.constData(), head.path.constData(),
                 e.what());
        screened.refusal = HttpResponse::json(
            500, QJsonObject{{"code", "internal"}, {"message", "Internal Server Error"}});
    }
    // Early auth refusals carry the same version header that handle() adds to full auth replies.
    if (screened.refusal && r.service == Service::Auth)
        screened.refusal->withHeader("X-Supabase-Api-Version", "2024-01-01");
    return screened;
}

// Checks run in a fixed order: pages, signed downloads, admission, then the service handler, so
// pages and signed downloads never need an API key.
HttpResponse Backend::handle(const HttpRequest& request) {
    const Route r = route(request.path);
    const Service service = r.service;
    const QList<QByteArray>& rest = r.rest;
    HttpResponse response;
    try {
        Gate gate;
        if (Pages::serves(request.path)) {
            response = pages_->handle(request);
        } else if (service == Service::Storage && StorageApi::isSignedDownload(request, rest)) {
            response = storage_->download(request, rest);
        } else if (const auto refused = admission(request, r, gate)) {
            response = *refused;
        } else if (service == Service::Auth) {
            // The auth handler is given a route only when exactly one segment follows "/auth/v1";
            // any deeper or empty path reaches it as an empty route.
            response = auth_->handle(request, rest.size() == 1 ? QString::fromUtf8(rest[0])
                                                               : QString());
        } else if (service == Service::Rest) {
            // Table segments are percent-decoded here, so a name like "my%20table" reaches the
            // handler as "my table".
            QStringList segments;
            for (const QByteArray& s : rest)
                segments.append(QString::fromUtf8(QByteArray::fromPercentEncoding(s)));
            response = rest_->handle(request, segments, gate.caller);
            // Only writes can delete records, so GET and HEAD skip the removal pass.
            if (request.method != "GET" && request.method != "HEAD")
                removeFilesOfDeletedRecords();
        } else {
            response = storage_->handle(request, rest, gate.caller);
        }
    } catch (const std::exception& e) {
        qWarning("request %s %s failed: %s", request.method.constData(), request.path.constData(),
                 e.what());
        // Any exception in a handler becomes a generic 500, logged with method and path; the
        // version header and session forgetting below still run.
        response = HttpResponse::json(
            500, QJsonObject{{"code", "internal"}, {"message", "Internal Server Error"}});
    }
    // Sessions end only through the auth endpoints (sign-out, a reused
    // refresh token), the pages (a new password) and procedures, which run as
    // their owner (deleting an account); table requests run as the caller,
    // who may not touch them.
    if (service == Service::Auth || Pages::serves(request.path) ||
        (service == Service::Rest && r.rest.value(0) == "rpc"))
        OpenSessions::forgetAll();
    // Every auth reply names the API version it speaks, failures included.
    if (service == Service::Auth)
        response.withHeader("X-Supabase-Api-Version", "2024-01-01");
    // The response goes back with any headers added after the handler ran.
    return response;
}

} // namespace lb
