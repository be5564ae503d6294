// Decimal conversions: prefixes, limits, and "." whatever the locale.
#include "Common/System/DecimalNumber.h"
#include "Platform/Framework/String.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace
{
// Leading blanks are skipped and reading stops at the first character that cannot continue the
// number. Text without a number gives 0, and integers out of range are held at the nearest limit.
TEST(DecimalNumber, Prefixes)
{
    EXPECT_DOUBLE_EQ(ReadDecimalDouble(" 1.5 /X=1"), 1.5);
    EXPECT_DOUBLE_EQ(ReadDecimalDouble("-.25abc"), -0.25);
    EXPECT_DOUBLE_EQ(ReadDecimalDouble("abc"), 0.0);
    EXPECT_EQ(ReadDecimalInteger("800x"), 800);
    EXPECT_EQ(ReadDecimalInteger("+12"), 12);
    EXPECT_EQ(ReadDecimalInteger(""), 0);
    EXPECT_EQ(ReadDecimalInteger("99999999999"), 2147483647);
    EXPECT_EQ(ReadDecimalInteger("-99999999999"), -2147483647 - 1);
}

TEST(DecimalNumber, PointWhateverTheLocale)
{
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    const double value = ReadDecimalDouble("1.5");
    const CString written = FormatDecimal("%.3f", 2.25);
    const char* text = " 7.5e1x";
    const char* end = SkipDecimalDouble(text);
    // Restored before the checks, so the results above were made under the comma locale and later
    // tests do not inherit it.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_DOUBLE_EQ(value, 1.5);
    EXPECT_EQ(written, "2.250");
    // One blank and the five characters of "7.5e1" make 6.
    EXPECT_EQ(end - text, 6) << "the number ends before the x";
    const char* none = "none";
    EXPECT_EQ(SkipDecimalDouble(none), none) << "no number: nothing skipped";
}
} // namespace
