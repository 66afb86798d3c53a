#pragma once

#include <QString>
#include <QStringList>

namespace rules {

// Superuser access to the test cluster, used only to put users into roles and
// to look behind the API (outbox, token digests, stored files). Everything
// under test still goes over HTTP as the users themselves.
class SeedDatabase {
public:
    static SeedDatabase& shared();

    // Runs one statement with text parameters and returns the first column of
    // every row (null as an empty string).
    QStringList query(const char* sql, const QStringList& params = {});
    // The first column of the first row; throws when there is none.
    QString value(const char* sql, const QStringList& params = {});
};

// The first column of the first row of a query on the shared database.
inline QString sql1(const char* sql, const QStringList& params) {
    return SeedDatabase::shared().value(sql, params);
}

} // namespace rules
