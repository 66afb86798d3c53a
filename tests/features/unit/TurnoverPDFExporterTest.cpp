/*
 * Exercises the turnover checklist PDF export end to end: each test builds items with
 * turnoverRecord, runs exportChecklist through the fixture's exported helper into a temporary
 * directory, then reads the written file back with the PdfReadBack helpers (plain text, word boxes
 * with page and coordinates, page count, structure problems) and checks text and positions against
 * fixed layout numbers in points. Coordinates are measured up from the page bottom, with a
 * 48-point left and right margin on a 612-point-wide page. The fixture's organization, timestamp
 * and directory are shared across a test's steps, so tests that loop over cases remove each file
 * before the next export.
 */
#include "features/support/FakeServices.h"
#include "features/support/PdfReadBack.h"
#include "features/turnover/TurnoverPDFExporter.h"

#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "theme/Brand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tw::test;

namespace {

// Slack in points for every position check, so a read-back glyph box may differ slightly from the
// baseline or margin the layout aimed at.
constexpr double kTolerance = 1.5;

class TurnoverPDFExporterTest : public ::testing::Test {
protected:
    // Each test gets a fresh organization with a random id and a display name; companyName stays
    // unset unless a test assigns it, so by default the company line shows name.
    TurnoverPDFExporterTest() {
        organization.id = QUuid::createUuid();
        organization.name = QStringLiteral("Lee Low Voltage");
    }

    // Exports and hands back the written file's path.
    QString exported(const QList<TurnoverItem>& items,
                     const std::optional<QString>& siteName = QStringLiteral("Harbor Point")) {
        // A missing file fails the test without aborting it, printing the exporter's failure text;
        // the empty path returned then makes the caller's own read-back checks report the problem.
        const TurnoverPDFExporter::Result result =
            TurnoverPDFExporter::exportChecklist(items, organization, siteName, now, dir.path());
        EXPECT_TRUE(result.file) << result.failure.toStdString();
        return result.file ? result.file->toLocalFile() : QString();
    }

    // Names are zero-padded to three digits, so an exact word match for Item001 never hits
    // Item010; the first `complete` items are done and the index is passed as the third argument.
    // For example numbered(3, 1) gives Item001 done and Item002, Item003 open.
    static QList<TurnoverItem> numbered(int count, int complete = 0) {
        QList<TurnoverItem> items;
        for (int i = 1; i <= count; ++i)
            items.append(turnoverRecord(QStringLiteral("Item%1").arg(i, 3, 10, QLatin1Char('0')),
                                        i <= complete, i));
        return items;
    }

    // Returns the first word whose text matches exactly, in read-back order; later repeats are
    // ignored, so tests pick words that appear once.
    static std::optional<PdfWord> find(const QList<PdfWord>& words, const QString& text) {
        for (const PdfWord& word : words) {
            if (word.text == text)
                return word;
        }
        return std::nullopt;
    }

