/*
 * Checks case folding and substring search over field keys, the two trimming modes, and
 * SearchableRows answers against a brute-force scan. The first test joins folded fields with
 * SearchText::kFieldSeparator into one key, then searches it for the folded search text, and
 * counts an empty search as found. The last test loads 40000 rows and walks through a run of
 * searches, group filters and one prepend. After each step it compares matching() with a scan of
 * the current rows.
 */
#include "components/records/SearchText.h"
#include "components/records/SearchableRows.h"
#include "components/records/TextTrimming.h"

#include <gtest/gtest.h>

namespace {

// One search against one row's fields, with the expected outcome; name labels the failure message.
struct SearchCase {
    const char* name;
    QString search;
    QList<QString> fields;
    bool found;
};

TEST(SearchText, MatchesFoldedSubstringsWithinOneField) {
    const QString eAcute = QStringLiteral("\u00E9");            // é, composed
    const QString eDecomposed = QStringLiteral("e\u0301");      // e + combining acute
    const SearchCase cases[] = {
        {"capitals find lower case", QStringLiteral("CAM"), {QStringLiteral("IP Camera")}, true},
        {"mixed case both sides", QStringLiteral("cAmE"), {QStringLiteral("CAMERA")}, true},
        {"empty search finds everything", QString(), {QString()}, true},
        {"a space is a search like any other", QStringLiteral(" "), {QStringLiteral("IPCamera")},
         false},
        {"a leading space must be there", QStringLiteral(" cam"), {QStringLiteral("IP Camera")},
         true},
        {"any of the fields", QStringLiteral("lobby"),
         {QStringLiteral("Camera"), QStringLiteral("Main lobby")}, true},
        {"never across two fields", QStringLiteral("ab"), {QStringLiteral("xa"), QStringLiteral("by")},
         false},
        {"composed finds decomposed", QStringLiteral("caf") + eAcute,
         {QStringLiteral("Caf") + eDecomposed}, true},
        {"decomposed finds composed", QStringLiteral("CAF") + QStringLiteral("E\u0301"),
         {QStringLiteral("caf") + eAcute}, true},
        {"non-Latin capitals", QStringLiteral("\u0394\u0395\u039B"),   // ΔΕΛ
         {QStringLiteral("\u03B4\u03B5\u03BB\u03C4\u03B1")}, true},    // δελτα
        {"no folding of diacritics", QStringLiteral("cafe"), {QStringLiteral("caf") + eAcute},
         false},
        {"a pasted separator bridges nothing", QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
         {QStringLiteral("a"), QStringLiteral("b")}, false},
    };
    for (const SearchCase& c : cases) {
        QString key;
        // The separator goes only between fields. So for "xa" and "by" the key is "xa", separator,
        // "by", and "ab" cannot match across the join.
        for (qsizetype i = 0; i < c.fields.size(); ++i) {
            if (i)
                key.append(SearchText::kFieldSeparator);
            key.append(SearchText::fold(c.fields.at(i)));
        }
        const QString folded = SearchText::fold(c.search);
        // An empty folded search counts as found without calling keyContains, so the "empty search
        // finds everything" case passes even with a single empty field.
        const bool found = folded.isEmpty() || SearchText::keyContains(key, folded);
        EXPECT_EQ(found, c.found) << c.name;
    }
}

TEST(TextTrimming, SpacesAndTabsKeepLineBreaksWhitespaceDropsThem) {
    struct Case {
        QString text;
        QString spacesAndTabs;
        QString whitespace;
    };
    // Each case gives the text, then the spacesAndTabs result, then the whitespaceAndLineBreaks
    // result. For example, "\nname\r\n" keeps its line breaks in the first mode and becomes "name"
    // in the second, while no-break and ideographic spaces go in both.
    const Case cases[] = {
        {QStringLiteral("  name\t"), QStringLiteral("name"), QStringLiteral("name")},
        {QStringLiteral("\u00A0\u2003name\u3000"), QStringLiteral("name"), QStringLiteral("name")},
        {QStringLiteral("\nname\r\n"), QStringLiteral("\nname\r\n"), QStringLiteral("name")},
        {QStringLiteral("\u2028 \u2029"), QStringLiteral("\u2028 \u2029"), QString()},
        {QStringLiteral(" in  side "), QStringLiteral("in  side"), QStringLiteral("in  side")},
        {QStringLiteral(" \t "), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextTrimming::spacesAndTabs(c.text), c.spacesAndTabs) << qPrintable(c.text);
        EXPECT_EQ(TextTrimming::whitespaceAndLineBreaks(c.text), c.whitespace)
            << qPrintable(c.text);
    }
}

struct Row {
    QUuid id;
    QString text;
    int group = 0;
};

// Each row's key comes from one field, its text; scan below uses the same key, so both sides
// search the same string.
QString rowKey(const Row& row) {
    return SearchText::key({row.text});
}

TEST(SearchableRows, KeptAndNarrowedAnswersAgreeWithAFullScan) {
    // Typing on scans earlier matches, erasing answers from earlier searches,
    // and a long list is scanned in parts on worker threads: every answer
    // must equal a scan from scratch, also after a patch or a filter change
    // between two keystrokes.
    SearchableRows<Row> rows(&rowKey);
    QList<Row> list;
    // i % 3 cycles the groups 0, 1, 2, so each group filter keeps about a third of the 40000 rows.
    for (int i = 0; i < 40000; ++i)
        list.append({QUuid::createUuid(), QStringLiteral("cam-%1").arg(i), i % 3});
    rows.assign(list);
    // A negative group keeps every row; any other value keeps only rows of that group.
    auto keepGroup = [](int group) {
        return [group](const Row& r) { return group < 0 || r.group == group; };
    };
    // The reference answer: indices, in row order, of rows that pass the filter and whose key
    // contains the folded search. An empty search keeps every filtered row, because contains of an
    // empty string is true.
    auto scan = [&](const QString& search, int group) {
        QList<qsizetype> out;
        const QString folded = SearchText::fold(search);
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (keepGroup(group)(rows.at(i)) && rowKey(rows.at(i)).contains(folded))
                out.append(i);
        return out;
    };
    // patchFirst prepends a row before the search, which moves every earlier index up by one.
    const struct Step {
        const char* search;
        int group;
        bool patchFirst;
    } steps[] = {
        {"c", -1, false},      {"cam-1", -1, false},  {"cam-12", -1, false},
        {"cam-1", -1, false},  {"cam-123", -1, true}, {"cam-123", 0, false},
        {"cam-12", 0, false},  {"cam-12", 1, false},  {"", 1, false},
        {"CAM-39999", -1, false}, {"", -1, false},
    };
    for (const Step& step : steps) {
        if (step.patchFirst)
            rows.prepend({QUuid::createUuid(), QStringLiteral("cam-123 new"), 0});
        const QString search = QString::fromLatin1(step.search);
        // The group is also passed as text beside the filter, for example "-1" for all rows; a
        // step that changes only the group gives a different value here.
        EXPECT_EQ(rows.matching(keepGroup(step.group), search, QString::number(step.group)),
                  scan(search, step.group))
            << step.search << " in group " << step.group;
    }
}

} // namespace
