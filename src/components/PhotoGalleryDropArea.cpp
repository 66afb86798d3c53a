/*
 * Shows the dashed drop target for the gallery and passes dropped files to the view model. A drag
 * that enters with URLs or image data is accepted and sets the model's targeted flag, and leaving
 * or dropping clears it. The model's isTargetedChanged signal triggers a repaint, so paintEvent
 * reads the flag back from the model and the widget keeps no copy of its own. The model's
 * handleDrop decides whether a drop is taken.
 */
#include "components/PhotoGalleryDropArea.h"

#include "components/PhotoGalleryViewModel.h"
#include "components/SymbolView.h"
#include "theme/Brand.h"
#include "theme/Fonts.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PhotoGalleryDropArea::PhotoGalleryDropArea(PhotoGalleryViewModel& model, QWidget* parent)
    : QWidget(parent), m_model(model) {
    setObjectName(QStringLiteral("photoDropArea"));
    setAcceptDrops(true);

    auto* column = new QVBoxLayout(this);
    column->setSpacing(4);
    column->addStretch(1);
    auto* symbol = new SymbolView(QStringLiteral("photo.on.rectangle.angled"), 20, this);
    symbol->setColorRole(QPalette::PlaceholderText);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    // The text is chosen once, here, from the model's canWrite.
    m_label = new QLabel(m_model.canWrite() ? QStringLiteral("Drag images here or click Add Photo")
                                            : QStringLiteral("Read-only"),
                         this);
    m_label->setFont(Fonts::caption());
    m_label->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_label, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // QWidget::update is overloaded, so qOverload picks the no-argument form and the signal's bool
    // argument is dropped.
    connect(&m_model, &PhotoGalleryViewModel::isTargetedChanged, this,
            qOverload<>(&QWidget::update));
}

QString PhotoGalleryDropArea::text() const {
    return m_label->text();
}

void PhotoGalleryDropArea::dragEnterEvent(QDragEnterEvent* event) {
    const QMimeData* data = event->mimeData();
    // Both URL and image-data drags are accepted here; dropEvent later hands only the URLs to the
    // model.
    if (data && (data->hasUrls() || data->hasImage())) {
        event->acceptProposedAction();
        m_model.setTargeted(true);
    } else {
        event->ignore();
    }
}

void PhotoGalleryDropArea::dragLeaveEvent(QDragLeaveEvent* event) {
    QWidget::dragLeaveEvent(event);
    m_model.setTargeted(false);
}

void PhotoGalleryDropArea::dropEvent(QDropEvent* event) {
    // The highlight is cleared first because a drop is not followed by a dragLeaveEvent.
    m_model.setTargeted(false);
    // With no MIME data the model gets an empty list; handleDrop still returns true when the model
    // accepts files, so the drop is accepted and nothing is uploaded.
    const QList<QUrl> urls = event->mimeData() ? event->mimeData()->urls() : QList<QUrl>();
    if (m_model.handleDrop(urls))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PhotoGalleryDropArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool targeted = m_model.isTargeted();
    // At width 2 the rectangle is inset by 1 on every side, so the whole stroke stays inside the
    // widget.
    const qreal width = targeted ? 2.0 : 1.0;
    // Drawn inside the edge: inset by half the line width.
    const QRectF area = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QPainterPath shape;
    shape.addRoundedRect(area, 10, 10);
    if (targeted) {
        QColor fill = Brand::accent.resolve(this);
        fill.setAlphaF(0.10f);
        painter.fillPath(shape, fill);
    }
    QPen pen(targeted ? Brand::accent.resolve(this) : Brand::border.resolve(this), width);
    // Dash lengths are in units of the pen width: 6 pt dashes and gaps.
    pen.setDashPattern({6.0 / width, 6.0 / width});
    painter.setPen(pen);
    painter.drawPath(shape);
}
