#pragma once

// Direct superuser access to the test cluster, for putting rows in place and
// looking behind the API. What is under test still goes over HTTP.

#include "support/TestBackend.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace tw::test {

// Runs one statement with text parameters on a connection kept for the whole
// test program and returns the first column of every row (null as an empty
// string). Throws with the database's message when the statement fails.
inline QStringList superuserSql(const QByteArray& statement, const QStringList& params = {}) {
    using Connection = std::unique_ptr<PGconn, void (*)(PGconn*)>;
    static const Connection conn = [] {
        Connection c(PQconnectdb(backendEnv().pgConninfo().constData()), &PQfinish);
        if (PQstatus(c.get()) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot reach the test cluster: ") +
                                     PQerrorMessage(c.get()));
        // Timestamps read as text compare equal to what the server renders.
        PQclear(PQexec(c.get(), "set time zone 'UTC'"));
        return c;
    }();
    std::vector<QByteArray> texts;
    texts.reserve(size_t(params.size()));
    for (const QString& p : params)
        texts.push_back(p.toUtf8());
    std::vector<const char*> values;
    for (const QByteArray& t : texts)
        values.push_back(t.constData());
    const std::unique_ptr<PGresult, void (*)(PGresult*)> result(
        PQexecParams(conn.get(), statement.constData(), int(values.size()), nullptr, values.data(),
                     nullptr, nullptr, 0),
        &PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throw std::runtime_error(std::string("seed statement failed: ") +
                                 PQresultErrorMessage(result.get()));
    QStringList rows;
    for (int r = 0; r < PQntuples(result.get()); ++r)
        rows.append(QString::fromUtf8(PQgetvalue(result.get(), r, 0)));
    return rows;
}

} // namespace tw::test
