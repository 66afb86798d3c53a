#pragma once

#include <QHash>
#include <QList>
#include <QRawFont>
#include <QSet>
#include <QString>

class QFont;
class QPaintDevice;

// Qt's PDF writer tells readers which character each glyph stands for by
// asking the font, for every code point of the Basic Multilingual Plane from
// the lowest up, which glyph it draws, and keeping the first code point that
// draws the glyph. A font that gives one glyph to several code points (a CJK
// font's 日 and its look-alike radical ⽇, U+2F47) thus gets the glyph named
// after the lowest of them, and the document reads back, searches and copies
// as the look-alike. This works out, for the texts drawn, which code points
// the writer will name in place of the characters drawn.
class GlyphNameCorrections {
public:
    // Records `text` as drawn in `font` on `device`.
    void addDrawn(const QString& text, const QFont& font, QPaintDevice* device);

    // The code point the writer names a drawn glyph after, mapped to the
    // character drawn with that glyph. A code point that was drawn itself is
    // never corrected: its glyph is shared and either reading is as good.
    // Shaped Arabic letters and ligatures are glyphs of their own that the
    // font also gives to presentation forms (ﻓ, U+FED3, for an initial ف);
    // those forms read back as the letters they stand for.
    QHash<char32_t, QString> corrections() const;

private:
    struct FontUse {
        QRawFont font;
        QSet<char32_t> drawn;
    };
    FontUse& useOf(const QRawFont& font);

    QList<FontUse> m_uses;
    QSet<char32_t> m_drawn;
};
