// Game texts: the bracketed text files, the languages list with its English
// fallback, and the expansion of "#i...#" codes.
#include "Common/System/LanguageServer.h"

#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The text of an identifier parsed from `file`, or "<none>".
std::string Parsed(const std::string& file, const char* id)
{
    cLanguageServer::tTextMap map;
    cLanguageServer::ParseTextFile(file.data(), int(file.size()), map);
    cLanguageServer::cLanguageEntry entry;
    return map.Lookup(id, entry) ? Str(entry.text) : "<none>";
}

// The name becomes part of the test's name in gtest, so it must be unique and use only letters,
// digits and underscores.
struct cFieldCase
{
    const char* name;
    std::string file;
    const char* id;
    const char* text;
};

class TextFileFields : public testing::TestWithParam<cFieldCase>
{
};

TEST_P(TextFileFields, ReadAsTheDesignerWroteThem)
{
    EXPECT_EQ(Parsed(GetParam().file, GetParam().id), GetParam().text);
}

// Fields alternate between identifier and text. A line break between brackets is skipped, but a
// space there counts as a field: "[a] [b][c]" reads as a, space, b, c. Inside a text each line
// break becomes #b# and only the last one before the bracket is dropped, so "one" followed by two
// breaks gives "one#b#".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileFields,
    testing::Values(
        cFieldCase{"OneLine", "[Menu_Start][Start game]\r\n", "menu_start", "Start game"},
        cFieldCase{"PairOnSeparateLines", "[a]\r\n[first]\r\n[b]\r\n[second]\r\n", "b", "second"},
        cFieldCase{"JunkBeforeFirstBracketSkipped", "title line\r\n[a][x]", "a", "x"},
        cFieldCase{"MultiLineText", "[a][one\r\ntwo]\r\n", "a", "one#b#two"},
        cFieldCase{"TrailingLineBreakDropped", "[a][one\r\ntwo\r\n]\r\n", "a", "one#b#two"},
        cFieldCase{"OnlyOneTrailingBreakDropped", "[a][one\r\n\r\n]", "a", "one#b#"},
        cFieldCase{"CommentRunsToTheBracket", "[a][shown # hidden]", "a", "shown "},
        cFieldCase{"CommentInIdentifier", "[a#note][x]", "a", "x"},
        cFieldCase{"SpaceBetweenFieldsIsAText", "[a] [b][c]", "a", " "},
        cFieldCase{"SpaceShiftsThePairs", "[a] [b][c]", "b", "c"},
        cFieldCase{"IdentifierLowerCased", "[MENU_Start][x]", "menu_start", "x"},
        cFieldCase{"HighBytesKept", "[a][\xE1rv\xEDzt\xFBr\xF5]", "a", "\xE1rv\xEDzt\xFBr\xF5"},
        cFieldCase{"TwiceKeepsFirst", "[a][one][A][two]", "a", "one"}),
    [](const testing::TestParamInfo<cFieldCase>& info) { return std::string(info.param.name); });

