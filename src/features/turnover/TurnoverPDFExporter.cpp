#include "features/turnover/TurnoverPDFExporter.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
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
    // Ligatures would turn "ff" and "fi" into single glyphs that PDF readers
    // give back as other characters, so a search for "staff" or "fiber" in the
    // document would miss.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

struct TextStyle {
    QFont font;
    QColor color;
};

// Draws one-line texts with the lower-left corner of their line box at a
// point of the page, in the page's own upward coordinates.
class PageInk {
public:
    explicit PageInk(QPainter& painter) : m_painter(painter) {}

    void draw(const TextStyle& style, qreal x, qreal y, const QString& text) {
        m_painter.setFont(style.font);
        m_painter.setPen(style.color);
        const QFontMetricsF metrics(style.font, m_painter.device());
        m_painter.drawText(QPointF(x, kPageHeight - y - metrics.descent()), text);
    }

private:
    QPainter& m_painter;
};

// The lines an item's text takes: broken between words where it can, inside
// a word too long for a whole line where it must.
QStringList wrapped(const QString& text, const QFont& font, QPaintDevice* device, qreal width) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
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

    ink.draw(title, kLeft, kTitleY, QStringLiteral("Turnover Closeout"));
    ink.draw(meta, kLeft, kCompanyY, headingLine(organization, siteName));
    ink.draw(meta, kLeft, kDateY, dateLine(now));

    // A line too long for the page continues under its own text, each extra
    // line taking a line's room, so the pages never run past their margins.
    const QFontMetricsF bodyMetrics(body.font, &writer);
    const qreal textIndent =
        std::max(bodyMetrics.horizontalAdvance(kChecked), bodyMetrics.horizontalAdvance(kUnchecked)) +
        bodyMetrics.horizontalAdvance(QStringLiteral("  "));
    const qreal textWidth = kPageWidth - kLeft - kRight - textIndent;
    qreal y = kFirstPageTop;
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
            if (i == 0) {
                ink.draw(body, kLeft, y - kLineDrop,
                         (item.complete ? kChecked : kUnchecked) + QStringLiteral("  ") + lines.at(i));
            } else {
                ink.draw(body, kLeft + textIndent, y - kLineDrop, lines.at(i));
            }
            y -= kLineStep;
        }
    }
    ink.draw(meta, kLeft, kSummaryY,
             QStringLiteral("Completed %1 of %2 items").arg(done).arg(items.size()));
    if (!painter.end())
        return {};
    return bytes;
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
