#pragma once

#include "backend/BackendClient.h"
#include "backend/DatabaseClient.h"
#include "errors/TWError.h"
#include "models/JsonReader.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QtConcurrent/QtConcurrentRun>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <concepts>
#include <exception>
#include <optional>
#include <utility>

// A write payload: anything that builds its own JSON body.
template <typename P>
concept WritePayload = requires(const P& payload) {
    { payload.toJson() } -> std::convertible_to<QJsonObject>;
};

// Decodes a list reply on a worker thread and resumes on the caller's thread.
// A workspace can hold a hundred thousand rows; decoding them takes long
// enough to stall the window, while small replies are not worth the hop.
template <typename Record> QCoro::Task<QList<Record>> decodeListOffThread(QByteArray body) {
    constexpr qsizetype kInlineLimit = 64 * 1024;
    if (body.size() <= kInlineLimit)
        co_return json::decodeList<Record>(body);
    struct Outcome {
        QList<Record> rows;
        std::exception_ptr failure;
    };
    // A named future: GCC 12 destroys a temporary awaited in place twice.
    QFuture<Outcome> decoding = QtConcurrent::run([body] {
        Outcome decoded;
        try {
            decoded.rows = json::decodeList<Record>(body);
        } catch (...) {
            // Carried back whole: a worker thread must not let it escape.
            decoded.failure = std::current_exception();
        }
        return decoded;
    });
    const Outcome outcome = co_await decoding;
    if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    co_return outcome.rows;
}

// The list / create / update / delete work shared by every service of a
// table: which table, how its lists are ordered, and the word an empty write
// reply names. The services only add their filters and extra operations.
//
// Arguments are taken by value: the operations are coroutines that callers may
// start and await later, so nothing may point into the caller's frame.
template <typename Record> class RecordTable {
public:
    RecordTable(BackendClient& client, QString table, Order order, QString entity)
        : m_client(client), m_table(std::move(table)), m_order(std::move(order)),
          m_entity(std::move(entity)) {}

    BackendClient& client() const { return m_client; }

    // Rows matching every filter, in the table's order, as the backend sent them.
    QCoro::Task<QList<Record>> list(QList<Filter> filters) const {
        const QByteArray body =
            co_await m_client.database().select(m_table, std::move(filters), m_order);
        co_return co_await decodeListOffThread<Record>(body);
    }

    // The rows of one workspace, and of one site when a site is given.
    QCoro::Task<QList<Record>> listForWorkspace(QUuid organizationId,
                                                std::optional<QUuid> siteId = {}) const {
        QList<Filter> filters{Filter::eq(QStringLiteral("organization_id"), organizationId)};
        if (siteId)
            filters.append(Filter::eq(QStringLiteral("site_id"), *siteId));
        co_return co_await list(std::move(filters));
    }

    template <WritePayload Payload> QCoro::Task<Record> create(Payload payload) const {
        // The body is built inside the task so an unwritable value fails the
        // task rather than the caller's frame.
        const QByteArray body = co_await m_client.database().insert(m_table, payload.toJson());
        co_return firstRow(body);
    }

    template <WritePayload Payload> QCoro::Task<Record> update(QUuid id, Payload payload) const {
        co_return co_await patch(id, payload.toJson());
    }

    QCoro::Task<Record> patch(QUuid id, QJsonObject changes) const {
        const QByteArray body = co_await m_client.database().update(m_table, id, changes);
        co_return firstRow(body);
    }

    // Succeeds whether or not a row went: the backend's row rules may hide it.
    QCoro::Task<void> remove(QUuid id) const { co_await m_client.database().remove(m_table, id); }

private:
    // The stored row of a write; none means the backend kept it from us (or
    // never stored it), which the user must be told.
    Record firstRow(const QByteArray& body) const {
        const QList<Record> rows = json::decodeList<Record>(body);
        if (rows.isEmpty())
            throw TWError::emptyResponse(m_entity);
        return rows.first();
    }

    BackendClient& m_client;
    QString m_table;
    Order m_order;
    QString m_entity;
};
