/*
 * Loads prototype files from a temporary tree into a collection, changes the prototypes in memory
 * and checks what a save leaves on disk; the last tests check how level entities, the squad list
 * and the entity filter use prototype names. The serializer reaches prototypes through one shared
 * services pointer, so the fixture installs its own for each test and puts the former one back.
 * Tests that look for rewrites save once first, to bring the hand-written files into the form the
 * collection writes, and then age or copy the files before the save they judge.
 */
#include "Game/App/World/PrototypeCollection.h"

#include "Common/Reflection/EntitySerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/Hosts/GameEntityServices.h"
#include "Game/App/RegistryTestSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr const char* kFolder = "Inf\\Prototypes\\";

// Section("Tiger", "cTestUnit", 80) gives a [Tiger : cTestUnit] header over Name = "Tiger" and
// Armour = 80. The closing line break lets several sections be joined into one file.
std::string Section(const char* name, const char* className, int armour)
{
    return std::string("[") + name + " : " + className + "]\n{\nName = \"" + name +
           "\"\nArmour = " + std::to_string(armour) + "\n}\n";
}

class PrototypeCollectionTest : public testing::Test
{
protected:
    void SetUp() override
    {
        tree.Write("Inf/Prototypes/Tanks.inf", Section("Tiger", "cTestUnit", 80) + Section("Panther", "cTestUnit", 60));
        tree.Write("Inf/Prototypes/Squads.inf", Section("Alpha", "cTestSquad", 0) + Section("Bravo", "cTestSquad", 1));
        // The call returns the services it replaces. TearDown must restore them, because the ones
        // installed here are a member and die with the fixture.
        m_Previous = cEntitySerializer::SetEntityServices(&services);
    }
    void TearDown() override { cEntitySerializer::SetEntityServices(m_Previous); }

    // The cast is unchecked, so the caller must name a prototype of a fitting class. An absent
    // name throws from Get and never reaches the dereference.
    cTestUnit& Unit(const char* name) { return *static_cast<cTestUnit*>(prototypes.Get(name)); }

    // Makes a prototype that came from no file, so a save has to derive a file name from its name.
    // The returned pointer is for further changes; the tests never delete it.
    cTestUnit* AddNew(const char* name, int armour)
    {
        auto* unit = new cTestUnit;
        unit->SetName(name);
        unit->SetArmour(armour);
        prototypes.AddObject(unit);
        return unit;
    }

    // Every file of the folder with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(tree.Root() / "Inf/Prototypes"))
            files[entry.path().filename().string()] = tree.Read("Inf/Prototypes/" + entry.path().filename().string());
        return files;
    }

    // Dates every file back an hour, so that a rewrite shows.
    void AgeFiles() const
    {
        for (const fs::directory_entry& entry : fs::directory_iterator(tree.Root() / "Inf/Prototypes"))
            fs::last_write_time(entry.path(), kOld);
    }
    // Means something only after AgeFiles. A file created since then is listed too, as would be a
    // backup that did not keep its old time.
    std::vector<std::string> Rewritten() const
    {
        std::vector<std::string> rewritten;
        for (const fs::directory_entry& entry : fs::directory_iterator(tree.Root() / "Inf/Prototypes"))
        {
            if (fs::last_write_time(entry.path()) != kOld)
                rewritten.push_back(entry.path().filename().string());
        }
        // Directory iteration has no specified order, so the names are sorted before a test
        // compares them.
        std::sort(rewritten.begin(), rewritten.end());
        return rewritten;
    }

    // Set once per fixture, so that AgeFiles and Rewritten use the same value and can compare for
    // equality.
    const fs::file_time_type kOld = fs::file_time_type::clock::now() - std::chrono::hours(1);
    // The order of these members matters: root is built from tree and services from prototypes,
    // and destruction runs in reverse, so each goes before what it was built from.
    cTempTree tree;
    cDataRootGuard root{tree.Root()};
    cTestEntities entities;
    cPrototypeCollection prototypes;
    cGameEntityServices services{prototypes};

private:
    const cEntityServices* m_Previous = nullptr;
};
} // namespace

