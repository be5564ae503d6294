// Movements: the command and node setters, loading a folder of movement
// files into the collection, lookups, and the movement sets file.
#include "Game/Locomotion/Movement.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementSets.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/System/DataErrors.h"
#include "Common/System/UnreadFiles.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Walk sets its nodes and a speed diagram with keys at 0 and 1; Idle leaves both out, which brings
// out the defaults. The adjacent literals join into one text, so each needs its own line ends.
const char* const kTwoMovements = "[Walk : cMovementProps]\n{\nName = Walk\nCommand = \"walk,move\"\n"
                                  "StartNode = \"default lying\"\nEndNode = lying\n"
                                  "[SpeedDiagram+ cKeyedFloat]\n{\nkey = 0, 2\nkey = 1, 4\n}\n}\n"
                                  "[Idle : cMovementProps]\n{\nName = Idle\nCommand = idle\n}\n";

TEST(Movement, CommandWordsAreFramedUpperCasedAndMatchedWhole)
{
    const struct
    {
        const char* written;
        const char* stored;
    } cases[] = {{"fire,aim", " FIRE AIM "}, {" fire ", " FIRE "}, {",fire,", " FIRE "}, {"", " "}, {"Walk", " WALK "}};
    // Every stored word has a space on both sides, so a whole word can be told from a part: " AIM
    // " is in " FIRE AIM ", while " FIR " is not. Separators at the ends add no empty words, and
    // an empty command is stored as one space.
    for (const auto& c : cases)
    {
        cMovementProps movement;
        movement.SetCommand(c.written);
        EXPECT_EQ(Str(movement.GetCommand()), c.stored) << c.written;
    }
    cMovementProps movement;
    movement.SetCommand("fire,aim");
    EXPECT_TRUE(movement.Answers("FIRE"));
    EXPECT_TRUE(movement.Answers("AIM"));
    EXPECT_FALSE(movement.Answers("FIR"));
    EXPECT_FALSE(movement.Answers("IRE"));
    EXPECT_FALSE(movement.Answers(""));
}

TEST(Movement, NodesDefaultToDefaultAndSplitIntoUpperCasedWords)
{
    cMovementProps movement;
    EXPECT_EQ(Str(movement.GetStartNode()), "DEFAULT");
    EXPECT_EQ(Str(movement.GetEndNode()), "DEFAULT");
    EXPECT_FALSE(movement.LeadsElsewhere());
    // Two spaces between the words still give two nodes, with no empty one between them.
    movement.SetStartNode("stand  lying");
    movement.SetEndNode("lying");
    const tArray<CString> nodes = movement.GetStartNodes();
    ASSERT_EQ(nodes.count, 2);
    EXPECT_EQ(Str(nodes[0]), "STAND");
    EXPECT_EQ(Str(nodes[1]), "LYING");
    // The end node LYING is also one of the start nodes, and the movement still counts as leading
    // elsewhere.
    EXPECT_TRUE(movement.LeadsElsewhere());
}

