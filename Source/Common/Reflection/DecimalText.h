// Reading a decimal integer the way the C library's atoi does, for the text
// forms that were always read that way (colours, enumeration values):
// leading blanks and one sign allowed, digits up to the first other
// character, 0 when there are none. Values beyond 32 bits stop at the
// nearest limit instead of being undefined.
#pragma once

#include <climits>
#include <cstdint>

inline int ReadDecimalInt(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    int64_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        value = value * 10 + (*text - '0');
        if (value > int64_t(INT_MAX) + 1)
            value = int64_t(INT_MAX) + 1;
    }
    if (negative)
        return int(-value);
    return value > INT_MAX ? INT_MAX : int(value);
}
