#include "Game/App/Flow/Campaign.h"
#include "Game/App/Flow/SoldierPool.h"

#include "Common/System/Exception.h"
#include "Common/System/FileFinder.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/SaveFolderGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
struct cSoldierValues
{
    std::string key;
    std::string name;
    int status;
    bool operator==(const cSoldierValues&) const = default;
};

std::ostream& operator<<(std::ostream& out, const cSoldierValues& soldier)
{
    return out << soldier.key << "/" << soldier.name << "/" << soldier.status;
}

// A null pool gives an empty list just as an empty pool does, so a test that has to tell the two
// apart checks the pointer itself.
std::vector<cSoldierValues> Soldiers(const cSoldierPool* pool)
{
    std::vector<cSoldierValues> soldiers;
    for (int i = 0; pool && i < pool->GetCount(); ++i)
        soldiers.push_back({Str(pool->GetAt(i).GetKey()), Str(pool->GetAt(i).GetName()), pool->GetAt(i).GetStatus()});
    return soldiers;
}

class CampaignTest : public testing::Test
{
protected:
    // Declared first because both guards are built from its root. Members are destroyed in reverse
    // order, so the guards are gone before the tree is.
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    // The player's folder lies outside the data tree and does not exist yet.
    const std::filesystem::path saveFolder = tree.Root() / "home" / "Save";
    cSaveFolderGuard saves{saveFolder};

    // Saved as the progress of a campaign with two soldiers in its pool.
    static void SaveTwoSoldiers(const CString& fileName)
    {
        cCampaignState state;
        FillTwoSoldiers(state);
        cCampaignState::Save(fileName, state);
    }
    static void FillTwoSoldiers(cCampaignState& state)
    {
        state.SetLoadName("Second push");
        state.SetLoadLevel(3);
        state.SetPointsOfHonour(120);
        state.SetWalkThroughTime(5400);
        // The pool is made on the first call and the second call adds to the same one;
        // kTwoSoldiers expects both soldiers in this order.
        state.MakeSoldierPool().Add("S1", "Kovacs", 2);
        state.MakeSoldierPool().Add("S2", "Novak", 0);
    }
};

const std::vector<cSoldierValues> kTwoSoldiers = {{"S1", "Kovacs", 2}, {"S2", "Novak", 0}};
} // namespace

TEST_F(CampaignTest, AStateRoundTripsThroughThePlayersSaveFolder)
{
    SaveTwoSoldiers("Save\\5f3a21c0.dat");
    SaveTwoSoldiers("Save\\restart");
    EXPECT_TRUE(std::filesystem::exists(saveFolder / "5f3a21c0.dat")) << "the folder is made on the first write";
    EXPECT_FALSE(std::filesystem::exists(tree.Root() / "Save")) << "nothing is written into the data tree";

    // The finder has to look in the player's folder as well. Of the two files saved above only one
    // ends in .dat, so restart stays out of the list.
    cFileFinder finder("Save\\", "*.dat");
    std::vector<std::string> listed;
    for (CString name; finder.Next(name);)
        listed.push_back(Str(name));
    EXPECT_EQ(listed, (std::vector<std::string>{"5f3a21c0.dat"}));

    cCampaignState state;
    cCampaignState::Load("Save\\" + CString(listed[0].c_str()), false, state);
    EXPECT_EQ(Str(state.GetLoadNameRef()), "Second push");
    EXPECT_EQ(state.GetLoadLevelRef(), 3);
    EXPECT_EQ(state.GetPointsOfHonourRef(), 120);
    EXPECT_EQ(state.GetWalkThroughTimeRef(), 5400);
    EXPECT_EQ(Soldiers(state.GetSoldierPool()), kTwoSoldiers);
}

TEST_F(CampaignTest, ANameOnlyLoadReadsJustTheName)
{
    SaveTwoSoldiers("Save\\one.dat");
    cCampaignState state;
    // The file holds level 3. Had the load read past the name, this 9 would have been replaced.
    state.SetLoadLevel(9);
    cCampaignState::Load("Save\\one.dat", true, state);
    EXPECT_EQ(Str(state.GetLoadNameRef()), "Second push");
    EXPECT_EQ(state.GetLoadLevelRef(), 9);
    EXPECT_EQ(state.GetSoldierPool(), nullptr) << "no pool is made for a listing";
}

TEST_F(CampaignTest, MissingItemsReadAsEmptyAndAsZero)
{
    // Both files are in the text form and lie in the data tree, so Load is shown to take that form
    // as well as the binary one that Save writes.
    tree.Write("Text.dat", "LoadName = \"Only a name\"\n");
    tree.Write("Odd.dat", "LoadName = 5\nLoadLevel = 1000000000000000000000000000000\nPointsOfHonour = \"many\"\n");
    cCampaignState state;
    // Loading into a state that already has a soldier shows that old entries do not survive beside
    // what the file holds.
    state.MakeSoldierPool().Add("old", "Left over", 1);
    cCampaignState::Load("Text.dat", false, state);
    EXPECT_EQ(Str(state.GetLoadNameRef()), "Only a name");
    EXPECT_EQ(state.GetLoadLevelRef(), 0);
    EXPECT_EQ(state.GetPointsOfHonourRef(), 0);
    EXPECT_EQ(state.GetWalkThroughTimeRef(), 0);
    EXPECT_TRUE(Soldiers(state.GetSoldierPool()).empty()) << "a file without the pool section empties the pool";

    cCampaignState::Load("Odd.dat", false, state);
    EXPECT_EQ(state.GetLoadLevelRef(), INT_MAX) << "a number too large for an int saturates";
    EXPECT_EQ(state.GetPointsOfHonourRef(), 0) << "a text where a number belongs reads as 0";
}

