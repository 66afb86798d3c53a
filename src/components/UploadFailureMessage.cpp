/*
 * Groups failed files by reason, in the order each reason first appears, and writes one line per
 * group naming its files in quoted prose.
 */
#include "components/UploadFailureMessage.h"

#include <QStringList>

namespace {

QString quotedFileName(const QString& name) {
    return QStringLiteral("\u201C%1\u201D").arg(name);
}

// "“a”", "“a” and “b”", "“a”, “b” and “c”".
QString namesInProse(const QStringList& names) {
    QStringList quoted;
    for (const QString& name : names)
        quoted.append(quotedFileName(name));
    if (quoted.size() == 1)
        return quoted.first();
    // With two names the join has a single element, giving “a” and “b” with no comma.
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

QString uploadFailureMessage(const QList<FailedUpload>& failures) {
    QStringList reasons;
    QList<QStringList> namesByReason;
    for (const FailedUpload& failure : failures) {
        // E.g. a (full), b (lost), c (full) gives a line for “a” and “c” with full, then a line
        // for “b” with lost.
        const qsizetype at = reasons.indexOf(failure.reason);
        if (at >= 0) {
            namesByReason[at].append(failure.fileName);
        } else {
            reasons.append(failure.reason);
            namesByReason.append({failure.fileName});
        }
    }
    QStringList lines;
    for (qsizetype i = 0; i < reasons.size(); ++i) {
        const QStringList& names = namesByReason.at(i);
        const QString verb = names.size() == 1 ? QStringLiteral("was") : QStringLiteral("were");
        lines.append(QStringLiteral("%1 %2 not uploaded: %3")
                         .arg(namesInProse(names), verb, reasons.at(i)));
    }
    // An empty failure list gives an empty string.
    return lines.join(u'\n');
}
