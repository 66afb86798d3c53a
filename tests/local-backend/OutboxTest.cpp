// The mail writer keeps every header on one line, whatever its callers let
// through.

#include "Outbox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

TEST(Outbox, HeadersStayOneLineAndNoMailGoesToAnAddressWithALineBreak) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    lb::Outbox outbox(dir.path(), QStringLiteral("http://127.0.0.1:1"));

    outbox.write(QStringLiteral("someone@example.com"),
                 QStringLiteral("Invited to Acme\r\nBcc: spy@example.com") + QChar(0) + "x",
                 QStringLiteral("Body\n"));
    const QStringList written = filesIn(dir.path());
    ASSERT_EQ(written.size(), 1);
    QFile mail(QDir(dir.path()).filePath(written.first()));
    ASSERT_TRUE(mail.open(QIODevice::ReadOnly));
    const QByteArray text = mail.readAll();
    const QByteArray head = text.left(text.indexOf("\n\n"));
    EXPECT_FALSE(head.contains('\r'));
    EXPECT_FALSE(head.contains('\0'));
    for (const QByteArray& line : head.split('\n'))
        EXPECT_FALSE(line.startsWith("Bcc")) << line.toStdString();
    EXPECT_TRUE(head.contains("Subject: Invited to Acme  Bcc: spy@example.com x"))
        << head.toStdString();

    // Changing an address's characters would make it another address.
    for (const QString& recipient :
         {QStringLiteral("someone@example.com\r\nBcc: spy@example.com"),
          QStringLiteral("someone@example.com") + QChar(0) + ".attacker.example"}) {
        EXPECT_THROW(outbox.write(recipient, QStringLiteral("Hi"), QStringLiteral("Body")),
                     lb::Outbox::Refused);
    }
    EXPECT_EQ(filesIn(dir.path()).size(), 1);
}

// A rehearsal stands in for a mail to an address without an account: nothing
// of it may stay where a reader, or the next rehearsal, would find it.
TEST(Outbox, ARehearsedMailLeavesNothingBehind) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    lb::Outbox outbox(dir.path(), QStringLiteral("http://127.0.0.1:1"));
    for (int i = 0; i < 3; ++i) {
        outbox.write(QStringLiteral("nobody@example.com"), QStringLiteral("Reset"),
                     QStringLiteral("Body\n"), lb::Outbox::Delivery::Rehearse);
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(' ').toStdString();
}

} // namespace
