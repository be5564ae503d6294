// Options of the form /name=value: matching, values, quoting and numbers.
#include "Common/System/CommandLine.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Sets the text for one test and returns the service to the process's line after it.
class CommandLineTest : public testing::Test
{
protected:
    cCommandLine& Line(const char* text)
    {
        cCommandLine* line = cCommandLine::Instance();
        line->SetText(text);
        return *line;
    }
    void TearDown() override { cCommandLine::Instance()->SetText(""); }
};

struct cValueCase
{
    const char* line;
    const char* name;
    bool quoted;
    const char* value;
};

TEST_F(CommandLineTest, ValuesAsTheyStandInTheLine)
{
    const cValueCase cases[] = {
        {"game.exe /Res=800 /Window=1", "WINDOW", false, "1"},
        {"game.exe /Level=Maps/One", "level", false, "Maps"},
        {"game.exe /Name=\"Big Map\" /X=2", "name", true, "Big Map"},
        {"game.exe /Name=\"Big Map\" /X=2", "name", false, "\"Big Map\""},
        // An option without "=" takes the value after the next "=".
        {"game.exe /Fast /Speed=3", "fast", false, "3"},
        {"game.exe /Mode=MixedCase  \t", "MODE", false, "MixedCase"},
        {"game.exe /Fast", "fast", false, ""},
        {"game.exe /Res=800", "full", false, ""},
        // An unclosed quote runs to the end of the line.
        {"game.exe /Name=\"Open end ", "name", true, "Open end"},
    };
    for (const cValueCase& c : cases)
        EXPECT_STREQ(Line(c.line).GetString(c.name, c.quoted), c.value) << c.line << " / " << c.name;
}

TEST_F(CommandLineTest, KeyMatchesWhereverItStands)
{
    EXPECT_TRUE(Line("game.exe /Res=800 /Window=1").HasOption("window"));
    EXPECT_FALSE(Line("game.exe /Res=800 /Window=1").HasOption("full"));
    EXPECT_TRUE(Line("game.exe /resolution=1024").HasOption("res"));
    EXPECT_TRUE(Line("c:/res/game.exe").HasOption("RES"));
}

TEST_F(CommandLineTest, Numbers)
{
    EXPECT_EQ(Line("game.exe /Res=800 /Window=1").GetInt("res"), 800);
    EXPECT_EQ(Line("game.exe /Res=800 /Window=1").GetInt("full"), 0);
    EXPECT_FLOAT_EQ(Line("game.exe /Scale= 1.5 /X=1").GetFloat("scale"), 1.5f);
    EXPECT_EQ(Line("game.exe /N=abc").GetInt("n"), 0);
    EXPECT_EQ(Line("game.exe /N=12abc").GetInt("n"), 12);
    EXPECT_EQ(Line("game.exe /N=99999999999").GetInt("n"), 2147483647);
}

TEST_F(CommandLineTest, LongValuesAreCut)
{
    const std::string line = "game.exe /Long=" + std::string(2000, 'v');
    EXPECT_EQ(Line(line.c_str()).GetString("long", false).GetLength(), kMaxCommandLineValue);
}

TEST_F(CommandLineTest, EmptyTextReturnsToTheProcessLine)
{
    EXPECT_STREQ(Line("/Mode=Test").GetString("mode", false), "Test");
    // The process line is this test program's path, which holds "/test_System".
    EXPECT_FALSE(Line("").HasOption("mode"));
    EXPECT_TRUE(Line("").HasOption("test_System"));
}
} // namespace
