#pragma once

#include "theme/Brand.h"

#include <QStringList>
#include <QWidget>

#include <optional>

// Plain text held to a number of lines, the last of them ending in "…" when
// the text does not fit. Lines break between words, and inside a word only
// where the word alone is wider than the line, so a long name or address is
// cut visibly instead of running past the edge. Takes the height its lines
// need at the width it is given, and asks for no width of its own.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(int maximumLines = 1, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    int maximumLines() const { return m_maximumLines; }
    // Draws in this colour, resolved at each paint so it follows the
    // appearance; without one, in the palette's foreground.
    void setColor(const DynamicColor& color);

    // The lines as drawn at `width`; at the label's own width when none is given.
    QStringList linesFor(int width) const;
    QStringList shownLines() const { return linesFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_text;
    int m_maximumLines;
    std::optional<DynamicColor> m_color;
};
