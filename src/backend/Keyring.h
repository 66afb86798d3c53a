#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// One question to the desktop's keyring (read, write or remove the value under
// a key) and its answer. It is settled once: by the keyring's answer, or by
// the asker giving up on it; whichever comes second changes nothing.
class KeyringRequest : public QObject {
    Q_OBJECT
public:
    enum class Kind { Read, Write, Remove };
    enum class Outcome {
        Pending,
        Done,     // read: `data` holds the value
        NotFound, // nothing is kept under the key
        Refused,  // the keyring failed, is missing, or the user declined its prompt
        Expired,  // the asker stopped waiting
    };

    KeyringRequest(Kind kind, QString key, QByteArray value = {}, QObject* parent = nullptr);

    Kind kind() const { return m_kind; }
    const QString& key() const { return m_key; }
    // The value to write.
    const QByteArray& value() const { return m_value; }

    Outcome outcome() const { return m_outcome; }
    bool isPending() const { return m_outcome == Outcome::Pending; }
    // What a read found.
    const QByteArray& data() const { return m_data; }
    // The keyring's own words when it refused.
    const QString& reason() const { return m_reason; }

    void answer(Outcome outcome, QByteArray data = {}, QString reason = {});
    void expire();

Q_SIGNALS:
    void settled();

private:
    Kind m_kind;
    QString m_key;
    QByteArray m_value;
    Outcome m_outcome = Outcome::Pending;
    QByteArray m_data;
    QString m_reason;
};

// Where the session store sends its questions. The program's is the desktop's
// secret store; tests answer by hand, late or never.
class Keyring {
public:
    virtual ~Keyring();
    // Starts the request; the answer may come at once, much later (while the
    // desktop's unlock prompt waits for the user) or never. The request may be
    // destroyed before then, and the answer is dropped.
    virtual void ask(KeyringRequest& request) = 0;
};
