#pragma once

#include "theme/Brand.h"

#include <QMetaType>
#include <QString>

#include <functional>
#include <optional>

// How a table cell is drawn.
enum class CellStyle {
    plain,
    medium,     // the row's main text, medium weight
    monospaced, // serials and addresses
    secondary,  // dimmed text
    pill,       // a StatusPill
    menu,       // the row menu's ellipsis button
};

Q_DECLARE_METATYPE(DynamicColor)

struct PillCell {
    QString label;
    DynamicColor color;
};
Q_DECLARE_METATYPE(PillCell)

// A short caption line drawn under a cell's text, in its own colour.
struct CellNote {
    QString text;
    DynamicColor color;
};
Q_DECLARE_METATYPE(CellNote)

// One column of a record table: its title, a fixed width or a share of the
// free width, and how a row (its position in the screen's main list) fills it.
struct RecordColumn {
    QString title;
    std::optional<int> fixedWidth;
    CellStyle style = CellStyle::plain;
    std::function<QString(qsizetype row)> text;
    std::function<PillCell(qsizetype row)> pill;
    // A row's own text colour in place of the style's (a date drawn as a
    // warning); none keeps the style's colour.
    std::function<std::optional<DynamicColor>(qsizetype row)> tint{};
    // A caption under the row's text (a warning word); a table with such a
    // column gets rows tall enough for two lines.
    std::function<std::optional<CellNote>(qsizetype row)> note{};
};

// The texts of table cells.
namespace CellText {

inline constexpr QStringView kDash = u"\u2014";

// "—" for a missing value; an empty text stays an empty cell.
QString orDash(const std::optional<QString>& value);
// "—" for a missing or an empty value.
QString dashIfBlank(const std::optional<QString>& value);

} // namespace CellText
