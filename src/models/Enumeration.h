#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

// Enumerations stored as text. Each enumeration specialises `EnumCases<E>`
// with its cases in declaration order (which is also the order pickers list
// them), so raw-value lookup, parsing and display share one table.
template <typename E> struct EnumCase {
    E value;
    QLatin1StringView raw;
    QLatin1StringView display;
};

template <typename E>
struct EnumCases; // static constexpr std::array<EnumCase<E>, N> cases; static constexpr
                  // const char* typeName;

// Every case in declaration order.
template <typename E> QList<E> allCases() {
    QList<E> out;
    out.reserve(static_cast<qsizetype>(EnumCases<E>::cases.size()));
    for (const auto& c : EnumCases<E>::cases)
        out.append(c.value);
    return out;
}

template <typename E> const EnumCase<E>& enumCase(E value) {
    for (const auto& c : EnumCases<E>::cases) {
        if (c.value == value)
            return c;
    }
    // Every enumerator is in its table; a value cast from outside the range
    // falls back to the first case rather than reading past the end.
    return EnumCases<E>::cases.front();
}

// The stored text of a case.
template <typename E> QString rawValue(E value) {
    return QString(enumCase(value).raw);
}

// The case whose raw value equals `text` exactly (case-sensitive, untrimmed).
template <typename E> std::optional<E> fromRaw(QStringView text) {
    for (const auto& c : EnumCases<E>::cases) {
        if (text == c.raw)
            return c.value;
    }
    return std::nullopt;
}

// The fixed English label screens show for a case.
template <typename E> QString displayName(E value) {
    return QString(enumCase(value).display);
}

// Type name used in decoding errors ("Cannot initialize Status from ...").
template <typename E> constexpr const char* enumTypeName() {
    return EnumCases<E>::typeName;
}
