#pragma once

#include "Catalog.h"
#include "Http.h"
#include "Outbox.h"
#include "Pg.h"
#include "Settings.h"

namespace lb {

class AuthApi;
class Pages;
class RestApi;
class StorageApi;

// Shared state of one running server and the entry point of every request.
class Backend {
public:
    Backend(Settings settings, QByteArray jwtSecret, QByteArray anonKey);
    ~Backend();

    HttpResponse handle(const HttpRequest& request);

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
    Settings settings_;
    QByteArray jwtSecret_;
    QByteArray anonKey_;
    PgConnection db_;
    Catalog catalog_;
    Outbox outbox_;
    std::unique_ptr<AuthApi> auth_;
    std::unique_ptr<RestApi> rest_;
    std::unique_ptr<StorageApi> storage_;
    std::unique_ptr<Pages> pages_;
};

} // namespace lb
