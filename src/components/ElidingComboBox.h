#pragma once

#include <QComboBox>

// A picker whose width does not follow its entries: it asks for room for a
// few characters and takes what its layout gives, and a current entry too
// long for that ends in "…" instead of being cut mid-word. So a long site
// name cannot push a sheet wider than it is, nor its fields past its edge.
class ElidingComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElidingComboBox(QWidget* parent = nullptr);

    // The current entry as it is drawn at the picker's present width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textWidth() const;
};
