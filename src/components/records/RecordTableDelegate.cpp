/*
 * Draws each cell by the style the model reports under StyleRole. initStyleOption sets a heavier
 * or monospaced font, or the dimmed colour, and then applies any tint. paint has four paths: a
 * two-line path when a text cell has a note, StatusPill for pill columns, a centred ellipsis
 * pixmap for the menu column, and the base delegate for everything else. paintWithNote lets the
 * widget's style draw the background and state with the text cleared, then draws the text and its
 * caption itself. sizeHint keeps every row at least 30 pixels tall.
 */
#include "components/records/RecordTableDelegate.h"

#include "components/records/RecordColumn.h"
#include "components/records/RecordTableModel.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"
#include "theme/StatusPill.h"

#include <QApplication>
#include <QPainter>

namespace {

constexpr int kMenuIconSize = 16;
// Fusion's own inset of item text, kept for the two-line cells it does not draw.
constexpr int kTextMargin = 3;
constexpr int kNoteGap = 1;

// Reads the column's style back from the int the model stores under StyleRole.
CellStyle styleOf(const QModelIndex& index) {
    return CellStyle(index.data(RecordTableModel::StyleRole).toInt());
}

} // namespace

void RecordTableDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    // Clears the focus flag so the style never draws a focus frame on a cell.
    option->state &= ~QStyle::State_HasFocus;
    switch (styleOf(index)) {
    case CellStyle::medium:
        option->font = Fonts::system(13, QFont::Medium);
        break;
    case CellStyle::monospaced:
        option->font = Fonts::monospaced(13);
        break;
    case CellStyle::secondary:
        // Secondary cells are dimmed by using the palette's placeholder colour as their text
        // colour.
        option->palette.setColor(QPalette::Text,
                                 option->palette.color(QPalette::PlaceholderText));
        break;
    default:
        break;
    }
    // The tint is applied after the style switch, so a tinted secondary cell shows the tint rather
    // than the placeholder colour.
    const QVariant tint = index.data(RecordTableModel::TintRole);
    if (tint.isValid())
        option->palette.setColor(QPalette::Text, tint.value<DynamicColor>().resolve(option->widget));
}

void RecordTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const CellStyle style = styleOf(index);
    const QVariant note = index.data(RecordTableModel::NoteRole);
    // Notes only apply to text cells; pill and menu cells ignore any note and take their own paths
    // below.
    if (note.isValid() && style != CellStyle::pill && style != CellStyle::menu) {
        paintWithNote(painter, option, index, note.value<CellNote>());
        return;
    }
    if (style != CellStyle::pill && style != CellStyle::menu) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    if (style == CellStyle::pill) {
        const auto pill = index.data(RecordTableModel::PillRole).value<PillCell>();
        const QSize size = StatusPill::sizeFor(pill.label);
        // The pill starts 4 pixels in from the left, is centred vertically, and is no wider than
        // the cell minus 8. For example, a 90-wide pill in a 70-wide cell is drawn 62 wide.
        QRectF shape(QPointF(option.rect.left() + 4,
                             option.rect.center().y() - size.height() / 2.0 + 0.5),
                     QSizeF(std::min(size.width(), option.rect.width() - 8), size.height()));
        StatusPill::paint(*painter, shape, pill.label, pill.color.resolve(widget),
                          Brand::schemeOf(widget));
        return;
    }
    // The menu icon takes the placeholder colour and is rendered at the widget's device pixel
    // ratio, or 1.0 when there is no widget.
    const QColor tint = option.palette.color(QPalette::PlaceholderText);
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QPixmap icon = Icons::pixmap(QStringLiteral("ellipsis.circle"),
                                       QSize(kMenuIconSize, kMenuIconSize), tint, ratio);
    // Centres the 16-pixel icon on the cell: a cell centred at (100, 50) gives a top-left of (93,
    // 43).
    const QPoint topLeft(option.rect.center().x() - kMenuIconSize / 2 + 1,
                         option.rect.center().y() - kMenuIconSize / 2 + 1);
    painter->drawPixmap(topLeft, icon);
}

void RecordTableDelegate::paintWithNote(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index, const CellNote& note) const {
    QStyleOptionViewItem cell = option;
    // The incoming option lacks the cell's text, font and tint until initStyleOption runs, so it
    // is filled in on a copy.
    initStyleOption(&cell, index);
    const QString text = cell.text;
    // The row's background and state as usual, the two lines drawn here.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // With the text cleared, CE_ItemViewItem draws only the background, alternate row colour and
    // state, not a one-line label.
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget)
                           .adjusted(kTextMargin, 0, -kTextMargin, 0);
    const QFont noteFont = Fonts::caption();
    const QFontMetrics textMetrics(cell.font);
    const QFontMetrics noteMetrics(noteFont);
    const int height = textMetrics.height() + kNoteGap + noteMetrics.height();
    // Centres the text, the gap and the caption as one block. For an area 40 high, with a 16-high
    // text and a 13-high caption, the block is 30 high and starts 5 pixels down.
    const int top = area.top() + (area.height() - height) / 2;

    // Saves the painter's state so the font and pen set here do not carry over to later cells.
    painter->save();
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(QPalette::Text));
    painter->drawText(QRect(area.left(), top, area.width(), textMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      textMetrics.elidedText(text, Qt::ElideRight, area.width()));
    painter->setFont(noteFont);
    painter->setPen(note.color.resolve(widget));
    painter->drawText(QRect(area.left(), top + textMetrics.height() + kNoteGap, area.width(),
                            noteMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      noteMetrics.elidedText(note.text, Qt::ElideRight, area.width()));
    painter->restore();
}

QSize RecordTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Keeps the style's hint but raises the height to at least 30.
    size.setHeight(std::max(size.height(), 30));
    return size;
}
