/*
 * Pins down the edge cases of the text helpers, mainly through tables of inputs and expected
 * results. Functions that map one text to another share a table and are called through a common
 * signature. The others are checked for what they return and for what they write back through
 * their arguments: a position, the shortened list or four output texts. Results are turned into
 * standard strings where whole lists are compared.
 */
#include "Common/System/StringUtils.h"

#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Words(const char* line)
{
    const tArray<CString> words = SplitCommandLine(line);
    std::vector<std::string> result;
    for (int i = 0; i < words.count; ++i)
        result.push_back(Str(words.data[i]));
    return result;
}
} // namespace

TEST(StringUtils, TextToTextFunctions)
{
    struct cCase
    {
        const char* function;
        std::function<CString(const CString&)> apply;
        std::string input;
        std::string expected;
    };
    // Case changes leave the byte 0xC8 alone. Trimming removes control characters such as 0x01 but
    // keeps 0xA0. Zeros are stripped without looking for a decimal point, so "100" becomes "1" and
    // "000" becomes empty. The extension is whatever follows the last dot, even across a slash;
    // without a dot GetExtensionFromPath returns the whole text, but RemoveExtension returns an
    // empty one.
    const cCase cases[] = {
        {"ToUpper", ToUpper, "ab_1", "AB_1"},
        {"ToLower", ToLower, "ABC_xyz", "abc_xyz"},
        {"ToUpper high byte", ToUpper, "\xc8z", "\xc8Z"},
        {"ToLower high byte", ToLower, "\xc8Z", "\xc8z"},
        {"Trim blanks only", Trim, " \t\r\n \v", ""},
        {"Trim keeps 160", Trim, "\xa0 x \x01", "\xa0 x"},
        {"TrimTrailingZeros 10.000000", TrimTrailingZeros, "10.000000", "10"},
        {"TrimTrailingZeros 1.500000", TrimTrailingZeros, "1.500000", "1.5"},
        {"TrimTrailingZeros 0.000000", TrimTrailingZeros, "0.000000", "0"},
        {"TrimTrailingZeros 100", TrimTrailingZeros, "100", "1"},
        {"TrimTrailingZeros 000", TrimTrailingZeros, "000", ""},
        {"TrimTrailingZeros empty", TrimTrailingZeros, "", ""},
        {"TrimTrailingZeros -2.250", TrimTrailingZeros, "-2.250", "-2.25"},
        {"RemoveExtension", RemoveExtension, "levels/a.b.level", "levels/a.b"},
        {"RemoveExtension none", RemoveExtension, "readme", ""},
        {"GetExtensionFromPath", GetExtensionFromPath, "levels/a.b.level", "level"},
        {"GetExtensionFromPath none", GetExtensionFromPath, "readme", "readme"},
        {"GetExtensionFromPath past slash", GetExtensionFromPath, "a.b/c", "b/c"},
        {"GetFileNameFromPath slash", GetFileNameFromPath, "inf/program.inf", "program.inf"},
        {"GetFileNameFromPath backslash", GetFileNameFromPath, "a/b\\c.tga", "c.tga"},
        {"GetFileNameFromPath none", GetFileNameFromPath, "c.tga", "c.tga"},
        {"GetFolderOfPath", GetFolderOfPath, "inf/program.inf", "inf"},
        {"GetFolderOfPath backslash", GetFolderOfPath, "a\\b/c\\d.x", "a\\b/c"},
        {"GetFolderOfPath none", GetFolderOfPath, "program.inf", "."},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(Str(c.apply(CString(c.input.c_str(), static_cast<int>(c.input.size())))), c.expected)
            << c.function;
}

TEST(StringUtils, StartsWithNeedsAStrictlyLongerText)
{
    EXPECT_TRUE(StartsWith("textures/a.tga", "textures/"));
    // A text equal to the prefix does not count, so an empty prefix matches "x" but not the empty
    // text. EndsWith, tested next, does accept equality.
    EXPECT_FALSE(StartsWith("abc", "abc"));
    EXPECT_FALSE(StartsWith("Textures/a.tga", "textures/"));
    EXPECT_TRUE(StartsWith("x", ""));
    EXPECT_FALSE(StartsWith("", ""));
    EXPECT_FALSE(StartsWith("ab", "abc"));
}

TEST(StringUtils, EndsWithAndTheNamesOfABarList)
{
    EXPECT_TRUE(EndsWith("Goal.A.Eval", ".Eval"));
    EXPECT_TRUE(EndsWith(".Eval", ".Eval"));
    EXPECT_FALSE(EndsWith("Goal.A.eval", ".Eval"));
    EXPECT_FALSE(EndsWith("Eval", ".Eval"));
    const struct
    {
        const char* list;
        std::vector<std::string> names;
    } cases[] = {
        {"MOVE|FIRE|", {"MOVE", "FIRE"}}, {"MOVE||FIRE", {"MOVE", "FIRE"}}, {"|a", {"a"}},
        {"", {}},                         {"|||", {}},                      {"one", {"one"}},
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> names;
        // Empty pieces are dropped wherever they occur, so a doubled, leading or closing bar adds
        // no name.
        for (const CString& name : SplitNames(c.list))
            names.emplace_back(name.GetString());
        EXPECT_EQ(names, c.names) << c.list;
    }
}

TEST(StringUtils, ReadHashFieldReturnsTheFieldAndItsClosingMark)
{
    // The odd start value reveals whether a call wrote to k at all.
    int k = -7;
    // The field opens at index 0 and its closing mark is at 4, which is what k receives.
    EXPECT_EQ(Str(ReadHashField(0, "#abc#def", k)), "abc");
    EXPECT_EQ(k, 4);
    k = -7;
    // From index 4 there is an opening mark but no closing one: the result is empty and k keeps
    // its value. A start outside the text, as in the next calls, sets k to 0 instead.
    EXPECT_EQ(Str(ReadHashField(4, "#abc#def", k)), "");
    EXPECT_EQ(k, -7);
    EXPECT_EQ(Str(ReadHashField(-1, "#x#", k)), "");
    EXPECT_EQ(k, 0);
    EXPECT_EQ(Str(ReadHashField(100, "#x#", k)), "");
    EXPECT_EQ(k, 0);
}

TEST(StringUtils, ReadHashFieldCutsOverlongFields)
{
    // The field is longer than the limit, so the returned text is cut, yet k still gives the real
    // closing mark: one opening mark plus 2500 letters puts it at 2501.
    const std::string body(2500, 'q');
    const CString text = ("#" + body + "#").c_str();
    int k = 0;
    EXPECT_EQ(ReadHashField(0, text, k).GetLength(), kMaxHashFieldLength);
    EXPECT_EQ(k, 2501);
}

TEST(StringUtils, SplitCommandLine)
{
    using tWords = std::vector<std::string>;
    // Runs of blanks separate words and quotes keep blanks inside one. The following lines show
    // that an empty pair of quotes is still a word, an unclosed quote reaches to the end, a tab
    // does not separate, and a quote in mid-word starts a new one.
    EXPECT_EQ(Words("set  \"a b\"  c"), (tWords{"set", "a b", "c"}));
    EXPECT_EQ(Words("say \"\""), (tWords{"say", ""}));
    EXPECT_EQ(Words("x \"open"), (tWords{"x", "open"}));
    EXPECT_EQ(Words("a\tb"), (tWords{"a\tb"}));
    EXPECT_EQ(Words("ab\"c d\"e"), (tWords{"ab", "c d", "e"}));
    EXPECT_EQ(Words("   "), tWords{});
    EXPECT_EQ(Words(""), tWords{});
}

TEST(StringUtils, PopListItemWalksTheList)
{
    CString list = "a ; None ; b";
    // Each step works on the list the previous one left. "None" is consumed but comes back as an
    // empty text, and the blanks around the semicolons disappear.
    const char* const steps[][2] = {{"a", "None ; b"}, {"", "b"}, {"b", ""}, {"", ""}};
    for (const auto& step : steps)
    {
        EXPECT_EQ(Str(PopListItem(list)), step[0]);
        EXPECT_EQ(Str(list), step[1]);
    }
    // Without a semicolon the text is returned untouched, so neither its blanks nor the word none
    // are treated specially.
    CString single = " nOnE ";
    EXPECT_EQ(Str(PopListItem(single)), " nOnE ");
}

TEST(StringUtils, SplitFourListItems)
{
    struct cCase
    {
        const char* text;
        const char* expected[4];
    };
    // An item closed by a semicolon keeps its trailing blanks and turns empty if it is none. The
    // last item of a shorter list is trimmed instead and keeps the word, as "p;  NONE  " shows.
    // The fourth takes the whole rest, semicolons included: "z;w".
    const cCase cases[] = {
        {"x ;y;none;z;w", {"x ", "y", "", "z;w"}},
        {"NONE", {"NONE", "", "", ""}},
        {"", {"", "", "", ""}},
        {"none;a ; b", {"", "a ", "b", ""}},
        {"p;  NONE  ", {"p", "NONE", "", ""}},
    };
    for (const cCase& c : cases)
    {
        // The junk must be gone even for items the text does not have.
        CString out[4] = {"junk", "junk", "junk", "junk"};
        SplitFourListItems(c.text, out[0], out[1], out[2], out[3]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Str(out[i]), c.expected[i]) << c.text << " item " << i;
    }
}