TEST_F(PrototypeCollectionTest, EverySectionOfEveryFileIsAPrototype)
{
    prototypes.LoadFolder(kFolder);
    EXPECT_EQ(prototypes.GetCount(), 4) << "two files of two sections";
    EXPECT_EQ(Unit("Tiger").GetArmour(), 80);
    // The class in the section header decides the type of the object made.
    EXPECT_TRUE(prototypes.GetPrototype("Bravo")->IsA<cTestSquad>());
    try
    {
        prototypes.Get("Nobody");
        ADD_FAILURE() << "a missing prototype throws";
    }
    catch (const cItemNotFoundException& error)
    {
        EXPECT_EQ(Str(error.GetMessage()), "Prototype Nobody not found") << "the lookup's own words, not the map's";
    }

    cPrototypeCollection empty;
    empty.LoadFolder("Inf\\Nowhere\\");
    EXPECT_EQ(empty.GetCount(), 0) << "a missing folder gives an empty collection";
}

TEST_F(PrototypeCollectionTest, AnObjectThatIsNoEntityIsTheErrorOfItsFile)
{
    tree.Write("Inf/Prototypes/Stray.inf", "[Arena : cScenarioProps]\n{\nTotalMoney = 5\n}\n");
    // Stays empty if nothing is thrown, and then both searches below fail.
    std::string raised;
    try
    {
        prototypes.LoadFolder(kFolder);
    }
    catch (const cFileException& error)
    {
        raised = Str(error.GetMessage());
    }
    EXPECT_NE(raised.find("Stray.inf"), std::string::npos) << "raised: " << raised;
    EXPECT_NE(raised.find("a cScenarioProps is no prototype"), std::string::npos) << "raised: " << raised;
    // Find answers null for a missing name, where Get throws.
    EXPECT_EQ(prototypes.Find("Arena"), nullptr) << "dropped";
}

TEST_F(PrototypeCollectionTest, ASectionWithoutANameGivesItsPrototypeTheNameOfItsHeader)
{
    // Scout has no Name and takes its header's. Kept names itself "Own", so it is found under that
    // name and not under its header's.
    tree.Write("Inf/Prototypes/Scout.inf", "[Scout : cTestUnit]\n{\nArmour = 7\n}\n[Kept : cTestUnit]\n{\nName = "
                                           "\"Own\"\n}\n");
    prototypes.LoadFolder(kFolder);
    EXPECT_EQ(Unit("Scout").GetArmour(), 7);
    EXPECT_NE(prototypes.Find("Own"), nullptr) << "a Name of its own stands";
    EXPECT_EQ(prototypes.Find("Kept"), nullptr);
}

TEST_F(PrototypeCollectionTest, OnlyChangedFilesAreRewrittenAndASecondSaveTouchesNothing)
{
    prototypes.LoadFolder(kFolder);
    prototypes.SaveFolder(kFolder, false);
    // The first save may rewrite the hand-written text, so the files are aged only after it.
    AgeFiles();
    prototypes.SaveFolder(kFolder, false);
    EXPECT_TRUE(Rewritten().empty());

    // Panther goes from 60 to 65. Tiger shares its file and is unchanged, but has to be written
    // again with it.
    Unit("Panther").SetArmour(65);
    prototypes.SaveFolder(kFolder, false);
    EXPECT_EQ(Rewritten(), (std::vector<std::string>{"Tanks.inf"})) << "only the file of the changed prototype";
    EXPECT_TRUE(fs::exists(tree.Root() / "Inf/Prototypes/Tanks.inf.back")) << "its old version is kept";

    cPrototypeCollection reloaded;
    cGameEntityServices reloadedServices(reloaded);
    // Reading goes through the shared services, so they point at the new collection during the
    // load. They are switched back before reloadedServices, a local, is destroyed.
    cEntitySerializer::SetEntityServices(&reloadedServices);
    reloaded.LoadFolder(kFolder);
    cEntitySerializer::SetEntityServices(&services);
    EXPECT_EQ(reloaded.GetCount(), 4) << "the file was rewritten whole, with both of its prototypes";
    EXPECT_EQ(static_cast<cTestUnit*>(reloaded.Get("Panther"))->GetArmour(), 65);
}

TEST_F(PrototypeCollectionTest, OnlyPropertiesStoredInPrototypeFilesAreWritten)
{
    prototypes.LoadFolder(kFolder);
    cTestUnit* jeep = AddNew("Jeep", 5);
    // Both properties are given values, so their absence from the file cannot come from their
    // never having been set.
    jeep->SetHits(3);
    jeep->SetSecret(4);
    prototypes.SaveFolder(kFolder, false);
    const std::string text = tree.Read("Inf/Prototypes/Jeep.inf");
    EXPECT_NE(text.find("Armour = 5"), std::string::npos) << text;
    EXPECT_EQ(text.find("Hits"), std::string::npos) << text;
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
}

