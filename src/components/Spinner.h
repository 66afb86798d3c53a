#pragma once

#include <QWidget>

class QTimer;

// An indeterminate progress spinner: twelve spokes fading round, drawn in the
// text colour of the palette. It only ticks while it is visible.
class Spinner : public QWidget {
    Q_OBJECT
public:
    enum class Size { Small = 16, Regular = 24, Large = 36 };

    explicit Spinner(Size size = Size::Regular, QWidget* parent = nullptr);

    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    int m_step = 0;
    QTimer* m_timer;
};
