#pragma once

#include "models/Enumeration.h"

// The cable types the cable editor offers. A cable run stores its type as free
// text, normally one of these raw values, which are also the texts shown.
enum class CableType {
    cat5e,
    cat6,
    cat6a,
    rg59,
    rg6,
    fiberSingle,
    fiberMulti,
    siamese,
    other,
};

template <> struct EnumCases<CableType> {
    static constexpr const char* typeName = "CableType";
    static constexpr std::array<EnumCase<CableType>, 9> cases{{
        {CableType::cat5e, QLatin1StringView("CAT5e"), QLatin1StringView("CAT5e")},
        {CableType::cat6, QLatin1StringView("CAT6"), QLatin1StringView("CAT6")},
        {CableType::cat6a, QLatin1StringView("CAT6A"), QLatin1StringView("CAT6A")},
        {CableType::rg59, QLatin1StringView("RG59"), QLatin1StringView("RG59")},
        {CableType::rg6, QLatin1StringView("RG6"), QLatin1StringView("RG6")},
        {CableType::fiberSingle, QLatin1StringView("Fiber (Single-Mode)"),
         QLatin1StringView("Fiber (Single-Mode)")},
        {CableType::fiberMulti, QLatin1StringView("Fiber (Multi-Mode)"),
         QLatin1StringView("Fiber (Multi-Mode)")},
        {CableType::siamese, QLatin1StringView("Siamese"), QLatin1StringView("Siamese")},
        {CableType::other, QLatin1StringView("Other"), QLatin1StringView("Other")},
    }};
};
