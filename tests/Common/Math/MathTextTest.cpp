// Text forms of vectors and quaternions: exact texts both ways and the
// parse errors.
#include "MathExpect.h"

#include "Common/Math/MathText.h"
#include "Common/System/Exception.h"
#include "Platform/Framework/String.h"

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdio>

namespace
{
const float kPi = 3.14159265358979f;

// The message of the cException that parsing `text` throws; empty if none.
template <class Parse>
CString ParseError(Parse parse)
{
    try
    {
        parse();
    }
    catch (const cException& e)
    {
        // Checked here so that each expected parse error also proves the kind of its exception.
        EXPECT_EQ(CString("Simple Exception"), e.GetKind());
        return e.GetMessage();
    }
    return CString();
}
} // namespace

TEST(MathText, FormatTable)
{
    struct Case
    {
        tVec3<float> v;
        const char* text;
    };
    // Numbers are written with seven decimals and trailing zeros are cut. -0.00000001 rounds to
    // zero but keeps its sign as "-0". The last row is the length limit: three numbers of 39
    // digits, one minus and two commas make 120 characters, with no exponent form.
    const Case cases[] = {
        {{1, 0.5f, -2}, "1,0.5,-2"},
        {{0, 0, 0}, "0,0,0"},
        {{0.1f, 0, 0}, "0.1,0,0"},
        {{12.25f, -3, 100}, "12.25,-3,100"},
        {{-0.00000001f, 1e-7f, 0.333333f}, "-0,0.0000001,0.333333"},
        // The longest numbers there are, all three whole.
        {{FLT_MAX, -FLT_MAX, FLT_MAX},
         "340282346638528859811704183484516925440,-340282346638528859811704183484516925440,"
         "340282346638528859811704183484516925440"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CString(c.text), FormatVec3(c.v));
    // 10000000000 is exact as a float but too large for a 32-bit integer, so the whole part must
    // not pass through one.
    EXPECT_EQ(CString("10000000000,0"), FormatVec2({10000000000.0f, 0}));
    EXPECT_EQ(CString("1,0.5"), FormatVec2({1, 0.5f}));
}

TEST(MathText, FormatQuatWritesAxisAndDegrees)
{
    // Without a rotation there is no axis to report, so all four numbers are 0. The second
    // quaternion has w = 2, outside the range of an arc cosine, and must give the same text rather
    // than a NaN.
    EXPECT_EQ(CString("0,0,0,0"), FormatQuat(IdentityQuaternion, kQuatFormAxisAngle));
    EXPECT_EQ(CString("0,0,0,0"), FormatQuat({0, 0, 0, 2}, kQuatFormAxisAngle));
    Quaternion q;
    QuaternionFromAxisAngle(q, {{0, 0, 1}, kPi / 4});
    float axis[3], degrees;
    // The numbers are read back instead of comparing text, since the last digits depend on
    // rounding. ASSERT stops the test before unread variables are compared.
    ASSERT_EQ(4, std::sscanf(FormatQuat(q, kQuatFormAxisAngle), "%f,%f,%f,%f", &axis[0], &axis[1], &axis[2], &degrees));
    ExpectVec3Near({0, 0, 1}, {axis[0], axis[1], axis[2]});
    EXPECT_NEAR(45.0f, degrees, 1e-4f);
    // A form number other than kQuatFormAxisAngle gives an empty text and no error.
    EXPECT_EQ(CString(), FormatQuat(q, 1));
}

TEST(MathText, ParseValues)
{
    // Parsing is lenient about content: a fourth number is ignored, "1.5x" counts up to the x, a
    // word such as "junk" or "abc" reads as 0, and leading spaces are skipped.
    ExpectVec3Near({1, 2, 3}, ParseVec3("1,2,3,4"));
    ExpectVec3Near({12.25f, -3, 0}, ParseVec3("12.25,-3,0"));
    ExpectVec3Near({1.5f, 0, 7}, ParseVec3("1.5x,junk, 7"));
    const tVec2 a = ParseVec2("abc,7");
    EXPECT_EQ(0.0f, a.x);
    EXPECT_EQ(7.0f, a.y);
    const tVec2 b = ParseVec2(" 4, 5");
    EXPECT_EQ(4.0f, b.x);
    EXPECT_EQ(5.0f, b.y);

    const float s = std::sin(kPi / 4), c = std::cos(kPi / 4);
    // A quaternion holds half the angle, so 90 degrees gives the sine and cosine of 45. The axis
    // is not normalised: in the next check length 2 doubles the vector part and leaves w as it is.
    ExpectQuatNear({0, 0, s, c}, ParseQuat("0,0,1,90", kQuatFormAxisAngle));
    ExpectQuatNear({0, 0, 2 * s, c}, ParseQuat("0,0,2,90", kQuatFormAxisAngle));
}

TEST(MathText, ParseErrorsNameTheTypeAndTheWholeText)
{
    struct Case
    {
        const char* text;
        const char* message;
    };
    // What does fail is a missing or empty field, so "1,,3" is an error although a word in the
    // same place would read as 0.
    const Case vec3Cases[] = {
        {"1,2", "Cannot read vec3 value: 1,2"},
        {"1,,3", "Cannot read vec3 value: 1,,3"},
        {"", "Cannot read vec3 value: "},
    };
    for (const Case& c : vec3Cases)
        EXPECT_EQ(CString(c.message), ParseError([&] { ParseVec3(c.text); }));
    EXPECT_EQ(CString("Cannot read vec2 value: 3"), ParseError([] { ParseVec2("3"); }));
    EXPECT_EQ(CString("Cannot read quat value: 0,0,1"), ParseError([] { ParseQuat("0,0,1", kQuatFormAxisAngle); }));
    // Another form reads nothing.
    EXPECT_EQ(CString(), ParseError([] { ParseQuat("", 1); }));
}

TEST(MathText, RoundTrips)
{
    const tVec3<float> vectors[] = {{1.25f, -7.5f, 1000}, {0.1234567f, -0.5f, 3}};
    for (const tVec3<float>& v : vectors)
        ExpectVec3Near(v, ParseVec3(FormatVec3(v)), 1e-6f);

    // The angles 4 and 6 are above pi, so w, the cosine of half the angle, is negative: about
    // -0.42 and -0.99. They show that the sign survives the trip through text.
    const AxisAngle rotations[] = {{{0, 0, 1}, 0.3f}, {{1, 2, -2}, 2.5f}, {{0, -1, 0}, 4.0f}, {{1, 1, 0}, 6.0f}};
    for (const AxisAngle& r : rotations)
    {
        Quaternion q, unit;
        QuaternionFromAxisAngle(q, {Normalize(r.axis), r.angle});
        QuaternionNormalize(unit, q);
        // Same sign as the original, never -q.
        ExpectQuatNear(unit, ParseQuat(FormatQuat(unit, kQuatFormAxisAngle), kQuatFormAxisAngle), 2e-6f);
    }
}

TEST(MathText, TheUsersLocaleChangesNothing)
{
    // Systems spell the same locale differently, hence both endings. The first one installed is
    // used.
    const char* commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
    const char* chosen = nullptr;
    for (const char* name : commaLocales)
        if (std::setlocale(LC_NUMERIC, name))
        {
            chosen = name;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Both results are taken while the comma locale is active, and the locale is set back before
    // the checks. It belongs to the whole process and would otherwise reach later tests.
    const CString text = FormatVec3({1.5f, -0.25f, 2});
    const tVec3<float> back = ParseVec3("1.5,-0.25,2");
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(CString("1.5,-0.25,2"), text);
    ExpectVec3Near({1.5f, -0.25f, 2}, back);
}
