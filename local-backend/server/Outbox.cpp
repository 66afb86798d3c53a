#include "Outbox.h"

#include "Pg.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QUuid>

#include <stdexcept>

namespace lb {

void Outbox::write(const QString& recipient, const QString& subject, const QString& body) {
    QDir().mkpath(folder_);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Names sort by time; the recipient stays out of the name so no address can
    // shape a path.
    const QString name = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + '-' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) +
                         QStringLiteral(".eml");
    QSaveFile file(QDir(folder_).filePath(name));
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write to the mail outbox " + folder_.toStdString());
    QString text;
    text += QStringLiteral("To: ") + recipient + '\n';
    text += QStringLiteral("Subject: ") + subject + '\n';
    text += QStringLiteral("Date: ") + now.toString(Qt::RFC2822Date) + '\n';
    text += QStringLiteral("Content-Type: text/plain; charset=utf-8\n\n");
    text += body;
    if (!text.endsWith('\n'))
        text += '\n';
    file.write(text.toUtf8());
    if (!file.commit())
        throw std::runtime_error("cannot write to the mail outbox " + folder_.toStdString());
}

void Outbox::deliverQueued(PgConnection& db) {
    PgTransaction tx(db);
    const PgResult rows =
        db.exec("select id, recipient, subject, body, link_path from app_private.mail_outbox "
                "where delivered_at is null order by id for update skip locked");
    for (int r = 0; r < rows.rows(); ++r) {
        QString body = rows.text(r, 3);
        if (!rows.isNull(r, 4))
            body += linkBase_ + rows.text(r, 4) + '\n';
        write(rows.text(r, 1), rows.text(r, 2), body);
        db.exec("update app_private.mail_outbox set delivered_at = now() where id = $1",
                {PgParam::utf8(rows.bytes(r, 0))});
    }
    tx.commit();
}

} // namespace lb
