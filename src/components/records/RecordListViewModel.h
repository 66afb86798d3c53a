#pragma once

#include "components/records/SearchableRows.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <exception>
#include <type_traits>
#include <optional>
#include <utility>
#include <variant>

// What every record screen's view model shares: the load state and its
// error, the search text, the rows on show, and the load that fetches a
// screen's lists concurrently but takes their answers in a fixed order.
//
// Loads are not serialised, but only the newest one counts: an answer that
// arrives after a later load started is dropped, so a slow old answer never
// replaces newer rows.
class RecordListViewModel : public QObject {
    Q_OBJECT
public:
    explicit RecordListViewModel(QObject* parent = nullptr) : QObject(parent) {}

    bool isLoading() const { return m_isLoading; }
    const std::optional<QString>& error() const { return m_error; }
    // Screens store the failures of their writes here too.
    void setError(std::optional<QString> error);
    void setError(const std::exception_ptr& failure);

    const QString& search() const { return m_search; }
    void setSearch(const QString& search);

    // Whether the main list holds no rows at all (filters aside): the spinner
    // shows only then.
    virtual bool isEmpty() const = 0;

    // Positions in the main list of the rows that pass the filters, in list
    // order; worked out again only after the rows or a filter changed.
    const QList<qsizetype>& visibleRows() const;

    // A row menu holds its record by id, since the list may change under it
    // before an item is picked: the id of the record at a position of the
    // main list, and where the record with an id is now (none once it has
    // left the list).
    virtual QUuid recordId(qsizetype row) const = 0;
    virtual std::optional<qsizetype> rowWithId(const QUuid& id) const = 0;

Q_SIGNALS:
    void loadingChanged();
    void errorChanged();
    void searchChanged();
    // The main or a side list changed (a load or a write).
    void rowsChanged();
    void visibleRowsChanged();

protected:
    virtual QList<qsizetype> computeVisibleRows() const = 0;
    // After a filter or the rows changed.
    void refilter();

    // Runs one list request: `use` takes the answer unless a newer load started.
    template <typename A, typename UseA>
    QCoro::Task<void> loadOne(QCoro::Task<A> first, UseA useFirst) {
        QCoro::Task<void> loading =
            loadInOrder(std::move(first), nothingMore(), std::move(useFirst), [](NothingMore) {});
        co_await loading;
    }

    // Both requests are already running; their answers are taken first, then
    // second. When the first fails the second is abandoned and neither list
    // changes; when the second fails, the first list has already been taken.
    template <typename A, typename B, typename UseA, typename UseB>
    QCoro::Task<void> loadInOrder(QCoro::Task<A> first, QCoro::Task<B> second, UseA useFirst,
                                  UseB useSecond) {
        QPointer<RecordListViewModel> self(this);
        const quint64 load = beginLoad();
        try {
            A a = co_await first;
            if (!self || !isCurrent(load))
                co_return;
            useFirst(std::move(a));
            rowsPatched();
            B b = co_await second;
            if (!self || !isCurrent(load))
                co_return;
            if constexpr (!std::is_same_v<B, NothingMore>) {
                useSecond(std::move(b));
                rowsPatched();
            }
            endLoad();
        } catch (...) {
            if (self && isCurrent(load))
                failLoad(std::current_exception());
        }
    }

    // After a load or a write changed the main or a side list.
    void rowsPatched();

    // A write's answer patched into the main list: a created row goes first,
    // an updated one replaces the first row with its id (nothing when none
    // has it), a delete removes every row with the id. They fail with the
    // request's error and then leave the rows as they were.
    template <typename Record>
    QCoro::Task<void> patchCreated(SearchableRows<Record>& rows, QCoro::Task<Record> request) {
        QPointer<RecordListViewModel> self(this);
        const Record row = co_await request;
        if (!self)
            co_return;
        rows.prepend(row);
        rowsPatched();
    }
    template <typename Record>
    QCoro::Task<void> patchUpdated(SearchableRows<Record>& rows, QUuid id,
                                   QCoro::Task<Record> request) {
        QPointer<RecordListViewModel> self(this);
        const Record row = co_await request;
        if (!self)
            co_return;
        if (rows.replace(id, row))
            rowsPatched();
    }
    template <typename Record>
    QCoro::Task<void> patchRemoved(SearchableRows<Record>& rows, QUuid id,
                                   QCoro::Task<void> request) {
        QPointer<RecordListViewModel> self(this);
        co_await request;
        if (!self)
            co_return;
        rows.removeAll(id);
        rowsPatched();
    }

    // An editor's answer: a new record is created, an edited one updated,
    // through the screen's own `create` and `update`.
    template <typename Screen, typename Insert, typename EditorUpdate>
    static QCoro::Task<void> saveEditorResult(Screen& screen,
                                              std::variant<Insert, EditorUpdate> result) {
        if (auto* insert = std::get_if<Insert>(&result))
            return screen.create(std::move(*insert));
        auto& edit = std::get<EditorUpdate>(result);
        return screen.update(edit.id, std::move(edit.changes));
    }

private:
    // The second list of a load that has only one.
    struct NothingMore {};
    static QCoro::Task<NothingMore> nothingMore() { co_return NothingMore{}; }

    quint64 beginLoad();
    bool isCurrent(quint64 load) const { return load == m_newestLoad; }
    void endLoad();
    void failLoad(const std::exception_ptr& failure);
    void setLoading(bool loading);

    bool m_isLoading = false;
    std::optional<QString> m_error;
    QString m_search;
    quint64 m_newestLoad = 0;
    mutable std::optional<QList<qsizetype>> m_visible;
};
