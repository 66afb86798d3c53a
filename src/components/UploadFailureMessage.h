#pragma once

#include <QList>
#include <QString>

// A file of an upload run that did not go up, and why.
struct FailedUpload {
    QString fileName;
    QString reason;
};

// One message for every file of a run that was not uploaded: a line per
// reason, naming its files in the order they failed, so a run that fails
// throughout for one cause reads as one line rather than one per file.
QString uploadFailureMessage(const QList<FailedUpload>& failures);
