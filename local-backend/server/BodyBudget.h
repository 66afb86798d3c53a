#pragma once

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

#include <mutex>

namespace lb {

// One allowance for the bytes of every request body being received at once,
// so that many slow uploads together cannot make the server hold more than it.
// Small bodies have a reserve of their own that larger ones cannot take, and
// each holder (an account, or an address sending without one) is held to a
// share of the rest, so no one client can turn everyone else away.
class BodyBudget {
public:
    // `reserve` and `share` are clamped to `total`.
    BodyBudget(qint64 total, qint64 reserve, qint64 share);
    BodyBudget(const BodyBudget&) = delete;
    BodyBudget& operator=(const BodyBudget&) = delete;

private:
    friend class BodyLease;

    // False, taking nothing, when fewer bytes are left.
    bool takeReserved(qint64 bytes);
    bool takeOpen(const QByteArray& holder, qint64 bytes);
    void giveBack(const QByteArray& holder, qint64 reserved, qint64 open);

    std::mutex mutex_;
    qint64 reserveLeft_;
    qint64 openLeft_;
    const qint64 share_;
    QHash<QByteArray, qint64> heldBy_;
};

// The part of the budget one body holds, given back when it is dropped.
class BodyLease {
public:
    BodyLease(BodyBudget& budget, QByteArray holder)
        : budget_(budget), holder_(std::move(holder)) {}
    ~BodyLease() { budget_.giveBack(holder_, reserved_, open_); }
    BodyLease(const BodyLease&) = delete;
    BodyLease& operator=(const BodyLease&) = delete;

    // Grows the hold to at least `bytes`; false, holding what it held, when
    // the budget or the holder's share has no room. Past the small size a
    // hold grows by at least `step` at a time, so a body arriving in small
    // chunks does not touch the shared count for each.
    bool holdAtLeast(qint64 bytes, qint64 step = 0);

private:
    BodyBudget& budget_;
    const QByteArray holder_;
    qint64 reserved_ = 0; // from the small bodies' reserve
    qint64 open_ = 0;     // from the rest, charged to the holder
};

} // namespace lb
