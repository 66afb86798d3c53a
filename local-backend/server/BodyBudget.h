#pragma once

#include <QtGlobal>

#include <atomic>

namespace lb {

// One allowance for the bytes of every request body being received at once,
// so that many slow uploads together cannot make the server hold more than it.
class BodyBudget {
public:
    explicit BodyBudget(qint64 bytes) : left_(bytes) {}

    // False, taking nothing, when fewer bytes are left.
    bool take(qint64 bytes);
    void giveBack(qint64 bytes) { left_.fetch_add(bytes); }
    qint64 left() const { return left_.load(); }

private:
    std::atomic<qint64> left_;
};

// The part of the budget one body holds, given back when it is dropped.
class BodyLease {
public:
    explicit BodyLease(BodyBudget& budget) : budget_(budget) {}
    ~BodyLease() { budget_.giveBack(held_); }
    BodyLease(const BodyLease&) = delete;
    BodyLease& operator=(const BodyLease&) = delete;

    // Grows the hold to at least `bytes`, by at least `step` at a time so a
    // body arriving in small chunks does not touch the shared count for each.
    bool holdAtLeast(qint64 bytes, qint64 step = 0);

private:
    BodyBudget& budget_;
    qint64 held_ = 0;
};

} // namespace lb
