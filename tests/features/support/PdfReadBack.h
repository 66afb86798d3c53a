#pragma once

#include <QList>
#include <QString>

namespace tw::test {

// A word as poppler's pdftotext places it, in the page's upward coordinates
// (origin at the lower-left corner), so positions compare with the drawing's.
struct PdfWord {
    int page = 0; // from 1
    QString text;
    double left = 0;
    double right = 0;
    // The lower edge of the word's line box.
    double bottom = 0;
};

// The document's words, page by page; empty when pdftotext is missing or fails.
QList<PdfWord> pdfWords(const QString& path);
// The document's text in reading order, pages separated by form feeds.
QString pdfText(const QString& path);
int pdfPageCount(const QString& path);
// What a strict reader (qpdf's check) finds wrong with the file's structure,
// warnings included: empty for a sound file. Readers such as pdftotext
// rebuild a broken cross-reference silently, so they cannot tell.
QString pdfStructureProblems(const QString& path);

} // namespace tw::test
