/*
 * Reads a PDF back through command-line tools so tests can check what was written. pdftotext runs
 * as a child process, and its standard output is parsed: bbox XML gives placed words, plain text
 * gives reading order, and form feeds in that text give a page count. qpdf's check reports
 * structural problems on its own.
 */
#include "features/support/PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tw::test {

namespace {

// Returns empty output when the tool cannot start, takes over thirty seconds, crashes or exits
// nonzero, so callers see any failure as no words or no text.
QByteArray pdftotext(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

} // namespace

QList<PdfWord> pdfWords(const QString& path) {
    QList<PdfWord> words;
    // "-" sends the result to standard output instead of a file.
    QXmlStreamReader xml(pdftotext({QStringLiteral("-bbox"), QStringLiteral("-enc"),
                                    QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
    // Each word takes the number of the last page element read, so pages count from 1.
    int page = 0;
    double pageHeight = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            ++page;
            pageHeight = attributes.value(QLatin1String("height")).toDouble();
        } else if (xml.name() == QLatin1String("word")) {
            PdfWord word;
            word.page = page;
            word.left = attributes.value(QLatin1String("xMin")).toDouble();
            word.right = attributes.value(QLatin1String("xMax")).toDouble();
            // yMax counts down from the page top, so subtracting it from the page height gives an
            // upward bottom: on a 792-high page, yMax 100 gives bottom 692.
            word.bottom = pageHeight - attributes.value(QLatin1String("yMax")).toDouble();
            word.text = xml.readElementText();
            words.append(word);
        }
    }
    return words;
}

QString pdfText(const QString& path) {
    return QString::fromUtf8(
        pdftotext({QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")}));
}

int pdfPageCount(const QString& path) {
    // Counts the form feeds pdftotext writes for the pages; a failed run counts 0.
    return int(pdfText(path).count(u'\f'));
}

QString pdfStructureProblems(const QString& path) {
    QProcess process;
    // Merged so the report carries qpdf's messages whichever channel it used.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("qpdf"), {QStringLiteral("--check"), path});
    if (!process.waitForFinished(30000))
        return QStringLiteral("qpdf did not run: ") + process.errorString();
    const QString output = QString::fromUtf8(process.readAll());
    // 0: no errors and no warnings; 2 errors; 3 warnings (a repaired file).
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("qpdf failed") : output;
    return {};
}

} // namespace tw::test
