// The bytes of model state records (saved games): little-endian values one
// after the other, read from a cursor and appended to a byte array.
#pragma once

#include "Common/System/Array.h"

#include <cstdint>
#include <cstring>

// What a record that does not fit its bytes throws.
inline constexpr const char* kShortModelState = "Model state record cut short";

template <class T>
void AppendStateValue(tArray<uint8_t>& out, const T& value)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
    for (size_t i = 0; i < sizeof value; ++i)
        out.Add(bytes[i]);
}

// The value at the cursor, which moves past it; the caller has checked
// that it is there.
template <class T>
T TakeStateValue(const uint8_t*& cursor)
{
    T value;
    std::memcpy(&value, cursor, sizeof value);
    cursor += sizeof value;
    return value;
}
