#pragma once

#include <QPointer>
#include <QWidget>

// The rounded, outlined card that groups a block of content: 18 px inset,
// 12 px corners, Brand.card fill, 1 px Brand.border outline; no shadow.
class BrandCard : public QWidget {
    Q_OBJECT
public:
    explicit BrandCard(QWidget* content = nullptr, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    // Replaces (and deletes) the previous content.
    void setContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> m_content;
};
