// GrowPatternIndices: the 16-bit index lists that batched draws share. One
// list serves draws of any length: it grows to the longest draw asked for
// and is never shrunk, so a draw only adds what no earlier draw needed.
#pragma once

#include "Common/System/Array.h"

#include <cstddef>
#include <cstdint>

// Grows `indices` to `count` repeats of `pattern`, repeat k offset by
// k × `stride` vertices, and returns its first index.
template <size_t N>
const uint16_t* GrowPatternIndices(tArray<uint16_t>& indices, int count, const uint16_t (&pattern)[N], int stride)
{
    for (int k = indices.count / int(N); k < count; ++k)
        for (uint16_t offset : pattern)
            indices.Add(uint16_t(k * stride + offset));
    return indices.data;
}