    QTemporaryDir dir;
    Organization organization;
    // A fixed instant keeps the file name and the date line the same on every run.
    QDateTime now = QDateTime::fromSecsSinceEpoch(1765000000, Qt::UTC);
};

TEST_F(TurnoverPDFExporterTest, HeadingItemsAndSummarySitWhereTheyAreDrawn) {
    QList<TurnoverItem> items{
        turnoverRecord(QStringLiteral("Walkthrough"), true),
        turnoverRecord(QStringLiteral("Labels"), false),
        turnoverRecord(QStringLiteral("Punch"), true),
        turnoverRecord(QStringLiteral("Documents"), false),
        turnoverRecord(QStringLiteral("Signoff"), true),
    };
    const QString path = exported(items);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Turnover Closeout"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Lee Low Voltage \u2014 Harbor Point")));
    // One or two spaces between box and text are both accepted, as the read-back text may render
    // the gap either way.
    EXPECT_TRUE(text.contains(QStringLiteral("\u2611 Walkthrough")) ||
                text.contains(QStringLiteral("\u2611  Walkthrough")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\u2610 Labels")) ||
                text.contains(QStringLiteral("\u2610  Labels")));
    EXPECT_TRUE(text.contains(QStringLiteral("Completed 3 of 5 items")));
    EXPECT_TRUE(text.contains(QStringLiteral("2025"))) << "the date line";
    EXPECT_EQ(pdfPageCount(path), 1);

    const QList<PdfWord> words = pdfWords(path);
    struct Placed {
        const char* word;
        double y;
    };
    for (const Placed& p : {Placed{"Turnover", 720}, Placed{"Lee", 696}, Placed{"Walkthrough", 630},
                            Placed{"Labels", 608}, Placed{"Punch", 586}, Placed{"Documents", 564},
                            Placed{"Signoff", 542}, Placed{"Completed", 48}}) {
        const std::optional<PdfWord> word = find(words, QString::fromUtf8(p.word));
        ASSERT_TRUE(word) << p.word << " in\n" << text.toStdString();
        EXPECT_NEAR(word->bottom, p.y, kTolerance) << p.word;
    }
    // Title, company line, the first item's box and the summary all start at the left margin.
    for (const char* first : {"Turnover", "Lee", "\u2611", "Completed"}) {
        const std::optional<PdfWord> word = find(words, QString::fromUtf8(first));
        ASSERT_TRUE(word) << first;
        EXPECT_NEAR(word->left, 48, kTolerance) << first;
    }
}

// The line shows companyName when it holds text and falls back to name for a null value or
// nullopt; the site follows after an em dash only when one is given.
TEST_F(TurnoverPDFExporterTest, TheCompanyLineNamesTheDisplayNameAndTheSite) {
    struct Case {
        std::optional<QString> companyName;
        std::optional<QString> siteName;
        QString expected;
    };
    const Case cases[] = {
        {std::nullopt, QStringLiteral("Harbor Point"), QStringLiteral("Lee Low Voltage \u2014 Harbor Point")},
        {QString(), std::nullopt, QStringLiteral("Lee Low Voltage")},
        {QStringLiteral("Lee Systems Inc."), std::nullopt, QStringLiteral("Lee Systems Inc.")},
        {QStringLiteral("Lee Systems Inc."), QStringLiteral("Maple"), QStringLiteral("Lee Systems Inc. \u2014 Maple")},
    };
    for (const Case& c : cases) {
        organization.companyName = c.companyName;
        const QString path = exported({}, c.siteName);
        // Whole lines are compared, so the bare name does not match inside a line that also
        // carries a site.
        const QStringList lines = pdfText(path).split(u'\n');
        EXPECT_TRUE(lines.contains(c.expected)) << c.expected.toStdString() << "\n"
                                                << lines.join(u'|').toStdString();
        QFile::remove(path);
    }
}

