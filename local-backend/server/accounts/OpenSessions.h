#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>

namespace lb {

class PgConnection;

// The sessions one worker found open lately, so that a run of requests with
// the same token asks the database once. An entry is trusted for at most two
// seconds, and none once any worker has handled a request that may have
// ended sessions (a sign-out, a password change, a procedure such as the
// account's deletion).
class OpenSessions {
public:
    bool isOpen(PgConnection& db, const QString& userId, const QString& sessionId);

    // Every worker's entries stop counting; called after a request that may
    // have ended sessions has been committed.
    static void forgetAll();

private:
    using Clock = std::chrono::steady_clock;
    struct Entry {
        QString userId;
        Clock::time_point checkedAt;
        quint64 generation = 0;
    };

    QHash<QString, Entry> bySession_;
    static std::atomic<quint64> generation_;
};

} // namespace lb
