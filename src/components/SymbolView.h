#pragma once

#include "theme/Brand.h"

#include <QPalette>
#include <QWidget>

#include <optional>

// One symbol from the program's icon set, drawn square at a fixed pixel size in
// a palette colour or a palette role, both resolved when painting.
class SymbolView : public QWidget {
    Q_OBJECT
public:
    SymbolView(const QString& name, int pixelSize, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& name);
    void setColor(const DynamicColor& color);
    void setColorRole(QPalette::ColorRole role);

    QColor currentColor() const;

    QSize sizeHint() const override { return {m_pixelSize, m_pixelSize}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    int m_pixelSize;
    std::optional<DynamicColor> m_color;
    QPalette::ColorRole m_role = QPalette::WindowText;
};
