#include "accounts/OpenSessions.h"

#include "accounts/Sessions.h"

namespace lb {

namespace {

constexpr auto kTrustFor = std::chrono::seconds(2);
// A worker serving many users forgets them all rather than grow.
constexpr qsizetype kMaxEntries = 4096;

} // namespace

std::atomic<quint64> OpenSessions::generation_{0};

void OpenSessions::forgetAll() {
    generation_.fetch_add(1, std::memory_order_acq_rel);
}

bool OpenSessions::isOpen(PgConnection& db, const QString& userId, const QString& sessionId) {
    // Read before asking the database: an ending committed while it answers
    // bumps the generation and so voids the entry made from the answer.
    const quint64 generation = generation_.load(std::memory_order_acquire);
    const Clock::time_point now = Clock::now();
    const auto found = bySession_.constFind(sessionId);
    if (found != bySession_.constEnd() && found->userId == userId &&
        found->generation == generation && now - found->checkedAt < kTrustFor)
        return true;
    if (!sessionIsOpen(db, userId, sessionId)) {
        bySession_.remove(sessionId);
        return false;
    }
    if (bySession_.size() >= kMaxEntries)
        bySession_.clear();
    bySession_.insert(sessionId, Entry{userId, now, generation});
    return true;
}

} // namespace lb
