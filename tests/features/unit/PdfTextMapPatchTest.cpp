/*
 * Exercises PdfTextMapPatch. correctedMap takes the text of a ToUnicode CMap and a table of
 * code-point corrections. It returns the rewritten map, or nothing when no value needs a change or
 * an entry cannot be read. corrected takes a whole file; it must hand back the very bytes it was
 * given when the file cannot be understood. The maps are built from a fixed header and footer
 * around bfchar or bfrange blocks.
 */
#include "features/turnover/PdfTextMapPatch.h"

#include <gtest/gtest.h>

namespace {

// Ends with the codespace range, the marker entriesOf searches for to find where the entries
// begin.
const QByteArray kHeader = "/CIDInit /ProcSet findresource begin\n"
                           "12 dict begin\n"
                           "begincmap\n"
                           "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                           "/CMapName /Adobe-Identity-UCS def\n"
                           "/CMapType 2 def\n"
                           "1 begincodespacerange\n"
                           "<0000> <FFFF>\n"
                           "endcodespacerange\n";
// Compared byte for byte with the corrected output, so the patch must leave everything after the
// entries as it was.
const QByteArray kFooter = "endcmap\n"
                           "CMapName currentdict /CMap defineresource pop\n"
                           "end\n"
                           "end\n";

// The radicals the CJK font draws with the glyphs of 日 and 西, and the Arabic
// ligature of lam and alef.
const QHash<char32_t, QString> kCorrections{{0x2F47, QStringLiteral("\u65E5")},
                                            {0x2EC4, QStringLiteral("\u897F")},
                                            {0xFEFB, QStringLiteral("\u0644\u0627")}};

// Gathers every line after the codespace range that starts with '<', each followed by ';'. The 18
// is the length of "endcodespacerange\n", so the range line "<0000> <FFFF>" itself is skipped.
// Block headers such as "1 beginbfchar" do not start with '<' and are dropped.
QByteArray entriesOf(const QByteArray& map) {
    const qsizetype start = map.indexOf("endcodespacerange\n") + 18;
    QByteArray entries;
    for (const QByteArray& line : map.mid(start).split('\n')) {
        if (line.startsWith('<'))
            entries += line + ';';
    }
    return entries;
}

TEST(PdfTextMapPatchTest, ValuesAreCorrectedWhateverFormTheMapGivesThem) {
    struct Case {
        const char* form;
        QByteArray body;
        // Every entry of the corrected map, one code each, ';' after each.
        QByteArray expected;
    };
    // A run <0005> <0007> <2F47> maps 0005, 0006 and 0007 to 2F47, 2F48 and 2F49. Only 2F47 is in
    // kCorrections, so the expected result splits the run into single codes with 65E5 first and
    // the rest counting on unchanged. In the 2EC2 run it is the last code, 0003, that reaches 2EC4
    // and is corrected. A two-unit value that is not a key, D840DC0B, passes through as it is.
    const Case cases[] = {
        {"single codes", "2 beginbfchar\n<0003> <2F47>\n<0004> <0041>\nendbfchar\n",
         "<0003> <65E5>;<0004> <0041>;"},
        {"a run counting up from a corrected value",
         "1 beginbfrange\n<0005> <0007> <2F47>\nendbfrange\n",
         "<0005> <65E5>;<0006> <2F48>;<0007> <2F49>;"},
        {"a run whose neighbours stay", "1 beginbfrange\n<0001> <0003> <2EC2>\nendbfrange\n",
         "<0001> <2EC2>;<0002> <2EC3>;<0003> <897F>;"},
        {"an array of values",
         "1 beginbfrange\n<0010> <0012> [<0042> <2EC4> <2F47>]\nendbfrange\n",
         "<0010> <0042>;<0011> <897F>;<0012> <65E5>;"},
        {"a value that becomes two characters", "1 beginbfchar\n<0007> <FEFB>\nendbfchar\n",
         "<0007> <06440627>;"},
        {"several blocks, a value of two code units",
         "1 beginbfchar\n<0001> <D840DC0B>\nendbfchar\n1 beginbfrange\n<0002> <0002> <2EC4>\n"
         "endbfrange\n",
         "<0001> <D840DC0B>;<0002> <897F>;"},
    };
    for (const Case& c : cases) {
        const std::optional<QByteArray> fixed =
            PdfTextMapPatch::correctedMap(kHeader + c.body + kFooter, kCorrections);
        ASSERT_TRUE(fixed) << c.form;
        EXPECT_EQ(entriesOf(*fixed), c.expected) << c.form;
        // The header and footer must come through untouched; only the entries are rewritten.
        EXPECT_TRUE(fixed->startsWith(kHeader)) << c.form;
        EXPECT_TRUE(fixed->endsWith(kFooter)) << c.form;
    }
}

TEST(PdfTextMapPatchTest, WhatNeedsNoChangeOrCannotBeReadIsLeftAlone) {
    // Nothing in this map is a key of kCorrections, so there is no map to return.
    const QByteArray plain = kHeader + "1 beginbfchar\n<0003> <0041>\nendbfchar\n" + kFooter;
    EXPECT_FALSE(PdfTextMapPatch::correctedMap(plain, kCorrections));
    // A three-digit value cannot be read, so the whole map is refused rather than partly patched.
    EXPECT_FALSE(PdfTextMapPatch::correctedMap(
        kHeader + "1 beginbfchar\n<0003> <2F4>\nendbfchar\n" + kFooter, kCorrections))
        << "a value cut short";
    EXPECT_FALSE(PdfTextMapPatch::correctedMap(
        kHeader + "1 beginbfrange\n<0003> <0001> <2F47>\nendbfrange\n" + kFooter, kCorrections))
        << "a run that ends before it starts";

    // An empty file, a file that is not a document, and a file naming a ToUnicode object it never
    // defines all come back identical to the input.
    for (const QByteArray& file :
         {QByteArray(), QByteArray("%PDF-1.4\nnot a document"),
          QByteArray("%PDF-1.4\n1 0 obj\n<< /ToUnicode 2 0 R >>\nendobj\nstartxref\n999999\n%%EOF\n")})
        EXPECT_EQ(PdfTextMapPatch::corrected(file, kCorrections), file);
}

} // namespace
