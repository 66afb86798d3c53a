#pragma once

#include "backend/AuthEvent.h"
#include "backend/HttpClient.h"
#include "backend/Latch.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QUrl>

#include <exception>
#include <memory>
#include <optional>
#include <variant>

class AuthClient;
class SessionStore;
class Latch;

// One subscriber of the auth-event stream. Its first event is InitialSession
// with what a session lookup gave when it subscribed (none when the lookup
// failed); then every later event, in order. Events queue until taken.
class AuthEventListener : public QObject {
    Q_OBJECT
public:
    ~AuthEventListener() override;

    // The next event; waits when none is queued.
    QCoro::Task<AuthEvent> next();
    bool hasPending() const { return !m_queue.isEmpty(); }

private:
    friend class AuthClient;
    AuthEventListener() = default;
    void deliver(const AuthEvent& event);
    void deliverInitial(const AuthEvent& event);
    void wake();

    QQueue<AuthEvent> m_queue;
    QList<AuthEvent> m_beforeInitial; // events that came while the first lookup ran
    bool m_initialDelivered = false;
    std::shared_ptr<Latch> m_wake; // the gate the current next() waits on
};

// The authentication interface under "/auth/v1" and the one kept session.
// Everything runs on the thread that owns the object (the main thread); the
// session is only touched between awaits, so lookups, refreshes, stores and
// removals cannot interleave, and concurrent refreshes share one request.
class AuthClient : public QObject {
    Q_OBJECT
public:
    AuthClient(HttpClient& http, QUrl authBase, QString storageKey, SessionStore& store,
               QObject* parent = nullptr);
    ~AuthClient() override;

    // The kept session, refreshed first when less than 30 s of it remain.
    // Throws AuthError "Auth session missing." when nobody is signed in, or the
    // refresh's error.
    QCoro::Task<AuthSession> session();
    // The kept session's user; no request, no expiry check. Empty until the
    // kept session has been read from the store (the first session() or
    // listen() does that).
    std::optional<AuthUser> currentUser() const;

    QCoro::Task<AuthSession> signIn(QString email, QString password);
    // The new user when the backend confirms the address by e-mail, else the
    // session it signed in with (kept and announced as SignedIn).
    // Texts are taken by value: both wait for the store before the request is
    // built, and the caller's own copies may be gone or changed by then.
    QCoro::Task<std::variant<AuthUser, AuthSession>> signUp(QString email, QString password);
    QCoro::Task<void> resetPasswordForEmail(QString email);
    // Global scope. Drops the kept session and announces SignedOut before the
    // request goes out; the server no longer knowing the token counts as success.
    QCoro::Task<void> signOut();
    // Exchanges the kept refresh token for a new session; concurrent callers
    // share one request.
    QCoro::Task<AuthSession> refreshSession();

    std::unique_ptr<AuthEventListener> listen();

    // The "Authorization" value of a database or storage request: the user's
    // token when a session can be had (refreshed when due), else the public
    // key. Never fails.
    QCoro::Task<QByteArray> bearerForRequest();

    // The refresh ticker runs only while the application is active.
    void setApplicationActive(bool active);
    bool isTickerRunning() const { return m_tickerGeneration % 2 == 1; }

    // Reads the kept session from the store once; later calls return at once.
    QCoro::Task<void> loadStoredSession();

    const QString& storageKey() const { return m_storageKey; }
    // The key derived from a backend address under which its session is kept.
    static QString storageKeyFor(const QUrl& baseUrl);

    static constexpr double kRefreshMarginSeconds = 30;
    static constexpr int kTickMs = 30'000;
    static constexpr int kTickThreshold = 3;

Q_SIGNALS:
    void authEvent(const AuthEvent& event);
    void storeIdle();

private:
    friend class AuthEventListener;

    struct RefreshState;

    QCoro::Task<HttpResponse> sendAuth(HttpRequest request);
    // Sends and gives the body of a 2xx reply; any other reply becomes its
    // AuthError. `refreshToken`: the kept session's token the request was sent
    // with, none for requests made without a session.
    QCoro::Task<QByteArray> sendChecked(HttpRequest request,
                                        std::optional<QString> refreshToken = {});
    // A new proof key: keeps the verifier, gives the challenge fields of a request body.
    QCoro::Task<QJsonObject> proofKeyFields();
    HttpRequest makeRequest(const QByteArray& method, const QString& path,
                            const QList<QueryItem>& query, std::optional<QByteArray> body);
    // Turns an error reply into the AuthError to throw; for the codes that
    // mean the session is gone, first removes the kept session when it is
    // still the one holding `refreshToken`.
    QCoro::Task<void> throwReplyError(const HttpResponse& response,
                                      std::optional<QString> refreshToken);
    QCoro::Task<AuthSession> doRefresh(QString refreshToken);
    // The session a token, sign-in or sign-up reply carries.
    AuthSession sessionFromReply(const QJsonObject& reply) const;
    // Keeps a session that was just signed in with and announces it as SignedIn.
    QCoro::Task<AuthSession> startSession(AuthSession session);
    QCoro::Task<void> keepSession(std::optional<AuthSession> session);
    QCoro::Task<void> persist();
    QCoro::Task<void> runTicker(quint64 generation);
    QCoro::Task<void> tick();
    QCoro::Task<void> sendInitialEvent(QPointer<AuthEventListener> listener);
    void emitEvent(AuthEventKind kind, const std::optional<AuthSession>& session);

    HttpClient& m_http;
    QUrl m_base;
    QString m_storageKey;
    SessionStore& m_store;

    std::optional<AuthSession> m_session;
    bool m_loaded = false;
    std::shared_ptr<Latch> m_loading;
    std::shared_ptr<RefreshState> m_refresh;
    bool m_storeBusy = false;
    quint64 m_tickerGeneration = 0; // odd while a ticker runs
    QList<QPointer<AuthEventListener>> m_listeners;
};
