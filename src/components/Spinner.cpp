/*
 * A timer that runs only while the widget is shown advances the step round the twelve spokes every
 * 80 ms and repaints. Each paint draws the spokes clockwise from the top, with the spoke at the
 * current step fully opaque.
 */
#include "components/Spinner.h"

#include <QPainter>
#include <QTimer>

namespace {
constexpr int spokes = 12;
constexpr int tickMs = 80;
} // namespace

Spinner::Spinner(Size size, QWidget* parent)
    : QWidget(parent), m_diameter(static_cast<int>(size)), m_timer(new QTimer(this)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(tr("Loading"));
    m_timer->setInterval(tickMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % spokes;
        update();
    });
}

bool Spinner::isAnimating() const {
    return m_timer->isActive();
}

QSize Spinner::sizeHint() const {
    return {m_diameter, m_diameter};
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer->start();
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer->stop();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal radius = qMin(width(), height()) / 2.0;
    const qreal inner = radius * 0.45;
    // At least 1.5 px, so the spokes of a 16 px spinner (radius 8, which would give 1.28) stay
    // visible.
    const qreal thickness = qMax(1.5, radius * 0.16);
    const QColor base = palette().color(QPalette::WindowText);
    p.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < spokes; ++i) {
        // The spoke at the current step is the darkest; the trail fades behind it.
        const int age = (m_step - i + spokes) % spokes;
        QColor c = base;
        // E.g. at step 3, spoke 5 has age 10 and keeps 1 - 0.75 × 10/12 = 37.5% of the alpha.
        c.setAlphaF(base.alphaF() * (1.0f - 0.75f * static_cast<float>(age) / spokes));
        p.setPen(QPen(c, thickness, Qt::SolidLine, Qt::RoundCap));
        // Stopping half a thickness short of the radius keeps the round cap inside the widget.
        p.drawLine(QPointF(0, -inner), QPointF(0, -(radius - thickness / 2)));
        p.rotate(360.0 / spokes);
    }
}
