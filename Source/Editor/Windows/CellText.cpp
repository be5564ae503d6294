/*
 * Converts between numbers and cell text. Both readers let one helper find where the number ends
 * and another give its value, and accept it if some text was consumed and the value is finite. The
 * locale reader first rewrites the text with a decimal point, so the same helpers serve it.
 */
#include "Editor/Windows/CellText.h"

#include "Common/System/DecimalNumber.h"
#include "Common/System/StringUtils.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>

bool ReadNumber(const CString& text, double& value)
{
    const char* start = text.GetString();
    const char* end = SkipDecimalDouble(start);
    value = ReadDecimalDouble(start);
    return end != start && std::isfinite(value);
}

bool ReadLocaleNumber(const CString& text, double& value)
{
    const locale_t user = newlocale(LC_NUMERIC_MASK, "", locale_t(0));
    CString plain = Trim(text);
    if (user)
    {
        // The strings nl_langinfo_l returns belong to the locale, so they are taken before
        // freelocale.
        const CString point = nl_langinfo_l(RADIXCHAR, user);
        const CString grouping = nl_langinfo_l(THOUSEP, user);
        freelocale(user);
        // Grouping marks go first: with "." grouping and a "," decimal mark, "1.234,5" becomes
        // "1234,5", then "1234.5". The other order would drop the new decimal point too.
        if (!grouping.IsEmpty())
            plain.Replace(grouping, "");
        if (point != ".")
            plain.Replace(point, ".");
    }
    const char* start = plain.GetString();
    const char* end = SkipDecimalDouble(start);
    value = ReadDecimalDouble(start);
    return end != start && *end == '\0' && std::isfinite(value);
}

CString FormatFloat(float value)
{
    char buffer[64];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // to_chars writes no terminating null, so the length comes from its end pointer.
    return CString(buffer, static_cast<int>(result.ptr - buffer));
}

CString FormatInt(int value)
{
    char buffer[16];
    const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return CString(buffer, static_cast<int>(result.ptr - buffer));
}

int SaturatedInt(double value)
{
    // Casting a double beyond int's range is undefined, so both ends are settled before the cast.
    if (value >= 2147483647.0)
        return INT32_MAX;
    if (value <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int>(std::nearbyint(value));
}
