#pragma once

#include <QString>

// How the record screens compare a search with a row's texts: both sides
// lower-cased with the full Unicode case mapping and brought to one canonical
// form, so "É" typed finds "é" whether it was stored composed or decomposed.
// Nothing is trimmed: a search of one space finds only texts with a space.
namespace SearchText {

QString fold(const QString& text);

// The searched texts of one row, folded and joined by a character no typed
// search holds, so a search never matches across the join of two fields.
QString key(std::initializer_list<QString> fields);

// Whether the folded search occurs in one of the fields of a key.
bool keyContains(const QString& key, const QString& foldedSearch);

inline constexpr QChar kFieldSeparator = QChar(u'\0');

} // namespace SearchText