TEST_F(PrototypeCollectionTest, APrototypeGoesBackIntoTheFileItCameFrom)
{
    // Here the file name and the prototype name differ from the start; the rename of Tiger below
    // makes them differ after loading.
    tree.Write("Inf/Prototypes/Old.inf", Section("Renamed", "cTestUnit", 1));
    prototypes.LoadFolder(kFolder);
    Unit("Renamed").SetArmour(2);
    prototypes.Rename(&Unit("Tiger"), "Tiger II");
    prototypes.SaveFolder(kFolder, false);
    const auto files = Files();
    EXPECT_EQ(files.count("Renamed.inf"), 0u) << "no second copy for the next load to find";
    EXPECT_EQ(files.count("Tiger II.inf"), 0u);
    EXPECT_NE(files.at("Old.inf").find("Armour = 2"), std::string::npos);
    EXPECT_NE(files.at("Tanks.inf").find("Tiger II"), std::string::npos);
}

TEST_F(PrototypeCollectionTest, ANewPrototypeIsWrittenUnderItsNameUnlessThatCannotBe)
{
    prototypes.LoadFolder(kFolder);
    prototypes.SaveFolder(kFolder, false);
    // Created after the first save, so nothing posted by the load or that save enters the count.
    cPostedLines lines;
    AddNew("Jeep", 5);
    AddNew("TANKS", 1); // Tanks.inf holds Tiger and Panther
    for (const char* bad : {"", ".", "..", "a/b", "c:d", "x\\y"})
        AddNew(bad, 1);
    // Taken after the additions but before the save, so whatever the first save left in the folder
    // is in both snapshots.
    const auto before = Files();
    prototypes.SaveFolder(kFolder, false);
    const auto after = Files();

    EXPECT_EQ(after.count("Jeep.inf"), 1u);
    EXPECT_EQ(after.at("Tanks.inf"), before.at("Tanks.inf"));
    EXPECT_EQ(after.size(), before.size() + 1) << "Jeep.inf, nothing else";
    // One for TANKS and one for each of the six names in the loop, 1 + 6 = 7; Jeep gives none.
    EXPECT_EQ(lines.warnings.size(), 7u);
    EXPECT_EQ(std::count_if(lines.warnings.begin(), lines.warnings.end(),
                            [](const std::string& line) {
                                return line.find("TANKS.inf holds other prototypes") != std::string::npos;
                            }),
              1);
    EXPECT_TRUE(fs::exists(tree.Root() / "Inf/Prototypes")) << "nothing was written outside the folder";
    EXPECT_FALSE(fs::exists(tree.Root() / "Inf/a")) << "a name cannot lead elsewhere";
}

TEST_F(PrototypeCollectionTest, ALoadedPrototypeWhoseNameCannotBeAFileNameKeepsItsFile)
{
    // Listens from before the load, so the single warning expected below also shows that the load
    // and the first save posted none.
    cPostedLines lines;
    prototypes.LoadFolder(kFolder);
    prototypes.SaveFolder(kFolder, false);
    const std::string tanks = tree.Read("Inf/Prototypes/Tanks.inf");
    prototypes.Rename(&Unit("Tiger"), "../Tiger");
    // Panther's own change is sound, yet it is held back as well: the file is left as it was, not
    // written in part.
    Unit("Panther").SetArmour(1);
    prototypes.SaveFolder(kFolder, false);
    EXPECT_EQ(tree.Read("Inf/Prototypes/Tanks.inf"), tanks);
    EXPECT_EQ(lines.warnings.size(), 1u);
}

TEST_F(PrototypeCollectionTest, TheBinaryFormIsWrittenOnlyForAChangeAndReadsBackEqual)
{
    prototypes.LoadFolder(kFolder);
    prototypes.SaveFolder(kFolder, false);
    AgeFiles();
    // The second argument asks for the binary form. Files already stored as text stay text until
    // their content changes.
    prototypes.SaveFolder(kFolder, true);
    EXPECT_TRUE(Rewritten().empty()) << "the same content in the other form is no change";

    Unit("Alpha").SetArmour(9);
    prototypes.SaveFolder(kFolder, true);
    // A text file would begin with the bracket of a section header, so the first four bytes are
    // enough to tell the forms apart.
    EXPECT_EQ(tree.Read("Inf/Prototypes/Squads.inf").substr(0, 4), std::string("\xAD\xA5\xFF\xFF", 4));

    cPrototypeCollection reloaded;
    cGameEntityServices reloadedServices(reloaded);
    cEntitySerializer::SetEntityServices(&reloadedServices);
    reloaded.LoadFolder(kFolder);
    cEntitySerializer::SetEntityServices(&services);
    EXPECT_EQ(static_cast<cTestUnit*>(reloaded.Get("Alpha"))->GetArmour(), 9);
    // Bravo was not changed, but shares Squads.inf with Alpha and must survive its rewrite.
    EXPECT_EQ(static_cast<cTestUnit*>(reloaded.Get("Bravo"))->GetArmour(), 1);
}

