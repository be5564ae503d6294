// The text server: languages side by side, the default language, byte
// limits, look-ups and their messages.
#include "Common/System/TextServer.h"

#include "Common/System/Exception.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// The test's folder is the data tree while it runs.
class TextServerTest : public testing::Test
{
protected:
    // `content` becomes the server's file, "inf/GameText.inf".
    void Use(const std::string& content) { tree.Write("inf/GameText.inf", content); }
    // The message of the exception `action` throws; empty when none.
    template <class F>
    static std::string MessageOf(F action)
    {
        // Returning the message as text lets a test compare it exactly, and an empty result means
        // that nothing was thrown. An exception of another type passes through and fails the test.
        try
        {
            action();
        }
        catch (const cException& error)
        {
            return error.GetMessage().GetString();
        }
        return "";
    }

    cTempTree tree;
    cTextServer server;

private:
    // Declared after the tree, from whose root it is built, and therefore destroyed before it.
    cDataRootGuard m_Root{tree.Root()};
};

// The identifier OnlyEnglish occurs twice and has no German text, which serves the tests of
// duplicates and of the default language. Its first text, Quit, fills its limit of 4 exactly.
const char* const kTexts = "[MainMenu_Start]\r\n{\r\n"
                           "  English = Start\r\n  German = Starten\r\n  maxlen = 20\r\n}\r\n"
                           "[OnlyEnglish]\r\n{\r\n  ENGLISH = Quit\r\n  maxlen = 4\r\n}\r\n"
                           "[OnlyEnglish]\r\n{\r\n  English = Second\r\n  maxlen = 10\r\n}\r\n";

TEST_F(TextServerTest, LanguagesAndTheDefault)
{
    Use(kTexts);
    // No language has been set, so there are no entries yet: GetText throws, while FindText
    // answers with an empty text.
    EXPECT_EQ(MessageOf([&] { server.GetText("MainMenu_Start"); }), "Gametext not found: MainMenu_Start");
    EXPECT_STREQ(server.FindText("MainMenu_Start"), "");

    server.SetLanguage("English");
    EXPECT_STREQ(server.GetText("MainMenu_Start"), "Start");
    EXPECT_STREQ(server.GetText("OnlyEnglish"), "Quit"); // ENGLISH serves English; the first section wins
    // The repeated section still counts as an entry, although look-ups reach the first one.
    EXPECT_EQ(server.GetEntryCount(), 3);

    // The default has to be in place before the switch to German, because loading fails at an
    // entry that has neither the language nor a default.
    server.SetDefaultLanguage("English");
    server.SetLanguage("German");
    EXPECT_STREQ(server.GetLanguage(), "German");
    EXPECT_STREQ(server.GetText("MainMenu_Start"), "Starten");
    EXPECT_STREQ(server.GetText("OnlyEnglish"), "Quit");
}

TEST_F(TextServerTest, IdentifiersAreExact)
{
    Use(kTexts);
    // The language name is matched without regard to case, unlike the identifiers looked up below.
    server.SetLanguage("english");
    EXPECT_EQ(MessageOf([&] { server.GetText("mainmenu_start"); }), "Gametext not found: mainmenu_start");
    EXPECT_STREQ(server.FindText("mainmenu_start"), "");
    EXPECT_STREQ(server.FindText("MainMenu_Start"), "Start");
}

TEST_F(TextServerTest, WithoutTheLanguageOrADefault)
{
    Use(kTexts);
    // Sections are loaded in file order, so MainMenu_Start is already stored in German when
    // OnlyEnglish stops the load.
    EXPECT_EQ(MessageOf([&] { server.SetLanguage("German"); }), "Invalid GameText entry: OnlyEnglish");
    // The entries before the failing section stay.
    EXPECT_EQ(server.GetEntryCount(), 1);
    EXPECT_STREQ(server.GetText("MainMenu_Start"), "Starten");
}

struct cLimitCase
{
    const char* maxlen;
    const char* text;
    const char* message; // empty: loads
};

TEST_F(TextServerTest, Limits)
{
    // Limits are inclusive and lose their fraction: 5.9 acts as 5 and admits the five bytes of
    // Start, while 4.9 acts as 4 and refuses them.
    const cLimitCase cases[] = {
        {"5", "Start", ""},
        {"4", "Start", "Gametext Id is longer than 4 chars!"},
        {"0", "\"\"", ""},
        {"0", "x", "Gametext Id is longer than 0 chars!"},
        {"twenty", "x", "Gametext Id is longer than 0 chars!"}, // a text limit counts as 0
        {"5.9", "Start", ""},
        {"4.9", "Start", "Gametext Id is longer than 4 chars!"},
        {"20", "12", ""}, // a number counts as the empty text
    };
    for (const cLimitCase& c : cases)
    {
        Use(std::string("[Id]\r\n{\r\nEnglish = ") + c.text + "\r\nmaxlen = " + c.maxlen + "\r\n}\r\n");
        // The same server goes through the whole table, so a failed load must not keep the next
        // one from succeeding.
        EXPECT_EQ(MessageOf([&] { server.SetLanguage("English"); }), c.message) << c.maxlen << " " << c.text;
    }
    // The last case loaded the number 12, which leaves an entry with an empty text; a missing
    // entry would throw here.
    EXPECT_STREQ(server.GetText("Id"), "");
}

TEST_F(TextServerTest, SecondLanguageReplacesTheFirst)
{
    Use("[A]\r\n{\r\nEnglish = One\r\nmaxlen = 9\r\n}\r\n");
    server.SetLanguage("English");
    Use("[B]\r\n{\r\nGerman = Zwei\r\nmaxlen = 9\r\n}\r\n");
    server.SetLanguage("German");
    // Setting a language reads the file again and drops the earlier entries, so the count is 1 and
    // not 2.
    EXPECT_EQ(server.GetEntryCount(), 1);
    EXPECT_STREQ(server.FindText("A"), "");
    EXPECT_STREQ(server.GetText("B"), "Zwei");
}

TEST_F(TextServerTest, MissingFile)
{
    // The folder exists, so the file itself is what cannot be found.
    tree.MakeFolder("inf");
    server.SetFileName("inf/missing.inf");
    EXPECT_THROW(server.SetLanguage("English"), cFileException);
    EXPECT_EQ(server.GetEntryCount(), 0);
}

TEST(TextServerInstanceTest, OneInstance)
{
    cTextServer* server = cTextServer::Instance();
    EXPECT_EQ(cTextServer::Instance(), server);
    delete server; // the pointer does not dangle
    // Deleting the instance through the returned pointer is allowed, and the next call must still
    // supply one.
    EXPECT_NE(cTextServer::Instance(), nullptr);
}
} // namespace
