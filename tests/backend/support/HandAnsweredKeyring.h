#pragma once

#include "backend/Keyring.h"
#include "backend/TimerSource.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <functional>

// Timers whose time moves only when the test says: minutes pass in no time.
class ManualTimers : public TimerSource {
public:
    void callAfter(std::chrono::milliseconds delay, QObject* owner,
                   std::function<void()> fire) override {
        m_entries.append({m_now + delay, QPointer<QObject>(owner), std::move(fire)});
    }

    // Fires, in order, every timer that falls due within `by`.
    void advance(std::chrono::milliseconds by) {
        const std::chrono::milliseconds target = m_now + by;
        for (;;) {
            auto next =
                std::min_element(m_entries.begin(), m_entries.end(),
                                 [](const Entry& a, const Entry& b) { return a.due < b.due; });
            if (next == m_entries.end() || next->due > target)
                break;
            const Entry entry = *next;
            m_entries.erase(next);
            m_now = entry.due;
            if (entry.owner)
                entry.fire();
        }
        m_now = target;
    }

private:
    struct Entry {
        std::chrono::milliseconds due;
        QPointer<QObject> owner;
        std::function<void()> fire;
    };
    std::chrono::milliseconds m_now{0};
    QList<Entry> m_entries;
};

// A keyring behind a prompt: requests wait until the test, playing the user,
// unlocks it or dismisses the prompt. Once unlocked it answers at once.
class HandAnsweredKeyring : public Keyring {
public:
    void ask(KeyringRequest& request) override {
        ++asked;
        if (unlocked)
            settle(request);
        else
            m_open.append(&request);
    }

    int openRequests() const {
        return int(std::count_if(m_open.begin(), m_open.end(),
                                 [](const auto& r) { return r && r->isPending(); }));
    }

    // The user typed the keyring's password: every waiting request is answered.
    void unlock() {
        unlocked = true;
        for (const QPointer<KeyringRequest>& request : std::exchange(m_open, {}))
            if (request)
                settle(*request);
    }

    // The user dismissed the prompt (or there is no keyring to ask).
    void refuse(const QString& reason) {
        for (const QPointer<KeyringRequest>& request : std::exchange(m_open, {}))
            if (request)
                request->answer(KeyringRequest::Outcome::Refused, {}, reason);
    }

    QHash<QString, QByteArray> values;
    bool unlocked = false;
    int asked = 0;

private:
    void settle(KeyringRequest& request) {
        switch (request.kind()) {
        case KeyringRequest::Kind::Read:
            if (values.contains(request.key()))
                request.answer(KeyringRequest::Outcome::Done, values.value(request.key()));
            else
                request.answer(KeyringRequest::Outcome::NotFound);
            return;
        case KeyringRequest::Kind::Write:
            values.insert(request.key(), request.value());
            request.answer(KeyringRequest::Outcome::Done);
            return;
        case KeyringRequest::Kind::Remove:
            request.answer(values.remove(request.key()) ? KeyringRequest::Outcome::Done
                                                        : KeyringRequest::Outcome::NotFound);
            return;
        }
    }

    QList<QPointer<KeyringRequest>> m_open;
};
