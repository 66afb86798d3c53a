#pragma once

#include "theme/Brand.h"

#include <QWidget>

#include <optional>

class QLabel;

// A symbol followed by a line of text, both in one font size and colour: the
// headings of cards ("Subscription Management", "Some sections didn't load").
// Without a colour both follow the palette's text colour.
class IconLabel : public QWidget {
    Q_OBJECT
public:
    IconLabel(const QString& icon, const QString& text, const QFont& font,
              std::optional<DynamicColor> color = std::nullopt, QWidget* parent = nullptr);

    QString text() const;

private:
    QLabel* m_text;
};
