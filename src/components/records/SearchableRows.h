#pragma once

#include "components/records/SearchText.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <functional>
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
    // `filterState` names everything `keep` looks at: while it and the rows
    // stay the same, a search that only grows (the user typing on) scans the
    // previous matches instead of every row.
    QList<qsizetype> matching(const std::function<bool(const Record&)>& keep,
                              const QString& search, const QString& filterState) const {
        const QString folded = SearchText::fold(search);
        const bool narrowing = m_last.valid && m_last.version == m_version &&
                               m_last.filterState == filterState &&
                               folded.contains(m_last.foldedSearch);
        QList<qsizetype> result;
        auto test = [&](qsizetype i) {
            if (keep && !keep(m_rows.at(i)))
                return;
            if (!folded.isEmpty() && !SearchText::keyContains(m_keys.at(i), folded))
                return;
            result.append(i);
        };
        if (narrowing) {
            for (const qsizetype i : m_last.result)
                test(i);
        } else {
            for (qsizetype i = 0; i < m_rows.size(); ++i)
                test(i);
        }
        m_last = Last{true, m_version, filterState, folded, result};
        return result;
    }

private:
    void changed() { ++m_version; }

    struct Last {
        bool valid = false;
        quint64 version = 0;
        QString filterState;
        QString foldedSearch;
        QList<qsizetype> result;
    };

    KeyOf m_keyOf;
    QList<Record> m_rows;
    QList<QString> m_keys;
    quint64 m_version = 0;
    mutable Last m_last;
};
