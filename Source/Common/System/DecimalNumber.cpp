/*
 * Converts between text and numbers under a "C" locale object made once and kept for the life of
 * the process.
 */
#include "Common/System/DecimalNumber.h"

#include "Platform/Framework/String.h"

#include <climits>
#include <cstdlib>
#include <locale.h>

namespace
{
locale_t ClassicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}
} // namespace

double ReadDecimalDouble(const char* text)
{
    return strtod_l(text, nullptr, ClassicLocale());
}

int ReadDecimalInteger(const char* text)
{
    const long value = strtol_l(text, nullptr, 10, ClassicLocale());
    // Where long has 64 bits, 3000000000 arrives whole and stops at 2147483647 here; a plain cast
    // would change its value.
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

const char* SkipDecimalDouble(const char* text)
{
    char* end = nullptr;
    strtod_l(text, &end, ClassicLocale());
    return end ? end : text;
}

CString FormatDecimal(const char* format, double value)
{
    // Format takes no locale argument, so the calling thread's locale is switched for the call and
    // put back after it.
    const locale_t previous = uselocale(ClassicLocale());
    CString text;
    text.Format(format, value);
    uselocale(previous);
    return text;
}
