/*
 * Tests CableLength's three conversions. parse reads a number in the C locale and gives no value
 * for text with surrounding space, a comma or trailing letters. display rounds to whole feet.
 * editText writes text that parse reads back to the same value. The reading and display checks run
 * twice, under the default locale and under CommaLocale, to show that results do not follow a
 * comma-decimal process locale or a German Qt default. CommaLocale sets up and restores that
 * environment, compiling a German locale with localedef when the system has none.
 */
#include "features/cables/CableLength.h"

#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Switches the process to a locale whose decimal mark is a comma (when the
// system has one) and Qt's default locale to German, restoring both after.
class CommaLocale {
public:
    // Querying with a null locale changes nothing and returns the current name. The name is copied
    // into a string because a later setlocale call may overwrite the buffer it points into.
    CommaLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) {
        m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        // If no German locale is installed, one is compiled into a temporary directory. LOCPATH
        // points setlocale at that directory for the retry.
        if (!m_active && compileGerman()) {
            m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
            // Loaded now; the other locales must be found where they always are.
            qunsetenv("LOCPATH");
        }
        // Even when setlocale succeeds, the locale counts only if its decimal point really is a
        // comma.
        if (m_active && std::localeconv()->decimal_point != std::string(","))
            m_active = false;
        // Qt's default locale is switched whether or not the process locale could be changed.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~CommaLocale() {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(QLocale::c());
    }
    bool active() const { return m_active; }

private:
    // Minimal systems ship only C; the locale sources are usually there.
    bool compileGerman() {
        // Both statics outlive each CommaLocale. Later tests reuse the compiled locale by pointing
        // LOCPATH at it again, without running localedef twice.
        static QTemporaryDir dir;
        if (!dir.isValid())
            return false;
        static bool compiled = false;
        if (compiled) {
            qputenv("LOCPATH", dir.path().toLocal8Bit());
            return true;
        }
        // execute returns the program's exit code, or a negative value if it could not start or
        // crashed. Any nonzero result means no locale was made.
        const int exit = QProcess::execute(
            QStringLiteral("localedef"),
            {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
             QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("de_DE.UTF-8"))});
        if (exit != 0)
            return false;
        compiled = true;
        qputenv("LOCPATH", dir.path().toLocal8Bit());
        return true;
    }

    std::string m_previous;
    bool m_active = false;
};

void expectReadings() {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    // The accepted cases show that exponents, a sign, a missing digit on either side of the point,
    // and a hex prefix all read. Any surrounding whitespace, a comma or a unit suffix gives no
    // value.
    const Case cases[] = {
        {"12", 12.0},     {"12.5", 12.5},  {"+12", 12.0},   {"-5", -5.0},
        {".5", 0.5},      {"5.", 5.0},     {"1e3", 1000.0}, {"0x1A", 26.0},
        {"", std::nullopt},       {" 12", std::nullopt},  {"12 ", std::nullopt},
        {"\t12", std::nullopt},   {"12,5", std::nullopt}, {"12ft", std::nullopt},
        {"twelve", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CableLength::parse(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
    // These words parse to a value, but not to a finite one. "1e999" overflows the double range to
    // infinity.
    for (const char* word : {"inf", "-Infinity", "NaN", "+inf", "1e999"}) {
        const std::optional<double> value = CableLength::parse(QString::fromUtf8(word));
        ASSERT_TRUE(value) << word;
        EXPECT_FALSE(std::isfinite(*value)) << word;
    }
}

void expectDisplays() {
    struct Case {
        double feet;
        const char* shown;
    };
    // Halves round to the even neighbour: 12.5 shows as 12 and 13.5 as 14. Large values print all
    // their digits with no exponent.
    const Case cases[] = {
        {12.5, "12"},   {13.5, "14"},     {99.99, "100"}, {-3.0, "-3"},
        {12.7, "13"},   {1234567.0, "1234567"},            {1e20, "100000000000000000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CableLength::display(c.feet), QString::fromUtf8(c.shown)) << c.feet;
}

TEST(CableLength, ReadsAndShowsInTheCLocale) {
    expectReadings();
    expectDisplays();
}

TEST(CableLength, ReadsAndShowsInTheCLocaleUnderACommaLocale) {
    CommaLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma could be made here";
    expectReadings();
    expectDisplays();
}

TEST(CableLength, AStoredLengthOpensAsTextThatReadsBackTheSame) {
    // This test does not skip when the comma locale is unavailable. Its checks must hold under
    // either locale.
    CommaLocale comma;
    struct Case {
        double feet;
        const char* text;
    };
    // Cases with a null text have no short exact form, so for them only the round trip back
    // through parse is checked.
    const Case cases[] = {
        {12.0, "12"},  {-3.0, "-3"},  {12.7, "12.7"}, {0.1, "0.1"},
        {1e20, "100000000000000000000"}, {std::numeric_limits<double>::max(), nullptr},
        {1.0 / 3.0, nullptr},
    };
    for (const Case& c : cases) {
        const QString text = CableLength::editText(c.feet);
        if (c.text) {
            EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.feet;
        }
        EXPECT_EQ(CableLength::parse(text), c.feet) << text.toStdString();
    }
}

} // namespace
