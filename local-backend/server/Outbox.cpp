#include "Outbox.h"

#include "Pg.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <stdexcept>

namespace lb {

namespace {

bool isLineControl(QChar c) {
    return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
           c.category() == QChar::Separator_Paragraph;
}

// A header is one line: a line break or NUL inside a value would end it and
// let the rest pose as further headers.
QString oneLine(const QString& value) {
    QString out = value;
    for (QChar& c : out) {
        if (isLineControl(c))
            c = QLatin1Char(' ');
    }
    return out;
}

} // namespace

void Outbox::write(const QString& recipient, const QString& subject, const QString& body,
                   Delivery delivery) {
    // Callers check addresses before they get here; this holds even if one
    // does not. An address cannot be mended by changing characters, since the
    // result would be another address.
    for (const QChar c : recipient) {
        if (isLineControl(c))
            throw Refused("a mail recipient holds a control character");
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QString text;
    text += QStringLiteral("To: ") + recipient + '\n';
    text += QStringLiteral("Subject: ") + oneLine(subject) + '\n';
    text += QStringLiteral("Date: ") + now.toString(Qt::RFC2822Date) + '\n';
    text += QStringLiteral("Content-Type: text/plain; charset=utf-8\n\n");
    text += body;
    if (!text.endsWith('\n'))
        text += '\n';
    const QByteArray bytes = text.toUtf8();

    QDir().mkpath(folder_);
    const QDir dir(folder_);
    // Names sort by time; the recipient stays out of the name so no address can
    // shape a path.
    const QString name = now.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + '-' +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) +
                         QStringLiteral(".eml");
    // Written aside and renamed into place, so a reader never sees half a
    // mail. Not synced to disk: a mail lost in a crash is asked for again,
    // while waiting for the disk would make an answer that mails take
    // measurably longer than one that does not.
    QFile file(dir.filePath(QStringLiteral(".part-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces)));
    bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    file.close();
    if (delivery == Delivery::Rehearse) {
        // Removing costs what renaming does.
        file.remove();
        return;
    }
    written = written && file.rename(dir.filePath(name));
    if (!written) {
        file.remove();
        throw std::runtime_error("cannot write to the mail outbox " + folder_.toStdString());
    }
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
        try {
            write(rows.text(r, 1), rows.text(r, 2), body);
        } catch (const Refused& refused) {
            // It can never be delivered; left queued it would hold up nothing
            // but be tried again on every call.
            qWarning("mail outbox: mail %s dropped: %s", rows.bytes(r, 0).constData(),
                     refused.what());
        }
        db.exec("update app_private.mail_outbox set delivered_at = now() where id = $1",
                {PgParam::utf8(rows.bytes(r, 0))});
    }
    tx.commit();
}

} // namespace lb
