// Loading a settings file that may be absent.
#include "Common/System/OptionalInfFile.h"

#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfTestSupport.h"

#include <gtest/gtest.h>

TEST(OptionalInfFile, AMissingFileGivesNullAndNoReportAnEmptyOneItsError)
{
    cCapturedReports reports;
    cInfDataTree tree;
    tree.Write("inf/empty.inf");
    tree.MakeFolder("inf/folder.inf");
    // A folder of the name is no file of it.
    for (const char* name : {"inf/missing.inf", "nofolder\\settings.inf", "inf/folder.inf"})
        EXPECT_EQ(LoadOptionalInf(name), nullptr) << name;
    EXPECT_EQ(LoadOptionalInf("../outside.inf", ePathOrigin::eOutside), nullptr);
    EXPECT_THROW(LoadOptionalInf("inf/empty.inf"), cFileException);
    EXPECT_TRUE(reports.Reports().empty());
}

// A player's file: missing, it is null with nothing to tell; there but not
// readable whole, null with the reader's report, never the program's end.
TEST(OptionalInfFile, APlayersFileThatCannotBeReadWholeIsNullWithItsReport)
{
    cCapturedReports reports;
    cInfDataTree tree;
    tree.Write("inf/empty.inf");
    tree.Write("inf/syntax.inf", "A = 1\n}\n}\n");
    CString why = "stale";
    EXPECT_EQ(LoadPlayersInf("inf/missing.inf", why), nullptr);
    EXPECT_TRUE(why.IsEmpty());
    for (const char* name : {"inf/empty.inf", "inf/syntax.inf"})
    {
        EXPECT_EQ(LoadPlayersInf(name, why), nullptr) << name;
        EXPECT_NE(std::string(why.GetString()).find(name + 4), std::string::npos) << why.GetString();
    }
    EXPECT_TRUE(reports.Reports().empty());
}

TEST(OptionalInfFile, APresentFileIsParsedInEitherForm)
{
    cInfDataTree tree;
    tree.Write("Game_Inf/Text.inf", "A = 1\r\n[S]\r\n{\r\nB = two\r\n}\r\n");
    cInfAnalyzer binary;
    binary.GetRoot()->AddItem("A")->AddNumber(1);
    binary.GetRoot()->AddSection("S")->AddItem("B")->AddString("two");
    binary.SaveBinary("game_inf\\binary.inf", false);
    for (const char* name : {"game_inf\\text.inf", "game_inf/BINARY.INF"})
    {
        const std::unique_ptr<cInfAnalyzer> document = LoadOptionalInf(name);
        ASSERT_NE(document, nullptr) << name;
        EXPECT_EQ(DumpSection(*document->GetRoot()), "A(1) [S]{B('two')}") << name;
    }
}
