#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A screen that is one column read from top to bottom: 28 px around it, 20 px
// between its parts, scrolling vertically when the window is too short. The
// column follows the window's width, so wrapped texts take more lines instead
// of pushing the page sideways.
class ScrollingPage : public QScrollArea {
    Q_OBJECT
public:
    explicit ScrollingPage(QWidget* parent = nullptr);

    // Appends a part under the previous ones, stretched to the column's width.
    void addPart(QWidget* part);
    // The distance between parts, for a screen that asks for another than 20.
    void setPartSpacing(int spacing);
    QWidget* column() const { return m_column; }

private:
    QWidget* m_column;
    QVBoxLayout* m_layout;
};
