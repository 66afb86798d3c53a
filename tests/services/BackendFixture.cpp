#include "BackendFixture.h"

#include "RunTask.h"
#include "services/OrganizationService.h"

#include <libpq-fe.h>

#include <stdexcept>
#include <vector>

namespace services_test {

std::unique_ptr<SignedInUser> signIn(const QString& tag) {
    auto user = std::make_unique<SignedInUser>();
    user->account = tw::test::TestBackend::signUp(tag);
    user->client = std::make_unique<BackendClient>(QUrl(tw::test::TestBackend::url()),
                                                   tw::test::TestBackend::anonKey(), &user->store);
    run(user->client->auth().signIn(user->account.email, user->account.password));
    return user;
}

Owner newOwner(const QString& tag) {
    Owner owner;
    owner.user = signIn(tag);
    owner.organization = run(OrganizationService(*owner.user->client)
                                 .createFirstOrganization(tag + QStringLiteral(" works")));
    return owner;
}

QStringList sql(const char* statement, const QStringList& params) {
    static PGconn* conn = [] {
        PGconn* c = PQconnectdb(tw::test::TestBackend::env().pgConninfo().constData());
        if (PQstatus(c) != CONNECTION_OK)
            throw std::runtime_error(std::string("cannot reach the test cluster: ") +
                                     PQerrorMessage(c));
        return c;
    }();
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
    for (const QString& p : params)
        texts.push_back(p.toUtf8());
    for (const QByteArray& t : texts)
        values.push_back(t.constData());
    PGresult* result = PQexecParams(conn, statement, int(values.size()), nullptr, values.data(),
                                    nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        throw std::runtime_error("seed statement failed: " + message);
    }
    QStringList rows;
    for (int i = 0; i < PQntuples(result); ++i)
        rows.append(QString::fromUtf8(PQgetvalue(result, i, 0)));
    PQclear(result);
    return rows;
}

QString idText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces);
}

} // namespace services_test
