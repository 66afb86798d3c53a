#pragma once

#include "theme/SystemColorScheme.h"

#include <optional>

namespace tw::test {

// A desktop whose colour-scheme preference the test states and changes.
class FakeDesktop : public SystemColorScheme {
public:
    std::optional<ColorScheme> current() const override { return value; }
    void set(std::optional<ColorScheme> v) {
        value = v;
        Q_EMIT changed();
    }
    std::optional<ColorScheme> value;
};

} // namespace tw::test
