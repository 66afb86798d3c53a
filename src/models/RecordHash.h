#pragma once

#include <QHashFunctions>

#include <optional>
#include <type_traits>

// Hashing of records over all their fields, consistent with their equality:
// an absent value hashes apart from every value (the empty text included),
// timestamps hash as instants, and enumerations by their value.
namespace record_hash {

template <typename T>
requires(!std::is_enum_v<T>) size_t part(const T& value) {
    return qHash(value);
}

template <typename E>
requires std::is_enum_v<E> size_t part(E value) {
    return qHash(static_cast<std::underlying_type_t<E>>(value));
}

template <typename T> size_t part(const std::optional<T>& value) {
    return value ? qHashMulti(1, part(*value)) : 0;
}

template <typename... Fields> size_t combine(size_t seed, const Fields&... fields) {
    return qHashMulti(seed, part(fields)...);
}

} // namespace record_hash
