#pragma once

#include "components/records/SearchText.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringMatcher>
#include <QThread>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

// A screen's list of records with the folded search text of each row kept
// beside it, so a keystroke costs one substring test per row instead of
// lower-casing every field of every row again. Rows are patched in place
// after a write (created first, updated where it was, deleted everywhere).
template <typename Record> class SearchableRows {
public:
    using KeyOf = QString (*)(const Record&);

    // Rows and their keys, built together off the main thread after a load.
    struct Indexed {
        QList<Record> rows;
        QList<QString> keys;
    };

    explicit SearchableRows(KeyOf keyOf) : m_keyOf(keyOf) {}

    // Awaits a list request and folds its rows' search texts on a worker
    // thread, so a large workspace does not stall the window.
    static QCoro::Task<Indexed> indexed(QCoro::Task<QList<Record>> request, KeyOf keyOf) {
        QList<Record> rows = co_await request;
        // The future is a named local: GCC 12 destroys a temporary awaited
        // in place twice.
        QFuture<Indexed> building = QtConcurrent::run([keyOf, rows = std::move(rows)] {
            Indexed result{rows, {}};
            result.keys.reserve(rows.size());
            for (const Record& row : rows)
                result.keys.append(keyOf(row));
            return result;
        });
        Indexed built = co_await building;
        co_return built;
    }

    const QList<Record>& rows() const { return m_rows; }
    const Record& at(qsizetype row) const { return m_rows.at(row); }
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    void assign(Indexed indexed) {
        m_rows = std::move(indexed.rows);
        m_keys = std::move(indexed.keys);
        changed();
    }
    void assign(const QList<Record>& rows) {
        Indexed indexed{rows, {}};
        for (const Record& row : rows)
            indexed.keys.append(m_keyOf(row));
        assign(std::move(indexed));
    }

    void prepend(const Record& row) {
        m_rows.prepend(row);
        m_keys.prepend(m_keyOf(row));
        changed();
    }
    void append(const Record& row) {
        m_rows.append(row);
        m_keys.append(m_keyOf(row));
        changed();
    }
    // The position of the first row with the record's id.
    std::optional<qsizetype> indexOf(const QUuid& id) const {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).id == id)
                return i;
        }
        return std::nullopt;
    }
    // The first row with the record's id; false (and nothing changed) when none has it.
    bool replace(const QUuid& id, const Record& row) {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (m_rows.at(i).id == id) {
                m_rows[i] = row;
                m_keys[i] = m_keyOf(row);
                changed();
                return true;
            }
        }
        return false;
    }
    void removeAll(const QUuid& id) {
        for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
            if (m_rows.at(i).id == id) {
                m_rows.removeAt(i);
                m_keys.removeAt(i);
            }
        }
        changed();
    }
    // Keeps the rows in the order `before` gives, their keys with them.
    void sort(const std::function<bool(const Record&, const Record&)>& before) {
        QList<qsizetype> order(m_rows.size());
        for (qsizetype i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
            return before(m_rows.at(a), m_rows.at(b));
        });
        Indexed sorted;
        for (const qsizetype i : order) {
            sorted.rows.append(m_rows.at(i));
            sorted.keys.append(m_keys.at(i));
        }
        assign(std::move(sorted));
    }

    // Positions of the rows that pass `keep` and hold `search`, in list order.
    // `filterState` names everything `keep` looks at. While it and the rows
    // stay the same, the last few answers are kept: a search typed on scans
    // only the matches of the longest earlier search it contains, and one
    // erased back to an earlier text is answered from what that text found.
    QList<qsizetype> matching(const std::function<bool(const Record&)>& keep,
                              const QString& search, const QString& filterState) const {
        const QString folded = SearchText::fold(search);
        const Answer* narrower = nullptr;
        for (const Answer& answer : m_recent) {
            if (answer.version != m_version || answer.filterState != filterState)
                continue;
            if (answer.foldedSearch == folded)
                return answer.result;
            if (folded.contains(answer.foldedSearch) &&
                (!narrower || answer.foldedSearch.size() > narrower->foldedSearch.size()))
                narrower = &answer;
        }
        // One matcher for every row: its tables are built once per keystroke.
        const QStringMatcher matcher(folded, Qt::CaseSensitive);
        const bool mayBridge = folded.contains(SearchText::kFieldSeparator);
        auto passes = [&](qsizetype i) {
            if (keep && !keep(m_rows.at(i)))
                return false;
            if (folded.isEmpty())
                return true;
            const QString& key = m_keys.at(i);
            return mayBridge ? SearchText::keyContains(key, folded) : matcher.indexIn(key) >= 0;
        };
        QList<qsizetype> candidates;
        if (narrower)
            candidates = narrower->result;
        const qsizetype count = narrower ? candidates.size() : m_rows.size();
        auto candidate = [&](qsizetype n) { return narrower ? candidates.at(n) : n; };
        const QList<qsizetype> result = scanInParts(count, [&](qsizetype n, QList<qsizetype>& out) {
            const qsizetype i = candidate(n);
            if (passes(i))
                out.append(i);
        });
        m_recent.prepend(Answer{m_version, filterState, folded, result});
        if (m_recent.size() > kRecentAnswers)
            m_recent.removeLast();
        return result;
    }

private:
    // Runs `visit` over 0..count-1 and joins what it keeps, in order. A long
    // scan is cut into parts that run on the worker threads at once, so even
    // the first letter typed over a hundred thousand rows answers within a
    // frame; `keep` and the keys are only read meanwhile.
    template <typename Visit>
    static QList<qsizetype> scanInParts(qsizetype count, const Visit& visit) {
        constexpr qsizetype kRowsPerPart = 16 * 1024;
        const qsizetype parts =
            std::clamp<qsizetype>(count / kRowsPerPart, 1, QThread::idealThreadCount());
        if (parts == 1) {
            QList<qsizetype> out;
            for (qsizetype n = 0; n < count; ++n)
                visit(n, out);
            return out;
        }
        QList<QFuture<QList<qsizetype>>> running;
        for (qsizetype part = 0; part < parts; ++part) {
            const qsizetype begin = count * part / parts;
            const qsizetype end = count * (part + 1) / parts;
            running.append(QtConcurrent::run([&visit, begin, end] {
                QList<qsizetype> out;
                for (qsizetype n = begin; n < end; ++n)
                    visit(n, out);
                return out;
            }));
        }
        QList<qsizetype> joined;
        for (QFuture<QList<qsizetype>>& part : running)
            joined.append(part.result());
        return joined;
    }

    void changed() {
        ++m_version;
        m_recent.clear();
    }

    struct Answer {
        quint64 version = 0;
        QString filterState;
        QString foldedSearch;
        QList<qsizetype> result;
    };
    static constexpr qsizetype kRecentAnswers = 8;

    KeyOf m_keyOf;
    QList<Record> m_rows;
    QList<QString> m_keys;
    quint64 m_version = 0;
    mutable QList<Answer> m_recent;
};
