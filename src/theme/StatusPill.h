#pragma once

#include "theme/Brand.h"

#include <QWidget>

// A small capsule label for a status or a role: the label exactly as given, in
// bold caption type in `color`, on `color` at 16 % opacity. Where `color`
// cannot be read on that fill, the label takes it darker (lighter in the
// dark appearance).
class QPainter;

class StatusPill : public QWidget {
    Q_OBJECT
public:
    StatusPill(const QString& label, const DynamicColor& color, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    DynamicColor color() const { return m_color; }
    void setColor(const DynamicColor& color);

    // The pill's look, shared with the table cells that draw pills without a widget.
    static QFont pillFont();
    static QSize sizeFor(const QString& label);
    static void paint(QPainter& painter, const QRectF& shape, const QString& label,
                      const QColor& color, ColorScheme scheme);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    DynamicColor m_color;
};
