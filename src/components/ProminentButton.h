#pragma once

#include "theme/Brand.h"

#include <QPushButton>

#include <optional>

// A filled push button for a screen's main action. Without a tint of its own it
// takes the tint around it (the palette's highlight colour, which the program's
// palettes set to the accent).
class ProminentButton : public QPushButton {
    Q_OBJECT
public:
    explicit ProminentButton(const QString& text, QWidget* parent = nullptr);

    void setTint(const DynamicColor& tint) {
        m_tint = tint;
        update();
    }
    std::optional<DynamicColor> tint() const { return m_tint; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    Brand::FilledColors colors() const;

    std::optional<DynamicColor> m_tint;
    bool m_hovered = false;
};
