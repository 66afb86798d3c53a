#pragma once

#include <QString>

namespace lb {

class PgConnection;

// The local backend sends no real mail: every message lands as a text file in
// one folder, where a developer can read it.
class Outbox {
public:
    explicit Outbox(QString folder) : folder_(std::move(folder)) {}

    void write(const QString& recipient, const QString& subject, const QString& body);
    // Moves mails that procedures queued in the database into the folder.
    void deliverQueued(PgConnection& db);

private:
    QString folder_;
};

} // namespace lb
