#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>

namespace rules {

// A superuser connection to the test cluster, used only to put users into
// roles and to look behind the API (outbox, token digests, stored files).
// Everything under test still goes over HTTP as the users themselves.
class SeedDatabase {
public:
    // Connects through the unix socket of the backend folder named in the
    // test environment.
    static SeedDatabase& shared();

    // Runs one statement with text parameters and returns the first column of
    // every row (null as an empty string).
    QStringList query(const char* sql, const QStringList& params = {});
    // The first column of the first row; throws when there is none.
    QString value(const char* sql, const QStringList& params = {});

private:
    explicit SeedDatabase(const QByteArray& conninfo);

    std::unique_ptr<PGconn, void (*)(PGconn*)> conn_;
};

} // namespace rules
