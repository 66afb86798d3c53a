#include "Pg.h"

#include <utility>

namespace lb {

namespace {

// The parallel arrays libpq takes for bound parameters. Values point into the
// parameters, which must outlive this.
struct ParamArrays {
    explicit ParamArrays(const QVector<PgParam>& params)
        : count(int(params.size())), types(count), values(count), lengths(count), formats(count) {
        for (int i = 0; i < count; ++i) {
            const PgParam& p = params[i];
            types[i] = p.type;
            values[i] = p.isNull ? nullptr : p.value.constData();
            lengths[i] = int(p.value.size());
            formats[i] = p.binary ? 1 : 0;
        }
    }

    int count;
    QVector<Oid> types;
    QVector<const char*> values;
    QVector<int> lengths;
    QVector<int> formats;
};

} // namespace

PgError::PgError(QByteArray state, QString msg, QString det, QString hnt)
    : std::runtime_error(msg.toStdString()), sqlState(std::move(state)), message(std::move(msg)),
      detail(std::move(det)), hint(std::move(hnt)) {}

QByteArray PgResult::bytes(int row, int col) const {
    return QByteArray(PQgetvalue(result_.get(), row, col), PQgetlength(result_.get(), row, col));
}

PgConnection::PgConnection(QByteArray conninfo) : conninfo_(std::move(conninfo)) {}

PgConnection::~PgConnection() {
    if (conn_)
        PQfinish(conn_);
}

void PgConnection::connect() {
    if (conn_)
        PQfinish(conn_);
    prepared_.clear(); // prepared statements live and die with a connection
    conn_ = PQconnectdb(conninfo_.constData());
    if (PQstatus(conn_) != CONNECTION_OK) {
        QString why = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        throw PgError("08006", QStringLiteral("Database connection failed: %1").arg(why));
    }
    // Row JSON renders timestamptz in the session time zone; clients expect UTC.
    PQclear(PQexec(conn_, "set time zone 'UTC'"));
}

PgResult PgConnection::exec(const QByteArray& sql, const QVector<PgParam>& params) {
    return run(sql, params, 0);
}

PgResult PgConnection::execBinary(const QByteArray& sql, const QVector<PgParam>& params) {
    return run(sql, params, 1);
}

PgResult PgConnection::run(const QByteArray& sql, const QVector<PgParam>& params,
                           int resultFormat) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        connect();
    const ParamArrays a(params);
    PGresult* raw = PQexecParams(conn_, sql.constData(), a.count, a.types.data(), a.values.data(),
                                 a.lengths.data(), a.formats.data(), resultFormat);
    PgResult result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    fail(raw);
}

void PgConnection::fail(PGresult* raw) {
    auto field = [raw](int code) {
        const char* v = raw ? PQresultErrorField(raw, code) : nullptr;
        return v ? QString::fromUtf8(v) : QString();
    };
    QByteArray state = field(PG_DIAG_SQLSTATE).toLatin1();
    QString message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
    if (state.isEmpty())
        state = "08006";
    throw PgError(state, message, field(PG_DIAG_MESSAGE_DETAIL), field(PG_DIAG_MESSAGE_HINT));
}

QVector<PgResult> PgConnection::pipeline(const QVector<Statement>& statements) {
    return runPipeline(statements, -1, nullptr);
}

QVector<PgResult> PgConnection::pipelineStreaming(const QVector<Statement>& statements,
                                                  qsizetype streamed, const RowSink& sink) {
    return runPipeline(statements, streamed, &sink);
}

void PgConnection::cancelRunning() {
    PGcancel* cancel = PQgetCancel(conn_);
    if (!cancel)
        return;
    char why[256];
    PQcancel(cancel, why, int(sizeof why));
    PQfreeCancel(cancel);
}

