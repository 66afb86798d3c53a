#pragma once

#include <optional>

namespace ProcessAge {

// Milliseconds since the kernel started this process, so the dynamic loader's
// and static initialisers' time is counted too. Empty where the kernel's
// process table cannot be read. Resolution is one clock tick (10 ms at the
// usual 100 Hz).
std::optional<double> elapsedMs();

} // namespace ProcessAge