TEST_F(CampaignTest, OneTreeWritesTheSameBytesAsStateThenPool)
{
    // The same content is written in two ways: in one go by the state, and as the plain items
    // followed by the pool. Equal bytes mean that the item order, the number form and the place of
    // the pool section all agree, so a new item in the state's save has to be added to the steps
    // here too.
    cCampaignState state;
    FillTwoSoldiers(state);
    cCampaignState::Save("Save\\whole", state);

    cInfAnalyzer items;
    items.GetRoot()->AddItem("LoadName")->AddString("Second push");
    // Numbers are stored as float; these three values are small enough to be held exactly.
    for (const auto& [item, value] : {std::pair{"LoadLevel", 3}, {"PointsOfHonour", 120}, {"WalkThroughTime", 5400}})
        items.GetRoot()->AddItem(item)->AddNumber(float(value));
    items.SaveBinaryFile("Save\\steps", false);
    // The pool has to add its section to the file that is already there. If it replaced the file,
    // the four items written above would be missing from the comparison below.
    state.GetSoldierPool()->Save("Save\\steps");

    const std::string whole = tree.Read("home/Save/whole");
    // Checked apart from the comparison, which would also pass if both ways had written the text
    // form.
    EXPECT_EQ(whole.substr(0, 4), std::string("\xAD\xA5\xFF\xFF", 4)) << "the binary form";
    EXPECT_EQ(whole, tree.Read("home/Save/steps"));
}

TEST_F(CampaignTest, AFailedWriteKeepsThePreviousSave)
{
    SaveTwoSoldiers("Save\\restart");
    const std::string before = tree.Read("home/Save/restart");

    // More texts than the binary form's table holds: the write fails.
    cCampaignState crowded;
    // Each soldier brings a key and a name found nowhere else, K0 and N0 up to K39999 and N39999.
    // That makes 80000 different texts, so sharing equal ones could not make them fit.
    for (int i = 0; i < 40000; ++i)
        crowded.MakeSoldierPool().Add("K" + CString(std::to_string(i).c_str()), "N" + CString(std::to_string(i).c_str()), i);
    EXPECT_THROW(cCampaignState::Save("Save\\restart", crowded), cFileException);
    EXPECT_EQ(tree.Read("home/Save/restart"), before);
    // A failed write must not leave its unfinished file beside the save either.
    EXPECT_FALSE(std::filesystem::exists(saveFolder / "restart.new"));
}

TEST_F(CampaignTest, SoldierPoolsKeepTheirSectionEvenWhenEmpty)
{
    // The state has no pool and writes no section for it; the pool's own save then adds one
    // although it has no soldiers.
    cCampaignState::Save("Save\\restart", cCampaignState());
    cSoldierPool().Save("Save\\restart");
    cInfAnalyzer empty("Save\\restart", true);
    const cIASection* section = empty.GetRoot()->GetSection("SoldierPool");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->GetSectionCount(), 0);
    EXPECT_EQ(empty.GetRoot()->GetSectionCount(), 1) << "a state without a pool and an empty pool: one section";

    // The section name is the soldier's key. Rookie has no items and reads as an empty name and
    // status 0, while 7.9 is cut to 7, not rounded to 8.
    tree.Write("pool.dat", "[SoldierPool]\n{\n[Rookie]\n{\n}\n[Veteran]\n{\nName = \"Szabo\"\nStatus = 7.9\n}\n}\n");
    cSoldierPool pool;
    pool.Load("pool.dat");
    EXPECT_EQ(Soldiers(&pool), (std::vector<cSoldierValues>{{"Rookie", "", 0}, {"Veteran", "Szabo", 7}}));
}

TEST_F(CampaignTest, TheCampaignListHasOneCampaignPerSectionInFileOrder)
{
    // The sections are deliberately not in alphabetical order, so a sorted list would fail. A has
    // no file name and B no name; each still counts as a campaign with an empty text.
    tree.Write("Inf/Campaigns.inf", "[C]\n{\nNAME = \"Coast\"\nFILENAME = \"levels/coast.level\"\n}\n"
                                    "[A]\n{\nNAME = \"Alps\"\n}\n"
                                    "[B]\n{\nFILENAME = \"levels/b.level\"\n}\n");
    const cCampaignList* list = cCampaignList::Instance();
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(Str(list->GetAt(0).Name), "Coast");
    EXPECT_EQ(Str(list->GetAt(0).FileName), "levels/coast.level");
    EXPECT_EQ(Str(list->GetAt(1).FileName), "");
    EXPECT_EQ(Str(list->GetAt(2).Name), "");
    EXPECT_EQ(cCampaignList::Instance(), list);
    // The instance outlives the fixture, so without this a later user would get the campaigns of a
    // tree that no longer exists.
    cCampaignList::DeleteInstance();
}
