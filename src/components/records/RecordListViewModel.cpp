/*
 * Implements the shared load and filter state. Each setter emits its signal only on a real change,
 * and the visible rows are cached until refilter drops the cache. Each load takes an increasing
 * number, and only the newest number counts.
 */
#include "components/records/RecordListViewModel.h"

#include "app/ReadableDescription.h"

void RecordListViewModel::setError(std::optional<QString> error) {
    if (m_error == error)
        return;
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

void RecordListViewModel::setError(const std::exception_ptr& failure) {
    setError(readableDescription(failure));
}

void RecordListViewModel::setSearch(const QString& search) {
    if (m_search == search)
        return;
    m_search = search;
    Q_EMIT searchChanged();
    refilter();
}

const QList<qsizetype>& RecordListViewModel::visibleRows() const {
    // Worked out lazily on the first read after refilter reset the cache; m_visible is mutable so
    // this const getter can fill it.
    if (!m_visible)
        m_visible = computeVisibleRows();
    return *m_visible;
}

void RecordListViewModel::refilter() {
    m_visible.reset();
    Q_EMIT visibleRowsChanged();
}

void RecordListViewModel::rowsPatched() {
    Q_EMIT rowsChanged();
    refilter();
}

quint64 RecordListViewModel::beginLoad() {
    // Pre-increment, so the first load is 1 and never the initial 0. isCurrent compares a load
    // against this number.
    const quint64 load = ++m_newestLoad;
    setLoading(true);
    setError(std::nullopt);
    return load;
}

void RecordListViewModel::endLoad() {
    setLoading(false);
}

void RecordListViewModel::failLoad(const std::exception_ptr& failure) {
    setError(failure);
    setLoading(false);
}

void RecordListViewModel::setLoading(bool loading) {
    if (m_isLoading == loading)
        return;
    m_isLoading = loading;
    Q_EMIT loadingChanged();
}
