#pragma once

#include <QByteArray>
#include <QHash>

#include <optional>

// Puts right the characters a PDF's fonts say their glyphs stand for (their
// ToUnicode maps), which is what readers give back when text is searched,
// copied or extracted. Only the maps change, so the pages look the same.
namespace PdfTextMapPatch {

// `pdf` with every code point of its ToUnicode map values that is a key of
// `corrections` replaced by the key's text. The new maps are appended as an incremental
// update, so the writer's bytes stay as they were. The bytes come back
// unchanged when no map needs a change, or when the file is not laid out as
// a classic cross-reference table describes.
QByteArray corrected(const QByteArray& pdf, const QHash<char32_t, QString>& corrections);

// One ToUnicode map's text with its values corrected, written out as one
// entry per code; none when nothing changes or the map cannot be read.
std::optional<QByteArray> correctedMap(const QByteArray& map,
                                       const QHash<char32_t, QString>& corrections);

} // namespace PdfTextMapPatch
