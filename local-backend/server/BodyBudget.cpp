#include "BodyBudget.h"

#include "Limits.h"

#include <algorithm>

namespace lb {

BodyBudget::BodyBudget(qint64 total, qint64 reserve, qint64 share)
    : reserveLeft_(std::clamp<qint64>(reserve, 0, total)),
      openLeft_(total - std::clamp<qint64>(reserve, 0, total)),
      share_(std::clamp<qint64>(share, 0, total)) {}

bool BodyBudget::takeReserved(qint64 bytes) {
    const std::lock_guard lock(mutex_);
    if (reserveLeft_ < bytes)
        return false;
    reserveLeft_ -= bytes;
    return true;
}

bool BodyBudget::takeOpen(const QByteArray& holder, qint64 bytes) {
    const std::lock_guard lock(mutex_);
    qint64& held = heldBy_[holder];
    if (openLeft_ < bytes || share_ - held < bytes) {
        if (held == 0)
            heldBy_.remove(holder);
        return false;
    }
    openLeft_ -= bytes;
    held += bytes;
    return true;
}

void BodyBudget::giveBack(const QByteArray& holder, qint64 reserved, qint64 open) {
    const std::lock_guard lock(mutex_);
    reserveLeft_ += reserved;
    if (open == 0)
        return;
    openLeft_ += open;
    const auto it = heldBy_.find(holder);
    if (it != heldBy_.end() && (*it -= open) <= 0)
        heldBy_.erase(it);
}

bool BodyLease::holdAtLeast(qint64 bytes, qint64 step) {
    if (bytes <= reserved_ + open_)
        return true;
    // A small body is taken from the reserve while it has room, and from the
    // rest like any other body once it has none.
    if (bytes <= tw::limits::kSmallBodyBytes && open_ == 0 &&
        budget_.takeReserved(bytes - reserved_)) {
        reserved_ = bytes;
        return true;
    }
    // Past the small size the whole body moves to the rest, where its holder's
    // share applies; past the budget only the exact need is tried, as a last
    // step may not fit.
    const qint64 more = bytes - open_;
    qint64 took = std::max(more, step);
    if (!budget_.takeOpen(holder_, took)) {
        took = more;
        if (step <= more || !budget_.takeOpen(holder_, took))
            return false;
    }
    open_ += took;
    if (reserved_ > 0) {
        budget_.giveBack(holder_, reserved_, 0);
        reserved_ = 0;
    }
    return true;
}

} // namespace lb
