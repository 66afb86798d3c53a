#include "features/turnover/TurnoverPDFExporter.h"

#include "features/turnover/GlyphNameCorrections.h"
#include "features/turnover/PdfTextMapPatch.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextLayout>

#include <algorithm>

namespace {

// Page geometry in points, measured from the page's lower-left corner.
constexpr qreal kPageWidth = 612;
constexpr qreal kPageHeight = 792;
constexpr qreal kLeft = 48;
constexpr qreal kRight = 48;
constexpr qreal kTitleY = 720;
constexpr qreal kCompanyY = 696;
constexpr qreal kDateY = 668;
constexpr qreal kSummaryY = 48;
constexpr qreal kFirstPageTop = 648;
constexpr qreal kLaterPageTop = 744;
constexpr qreal kLowestStart = 88;
constexpr qreal kLineDrop = 18;
constexpr qreal kLineStep = 22;
// The gap between the lines of a wrapped heading, in its 13-point style.
constexpr qreal kHeadingLineStep = 18;

// Dark ink on the white page whatever the window's theme: the document is
// printed and read on paper, not on the screen it was made on.
const QColor kPrimaryInk(0x1C, 0x1C, 0x1E);
const QColor kSecondaryInk(0x5F, 0x5F, 0x66);

const QString kChecked = QStringLiteral("\u2611");
const QString kUnchecked = QStringLiteral("\u2610");

QFont interfaceFont(qreal points, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// Ligatures would turn "ff" and "fi" into single glyphs that PDF readers give
// back as other characters, so a search for "staff" or "fiber" in the document
// would miss: texts are drawn unshaped where their scripts allow it. Arabic
// letters unshaped would stand apart in their isolated forms, and marks would
// not sit on their letters, so a text with any such script is shaped.
QFont fontFor(QFont font, const QString& text) {
    const QList<uint> codePoints = text.toUcs4();
    const bool plain = std::all_of(codePoints.begin(), codePoints.end(), [](uint c) {
        switch (QChar::script(c)) {
        case QChar::Script_Common:
        case QChar::Script_Latin:
        case QChar::Script_Greek:
        case QChar::Script_Cyrillic:
        case QChar::Script_Armenian:
        case QChar::Script_Georgian:
        case QChar::Script_Han:
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
        case QChar::Script_Bopomofo:
        case QChar::Script_Hangul:
            return true;
        default:
            return false;
        }
    });
    if (plain)
        font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct TextStyle {
    QFont font;
    QColor color;
};

// Draws one-line texts with the lower-left corner of their line box at a
// point of the page, in the page's own upward coordinates, and keeps what it
// drew so that the document's text can be made to read back as drawn.
class PageInk {
public:
    explicit PageInk(QPainter& painter) : m_painter(painter) {}

    void draw(const TextStyle& style, qreal x, qreal y, const QString& text) {
        const QFont font = fontFor(style.font, text);
        m_painter.setFont(font);
        m_painter.setPen(style.color);
        const QFontMetricsF metrics(font, m_painter.device());
        m_painter.drawText(QPointF(x, kPageHeight - y - metrics.descent()), text);
        m_drawn.addDrawn(text, font, m_painter.device());
    }

    const GlyphNameCorrections& drawn() const { return m_drawn; }

private:
    QPainter& m_painter;
    GlyphNameCorrections m_drawn;
};

// The lines an item's text takes: its own line breaks kept, each paragraph
// broken between words where it can, inside a word too long for a whole line
// where it must. Breaks at the end print no empty lines.
QStringList wrapped(const QString& text, const QFont& font, QPaintDevice* device, qreal width) {
    static const QRegularExpression lineBreak(QStringLiteral(R"(\r\n|[\n\r\x{2028}\x{2029}])"));
    QStringList paragraphs = text.split(lineBreak);
    while (paragraphs.size() > 1 && paragraphs.constLast().trimmed().isEmpty())
        paragraphs.removeLast();
    QStringList lines;
    for (const QString& paragraph : std::as_const(paragraphs)) {
        QTextLayout layout(paragraph, fontFor(font, paragraph), device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const qsizetype before = lines.size();
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        if (lines.size() == before)
            lines.append(QString());
    }
    return lines;
}

QString dateLine(const QDateTime& now) {
    const QLocale locale;
    const QDateTime local = now.toLocalTime();
    return locale.toString(local.date(), QLocale::LongFormat) + QStringLiteral(", ") +
           locale.toString(local.time(), QLocale::ShortFormat);
}

QString headingLine(const Organization& organization, const std::optional<QString>& siteName) {
    QString line = organization.displayName();
    if (siteName)
        line += QStringLiteral(" \u2014 ") + *siteName;
    return line;
}

} // namespace

QString TurnoverPDFExporter::fileName(const Organization& organization, const QDateTime& now) {
    QString name = organization.name;
    name.replace(u' ', u'-').replace(u'/', u'-');
    return QStringLiteral("Turnover-") + name + u'-' +
           QString::number(now.toSecsSinceEpoch()) + QStringLiteral(".pdf");
}

QByteArray TurnoverPDFExporter::render(const QList<TurnoverItem>& items,
                                       const Organization& organization,
                                       const std::optional<QString>& siteName,
                                       const QDateTime& now) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly))
        return {};
    QPdfWriter writer(&buffer);
    writer.setResolution(72);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    writer.setCreator(QStringLiteral("Ternwhistle"));
    writer.setTitle(QStringLiteral("Turnover Closeout"));
    QPainter painter;
    if (!painter.begin(&writer))
        return {};

