#pragma once

#include <QString>

#include <stdexcept>

namespace lb {

class PgConnection;

// The local backend sends no real mail: every message lands as a text file in
// one folder, where a developer can read it.
class Outbox {
public:
    // A recipient that no header can carry: nothing is written.
    struct Refused : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // linkBase: the server's own address, put in front of the page paths
    // that queued mails name.
    Outbox(QString folder, QString linkBase)
        : folder_(std::move(folder)), linkBase_(std::move(linkBase)) {}

    // Rehearse does all the work of a mail, file included, and then throws the
    // file away: for an answer that must take as long whether or not a mail
    // goes out.
    enum class Delivery { Send, Rehearse };

    void write(const QString& recipient, const QString& subject, const QString& body,
               Delivery delivery = Delivery::Send);
    // Moves mails that procedures queued in the database into the folder.
    void deliverQueued(PgConnection& db);

private:
    QString folder_;
    QString linkBase_;
};

} // namespace lb
