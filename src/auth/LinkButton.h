#pragma once

#include <QPushButton>

// A borderless button drawn as a link in the accent colour.
class LinkButton : public QPushButton {
    Q_OBJECT
public:
    explicit LinkButton(const QString& text, QWidget* parent = nullptr);

    // As wide as the text, so a link placed at an edge or in the middle of a
    // row lines up with the text beside it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
