#pragma once

#include "theme/Brand.h"

#include <QWidget>

// A small upper-case, outlined capsule tag (the role tag of the shell header).
class BrandTag : public QWidget {
    Q_OBJECT
public:
    BrandTag(const QString& text, const DynamicColor& color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    // What the tag shows: the text upper-cased without regard to locale.
    QString displayText() const { return m_text.toUpper(); }
    void setText(const QString& text);
    void setColor(const DynamicColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    DynamicColor m_color;
};