// Page one holds 26 item lines, first at 630 and 22 apart, so the last sits at 630 - 25*22 = 80;
// later pages start at 726 and hold 30, last at 726 - 29*22 = 88. Hence 27 items move Item027 to
// the top of page 2, 56 = 26 + 30 fill page 2, and 57 open page 3.
TEST_F(TurnoverPDFExporterTest, PagesHold26ItemLinesThen30) {
    struct Case {
        int items;
        int pages;
        QString last;
        int lastPage;
        double lastY;
    };
    const Case cases[] = {
        {0, 1, QString(), 1, 0},
        {26, 1, QStringLiteral("Item026"), 1, 80},
        {27, 2, QStringLiteral("Item027"), 2, 726},
        {56, 2, QStringLiteral("Item056"), 2, 88},
        {57, 3, QStringLiteral("Item057"), 3, 726},
    };
    for (const Case& c : cases) {
        // Only the first item is complete, which is why the expected count is min(items, 1).
        const QString path = exported(numbered(c.items, 1));
        EXPECT_EQ(pdfPageCount(path), c.pages) << c.items;
        const QList<PdfWord> words = pdfWords(path);
        const std::optional<PdfWord> summary = find(words, QStringLiteral("Completed"));
        ASSERT_TRUE(summary) << c.items;
        EXPECT_EQ(summary->page, c.pages) << "the summary is on the last page";
        EXPECT_TRUE(pdfText(path).contains(
            QStringLiteral("Completed %1 of %2 items").arg(std::min(c.items, 1)).arg(c.items)));
        if (c.items > 0) {
            const std::optional<PdfWord> last = find(words, c.last);
            ASSERT_TRUE(last) << c.items;
            EXPECT_EQ(last->page, c.lastPage) << c.items;
            EXPECT_NEAR(last->bottom, c.lastY, kTolerance) << c.items;
        }
        // The title appears once, on the first page only, whatever the page count.
        const std::optional<PdfWord> title = find(words, QStringLiteral("Closeout"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->page, 1);
        QFile::remove(path);
    }
}

TEST_F(TurnoverPDFExporterTest, ALongItemWrapsWithinTheMarginsAndPushesTheNextDown) {
    QStringList longWords;
    for (int i = 0; i < 60; ++i)
        longWords.append(QStringLiteral("word%1").arg(i));
    const QString longText = longWords.join(u' ');
    const QString path = exported({turnoverRecord(longText), turnoverRecord(QStringLiteral("After"))});

    const QList<PdfWord> words = pdfWords(path);
    QStringList readBack;
    double lowest = 1000;
    for (const PdfWord& word : words) {
        // No word may cross the right margin at 612 - 48.
        EXPECT_LE(word.right, 612 - 48 + kTolerance) << word.text.toStdString();
        if (word.text.startsWith(QStringLiteral("word"))) {
            readBack.append(word.text);
            lowest = std::min(lowest, word.bottom);
        }
    }
    EXPECT_EQ(readBack, longWords) << "nothing of the text is lost";
    // Line count from the lowest wrapped word: a lowest bottom of 586 gives (630 - 586) / 22 + 1 =
    // 3 lines, and After must then sit one gap lower, at 630 - 22*3 = 564.
    const int lines = int(std::lround((630 - lowest) / 22)) + 1;
    EXPECT_GE(lines, 3);
    const std::optional<PdfWord> after = find(words, QStringLiteral("After"));
    ASSERT_TRUE(after);
    EXPECT_NEAR(after->bottom, 630 - 22 * lines, kTolerance);
}

// A long site name wraps within the margins as an item does, and each line it
// adds moves the date and the checklist down by the heading's line gap.
TEST_F(TurnoverPDFExporterTest, ALongSiteNameWrapsWithinTheMarginsAndPushesTheRestDown) {
    const QString siteName = QStringLiteral(
        "Riverside Distribution Center North Campus Building Seven Loading Dock Annex East Wing");
    const QString path = exported({turnoverRecord(QStringLiteral("Walkthrough"))}, siteName);
    const QList<PdfWord> words = pdfWords(path);
    ASSERT_FALSE(words.isEmpty());
    const QStringList siteWords = siteName.split(u' ');
    QStringList readBack;
    QList<double> lineBottoms;
    for (const PdfWord& word : words) {
        EXPECT_LE(word.right, 612 - 48 + kTolerance) << word.text.toStdString();
        // Only words above 600 are taken, keeping the heading apart from the item line at 630 and
        // below.
        if (word.bottom > 600 && siteWords.contains(word.text)) {
            readBack.append(word.text);
            // A word more than one point off the previous bottom starts a new heading line.
            if (lineBottoms.isEmpty() || std::abs(lineBottoms.constLast() - word.bottom) > 1)
                lineBottoms.append(word.bottom);
        }
    }
    EXPECT_EQ(readBack, siteWords) << "nothing of the name is lost";
    ASSERT_GE(lineBottoms.size(), 2) << "the heading wraps";
    for (qsizetype i = 0; i < lineBottoms.size(); ++i)
        EXPECT_NEAR(lineBottoms.at(i), 696 - 18 * double(i), kTolerance) << "heading line " << i;
    // Two heading lines give a drop of 18, putting the date at 650 and the item at 612.
    const double drop = 18 * double(lineBottoms.size() - 1);
    const auto year = std::find_if(words.begin(), words.end(),
                                   [](const PdfWord& w) { return w.text.startsWith(QStringLiteral("2025")); });
    ASSERT_NE(year, words.end()) << "the date line";
    EXPECT_NEAR(year->bottom, 668 - drop, kTolerance);
    const std::optional<PdfWord> item = find(words, QStringLiteral("Walkthrough"));
    ASSERT_TRUE(item);
    EXPECT_NEAR(item->bottom, 630 - drop, kTolerance);
}

// The text maps are corrected by an update appended to what the writer made;
// its trailer must chain to the writer's cross-reference section, or a strict
// reader finds no page tree. pdftotext would repair such a file unseen.
TEST_F(TurnoverPDFExporterTest, TheSavedFileIsSoundForAStrictReader) {
    // CJK and Arabic text are chosen here because their text maps get corrected, which yields the
    // appended update the test inspects.
    const QString path =
        exported({turnoverRecord(QStringLiteral("日本語")), turnoverRecord(QStringLiteral("فحص نهائي"))},
                 QStringLiteral("西口"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Latin-1 turns each byte into one character, so the binary file can be searched with regular
    // expressions without a decoding error.
    const QString pdf = QString::fromLatin1(file.readAll());
    static const QRegularExpression startXref(QStringLiteral("startxref\\s+(\\d+)"));
    QList<qint64> sections;
    for (const QRegularExpressionMatch& m : startXref.globalMatch(pdf))
        sections.append(m.captured(1).toLongLong());
    // Exactly two sections: the writer's and one update; a third would mean an extra update.
    ASSERT_EQ(sections.size(), 2) << "the writer's section and the update's";
    const QString problems = pdfStructureProblems(path);
    EXPECT_TRUE(problems.isEmpty()) << "qpdf --check: " << problems.toStdString();
    // The newest trailer names the writer's section as the one before it.
    static const QRegularExpression previous(QStringLiteral("/Prev\\s+(\\d+)"));
    // Searching from the last trailer keyword ensures the /Prev found belongs to the newest
    // trailer.
    const QString newestTrailer = pdf.mid(pdf.lastIndexOf(QStringLiteral("trailer")));
    const QRegularExpressionMatch prev = previous.match(newestTrailer);
    ASSERT_TRUE(prev.hasMatch()) << newestTrailer.toStdString();
    // The first startxref in the file points at the writer's own section, which the update must
    // chain back to.
    EXPECT_EQ(prev.captured(1).toLongLong(), sections.first());
}

TEST_F(TurnoverPDFExporterTest, NonLatinTextReadsBackAsWritten) {
    organization.name = QStringLiteral("Électricité Générale");
    // 日, 西 and 口 share their glyphs with the radicals ⽇, ⻄ and ⼝ in the CJK
    // font, and shaped Arabic letters theirs with presentation forms; the file
    // must still name the characters written.
    const QString path = exported({turnoverRecord(QStringLiteral("Façade câblée — contrôle"), true),
                                   turnoverRecord(QStringLiteral("配線の最終確認"), false),
                                   turnoverRecord(QStringLiteral("日本語"), false),
                                   turnoverRecord(QStringLiteral("西"), true),
                                   turnoverRecord(QStringLiteral("فحص نهائي"), false)},
                                  QStringLiteral("Zürich Süd 西口"));
    // The reader marks right-to-left runs with embedding controls.
    static const QRegularExpression embeddings(QStringLiteral("[\u202A-\u202E]"));
    // Dropping the embedding controls lets the Arabic item compare as a plain substring.
    const QString text = pdfText(path).remove(embeddings);
    for (const QString& expected :
         {QStringLiteral("Électricité Générale \u2014 Zürich Süd 西口"),
          QStringLiteral("Façade câblée — contrôle"), QStringLiteral("配線の最終確認"),
          QStringLiteral("日本語"), QStringLiteral("\u2611 西"), QStringLiteral("فحص نهائي")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
}

TEST_F(TurnoverPDFExporterTest, AnItemsOwnLineBreaksStartNewLinesThatPaginationCounts) {
    // 25 one-line items fill the first page but one line: the two-line item
    // after them spills its second line over to the second page.
    QList<TurnoverItem> items = numbered(25);
    // Laid out from 630: Item025 at 102 and this item's first line at 80, its second at 726 on
    // page 2; then CRLF counts as one break (Windows 704, break 682), U+2028 breaks too (Separator
    // 660, kept 638), the blank line keeps its slot (Blank 616, empty 594, between 572), and
    // trailing breaks add no line (Trailing 550, After 528).
    items.append(turnoverRecord(QStringLiteral("Line with\nembedded newline")));
    items.append(turnoverRecord(QStringLiteral("Windows\r\nbreak")));
    items.append(turnoverRecord(QStringLiteral("Separator\u2028kept")));
    items.append(turnoverRecord(QStringLiteral("Blank\n\nbetween")));
    items.append(turnoverRecord(QStringLiteral("Trailing\n\n")));
    items.append(turnoverRecord(QStringLiteral("After")));
    const QString path = exported(items);
    const QList<PdfWord> words = pdfWords(path);

    struct Placed {
        const char* word;
        int page;
        double y;
    };
    const Placed placed[] = {
        {"Line", 1, 80},        {"embedded", 2, 726}, {"Windows", 2, 704},  {"break", 2, 682},
        {"Separator", 2, 660},  {"kept", 2, 638},     {"Blank", 2, 616},    {"between", 2, 572},
        {"Trailing", 2, 550},   {"After", 2, 528},
    };
    const std::optional<PdfWord> with = find(words, QStringLiteral("with"));
    ASSERT_TRUE(with) << pdfText(path).toStdString();
    const std::optional<PdfWord> first = find(words, QStringLiteral("Line"));
    ASSERT_TRUE(first);
    for (const Placed& p : placed) {
        const std::optional<PdfWord> word = find(words, QString::fromUtf8(p.word));
        ASSERT_TRUE(word) << p.word << "\n" << pdfText(path).toStdString();
        EXPECT_EQ(word->page, p.page) << p.word;
        EXPECT_NEAR(word->bottom, p.y, kTolerance) << p.word;
        // Continuation lines align with the text of the first line, not with its box.
        EXPECT_NEAR(word->left, first->left, kTolerance) << p.word << " starts under the text";
    }
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("embedded newline")));
    // Words on adjacent lines must not merge into one read-back word.
    for (const PdfWord& word : words)
        EXPECT_FALSE(word.text.contains(QStringLiteral("withembedded"))) << "the lines are not glued";
}

// The second item sits on the line at 608; for right-to-left text the box must still be at 48 and
// no word of the text may start left of where the left-to-right item's text starts.
TEST_F(TurnoverPDFExporterTest, TheBoxComesFirstWhateverTheTextsDirection) {
    struct Case {
        const char* script;
        QString text;
        bool joins; // letters take their joined forms
    };
    const Case cases[] = {
        {"Hebrew", QStringLiteral("בדיקת חיווט סופית"), false},
        {"Arabic", QStringLiteral("فحص الأسلاك النهائي"), true},
        {"Hebrew then Latin", QStringLiteral("שלט Rack 4"), false},
    };
    for (const Case& c : cases) {
        const QString path =
            exported({turnoverRecord(QStringLiteral("Walkthrough"), true), turnoverRecord(c.text)});
        const QList<PdfWord> words = pdfWords(path);
        QList<PdfWord> line;
        for (const PdfWord& word : words) {
            if (std::abs(word.bottom - 608) < kTolerance)
                line.append(word);
        }
        ASSERT_GE(line.size(), 2) << c.script << "\n" << pdfText(path).toStdString();
        const auto box = std::find_if(line.begin(), line.end(), [](const PdfWord& word) {
            return word.text == QStringLiteral("\u2610");
        });
        ASSERT_NE(box, line.end()) << c.script;
        EXPECT_NEAR(box->left, 48, kTolerance) << c.script << ": the box sits where every box does";
        const std::optional<PdfWord> walkthrough = find(words, QStringLiteral("Walkthrough"));
        ASSERT_TRUE(walkthrough);
        double textLeft = 612;
        double textRight = 0;
        for (const PdfWord& word : line) {
            if (word.text != box->text) {
                EXPECT_GE(word.left, walkthrough->left - kTolerance)
                    << c.script << ": " << word.text.toStdString() << " starts where texts start";
                textLeft = std::min(textLeft, word.left);
                textRight = std::max(textRight, word.right);
            }
        }
        // Arabic is checked further: its joined forms must take under 90 percent of the width the
        // same string has with shaping off.
        if (c.joins) {
            // Joined letters are narrower than the same letters standing apart.
            QFont apart = QGuiApplication::font();
            apart.setPointSizeF(12);
            apart.setStyleStrategy(QFont::PreferNoShaping);
            // A 72-dpi QPdfWriter as paint device makes the font metrics come out in points, the
            // unit of the read-back boxes.
            QPdfWriter page(dir.filePath(QStringLiteral("metrics.pdf")));
            page.setResolution(72);
            EXPECT_LT(textRight - textLeft,
                      0.9 * QFontMetricsF(apart, &page).horizontalAdvance(c.text))
                << c.script;
        }
        QFile::remove(path);
    }
}

TEST_F(TurnoverPDFExporterTest, TheFileIsNamedAfterTheWorkspaceAndWrittenWholeOrNotAtAll) {
    organization.name = QStringLiteral("Lee Low/Voltage Co");
    // Slashes and spaces in the name become hyphens, and the epoch seconds of now end the name.
    EXPECT_EQ(TurnoverPDFExporter::fileName(organization, now),
              QStringLiteral("Turnover-Lee-Low-Voltage-Co-1765000000.pdf"));

    // A stale file with the target name is planted first, so a one-page read-back proves the
    // export replaced it.
    const QString target = dir.filePath(TurnoverPDFExporter::fileName(organization, now));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QString path = exported(numbered(3));
    EXPECT_EQ(path, target);
    EXPECT_EQ(pdfPageCount(path), 1) << "the file of the same name was replaced";

    // Writing into a directory that does not exist must fail with a message and no file URL.
    const TurnoverPDFExporter::Result failed = TurnoverPDFExporter::exportChecklist(
        numbered(3), organization, std::nullopt, now, dir.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(failed.file);
    EXPECT_FALSE(failed.failure.isEmpty());
    // The directory must then hold only the earlier good export.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{target.section(u'/', -1)})
        << "no partial or temporary file is left";
}

TEST_F(TurnoverPDFExporterTest, TheInkIsDarkWhateverTheWindowTheme) {
    const QPalette saved = QGuiApplication::palette();
    // The dark palette is applied only around the export and restored right after, so the render
    // and any later tests see the saved one.
    QGuiApplication::setPalette(Brand::palette(ColorScheme::Dark));
    const QString path = exported(numbered(1, 1));
    QGuiApplication::setPalette(saved);

    const QString prefix = dir.filePath(QStringLiteral("page"));
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                 QStringLiteral("-singlefile"), path, prefix}),
              0);
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // Every line's darkest pixel: the title, the company line and an item.
    for (const int baseline : {720, 696, 630}) {
        int darkest = 255;
        // At 72 dpi one pixel is one point and image rows count down from the top, so the 16 rows
        // above a baseline are 792 - baseline - 16 up to 792 - baseline; the band spans x 48 to
        // 300 and must hold a pixel with gray below 120.
        for (int y = 792 - baseline - 16; y < 792 - baseline; ++y)
            for (int x = 48; x < 300; ++x)
                darkest = std::min(darkest, qGray(page.pixel(x, y)));
        EXPECT_LT(darkest, 120) << "line at " << baseline;
    }
}

} // namespace
