#pragma once

#include <QLabel>

// A word-wrapped label narrower than the layout around it. Layouts ask a
// label for its height at their own full width, which for a capped label
// gives the height of fewer lines than it draws and cuts the rest off; this
// one answers for the width it will really have.
class BoundedWrapLabel : public QLabel {
    Q_OBJECT
public:
    explicit BoundedWrapLabel(const QString& text = {}, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};
