// Float to integer conversions for numbers that come from outside (data
// files, saves, packets), defined for every float.
#pragma once

#include <cstdint>

// A float truncated toward zero into 32 bits, with the processor's answer
// (INT32_MIN) for NaN and values out of range, so every peer computes alike.
int32_t TruncateToInt32(float value);
