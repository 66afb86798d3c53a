#include "SeedDatabase.h"

#include "support/TestBackend.h"

#include <stdexcept>

#include <vector>

namespace rules {

SeedDatabase& SeedDatabase::shared() {
    static SeedDatabase db(tw::test::backendEnv().pgConninfo());
    return db;
}

SeedDatabase::SeedDatabase(const QByteArray& conninfo)
    : conn_(PQconnectdb(conninfo.constData()), &PQfinish) {
    if (PQstatus(conn_.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("seed connection failed: ") +
                                 PQerrorMessage(conn_.get()));
}

QStringList SeedDatabase::query(const char* sql, const QStringList& params) {
    std::vector<QByteArray> storage;
    std::vector<const char*> values;
    storage.reserve(size_t(params.size()));
    for (const QString& p : params) {
        storage.push_back(p.toUtf8());
        values.push_back(storage.back().constData());
    }
    std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexecParams(conn_.get(), sql, int(values.size()), nullptr, values.data(), nullptr, nullptr,
                     0),
        &PQclear);
    const auto status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("seed statement failed: ") +
                                 PQresultErrorMessage(result.get()));
    QStringList rows;
    for (int r = 0; r < PQntuples(result.get()); ++r)
        rows << QString::fromUtf8(PQgetvalue(result.get(), r, 0));
    return rows;
}

QString SeedDatabase::value(const char* sql, const QStringList& params) {
    const QStringList rows = query(sql, params);
    if (rows.isEmpty())
        throw std::runtime_error(std::string("seed statement returned no row: ") + sql);
    return rows.first();
}

} // namespace rules
