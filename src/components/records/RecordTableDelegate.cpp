#include "components/records/RecordTableDelegate.h"

#include "components/records/RecordColumn.h"
#include "components/records/RecordTableModel.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"
#include "theme/StatusPill.h"

#include <QPainter>

namespace {

constexpr int kMenuIconSize = 16;

CellStyle styleOf(const QModelIndex& index) {
    return CellStyle(index.data(RecordTableModel::StyleRole).toInt());
}

} // namespace

void RecordTableDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    option->state &= ~QStyle::State_HasFocus;
    switch (styleOf(index)) {
    case CellStyle::medium:
        option->font = Fonts::system(13, QFont::Medium);
        break;
    case CellStyle::monospaced:
        option->font = Fonts::monospaced(13);
        break;
    case CellStyle::secondary:
        option->palette.setColor(QPalette::Text,
                                 option->palette.color(QPalette::PlaceholderText));
        break;
    default:
        break;
    }
}

void RecordTableDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const CellStyle style = styleOf(index);
    if (style != CellStyle::pill && style != CellStyle::menu) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QWidget* widget = option.widget;
    if (style == CellStyle::pill) {
        const auto pill = index.data(RecordTableModel::PillRole).value<PillCell>();
        const QSize size = StatusPill::sizeFor(pill.label);
        QRectF shape(QPointF(option.rect.left() + 4,
                             option.rect.center().y() - size.height() / 2.0 + 0.5),
                     QSizeF(std::min(size.width(), option.rect.width() - 8), size.height()));
        StatusPill::paint(*painter, shape, pill.label, pill.color.resolve(widget));
        return;
    }
    const QColor tint = option.palette.color(QPalette::PlaceholderText);
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    const QPixmap icon = Icons::pixmap(QStringLiteral("ellipsis.circle"),
                                       QSize(kMenuIconSize, kMenuIconSize), tint, ratio);
    const QPoint topLeft(option.rect.center().x() - kMenuIconSize / 2 + 1,
                         option.rect.center().y() - kMenuIconSize / 2 + 1);
    painter->drawPixmap(topLeft, icon);
}

QSize RecordTableDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), 30));
    return size;
}
