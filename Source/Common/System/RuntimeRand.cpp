// The runtime generator's single global state (see RuntimeRand.h).
#include "Common/System/RuntimeRand.h"

namespace
{
// The runtime's multiplier and increment of its linear congruence.
constexpr uint32_t kRandMultiplier = 214013;
constexpr uint32_t kRandIncrement = 2531011;

// The runtime starts as if seeded with 1.
uint32_t s_State = 1;
} // namespace

void CrtSrand(uint32_t seed)
{
    s_State = seed;
}

int CrtRand()
{
    s_State = s_State * kRandMultiplier + kRandIncrement;
    return static_cast<int>((s_State >> 16) & kCrtRandMax);
}

uint32_t CrtRandState() { return s_State; }