    const TextStyle title{interfaceFont(24, QFont::Bold), kPrimaryInk};
    const TextStyle meta{interfaceFont(13, QFont::Normal), kSecondaryInk};
    const TextStyle body{interfaceFont(12, QFont::Normal), kPrimaryInk};
    PageInk ink(painter);

    // A line too long for the page continues under its own text, each extra
    // line taking a line's room, so the pages never run past their margins.
    // A long site name wraps the same way, and moves what follows it down.
    const qreal lineWidth = kPageWidth - kLeft - kRight;
    ink.draw(title, kLeft, kTitleY, QStringLiteral("Turnover Closeout"));
    const QStringList heading =
        wrapped(headingLine(organization, siteName), meta.font, &writer, lineWidth);
    qreal headingY = kCompanyY;
    for (const QString& line : heading) {
        ink.draw(meta, kLeft, headingY, line);
        headingY -= kHeadingLineStep;
    }
    const qreal headingDrop = kHeadingLineStep * qreal(heading.size() - 1);
    ink.draw(meta, kLeft, kDateY - headingDrop, dateLine(now));

    const QFontMetricsF bodyMetrics(body.font, &writer);
    const qreal textIndent =
        std::max(bodyMetrics.horizontalAdvance(kChecked), bodyMetrics.horizontalAdvance(kUnchecked)) +
        bodyMetrics.horizontalAdvance(QStringLiteral("  "));
    const qreal textWidth = lineWidth - textIndent;
    qreal y = kFirstPageTop - headingDrop;
    qsizetype done = 0;
    for (const TurnoverItem& item : items) {
        if (item.complete)
            ++done;
        const QStringList lines = wrapped(item.item, body.font, &writer, textWidth);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (y < kLowestStart) {
                writer.newPage();
                y = kLaterPageTop;
            }
            // The box is drawn on its own: in one string with the text, a
            // line that starts in a right-to-left script would carry it to
            // the right end.
            if (i == 0)
                ink.draw(body, kLeft, y - kLineDrop, item.complete ? kChecked : kUnchecked);
            ink.draw(body, kLeft + textIndent, y - kLineDrop, lines.at(i));
            y -= kLineStep;
        }
    }
    ink.draw(meta, kLeft, kSummaryY,
             QStringLiteral("Completed %1 of %2 items").arg(done).arg(items.size()));
    if (!painter.end())
        return {};
    return PdfTextMapPatch::corrected(bytes, ink.drawn().corrections());
}

TurnoverPDFExporter::Result TurnoverPDFExporter::exportChecklist(
    const QList<TurnoverItem>& items, const Organization& organization,
    const std::optional<QString>& siteName, const QDateTime& now, const QString& folder) {
    const QByteArray bytes = render(items, organization, siteName, now);
    if (bytes.isEmpty())
        return {std::nullopt, QStringLiteral("The PDF could not be made.")};
    const QString path = QDir(folder).filePath(fileName(organization, now));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {std::nullopt, file.errorString()};
    if (file.write(bytes) != bytes.size()) {
        const QString failure = file.errorString();
        file.cancelWriting();
        return {std::nullopt, failure};
    }
    if (!file.commit())
        return {std::nullopt, file.errorString()};
    return {QUrl::fromLocalFile(path), QString()};
}
