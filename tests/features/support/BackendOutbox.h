#pragma once

#include "support/TestBackend.h"

#include <QDir>
#include <QFile>

namespace tw::test {

// How many mails the local backend has written for `recipient`. The wording
// of a mail is the backend's own; only the addressee is looked at.
inline int mailsTo(const QString& recipient) {
    const QDir outbox(QDir(TestBackend::env().dir).filePath(QStringLiteral("outbox")));
    int count = 0;
    for (const QString& name : outbox.entryList({QStringLiteral("*.eml")}, QDir::Files)) {
        QFile mail(outbox.filePath(name));
        if (mail.open(QIODevice::ReadOnly) &&
            mail.readAll().contains(("To: " + recipient + '\n').toUtf8()))
            ++count;
    }
    return count;
}

} // namespace tw::test
