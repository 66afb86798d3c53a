/*
 * Lays the text out with QTextLayout at a given width, keeps up to the maximum number of lines and
 * elides the rest into the last one. heightForWidth and paintEvent both go through linesFor, so
 * the height asked for and the lines drawn come from one computation. Text and font changes call
 * updateGeometry so the layout asks again.
 */
#include "components/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

ElidedLabel::ElidedLabel(int maximumLines, QWidget* parent)
    : QWidget(parent), m_maximumLines(std::max(1, maximumLines)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString& text) {
    QString oneParagraph = text;
    // Shown as one run of text: a stray line break must not eat a line.
    oneParagraph.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    // Compared after line breaks become spaces, so texts differing only there cause no relayout.
    if (oneParagraph == m_text)
        return;
    m_text = oneParagraph;
    updateGeometry();
    update();
}

void ElidedLabel::setColor(const DynamicColor& color) {
    m_color = color;
    update();
}

QStringList ElidedLabel::linesFor(int width) const {
    QStringList lines;
    if (m_text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(font());
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // Example with a maximum of 2: the first line is kept as wrapped; the second takes
        // everything from its own start onward, elided to the width.
        if (lines.size() == m_maximumLines - 1) {
            // The last line there is room for takes the rest, cut to fit.
            lines.append(metrics.elidedText(m_text.mid(line.textStart()), Qt::ElideRight, width));
            break;
        }
        QString shown = m_text.mid(line.textStart(), line.textLength());
        // Trailing spaces left at a wrap are trimmed, but a line is never emptied by it.
        while (shown.size() > 1 && shown.back().isSpace())
            shown.chop(1);
        lines.append(shown);
    }
    layout.endLayout();
    return lines;
}

int ElidedLabel::heightForWidth(int width) const {
    // Empty text still takes one line, so the label never collapses to zero height.
    const int lines = std::max<qsizetype>(1, linesFor(width).size());
    return lines * fontMetrics().lineSpacing();
}

QSize ElidedLabel::sizeHint() const {
    // As wide as the whole text on one line; narrower is fine, it is cut.
    return {fontMetrics().horizontalAdvance(m_text) + 1, fontMetrics().lineSpacing()};
}

QSize ElidedLabel::minimumSizeHint() const {
    return {fontMetrics().horizontalAdvance(QChar(0x2026)), fontMetrics().lineSpacing()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(m_color ? Brand::textColor(*m_color, Brand::schemeOf(this))
                           : palette().color(foregroundRole()));
    const int lineHeight = fontMetrics().lineSpacing();
    int top = 0;
    for (const QString& line : shownLines()) {
        painter.drawText(QRect(0, top, width(), lineHeight),
                         Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, line);
        top += lineHeight;
    }
}

void ElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
}