TEST(MovementCollection, LoadsEveryFileOfTheFolderAndFindsMovementsByName)
{
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    tree.Write("Inf/Movements/A.inf", kTwoMovements);
    tree.Write("Inf/Movements/B.inf", "[Crawl : cMovementProps]\n{\nName = Crawl\n}\n");
    tree.Write("Inf/Movements/notes.txt", "[Other : cMovementProps]\n{\nName = Other\n}\n");

    cMovementCollection movements;
    movements.LoadAll("Inf\\Movements\\");
    EXPECT_EQ(movements.GetCount(), 3) << "two files' movements; the text file is left out";
    cMovementProps* walk = movements.GetMovement("Walk");
    EXPECT_EQ(Str(walk->GetCommand()), " WALK MOVE ");
    EXPECT_EQ(Str(walk->GetStartNode()), "DEFAULT LYING");
    EXPECT_EQ(Str(walk->GetEndNode()), "LYING");
    // Speed runs in a straight line between keys, 2 + (4 - 2) x 0.5 = 3, and past the last key
    // keeps that key's value of 4. Walk has no rotation diagram, so its rotation is 0.
    EXPECT_FLOAT_EQ(walk->GetSpeedAt(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(walk->GetSpeedAt(2.0f), 4.0f);
    EXPECT_FLOAT_EQ(walk->GetRotationAt(0.5f), 0.0f);
    EXPECT_EQ(Str(movements.GetMovement("Idle")->GetStartNode()), "DEFAULT");
    EXPECT_EQ(Str(movements.GetMovement("Idle")->GetEndNode()), "DEFAULT");
    EXPECT_EQ(movements.FindMovement("Run"), nullptr);
    EXPECT_EQ(ThrownMessage([&] { movements.GetMovement("Run"); }), "Movement Run not found");

    // A movement that ends its life leaves the collection; loading again replaces all.
    movements.GetMovement("Crawl")->Destruct();
    EXPECT_EQ(movements.FindMovement("Crawl"), nullptr);
    // Two movements are left at this point. A load that added to them would end with 5 rather than
    // 3.
    movements.LoadAll("Inf\\Movements\\");
    EXPECT_EQ(movements.GetCount(), 3);
}

// A section of another class is the file's error, naming the file and the
// section: raised; in the editor form told once, the movements read kept. A
// section of a class the program does not have is skipped after the
// serializer's box, played too; the editor form, where the file would be
// written, tells once that it is kept.
TEST(MovementCollection, ASectionOfAnotherClassIsTheFilesErrorAndOneOfAnUnknownClassIsSkipped)
{
    const std::string unknown = "Class cNoSuchMovement Not Found In ClassRegistry! Maybe removed from project!!";
    const std::string notAMovement = "File Error: M\\B.inf\nDetail: Section Set : cMovementSet holds no movement";
    const struct
    {
        const char* section;
        std::string raised;                  // played
        std::vector<std::string> played;     // the boxes
        std::vector<std::string> editorForm; // the boxes
    } cases[] = {
        {"[Set : cMovementSet]\n{\nName = NotAMovement\n}\n", notAMovement, {}, {"Vantrel: " + notAMovement}},
        {"[Ghost : cNoSuchMovement]\n{\nName = Ghost\n}\n", "", {"Error: " + unknown},
         {"Error: " + unknown, "Vantrel: File Error: M\\B.inf\nDetail: " + unknown}},
    };
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    cShownBoxes shown;
    for (const auto& c : cases)
        for (const bool editorForm : {false, true})
        {
            SCOPED_TRACE(std::string(c.section) + (editorForm ? "editor form" : "played"));
            // The odd section stands between two good ones, so the count of 2 proves that reading
            // goes on behind it. That holds even in the case that throws: both movements are in
            // the collection by the time the exception leaves LoadAll.
            tree.Write("M/B.inf", std::string("[Crawl : cMovementProps]\n{\nName = Crawl\n}\n") + c.section +
                                      "[Walk : cMovementProps]\n{\nName = Walk\n}\n");
            // These settings are static and outlive a case. A new run is begun for each, so that a
            // message told once in an earlier case can be told again.
            cDataErrors::NewRun();
            cDataErrors::Start(editorForm);
            shown.boxes.clear();
            cMovementCollection movements;
            EXPECT_EQ(ThrownMessage([&] { movements.LoadAll("M\\"); }), editorForm ? "" : c.raised);
            EXPECT_EQ(shown.boxes, editorForm ? c.editorForm : c.played);
            EXPECT_EQ(movements.GetCount(), 2) << "the movements around it are read";
        }
    // The shared error state goes back to the played form and the files noted as unread are
    // forgotten, so that later tests do not inherit them.
    cDataErrors::NewRun();
    cDataErrors::Start(false);
    cUnreadFiles::Forget();
}

TEST(MovementCollection, TheListDescriptorOffersTheGlobalCollectionsNames)
{
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    tree.Write("M/A.inf", kTwoMovements);
    cMovementCollection movements;
    movements.LoadAll("M\\");
    cMovementListDescriptor& descriptor = cMovementListDescriptor::Instance();
    // The descriptor lists whatever collection is global at the time of Refresh, so having loaded
    // one is not enough: the list stays empty until SetGlobal and a second Refresh.
    descriptor.Refresh(nullptr);
    EXPECT_EQ(descriptor.GetEntries().count, 0) << "no global collection installed";
    cMovementCollection::SetGlobal(&movements);
    descriptor.Refresh(nullptr);
    ASSERT_EQ(descriptor.GetEntries().count, 2);
    // The collection is a local of this test, so the global pointer must be cleared before it goes
    // out of scope.
    cMovementCollection::SetGlobal(nullptr);
}

TEST(MovementSets, MissingFileGivesNoSetsAndNamesAreCaseSensitive)
{
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    // A missing file is no error: the caller gets an empty object instead of null, and a lookup in
    // it gives an empty string.
    std::unique_ptr<cMovementSets> none = LoadMovementSets("missing.inf");
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->GetCount(), 0);
    EXPECT_EQ(Str(none->GetName()), "Movement Sets");
    EXPECT_EQ(Str(none->GetMovements("Soldier")), "");

    tree.Write("sets.inf", "[: cMovementSets]\n{\n[Sets *]\n{\n"
                           "[: cMovementSet]\n{\nName = A\nMovements = \"Idle|Walk\"\n}\n"
                           "[: cMovementSet]\n{\nName = B\nMovements = Crawl\n}\n"
                           "[: cMovementSet]\n{\nName = A\nMovements = Other\n}\n}\n}\n");
    // Sets of the same name are all kept, here A, B and A, and a lookup by name stops at the
    // first.
    std::unique_ptr<cMovementSets> sets = LoadMovementSets("sets.inf");
    ASSERT_EQ(sets->GetCount(), 3);
    EXPECT_EQ(Str(sets->GetMovements("A")), "Idle|Walk") << "the first set of the name";
    EXPECT_EQ(Str(sets->GetMovements("a")), "");
    EXPECT_EQ(Str(sets->GetMovements("B")), "Crawl");

    cMovementSetEnum names;
    EXPECT_EQ(Str(names.GetText()), "");
    cMovementSets::Install(sets.get());
    // Each set appears as name;name| in file order, the second A included. The same enum object
    // gave an empty text before, so the text follows the sets installed at the moment of the call.
    EXPECT_EQ(Str(names.GetText()), "A;A|B;B|A;A|");
    cMovementSets::Install(nullptr);

    tree.Write("other.inf", "[: cMovementSet]\n{\nName = A\n}\n");
    // A file whose outer section is a single set, not a cMovementSets, is refused with an
    // exception, unlike a missing one.
    EXPECT_NE(ThrownMessage([] { LoadMovementSets("other.inf"); }), "");
}

TEST(MovementSets, TheBundledFileIsWrittenBackAsItIs)
{
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    const std::filesystem::path bundled = std::filesystem::path(VANTREL_DATA_DIR) / "inf/Gamelogic/MovementSets.inf";
    std::filesystem::copy(bundled, tree.Root() / "sets.inf");
    std::unique_ptr<cMovementSets> sets = LoadMovementSets("sets.inf");
    ASSERT_GE(sets->GetCount(), 1);
    EXPECT_EQ(Str(sets->GetAt(0)->GetName()), "Soldier");
    const auto before = std::filesystem::last_write_time(tree.Root() / "sets.inf");
    SaveMovementSets(*sets, "sets.inf");
    EXPECT_EQ(std::filesystem::last_write_time(tree.Root() / "sets.inf"), before) << "unchanged text is not written";
    // A file that does not exist yet has to be written in full, so this is where the text made
    // from the sets is compared with the original.
    SaveMovementSets(*sets, "copy.inf");
    EXPECT_EQ(tree.Read("copy.inf"), tree.Read("sets.inf"));
}
} // namespace
