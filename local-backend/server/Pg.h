#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVector>

#include <libpq-fe.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace lb {

// A failed statement, carrying what PostgreSQL said so replies can be mapped
// to the status codes clients expect.
class PgError : public std::runtime_error {
public:
    PgError(QByteArray sqlState, QString message, QString detail = {}, QString hint = {});

    QByteArray sqlState;
    QString message;
    QString detail;
    QString hint;
};

// One bound parameter. Request text only ever reaches PostgreSQL this way.
struct PgParam {
    QByteArray value;
    bool isNull = false;
    bool binary = false;
    Oid type = 0; // 0 lets the server infer the type from context

    static PgParam text(const QString& s) { return {s.toUtf8(), false, false, 0}; }
    static PgParam utf8(const QByteArray& s) { return {s, false, false, 0}; }
    static PgParam null() { return {{}, true, false, 0}; }
    static PgParam bytes(const QByteArray& data) { return {data, false, true, 17 /* bytea */}; }
    static PgParam typed(const QByteArray& s, Oid oid) { return {s, false, false, oid}; }
};

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(PGresult* r) : result_(r, &PQclear) {}

    int rows() const { return result_ ? PQntuples(result_.get()) : 0; }
    bool isNull(int row, int col) const { return PQgetisnull(result_.get(), row, col) != 0; }
    QByteArray bytes(int row, int col) const;
    QString text(int row, int col) const { return QString::fromUtf8(bytes(row, col)); }
    bool boolean(int row, int col) const { return bytes(row, col) == "t"; }
    PGresult* raw() const { return result_.get(); }

private:
    std::shared_ptr<PGresult> result_;
};

// A single synchronous connection, used by one worker thread only: each
// worker answers one request at a time on a connection of its own.
class PgConnection {
public:
    explicit PgConnection(QByteArray conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    void connect();
    PgResult exec(const QByteArray& sql, const QVector<PgParam>& params = {});
    // Columns returned as binary (bytea payloads) instead of text.
    PgResult execBinary(const QByteArray& sql, const QVector<PgParam>& params = {});

    struct Statement {
        QByteArray sql;
        QVector<PgParam> params;
    };
    // Sends all statements in one round trip. They run as one implicit
    // transaction: either all take effect or, on the first error, none.
    QVector<PgResult> pipeline(const QVector<Statement>& statements);

    // Given the rows of one statement as they arrive; false stops the
    // statement (it is cancelled and what is left of it is dropped).
    using RowSink = std::function<bool(const PgResult& rows)>;
    // As pipeline(), but the rows of statements[streamed] are handed to the
    // sink as they arrive, one at a time, and only the rows being handed
    // over are held; its result in the returned list has no rows.
    QVector<PgResult> pipelineStreaming(const QVector<Statement>& statements, qsizetype streamed,
                                        const RowSink& sink);

    // Quotes an identifier that has already been checked against the catalog.
    static QByteArray quoteIdent(const QString& name);

private:
    [[noreturn]] void fail(PGresult* raw);
    QVector<PgResult> runPipeline(const QVector<Statement>& statements, qsizetype streamed,
                                  const RowSink* sink);
    void cancelRunning();
    PgResult run(const QByteArray& sql, const QVector<PgParam>& params, int resultFormat);

    static constexpr int kMaxPrepared = 500;

    QByteArray conninfo_;
    PGconn* conn_ = nullptr;
    QHash<QByteArray, QByteArray> prepared_; // statement text and types -> name
    quint64 preparedCounter_ = 0;
};

// Rolls back unless committed, so an exception anywhere in a request leaves
// nothing half-written.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& db);
    ~PgTransaction();
    PgTransaction(const PgTransaction&) = delete;
    PgTransaction& operator=(const PgTransaction&) = delete;

    void commit();

private:
    PgConnection& db_;
    bool open_ = true;
};

} // namespace lb
