/*
 * Builds database requests from table names, filters, order and limit, and sends each one through
 * a single repeat loop. Each attempt asks the auth client for a fresh bearer. Only GET and HEAD
 * are repeated, on a transport failure or a 503 or 520 reply, with growing delays from the HTTP
 * layer's clock. Replies in 2xx give their raw body; any other reply is rethrown as the error
 * built from the response.
 */
#include "backend/DatabaseClient.h"

#include "backend/AuthClient.h"
#include "backend/BackendErrors.h"
#include "backend/RequestErrors.h"
#include "models/JsonWriter.h"

#include <algorithm>

namespace {

// At most three repeats after the first attempt, so a read goes out at most four times: attempts 0
// to 3, since attempt 3 no longer may repeat.
constexpr int kMaxRepeats = 3;

// Only these two statuses are repeated; any other error reply is thrown on the first attempt.
bool repeatableStatus(int status) {
    return status == 503 || status == 520;
}

bool isRead(const QByteArray& method) {
    return method == "GET" || method == "HEAD";
}

// Each filter becomes its own "column=eq.value" query item, in list order; an empty list adds
// nothing.
void appendFilters(QList<QueryItem>& query, const QList<Filter>& filters) {
    for (const Filter& filter : filters)
        query.append({filter.column, QStringLiteral("eq.") + filter.value});
}

} // namespace

Filter Filter::eq(const QString& column, const QUuid& id) {
    return {column, json::uuidText(id)};
}

DatabaseClient::DatabaseClient(HttpClient& http, QUrl restBase, AuthClient& auth)
    : m_http(http), m_base(std::move(restBase)), m_auth(auth) {}

QCoro::Task<QByteArray> DatabaseClient::select(const QString& table, QList<Filter> filters,
                                               std::optional<Order> order,
                                               std::optional<int> limit) {
    // "select=*" always comes first; filters, then order, then limit follow in that order in the
    // URL.
    QList<QueryItem> query{{QStringLiteral("select"), QStringLiteral("*")}};
    appendFilters(query, filters);
    if (order)
        query.append({QStringLiteral("order"),
                      order->column + (order->ascending ? QStringLiteral(".asc.nullslast")
                                                        : QStringLiteral(".desc.nullslast"))});
    if (limit)
        query.append({QStringLiteral("limit"), QString::number(*limit)});

    // The table name is encoded per path segment; a read carries no body.
    HttpRequest request{"GET", http::buildUrl(m_base, http::encodePath(table), query),
                        m_http.commonHeaders(), std::nullopt};
    co_return co_await execute(std::move(request));
}

QCoro::Task<QByteArray> DatabaseClient::insert(const QString& table, const QJsonObject& row) {
    HttpRequest request{"POST",
                        http::buildUrl(m_base, http::encodePath(table),
                                       {{QStringLiteral("select"), QStringLiteral("*")}}),
                        m_http.commonHeaders(), http::jsonBody(row)};
    request.setHeader("Prefer", "return=representation");
    co_return co_await execute(std::move(request));
}

QCoro::Task<QByteArray> DatabaseClient::update(const QString& table, const QUuid& id,
                                               const QJsonObject& changes) {
    QList<QueryItem> query;
    // The id filter comes before "select=*". With "return=representation", the reply carries the
    // changed rows.
    appendFilters(query, {Filter::eq(QStringLiteral("id"), id)});
    query.append({QStringLiteral("select"), QStringLiteral("*")});
    HttpRequest request{"PATCH", http::buildUrl(m_base, http::encodePath(table), query),
                        m_http.commonHeaders(), http::jsonBody(changes)};
    request.setHeader("Prefer", "return=representation");
    co_return co_await execute(std::move(request));
}

QCoro::Task<void> DatabaseClient::remove(const QString& table, const QUuid& id) {
    QList<QueryItem> query;
    appendFilters(query, {Filter::eq(QStringLiteral("id"), id)});
    HttpRequest request{"DELETE", http::buildUrl(m_base, http::encodePath(table), query),
                        m_http.commonHeaders(), std::nullopt};
    // Whatever the reply body holds is discarded; only a failure reaches the caller.
    request.setHeader("Prefer", "return=representation");
    co_await execute(std::move(request));
}

QCoro::Task<QByteArray> DatabaseClient::rpc(const QString& function, const QJsonObject& args) {
    // The "rpc/" prefix stays literal; only the function name is encoded.
    HttpRequest request{"POST", http::buildUrl(m_base, "rpc/" + http::encodePath(function)),
                        m_http.commonHeaders(), http::jsonBody(args)};
    co_return co_await execute(std::move(request));
}

QCoro::Task<QByteArray> DatabaseClient::execute(HttpRequest request) {
    // An Accept set by the caller is kept, but Content-Type is always set to JSON, even for reads
    // without a body.
    if (!request.hasHeader("Accept"))
        request.setHeader("Accept", "application/json");
    request.setHeader("Content-Type", "application/json");

    // Only reads are safe to send twice; a repeated write could store a row twice.
    const bool repeatable = isRead(request.method);
    for (int repeat = 0;; ++repeat) {
        if (repeat > 0) {
            // The delay before repeat n is 2^(n-1) seconds, capped at 30: 1 s, 2 s and 4 s for
            // repeats 1 to 3, so the cap is never reached with three repeats.
            const int seconds = std::min(1 << (repeat - 1), 30);
            co_await m_http.clock().sleep(std::chrono::seconds(seconds));
            // Set, not appended, so each repeat replaces the previous count.
            request.setHeader("X-Retry-Count", QByteArray::number(repeat));
        }
        // Fetched again on every attempt, so a session refreshed or dropped during a delay is the
        // one the next send uses.
        const QByteArray bearer = co_await m_auth.bearerForRequest();
        request.setHeader("Authorization", bearer);

        const bool mayRepeat = repeatable && repeat < kMaxRepeats;
        HttpResponse response;
        try {
            response = co_await m_http.send(request);
        } catch (const TransportError&) {
            if (mayRepeat)
                continue;
            throw;
        }
        if (response.isSuccess())
            co_return response.body;
        if (mayRepeat && repeatableStatus(response.status))
            continue;
        // A non-repeatable error reply leaves the loop as whatever error
        // backend_errors::databaseError builds from it.
        std::rethrow_exception(backend_errors::databaseError(response));
    }
}
