/*
 * Turns optional cell texts into display strings, putting the dash constant where a value is
 * absent or blank.
 */
#include "components/records/RecordColumn.h"

namespace CellText {

QString orDash(const std::optional<QString>& value) {
    return value ? *value : kDash.toString();
}

QString dashIfBlank(const std::optional<QString>& value) {
    return value && !value->isEmpty() ? *value : kDash.toString();
}

} // namespace CellText
