// The process clock of the network code in milliseconds, injectable so that
// tests can step time instead of sleeping.
#pragma once

#include <cstdint>
#include <functional>

namespace Network
{
using tClock = std::function<uint32_t()>;

// Milliseconds of a steady clock since the first call.
uint32_t ProcessClockMs();

// True once `now` has passed `moment` (wrap-safe over the 32-bit clock).
inline bool HasPassed(uint32_t now, uint32_t moment)
{
    return static_cast<int32_t>(now - moment) > 0;
}
} // namespace Network
