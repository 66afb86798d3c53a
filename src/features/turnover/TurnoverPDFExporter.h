#pragma once

#include "models/Organization.h"
#include "models/TurnoverItem.h"

#include <QDateTime>
#include <QDir>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// The closeout document a site's checklist is handed over with: US Letter
// pages listing each line behind a ticked or empty box, under a heading with
// the company and the site, closed by a count of completed items.
class TurnoverPDFExporter {
public:
    // The file written, or why it could not be.
    struct Result {
        std::optional<QUrl> file;
        QString failure;
    };

    // Builds the whole document in memory and writes it in one atomic step
    // into `folder`, replacing a file of the same name; a failed write leaves
    // no partial file behind. `now` names the file and fills the date line.
    static Result exportChecklist(const QList<TurnoverItem>& items,
                                  const Organization& organization,
                                  const std::optional<QString>& siteName,
                                  const QDateTime& now = QDateTime::currentDateTime(),
                                  const QString& folder = QDir::tempPath());

    // "Turnover-<workspace name, spaces and slashes as hyphens>-<epoch seconds>.pdf"
    static QString fileName(const Organization& organization, const QDateTime& now);

    // The document's bytes, for callers that write them elsewhere.
    static QByteArray render(const QList<TurnoverItem>& items, const Organization& organization,
                             const std::optional<QString>& siteName, const QDateTime& now);
};
