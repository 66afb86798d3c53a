/*
 * Hosts one content widget in an inset layout and paints a rounded, outlined card behind it,
 * resolving both colours on every paint.
 */
#include "theme/BrandCard.h"

#include "theme/Brand.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int inset = 18;
constexpr qreal cornerRadius = 12;
} // namespace

BrandCard::BrandCard(QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(0);
    setContent(content);
}

void BrandCard::setContent(QWidget* content) {
    // Passing the current content does nothing; otherwise the old one is deleted first, and
    // because m_content is a QPointer, content already deleted elsewhere reads as null, which
    // delete ignores.
    if (m_content == content)
        return;
    delete m_content;
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

void BrandCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in so the 1 px outline lands on whole pixels.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Brand::border.resolve(this), 1));
    p.setBrush(Brand::card.resolve(this));
    p.drawRoundedRect(shape, cornerRadius, cornerRadius);
}
