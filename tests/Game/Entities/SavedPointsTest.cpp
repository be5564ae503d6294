// The point lists a save game keeps: read back to the very same floats, and
// a damaged list refused with the point at fault.
#include "Game/Entities/SavedPoints.h"

#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <string>

TEST(SavedPoints, ReadBackTheyAreTheVerySameFloats)
{
    // Values that expose lost digits or range: 0.1f has no exact binary form, FLT_MAX and -FLT_MIN
    // sit at the ends of the normal range, and 16777217 (2^24 + 1) is already rounded to 16777216
    // by the literal.
    const std::deque<tVec3<float>> points = {
        {0.1f, -123.456789f, 1e-9f}, {FLT_MAX, -FLT_MIN, 0.0f}, {16777217.0f, 3.0f / 7.0f, -0.0f}};
    CString fault;
    const auto read = ParseSavedPoints(FormatSavedPoints(points), fault);
    ASSERT_TRUE(read.has_value()) << Str(fault);
    ASSERT_EQ(read->size(), points.size());
    // Compared as bits because == takes -0.0f and 0.0f as equal, so a lost sign would go
    // unnoticed.
    const auto bits = [](const tVec3<float>& p) {
        return std::array{std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y), std::bit_cast<uint32_t>(p.z)};
    };
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(bits((*read)[i]), bits(points[i])) << "point " << i;
    // An empty list is written as empty text, which reads back as a list of no points, not as a
    // failure.
    EXPECT_EQ(Str(FormatSavedPoints({})), "");
    EXPECT_TRUE(ParseSavedPoints("", fault)->empty());
    EXPECT_EQ(ParseSavedPoints(" 1  2 3 ; 4 5 6 ", fault)->size(), 2u) << "blanks around numbers";
}

TEST(SavedPoints, ADamagedListIsRefusedWithThePointAtFault)
{
    std::string tooMany;
    // The <= makes one point more than the limit: 4097 points joined by 4096 semicolons, none
    // trailing.
    for (int i = 0; i <= kMaxSavedPoints; ++i)
        tooMany += (i ? ";" : "") + std::string("1 2 3");
    struct cCase
    {
        std::string text;
        const char* fault;
    };
    // Points count from 1, and a semicolon always opens another point, so "1 2 3;" fails at an
    // empty point 2.
    const cCase cases[] = {
        {"1 2", "point 1 is not three finite numbers"},
        {"1 2 3;4 5 6 7", "point 2 is not three finite numbers"},
        {"1 2 3;4 5 nan", "point 2 is not three finite numbers"},
        {"1 2 inf", "point 1 is not three finite numbers"},
        {"1 2 1e99", "point 1 is not three finite numbers"},
        {"1,2,3", "point 1 is not three finite numbers"},
        {"1 2 3x", "point 1 is not three finite numbers"},
        {"1 2 3;", "point 2 is not three finite numbers"},
        {"1 2 3;;4 5 6", "point 2 is not three finite numbers"},
        {tooMany, "more than 4096 points"},
    };
    for (const cCase& c : cases)
    {
        CString fault;
        EXPECT_FALSE(ParseSavedPoints(c.text.c_str(), fault).has_value()) << c.text.substr(0, 40);
        EXPECT_EQ(Str(fault), c.fault) << c.text.substr(0, 40);
    }
}
