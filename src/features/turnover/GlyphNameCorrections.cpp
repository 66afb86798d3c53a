#include "features/turnover/GlyphNameCorrections.h"

#include <QFont>
#include <QGlyphRun>
#include <QTextLayout>

#include <limits>

namespace {

constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kPlaneEnd = 0x10000;

// The blocks of forms that exist only for the compatibility with older
// encodings: ligatures, Hebrew and Arabic letters in their shaped forms.
bool isPresentationForm(char32_t c) {
    return (c >= 0xFB00 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

quint32 glyphOf(const QRawFont& font, char32_t codePoint) {
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    return glyphs.size() == 1 ? glyphs.constFirst() : 0;
}

// The writer's own choice: for every glyph, the lowest code point of the
// plane the font draws it for. Surrogates are left out, as no single one
// draws anything.
QHash<quint32, char32_t> lowestCodePointPerGlyph(const QRawFont& font) {
    QList<QChar> chars;
    chars.reserve(int(kPlaneEnd - (kLastSurrogate - kFirstSurrogate + 1)));
    for (char32_t c = 1; c < kPlaneEnd; ++c) {
        if (c < kFirstSurrogate || c > kLastSurrogate)
            chars.append(QChar(char16_t(c)));
    }
    QList<quint32> glyphs(chars.size());
    int count = int(glyphs.size());
    QHash<quint32, char32_t> lowest;
    if (!font.glyphIndexesForChars(chars.constData(), int(chars.size()), glyphs.data(), &count) ||
        count != chars.size())
        return lowest;
    for (qsizetype i = 0; i < chars.size(); ++i) {
        if (glyphs.at(i) != 0 && !lowest.contains(glyphs.at(i)))
            lowest.insert(glyphs.at(i), chars.at(i).unicode());
    }
    return lowest;
}

} // namespace

GlyphNameCorrections::FontUse& GlyphNameCorrections::useOf(const QRawFont& font) {
    for (FontUse& use : m_uses) {
        if (use.font == font)
            return use;
    }
    m_uses.append(FontUse{font, {}});
    return m_uses.last();
}

void GlyphNameCorrections::addDrawn(const QString& text, const QFont& font, QPaintDevice* device) {
    const QList<uint> codePoints = text.toUcs4();
    if (codePoints.isEmpty())
        return;
    for (const uint c : codePoints)
        m_drawn.insert(char32_t(c));

    QTextLayout layout(text, font, device);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(std::numeric_limits<int>::max() / 4);
    layout.endLayout();
    // Which run drew which character is not told; a character belongs to the
    // run whose font has it among the glyphs that run drew.
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> drawnGlyphs = run.glyphIndexes();
        FontUse& use = useOf(raw);
        for (const uint c : codePoints) {
            const quint32 glyph = glyphOf(raw, char32_t(c));
            if (glyph != 0 && drawnGlyphs.contains(glyph))
                use.drawn.insert(char32_t(c));
        }
    }
}

QHash<char32_t, QString> GlyphNameCorrections::corrections() const {
    QHash<char32_t, QString> out;
    for (const FontUse& use : m_uses) {
        if (use.drawn.isEmpty())
            continue;
        const QHash<quint32, char32_t> lowest = lowestCodePointPerGlyph(use.font);
        for (const char32_t named : lowest) {
            if (!isPresentationForm(named) || m_drawn.contains(named))
                continue;
            const QString letters = QString::fromUcs4(&named, 1).normalized(QString::NormalizationForm_KC);
            if (letters.toUcs4() != QList<uint>{uint(named)})
                out.insert(named, letters);
        }
        for (const char32_t drawn : use.drawn) {
            const auto named = lowest.constFind(glyphOf(use.font, drawn));
            if (named == lowest.constEnd() || *named == drawn || m_drawn.contains(*named))
                continue;
            out.insert(*named, QString::fromUcs4(&drawn, 1));
        }
    }
    return out;
}
