#include "BodyBudget.h"

#include <algorithm>

namespace lb {

bool BodyBudget::take(qint64 bytes) {
    qint64 left = left_.load();
    do {
        if (left < bytes)
            return false;
    } while (!left_.compare_exchange_weak(left, left - bytes));
    return true;
}

bool BodyLease::holdAtLeast(qint64 bytes, qint64 step) {
    if (bytes <= held_)
        return true;
    // Past the budget only the exact need is tried: a last step may not fit.
    const qint64 more = bytes - held_;
    if (budget_.take(std::max(more, step))) {
        held_ += std::max(more, step);
        return true;
    }
    if (step > more && budget_.take(more)) {
        held_ += more;
        return true;
    }
    return false;
}

} // namespace lb