// English is split over two files and has entries that Hungarian lacks, so the tests can tell the
// fallback from the chosen language. The server is one shared instance, so each test sets its
// language itself.
class LanguageServerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Tree.Write("Text/GameTexts.inf", "[GameTextsList]\r\n{\r\n"
                                           "[English]\r\n{\r\nFile1 = \"Text/English.txt\"\r\n"
                                           "File2 = \"Text/EnglishMore.txt\"\r\n}\r\n"
                                           "[Hungarian]\r\n{\r\nFile1 = \"Text/Hungarian.txt\"\r\n}\r\n"
                                           "}\r\n");
        m_Tree.Write("Text/English.txt", "[Menu_Start][Start]\r\n[SQUADS_SELECTED][squads selected]\r\n"
                                         "[only_english][Only in English]\r\n");
        m_Tree.Write("Text/EnglishMore.txt", "[credits][Credits]\r\n");
        m_Tree.Write("Text/Hungarian.txt", "[menu_start][Ind\xEDt\xE1s]\r\n");
        Server().SetLanguagesFile("Text/GameTexts.inf");
    }

    static cLanguageServer& Server() { return *cLanguageServer::Instance(); }

    // Declared before the guard, since members are built in order of declaration and the guard
    // needs the folder's path.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST_F(LanguageServerTest, ChosenLanguageFirstThenEnglish)
{
    Server().SetLanguage("Hungarian");
    EXPECT_EQ(Str(Server().GetText("MENU_START")), "Ind\xEDt\xE1s");
    EXPECT_EQ(Str(Server().GetText("Only_English")), "Only in English");
    EXPECT_EQ(Str(Server().GetText("credits")), "Credits") << "every file of the language is loaded";
    EXPECT_EQ(Str(Server().GetLanguage()), "Hungarian");
    // The last file read is the second English one, which shows that English is loaded after the
    // chosen language.
    EXPECT_EQ(Str(Server().GetTextFile()), "Text/EnglishMore.txt");
    EXPECT_EQ(Str(GetPictureLanguageSuffix()), "_Hungarian");
    EXPECT_EQ(Str(GetPictureLanguageFolder()), "gfx");
}

// The lower-case name matches no section of the list, so only the English texts are loaded.
TEST_F(LanguageServerTest, UnlistedLanguageFallsBackToEnglishEverywhere)
{
    Server().SetLanguage("hungarian"); // names compare byte for byte
    EXPECT_EQ(Str(Server().GetText("menu_start")), "Start");
    EXPECT_EQ(Str(Server().GetText("squads_selected")), "squads selected");
}

// The marker text carries the identifier in lower case, the form in which it is looked up.
TEST_F(LanguageServerTest, MissingIdentifierGivesTheMarkedText)
{
    Server().SetLanguage("English");
    EXPECT_EQ(Str(Server().GetText("No_Such")),
              "no_such not found in hash map (buta designer elrontottal valamit!");
}

// The first text of an identifier is the one kept, so without clearing the old texts "menu_start"
// would stay Hungarian.
TEST_F(LanguageServerTest, SettingAnotherLanguageReplacesTheTexts)
{
    Server().SetLanguage("Hungarian");
    Server().SetLanguage("English");
    EXPECT_EQ(Str(Server().GetText("menu_start")), "Start");
}

// Only codes that open with "#i" are replaced. Colour codes, an empty "##" and a "#" that is never
// closed pass through unchanged, and the text around a code stays in place.
TEST_F(LanguageServerTest, ExpandTextIdsReplacesOnlyTextCodes)
{
    Server().SetLanguage("English");
    CString line;
    line.Format("%d #iSQUADS_SELECTED#", 3);
    EXPECT_EQ(Str(Server().ExpandTextIds(line)), "3 squads selected");
    EXPECT_EQ(Str(Server().ExpandTextIds("#c255,0,0,255#Red #iMenu_Start#!")), "#c255,0,0,255#Red Start!");
    EXPECT_EQ(Str(Server().ExpandTextIds("a##b")), "a##b");
    EXPECT_EQ(Str(Server().ExpandTextIds("50# open")), "50# open") << "a code nothing closes stays as written";
}

TEST_F(LanguageServerTest, MissingTextFileFailsTheLanguageLoad)
{
    // The list is rewritten after SetUp has named it, so SetLanguage must read it again to come
    // across the missing file.
    m_Tree.Write("Text/GameTexts.inf", "[GameTextsList]\r\n{\r\n[English]\r\n{\r\nF = \"Text/Gone.txt\"\r\n}\r\n}\r\n");
    EXPECT_ANY_THROW(Server().SetLanguage("English"));
}

TEST(LanguageName, StartsAsEnglishUpperCase)
{
    const CString before = GetLanguageName();
    EXPECT_EQ(Str(before), "ENGLISH");
    SetLanguageName("HUNGARIAN");
    EXPECT_EQ(Str(GetLanguageName()), "HUNGARIAN");
    // The name is global to the program, so the old one is put back for the tests that run later.
    SetLanguageName(before);
}
