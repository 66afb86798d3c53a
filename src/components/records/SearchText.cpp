#include "components/records/SearchText.h"

#include <QStringList>

namespace SearchText {

namespace {

bool isAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

} // namespace

QString fold(const QString& text) {
    // Most of what installers type is ASCII, which is already in canonical
    // form; normalising it anyway costs more than the lower-casing.
    const QString lower = text.toLower();
    return isAscii(lower) ? lower : lower.normalized(QString::NormalizationForm_C);
}

QString key(std::initializer_list<QString> fields) {
    QString joined;
    bool first = true;
    for (const QString& field : fields) {
        if (!first)
            joined.append(kFieldSeparator);
        joined.append(fold(field));
        first = false;
    }
    return joined;
}

bool keyContains(const QString& key, const QString& foldedSearch) {
    if (!foldedSearch.contains(kFieldSeparator))
        return key.contains(foldedSearch);
    // A pasted search with the separator in it: compare field by field so it
    // cannot bridge two fields.
    const QStringList fields = key.split(kFieldSeparator);
    for (const QString& field : fields)
        if (field.contains(foldedSearch))
            return true;
    return false;
}

} // namespace SearchText
