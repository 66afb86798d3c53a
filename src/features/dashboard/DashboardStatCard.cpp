/*
 * Builds a card with a tinted icon tile on the left and a value above a caption on the right.
 * setValue only replaces the value label's text, which starts as "0". The tile paints its own
 * background from the colour it resolves at paint time, scaled to 14% of that colour's alpha, so
 * the tint follows the current appearance.
 */
#include "features/dashboard/DashboardStatCard.h"

#include "components/SecondaryText.h"
#include "components/SymbolView.h"
#include "theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The tile edge, corner radius and icon size are in pixels. The opacity scales the colour's own
// alpha: an opaque colour (alpha 1.0) fills at 0.14.
constexpr int kTileEdge = 44;
constexpr qreal kTileRadius = 10;
constexpr int kIconSize = 22;
constexpr qreal kTileOpacity = 0.14;

// The icon on a square of its own colour, faint enough that the icon stands out.
class IconTile : public QWidget {
public:
    IconTile(const QString& icon, const DynamicColor& color, QWidget* parent)
        : QWidget(parent), m_color(color) {
        setFixedSize(kTileEdge, kTileEdge);
        auto* symbol = new SymbolView(icon, kIconSize, this);
        symbol->setColor(color);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(symbol, 0, Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The colour is resolved on each paint rather than stored, so a changed appearance shows
        // on the next repaint.
        QColor fill = m_color.resolve(this);
        // The alpha is multiplied rather than replaced, so a colour that is already at alpha 0.5
        // becomes 0.07.
        fill.setAlphaF(float(fill.alphaF() * kTileOpacity));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(QRectF(rect()), kTileRadius, kTileRadius);
    }

private:
    DynamicColor m_color;
};

} // namespace

DashboardStatCard::DashboardStatCard(const QString& title, const QString& icon,
                                     const DynamicColor& color, QWidget* parent)
    : BrandCard(nullptr, parent), m_value(new QLabel(QStringLiteral("0"))) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    row->addWidget(new IconTile(icon, color, content), 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_value->setObjectName(QStringLiteral("statValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setFont(Fonts::system(24, QFont::Bold));
    texts->addWidget(m_value);
    texts->addWidget(
        SecondaryText::label(title, Fonts::caption(), SecondaryText::Wrap::no, content));
    row->addLayout(texts);
    row->addStretch(1);
    // The content is built apart from the card and handed over last, since the base was
    // constructed with no content.
    setContent(content);
}

QString DashboardStatCard::value() const {
    return m_value->text();
}

void DashboardStatCard::setValue(const QString& value) {
    m_value->setText(value);
}
