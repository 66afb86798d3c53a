#include "features/cables/CableLength.h"

#include <QLocale>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace {

// The C locale as its own object: uselocale and strtod_l switch only this
// thread, for the one call, and never touch the process's locale.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

QString formatInCLocale(const char* format, double value) {
    const locale_t previous = uselocale(cLocale());
    // "%.0f" of the largest double has 309 digits.
    char buffer[400];
    const int written = std::snprintf(buffer, sizeof buffer, format, value);
    uselocale(previous);
    if (written < 0)
        return QString();
    return QString::fromLatin1(buffer, std::min<int>(written, int(sizeof buffer) - 1));
}

bool startsWithCSpace(const QString& text) {
    switch (text.front().unicode()) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
        return true;
    default:
        return false;
    }
}

} // namespace

namespace CableLength {

QString display(double feet) {
    return formatInCLocale("%.0f", feet);
}

QString editText(double feet) {
    if (std::isfinite(feet) && std::trunc(feet) == feet)
        return formatInCLocale("%.0f", feet);
    // The shortest text that reads back as the same double; always C notation.
    return QString::number(feet, 'g', QLocale::FloatingPointShortest);
}

std::optional<double> parse(const QString& text) {
    if (text.isEmpty() || startsWithCSpace(text))
        return std::nullopt;
    const QByteArray bytes = text.toUtf8();
    // A NUL inside the text would end strtod's reading early.
    if (bytes.contains('\0'))
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

} // namespace CableLength