QVector<PgResult> PgConnection::runPipeline(const QVector<Statement>& statements,
                                            qsizetype streamed, const RowSink* sink) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK)
        connect();
    if (prepared_.size() > kMaxPrepared) {
        // Request shapes vary with filters and columns; keep the cache bounded.
        exec("deallocate all");
        prepared_.clear();
    }
    if (PQenterPipelineMode(conn_) != 1)
        throw PgError("08006", QStringLiteral("Database connection cannot pipeline"));

    // Each statement is prepared once per connection (the database then skips
    // parsing and planning on later requests of the same shape). A prepare
    // sent now has a result of its own ahead of its statement's.
    QVector<QByteArray> newlyPrepared(statements.size());
    QHash<QByteArray, QByteArray> pendingNames; // statement key -> name, until its prepare succeeds
    bool sent = true;
    for (qsizetype s = 0; s < statements.size(); ++s) {
        const Statement& st = statements[s];
        const ParamArrays a(st.params);
        QByteArray key = st.sql;
        for (Oid t : a.types)
            key += '\0' + QByteArray::number(t);
        QByteArray name = prepared_.value(key);
        if (name.isEmpty()) {
            name = "tw_" + QByteArray::number(++preparedCounter_);
            newlyPrepared[s] = key;
            sent = sent && PQsendPrepare(conn_, name.constData(), st.sql.constData(), a.count,
                                         a.types.data()) == 1;
        }
        sent = sent && PQsendQueryPrepared(conn_, name.constData(), a.count, a.values.data(),
                                           a.lengths.data(), a.formats.data(), 0) == 1;
        if (!newlyPrepared[s].isEmpty())
            pendingNames.insert(newlyPrepared[s], name);
    }
    sent = sent && PQpipelineSync(conn_) == 1;

    // Drain every result up to the sync even after an error, so the
    // connection is clean for the next request.
    QVector<PgResult> results;
    PgResult firstError;
    bool failed = !sent;
    qsizetype statement = 0;
    bool expectPrepare = statements.size() > 0 && !newlyPrepared[0].isEmpty();
    // Single-row mode is chosen for a command once the one before it has
    // given all its results, and before any of its own is asked for.
    bool betweenCommands = true;
    bool singleRows = false;
    bool sinkStopped = false;
    while (sent) {
        if (sink && !singleRows && betweenCommands && !expectPrepare && statement == streamed)
            singleRows = PQsetSingleRowMode(conn_) == 1;
        PGresult* raw = PQgetResult(conn_);
        if (!raw) {
            if (PQstatus(conn_) != CONNECTION_OK) {
                failed = true;
                break;
            }
            betweenCommands = true;
            continue; // end of one command's results
        }
        betweenCommands = false;
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_PIPELINE_SYNC) {
            PQclear(raw);
            break;
        }
        PgResult result(raw);
        const bool streaming = sink && !expectPrepare && statement == streamed;
        if (streaming &&
            (status == PGRES_SINGLE_TUPLE || (status == PGRES_TUPLES_OK && result.rows() > 0))) {
            // Without single-row mode (refused) the rows come all at once;
            // the sink takes them so too.
            if (!sinkStopped && !failed && !(*sink)(result)) {
                sinkStopped = true;
                cancelRunning();
            }
            if (status == PGRES_SINGLE_TUPLE)
                continue;
            result = PgResult(PQmakeEmptyPGresult(conn_, PGRES_TUPLES_OK));
        }
        const bool ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
        if (expectPrepare) {
            if (ok)
                prepared_.insert(newlyPrepared[statement],
                                 pendingNames.value(newlyPrepared[statement]));
            expectPrepare = false;
        } else {
            if (ok)
                results.append(result);
            ++statement;
            expectPrepare = statement < statements.size() && !newlyPrepared[statement].isEmpty();
        }
        if (!ok && !failed) {
            failed = true;
            firstError = result;
        }
        if (PQstatus(conn_) != CONNECTION_OK)
            break;
    }
    PQexitPipelineMode(conn_);
    if (failed) {
        if (!firstError.raw())
            throw PgError("08006", QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
        fail(firstError.raw());
    }
    return results;
}

QByteArray PgConnection::quoteIdent(const QString& name) {
    QByteArray out = "\"";
    out += name.toUtf8().replace('"', "\"\"");
    out += '"';
    return out;
}

PgTransaction::PgTransaction(PgConnection& db) : db_(db) {
    db_.exec("begin");
}

PgTransaction::~PgTransaction() {
    if (open_) {
        try {
            db_.exec("rollback");
        } catch (...) {
            // A broken connection has already dropped the transaction.
        }
    }
}

void PgTransaction::commit() {
    db_.exec("commit");
    open_ = false;
}

} // namespace lb
