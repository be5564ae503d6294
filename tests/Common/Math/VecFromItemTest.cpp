// Vectors read from .inf items: the numbers in order, and a short item refused.
#include "Common/Math/VecFromItem.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The item «Pos» of a one-line document.
class cOneItem
{
public:
    // Parses a real one-line document, so the readers get an item as the parser builds it; the
    // text inside values decides how many values the item has.
    explicit cOneItem(const std::string& values)
    {
        const std::string text = "Pos = " + values + "\r\n";
        m_Document.ReadImage("item.inf", CString(text.data(), int(text.size())));
    }
    // The reference points into m_Document, so this object must outlive its use.
    const cIAItem& Item() const { return *m_Document.GetRoot()->GetItem("Pos"); }

private:
    cInfAnalyzer m_Document;
};

// Turns a thrown cException into its message and a normal return into an empty string; an
// exception of another type passes through and fails the test.
template <class tRead>
std::string ErrorOf(tRead read)
{
    try
    {
        read();
    }
    catch (const cException& error)
    {
        return error.GetMessage().GetString();
    }
    return "";
}
} // namespace

TEST(VecFromItem, TheFirstValuesInOrder)
{
    const cOneItem item("1, 2.5, -3, 4.25, 99");
    tVec2 v2{};
    // The readers return the very vector they were given, which the addresses show.
    EXPECT_EQ(&Vec2FromItem(item.Item(), v2), &v2);
    EXPECT_EQ(v2, (tVec2{1.0f, 2.5f}));
    tVec3<float> v3{};
    EXPECT_EQ(&Vec3FromItem(item.Item(), v3), &v3);
    EXPECT_EQ(v3, (tVec3<float>{1.0f, 2.5f, -3.0f}));
    tFloat4 v4{};
    EXPECT_EQ(&Vec4FromItem(item.Item(), v4), &v4);
    EXPECT_EQ(v4[0], 1.0f);
    EXPECT_EQ(v4[3], 4.25f);

    // The text keeps its place as 0, so 9 stays the third value.
    const cOneItem withText("7, Tank, 9");
    Vec3FromItem(withText.Item(), v3);
    EXPECT_EQ(v3, (tVec3<float>{7.0f, 0.0f, 9.0f})) << "a text reads as 0";
}

TEST(VecFromItem, AShortItemIsRefusedAndTheResultKept)
{
    const cOneItem one("5");
    const cOneItem three("1, 2, 3");
    cInfAnalyzer empty;
    const cIAItem& none = *empty.GetRoot()->AddItem("Size");

    // The eights are markers: a reader that stored values before counting them would leave a 5 or
    // a 1 here.
    tVec2 v2{8, 8};
    tVec3<float> v3{8, 8, 8};
    tFloat4 v4{8, 8, 8, 8};
    // The reads run while this table is being built, before any of the checks below.
    const struct
    {
        std::string error;
        std::string expected;
    } cases[] = {
        {ErrorOf([&] { Vec2FromItem(one.Item(), v2); }), "Cannot read vec2 value: item Pos has 1 of 2 values"},
        {ErrorOf([&] { Vec3FromItem(one.Item(), v3); }), "Cannot read vec3 value: item Pos has 1 of 3 values"},
        {ErrorOf([&] { Vec4FromItem(three.Item(), v4); }), "Cannot read vec4 value: item Pos has 3 of 4 values"},
        {ErrorOf([&] { Vec2FromItem(none, v2); }), "Cannot read vec2 value: item Size has 0 of 2 values"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error, c.expected);
    EXPECT_EQ(v2, (tVec2{8, 8}));
    EXPECT_EQ(v3, (tVec3<float>{8, 8, 8}));
    EXPECT_EQ(v4[0], 8.0f);
    EXPECT_EQ(v4[3], 8.0f);
    // Exactly enough values are accepted; this comes last because it overwrites v3.
    EXPECT_EQ(ErrorOf([&] { Vec3FromItem(three.Item(), v3); }), "");
}
