/*
 * Builds one checklist row from a TurnoverItem: a tick button whose icon and spoken name follow
 * the item's done state, a word-wrapped plain-text label, and a delete button only when the caller
 * allows it. Clicks leave the row as its tickRequested and deleteRequested signals, and the row
 * never changes the item, so a new row has to be built to show a new state.
 */
#include "features/turnover/TurnoverChecklistRow.h"

#include "theme/Brand.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {
// Edge of the tick's square icon, in pixels.
constexpr int kTickSize = 18;
} // namespace

TurnoverChecklistRow::TurnoverChecklistRow(const TurnoverItem& item, bool canDelete,
                                           QWidget* parent)
    : QWidget(parent), m_tick(new QToolButton(this)), m_text(new QLabel(item.item, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);

    m_tick->setObjectName(QStringLiteral("tickButton"));
    m_tick->setAutoRaise(true);
    m_tick->setCursor(Qt::PointingHandCursor);
    m_tick->setIconSize(QSize(kTickSize, kTickSize));
    m_tick->setIcon(item.complete
                        ? Icons::get(QStringLiteral("checkmark.circle.fill"), Brand::success)
                        : Icons::get(QStringLiteral("circle"), Brand::textMuted));
    // The name says what a click will do, not the current state: a done item reads "Mark not
    // done".
    m_tick->setAccessibleName(item.complete ? QStringLiteral("Mark not done")
                                            : QStringLiteral("Mark done"));
    connect(m_tick, &QToolButton::clicked, this, &TurnoverChecklistRow::tickRequested);
    // AlignTop keeps the tick beside the first line when the text wraps onto several.
    row->addWidget(m_tick, 0, Qt::AlignTop);

    // Plain text, so an item typed as "<b>x</b>" shows those characters instead of being read as
    // markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    QFont font = Fonts::body();
    font.setStrikeOut(item.complete);
    m_text->setFont(font);
    if (item.complete)
        m_text->setForegroundRole(QPalette::PlaceholderText);
    // Stretch 1 gives the label all spare width, so the tick and delete buttons keep their own
    // size at either end.
    row->addWidget(m_text, 1, Qt::AlignVCenter);

    if (canDelete) {
        m_delete = new QToolButton(this);
        m_delete->setObjectName(QStringLiteral("deleteButton"));
        m_delete->setAutoRaise(true);
        m_delete->setCursor(Qt::PointingHandCursor);
        m_delete->setIcon(Icons::get(QStringLiteral("trash"), Brand::textMuted));
        m_delete->setAccessibleName(QStringLiteral("Delete"));
        connect(m_delete, &QToolButton::clicked, this, &TurnoverChecklistRow::deleteRequested);
        row->addWidget(m_delete, 0, Qt::AlignTop);
    }
}
