#pragma once

// Scripted stand-ins for the application state's two sources (sign-in and the
// user's workspace), shared by the window and shell tests.

#include "app/AuthPort.h"
#include "app/OrganizationLoader.h"
#include "errors/Error.h"

#include <QList>
#include <QObject>
#include <QQueue>

#include <qcoro/qcorosignal.h>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace tw::test {

class FakeError : public Error {
public:
    explicit FakeError(QString text) : m_text(std::move(text)) {}
    QString description() const override { return m_text; }

private:
    QString m_text;
};

// Events pushed by the test, handed out in order; next() waits when none.
class FakeStream : public QObject, public AuthEventStream {
    Q_OBJECT
public:
    QCoro::Task<AuthEvent> next() override {
        while (m_queue.isEmpty()) {
            m_waiting = true;
            m_signalled = false;
            co_await qCoro(this, &FakeStream::pushed);
            m_waiting = false;
        }
        co_return m_queue.dequeue();
    }
    // A signal awaiter takes one queued call; a second one posted before it
    // resumes would reach a finished awaiter, so wake it once only.
    void push(AuthEvent event) {
        m_queue.enqueue(std::move(event));
        if (m_waiting && !m_signalled) {
            m_signalled = true;
            Q_EMIT pushed();
        }
    }
    bool hasPending() const { return !m_queue.isEmpty(); }

Q_SIGNALS:
    void pushed();

private:
    QQueue<AuthEvent> m_queue;
    bool m_waiting = false;
    bool m_signalled = false;
};

class FakeAuthPort : public AuthPort {
public:
    std::optional<AuthSession> stored;
    bool signOutFails = false;
    int signOutCalls = 0;
    QList<FakeStream*> streams;

    QCoro::Task<AuthSession> session() override {
        if (!stored)
            throw FakeError(QStringLiteral("Auth session missing."));
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return AuthSession(*stored);
    }
    QCoro::Task<void> signOut() override {
        ++signOutCalls;
        if (signOutFails)
            throw FakeError(QStringLiteral("The Internet connection appears to be offline."));
        co_return;
    }
    std::unique_ptr<AuthEventStream> listen() override {
        auto stream = std::make_unique<FakeStream>();
        streams.append(stream.get());
        return stream;
    }
    // Sends an event to every subscriber.
    void emitEvent(AuthEventKind kind, std::optional<AuthSession> session) {
        for (FakeStream* s : streams)
            s->push(AuthEvent{kind, session});
    }
};

using Primary = std::optional<std::pair<Organization, OrganizationMember>>;

// Answers with `result` (or fails); while `hold` is set each call waits for
// release() and answers with what is scripted at that moment.
class FakeLoader : public QObject, public OrganizationLoader {
    Q_OBJECT
public:
    Primary result;
    bool fails = false;
    // What a failing call throws; a refused connection when none is given.
    std::exception_ptr failure;
    bool hold = false;
    int calls = 0;
    int waiting = 0;

    QCoro::Task<Primary> fetchPrimary() override {
        ++calls;
        if (hold) {
            ++waiting;
            co_await qCoro(this, &FakeLoader::released);
            --waiting;
        }
        if (fails && failure)
            std::rethrow_exception(failure);
        if (fails)
            throw FakeError(QStringLiteral("Could not connect to the server."));
        co_return Primary(result); // a copy: the next call answers the same
    }
    void release() { Q_EMIT released(); }

Q_SIGNALS:
    void released();
};

} // namespace tw::test