TEST_F(PrototypeCollectionTest, APrototypeTheSaveFilterMatchesIsNeitherWrittenNorCompared)
{
    prototypes.LoadFolder(kFolder);
    prototypes.SaveFolder(kFolder, false);
    cObjectClassFilter squads(cTestSquad::GetStaticClass(), 1);
    prototypes.GetSaveFilter().AddFilter(&squads);
    // Without the filter this change would rewrite Squads.inf, and the new squad below would get a
    // file of its own.
    Unit("Alpha").SetArmour(9);
    auto* squad = new cTestSquad;
    squad->SetName("Charlie");
    prototypes.AddObject(squad);
    AgeFiles();
    prototypes.SaveFolder(kFolder, false);
    EXPECT_TRUE(Rewritten().empty());
    EXPECT_FALSE(fs::exists(tree.Root() / "Inf/Prototypes/Charlie.inf"));
    // The filter is a local while the collection lives on in the fixture, so it is taken out
    // before it goes out of scope.
    prototypes.GetSaveFilter().RemoveAll();
}

TEST_F(PrototypeCollectionTest, LevelEntitiesAreMadeFromThePrototypesThroughTheGamesServices)
{
    prototypes.LoadFolder(kFolder);
    cTestWorld world;
    cInfAnalyzer level;
    // The name after the slash is the prototype to start from. Tiger has an armour of 80, so the
    // 85 read below shows that the section's own value overrides it; Maus is in no prototype file.
    level.ReadImage("level.entity", "[Tank1 / Tiger]\n{\nArmour = 85\n}\n[Tank2 / Maus]\n{\n}\n");
    cEntitySerializer serializer(false);
    cSerializeContext first{&serializer, level.GetRoot()->GetSectionAt(0), false};
    std::unique_ptr<cObject> tank(serializer.ReadSection(&first, nullptr));
    const auto* unit = ObjectCast<cTestUnit>(tank.get());
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(Str(unit->GetName()), "Tank1");
    EXPECT_EQ(unit->GetArmour(), 85);

    cPostedLines lines;
    cSerializeContext second{&serializer, level.GetRoot()->GetSectionAt(1), false};
    EXPECT_EQ(serializer.ReadSection(&second, nullptr), nullptr) << "no prototype, and no blank entity to stand in";
    ASSERT_EQ(lines.messages.size(), 1u);
    // A find at position 0 means the message starts with these words; what follows them is left
    // open.
    EXPECT_EQ(lines.messages[0].rfind("Maus not found.", 0), 0u) << lines.messages[0];
}

TEST_F(PrototypeCollectionTest, TheSquadListNamesOnlySquadPrototypes)
{
    cPrototypeListDescriptor descriptor(&prototypes);
    descriptor.Refresh(nullptr);
    EXPECT_EQ(descriptor.GetEntries().count, 0) << "no prototypes, no squads";

    prototypes.LoadFolder(kFolder);
    // The list is refreshed again after the load to take in the new prototypes. Tiger and Panther
    // are loaded too and must stay out of it.
    descriptor.Refresh(nullptr);
    std::vector<std::string> names;
    for (const CString* name : descriptor.GetEntries())
        names.push_back(Str(*name));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Bravo"}));
}

TEST_F(PrototypeCollectionTest, TheFilterByPrototypeAsksEachEntityForItsPrototype)
{
    // No folder is loaded here: the filter is judged only on the prototype name each entity
    // reports.
    cTestUnit made;
    made.prototypeName = "Tiger";
    cTestUnit other;
    other.prototypeName = "Panther";
    cEntityFilterByPrototype filter;
    filter.AddPrototypeName("Tiger");
    // The flag turns the answer round, so the same name now rejects Tiger's entity and accepts the
    // other.
    cEntityFilterByPrototype inverted(true);
    inverted.AddPrototypeName("Tiger");
    EXPECT_TRUE(filter.Accept(&made));
    EXPECT_FALSE(filter.Accept(&other));
    EXPECT_FALSE(inverted.Accept(&made));
    EXPECT_TRUE(inverted.Accept(&other));
}
