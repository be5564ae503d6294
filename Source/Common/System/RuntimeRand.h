// The C runtime's random generator, as the Windows runtime computes it.
//
// Peers of a network game seed their random streams from this generator and
// must agree on every value, and glibc's rand() is a different generator, so
// the program keeps its own copy of the classic linear congruence:
// state = state * 214013 + 2531011, result = (state >> 16) & 0x7FFF.
// Everything the design seeds or draws through srand/rand uses these two.
// Main thread only, like the runtime's single global state.
#pragma once

#include <cstdint>

// The largest value CrtRand returns.
inline constexpr int kCrtRandMax = 0x7FFF;

// srand: restarts the sequence from `seed`.
void CrtSrand(uint32_t seed);

// rand: the next value, 0 to kCrtRandMax.
int CrtRand();

// The generator's state: CrtSrand with it continues the sequence from here.
uint32_t CrtRandState();
