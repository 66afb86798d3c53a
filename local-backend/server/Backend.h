#pragma once

#include "Caller.h"
#include "Catalog.h"
#include "Http.h"
#include "Outbox.h"
#include "Pg.h"
#include "RequestHandler.h"
#include "Settings.h"
#include "accounts/OpenSessions.h"

namespace lb {

class AuthApi;
class Pages;
class RestApi;
class StorageApi;

// What one worker of the server answers with, and the entry point of every
// request it is given: each worker has its own, with its own database
// connection.
class Backend : public RequestHandler {
public:
    Backend(Settings settings, QByteArray jwtSecret, QByteArray anonKey);
    ~Backend() override;

    Screening screen(const HttpRequest& head) override;
    HttpResponse handle(const HttpRequest& request) override;

    const Settings& settings() const { return settings_; }
    PgConnection& db() { return db_; }
    Catalog& catalog() { return catalog_; }
    Outbox& outbox() { return outbox_; }
    const QByteArray& jwtSecret() const { return jwtSecret_; }
    const QByteArray& anonKey() const { return anonKey_; }
    qint64 now() const;
    // Where a browser on this machine reaches the server: mailed links start so.
    QString publicUrl() const;

private:
    enum class Service { Auth, Rest, Storage, None };
    struct Route {
        Service service = Service::None;
        QList<QByteArray> rest; // the raw segments after "/<service>/v1"
    };
    static Route route(const QByteArray& path);
    static HttpResponse refusal(Service service, Admission why);
    // The key and bearer checks every request of a service passes; no value
    // admits it, with its caller in gate.
    std::optional<HttpResponse> admission(const HttpRequest& request, const Route& route,
                                          Gate& gate);
    // A write may have deleted records whose photo files the database queued.
    void removeFilesOfDeletedRecords();

    Settings settings_;
    QByteArray jwtSecret_;
    QByteArray anonKey_;
    PgConnection db_;
    Catalog catalog_;
    Outbox outbox_;
    OpenSessions openSessions_;
    std::unique_ptr<AuthApi> auth_;
    std::unique_ptr<RestApi> rest_;
    std::unique_ptr<StorageApi> storage_;
    std::unique_ptr<Pages> pages_;
};

} // namespace lb
