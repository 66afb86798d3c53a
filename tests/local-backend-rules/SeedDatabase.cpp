/*
 * Hands out one process-wide instance; query forwards each statement and its text parameters to
 * superuserSql, and value keeps the first row's column or throws when there is none.
 */
#include "SeedDatabase.h"

#include "support/SuperuserSql.h"

#include <stdexcept>
#include <string>

namespace rules {

SeedDatabase& SeedDatabase::shared() {
    static SeedDatabase db;
    return db;
}

QStringList SeedDatabase::query(const char* sql, const QStringList& params) {
    return tw::test::superuserSql(sql, params);
}

QString SeedDatabase::value(const char* sql, const QStringList& params) {
    const QStringList rows = query(sql, params);
    if (rows.isEmpty())
        throw std::runtime_error(std::string("seed statement returned no row: ") + sql);
    return rows.first();
}

} // namespace rules
