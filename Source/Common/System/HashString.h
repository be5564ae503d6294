// HashString: the text hash of every text-keyed map (tHashMap, tArrayMap).
//
// Lower-case letters are folded down by 0x28 before they are mixed in, and
// each step is h = (h >> 28) + h * 8 + b over unsigned 32 bits, bytes taken
// as signed. The bucket order of every text-keyed map, and so the order in
// which registries are walked and saved, follows from these exact values:
// "a" hashes to 57, "Tank" to 47283 (bucket 95 of 251).
#pragma once

#include "Platform/Framework/String.h"

#include <cstdint>

// The full 32-bit hash of a text, over its stored length.
inline uint32_t HashStringValue(const CString& text)
{
    // Bytes from here up (the lower-case letters) are moved down by kCaseFold.
    constexpr signed char kFoldFrom = 0x60;
    constexpr signed char kCaseFold = 0x28;

    const char* bytes = text.GetString();
    const int length = text.GetLength();
    uint32_t h = 0;
    for (int i = 0; i < length; ++i)
    {
        signed char b = static_cast<signed char>(bytes[i]);
        if (b >= kFoldFrom)
            b = static_cast<signed char>(b - kCaseFold);
        h = (h >> 28) + h * 8u + static_cast<uint32_t>(static_cast<int32_t>(b));
    }
    return h;
}

// The bucket of a text among `buckets` buckets.
inline unsigned HashString(const CString& text, unsigned buckets) { return HashStringValue(text) % buckets; }
