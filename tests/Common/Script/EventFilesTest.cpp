// The event collections' files: a level's .events and .prevariables, the
// game's event folder, what a broken or write-protected file does, and the
// lists the editor builds from the collections.
#include "Common/Script/ESRunOnce.h"
#include "Common/Script/EventDescriptions.h"
#include "Common/System/DataErrors.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/Startup.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "ScriptTestSupport.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ShownBoxes.h"
#include "TestSupport/StdString.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kFixtures = VANTREL_SCRIPT_FIXTURES;

std::string ReadFixture(const char* name)
{
    std::ifstream file(kFixtures / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Each event's name and script text, in collection order.
std::vector<std::string> Contents(const cESGlobalEvents& events)
{
    std::vector<std::string> contents;
    for (int i = 0; i < events.GetCount(); ++i)
        contents.push_back(Str(events.GetEventAt(i)->GetName()) + "\n" + Source(*events.GetEventAt(i)));
    return contents;
}

std::vector<std::string> Names(const tArray<CString*>& entries)
{
    std::vector<std::string> names;
    for (const CString* entry : entries)
        names.push_back(Str(*entry));
    return names;
}

class EventFiles : public ScriptTest
{
protected:
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
};

const char* const kBrokenEvents = "[A : cESEvent]\r\n{\r\nName = A\r\n[Procedures *]\r\n{\r\n"
                                  "[: cESNoSuchThing]\r\n{\r\n}\r\n[: cESBreak]\r\n{\r\n}\r\n}\r\n}\r\n"
                                  "[B : cESEvent]\r\n{\r\nName = B\r\n[Procedures *]\r\n{\r\n"
                                  "[: cESFIntConst]\r\n{\r\n}\r\n}\r\n}\r\n";
} // namespace

TEST_F(EventFiles, TheScenarioReadsWritesAndReadsBackUnchanged)
{
    const std::string fixture = ReadFixture("Scenario.events");
    m_Tree.Write("levels/Scenario.events", fixture);
    m_Level.LoadEvents("levels\\Scenario.events");
    ASSERT_EQ(m_Level.GetCount(), 4);
    EXPECT_FALSE(m_Level.IsReadOnly());
    EXPECT_TRUE(TakeErrors().empty());
    EXPECT_EQ(m_Level.GetEventAt(0)->GetCollectionKind(), kLevelEventCollection);

    ASSERT_TRUE(cESGlobalEvents::SaveEvents(&m_Level, "levels\\Copy.events"));
    EXPECT_EQ(m_Tree.Read("levels/Copy.events"), fixture);
    cESGlobalEvents again(kLevelEventCollection);
    again.LoadEvents("levels\\Copy.events");
    EXPECT_EQ(Contents(again), Contents(m_Level));
    EXPECT_EQ(Source(*m_Level.GetEvent("Check")), "If(IntFromVar:\"Roll\" < 3) THEN\n\tScript.Break()\n"
                                                  "IntToVar(\"Checked\",???)\n");
}

TEST_F(EventFiles, DroppedNodesAreReportedAndKeepTheFileFromBeingOverwritten)
{
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const char* text, const char*, unsigned) -> int {
        boxes.emplace_back(text);
        return IDOK;
    });
    m_Tree.Write("broken.events", kBrokenEvents);
    m_Level.LoadEvents("broken.events");
    EXPECT_EQ(boxes, (std::vector<std::string>{
                         "Class cESNoSuchThing Not Found In ClassRegistry! Maybe removed from project!!",
                         "Class cESFIntConst cannot be stored in property Procedures!",
                     }))
        << "the serializer's box for each node of a class it cannot take";
    EXPECT_EQ(TakeErrors(),
              (std::vector<std::string>{
                  "broken.events: event 'A': Class cESNoSuchThing Not Found In ClassRegistry! Maybe removed from project!!",
                  "broken.events: event 'B': Class cESFIntConst cannot be stored in property Procedures!",
              }));
    ASSERT_EQ(m_Level.GetCount(), 2);
    EXPECT_EQ(Source(*m_Level.GetEvent("A")), "Script.Break()\n") << "the rest of the event is read";
    EXPECT_TRUE(m_Level.IsReadOnly());

    EXPECT_FALSE(cESGlobalEvents::SaveEvents(&m_Level, "BROKEN.events"));
    EXPECT_EQ(m_Tree.Read("broken.events"), kBrokenEvents);
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"BROKEN.events: the events are read-only and were not saved"});
    EXPECT_TRUE(cESGlobalEvents::SaveEvents(&m_Level, "elsewhere.events")) << "a new file loses nothing";
}

// A top-level section that the program reads but that is no event is not
// of another version of the program: it is the file's fault. Played, the
// load raises the file's error; in the editor form it is told once, the
// events around it are read and the file is not written over.
TEST_F(EventFiles, ASectionThatIsNoEventIsTheFilesError)
{
    const struct
    {
        const char* section;
        const char* detail;
    } cases[] = {
        {"[Stray : cInt]\r\n{\r\n}\r\n", "event 'Stray': a cInt is no event"},
        {"[Plain]\r\n{\r\n}\r\n", "event 'Plain': the section holds no event"},
    };
    std::vector<std::string> boxes;
    SetMessageBoxHandler([&](const char* text, const char* caption, unsigned) -> int {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    for (const auto& c : cases)
        for (const bool editorForm : {false, true})
        {
            SCOPED_TRACE(std::string(c.detail) + (editorForm ? ", editor form" : ", played"));
            const std::string text = "[A : cESEvent]\r\n{\r\nName = A\r\n}\r\n" + std::string(c.section) +
                                     "[B : cESEvent]\r\n{\r\nName = B\r\n}\r\n";
            m_Tree.Write("stray.events", text);
            boxes.clear();
            cDataErrors::NewRun();
            cDataErrors::Start(editorForm);
            const std::string raised = ThrownMessage([&] { m_Level.LoadEvents("stray.events"); });
            const std::string error = "File Error: stray.events\nDetail: " + std::string(c.detail);
            const std::vector<std::string> errors = TakeErrors();
            ASSERT_FALSE(errors.empty());
            EXPECT_EQ(errors[0], "stray.events: " + std::string(c.detail)) << "the script error first";
            if (!editorForm)
            {
                EXPECT_EQ(raised, error);
                EXPECT_TRUE(boxes.empty()) << boxes.front();
                continue;
            }
            EXPECT_EQ(raised, "");
            EXPECT_EQ(boxes, std::vector<std::string>{"Vantrel: " + error});
            EXPECT_EQ(m_Level.GetCount(), 2) << "the events around it are read";
            EXPECT_FALSE(cESGlobalEvents::SaveEvents(&m_Level, "stray.events"));
            EXPECT_EQ(m_Tree.Read("stray.events"), text);
            TakeErrors();
        }
    cDataErrors::NewRun();
    cDataErrors::Start(false);
}

TEST_F(EventFiles, AWriteProtectedFileMakesTheCollectionReadOnly)
{
    const auto path = m_Tree.Write("locked.events", "[A : cESEvent]\r\n{\r\nName = A\r\n}\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    m_Level.LoadEvents("locked.events");
    EXPECT_TRUE(m_Level.IsReadOnly());
    EXPECT_FALSE(cESGlobalEvents::SaveEvents(&m_Level, "locked.events"));
    m_Level.LoadEvents("missing.events");
    EXPECT_FALSE(m_Level.IsReadOnly());
    EXPECT_EQ(m_Level.GetCount(), 1) << "a missing file leaves the events";
}

TEST_F(EventFiles, RunOnceBlocksReadWithoutAnIdGetOneFromTheirPlace)
{
    const char* text = "[Intro : cESEvent]\r\n{\r\nName = Intro\r\n[Procedures *]\r\n{\r\n"
                       "[: cESCRunOnce]\r\n{\r\n}\r\n[: cESCRunOnce]\r\n{\r\nRunID = Mine\r\n}\r\n}\r\n}\r\n";
    m_Tree.Write("intro.events", text);
    m_Level.LoadEvents("intro.events");
    const auto& statements = m_Level.GetEvent("Intro")->GetProcedures();
    EXPECT_EQ(Str(static_cast<cESCRunOnce*>(statements.At(0))->GetRunID()), "GENIDIntro.1");
    EXPECT_EQ(Str(static_cast<cESCRunOnce*>(statements.At(1))->GetRunID()), "Mine");
}

TEST_F(EventFiles, EventsSavedToAFolderGetAFileEachAndReadBack)
{
    for (const char* name : {"A/B", "A\\B", "a-b", "Odd<name>?"})
        AddEvent(m_Game, name, kEventEvent, {new cESBreak});
    ASSERT_TRUE(m_Game.SaveEventsToFolder("GameEvents"));
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_Tree.Root() / "GameEvents"))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(files.count("Odd-name--.inf"), 1u);

    cESGlobalEvents loaded(kGameEventCollection);
    EXPECT_EQ(loaded.LoadEventsFromFolder("gameevents"), 4);
    std::set<std::string> names;
    for (int i = 0; i < loaded.GetCount(); ++i)
        names.insert(Str(loaded.GetEventAt(i)->GetName()));
    EXPECT_EQ(names, (std::set<std::string>{"A/B", "A\\B", "a-b", "Odd<name>?"}));
}

TEST_F(EventFiles, NamesKeepEveryCharacterTheFilesGaveThemThroughASave)
{
    // Each name as a file gives it: bare words with quotes and key
    // characters, and quoted texts with what no bare word holds.
    m_Tree.Write("odd.events", "[A:cESEvent]\n{\nName=Alarm\n}\n[B:cESEvent]\n{\nName=$\"G\"\n}\n"
                               "[C : cESEvent]\n{\nName = a:b*c+d/e]f\n}\n"
                               "[D : cESEvent]\n{\nName = \"#1, 'x' = {y}\"\n}\n");
    m_Tree.Write("odd.prevariables", "[$\"G\"]\n{\nVarType = 0\nComment = say \"hi\"\n}\n"
                                     "[Time:Left*2]\n{\nVarType = 1\nComment = \"a;b\"\n}\n");
    m_Level.LoadEvents("odd.events");
    m_Level.LoadPredefinedVariables("odd.prevariables");
    const std::set<std::string> names{"Alarm", "$\"G\"", "a:b*c+d/e]f", "#1, 'x' = {y}"};

    for (int round = 0; round < 2; ++round)
    {
        ASSERT_TRUE(cESGlobalEvents::SaveEvents(&m_Level, "copy.events"));
        m_Level.SavePredefinedVariables("copy.prevariables");
        const std::string events = m_Tree.Read("copy.events");
        m_Level.LoadEvents("copy.events");
        m_Level.LoadPredefinedVariables("copy.prevariables");
        std::set<std::string> read;
        for (int i = 0; i < m_Level.GetCount(); ++i)
            read.insert(Str(m_Level.GetEventAt(i)->GetName()));
        EXPECT_EQ(read, names) << events;
        const tArray<cPredefVarEntry>& variables = m_Level.GetPredefinedVariables();
        ASSERT_EQ(variables.count, 2);
        EXPECT_EQ(Str(variables[0].name), "$\"G\"");
        EXPECT_EQ(Str(variables[0].comment), "say \"hi\"");
        EXPECT_EQ(Str(variables[1].name), "Time:Left*2");
        EXPECT_EQ(Str(variables[1].comment), "a;b");
    }
    EXPECT_TRUE(TakeErrors().empty());
}

TEST_F(EventFiles, OnlyTheFirstSectionOfAnEventFileCounts)
{
    m_Tree.Write("Events/two.inf", "[First : cESEvent]\r\n{\r\nName = First\r\n}\r\n"
                                   "[Second : cESEvent]\r\n{\r\nName = Second\r\n}\r\n");
    EXPECT_EQ(m_Game.LoadEventsFromFolder("Events"), 1);
    ASSERT_EQ(m_Game.GetCount(), 1);
    EXPECT_EQ(Str(m_Game.GetEventAt(0)->GetName()), "First");
}

// In the game's event folder, as in a level's events, a node of a class
// this program does not have is the serializer's box, once in a run, and the
// event is read without it, played too; the folder is not written over. A
// node that does not fit where it stands is a fault of the file: played, it
// is raised without a box.
TEST_F(EventFiles, AGameEventIsReadWithoutANodeOfAnUnknownClassAfterItsBox)
{
    const cShownBoxes shown;
    cDataErrors::NewRun();
    const std::string unknown = "Class cESNoSuchThing Not Found In ClassRegistry! Maybe removed from project!!";
    const std::string event = "[A : cESEvent]\r\n{\r\nName = A\r\n[Procedures *]\r\n{\r\n"
                              "[: cESNoSuchThing]\r\n{\r\n}\r\n[: cESBreak]\r\n{\r\n}\r\n}\r\n}\r\n";
    m_Tree.Write("Events/A.inf", event);
    m_Tree.Write("Events/B.inf", "[B : cESEvent]\r\n{\r\nName = B\r\n}\r\n");
    cESGlobalEvents again(kGameEventCollection);
    for (cESGlobalEvents* events : {&m_Game, &again})
        EXPECT_EQ(ThrownMessage([&] { EXPECT_EQ(events->LoadEventsFromFolder("Events"), 2); }), "");
    ASSERT_NE(m_Game.GetEvent("A"), nullptr);
    EXPECT_EQ(Source(*m_Game.GetEvent("A")), "Script.Break()\n") << "the rest of the event is read";
    EXPECT_NE(m_Game.GetEvent("B"), nullptr);
    EXPECT_EQ(shown.boxes, std::vector<std::string>{"Error: " + unknown}) << "once in a run";
    EXPECT_EQ(TakeErrors(), std::vector<std::string>(2, "Events\\A.inf: event 'A': " + unknown));
    EXPECT_FALSE(m_Game.SaveEventsToFolder("Events"));
    EXPECT_EQ(m_Tree.Read("Events/A.inf"), event);
    TakeErrors();

    // The editor form, where the events are saved, also tells once that
    // the file is kept.
    cDataErrors::NewRun();
    cDataErrors::Start(true);
    for (int load = 0; load < 2; ++load)
    {
        cESGlobalEvents edited(kGameEventCollection);
        edited.LoadEventsFromFolder("Events");
        EXPECT_EQ(Source(*edited.GetEvent("A")), "Script.Break()\n");
        EXPECT_FALSE(edited.SaveEventsToFolder("Events"));
    }
    cDataErrors::Start(false);
    EXPECT_EQ(std::vector<std::string>(shown.boxes.begin() + 1, shown.boxes.end()),
              (std::vector<std::string>{"Error: " + unknown,
                                        "Vantrel: File Error: Events\\A.inf\nDetail: event 'A': " + unknown}));
    EXPECT_EQ(m_Tree.Read("Events/A.inf"), event);
    TakeErrors();

    m_Tree.Write("Fits/C.inf", "[C : cESEvent]\r\n{\r\nName = C\r\n[Procedures *]\r\n{\r\n"
                               "[: cESFIntConst]\r\n{\r\n}\r\n}\r\n}\r\n");
    cESGlobalEvents game(kGameEventCollection);
    EXPECT_EQ(ThrownMessage([&] { game.LoadEventsFromFolder("Fits"); }),
              "File Error: Fits\\C.inf\nDetail: event 'C': "
              "Class cESFIntConst cannot be stored in property Procedures!");
    EXPECT_EQ(shown.boxes.size(), 3u) << "no box before the raise";
    TakeErrors();
}

TEST_F(EventFiles, PredefinedVariablesReadBackAndBadSectionsAreSkipped)
{
    m_Tree.Write("level.prevariables", "[Alarm]\r\n{\r\nVarType = 1.0\r\nComment = \"rings\"\r\n}\r\n"
                                       "[Count]\r\n{\r\nVarType = 0\r\nComment = \"\"\r\n}\r\n"
                                       "[NoType]\r\n{\r\nComment = x\r\n}\r\n"
                                       "[NoComment]\r\n{\r\nVarType = 0\r\n}\r\n"
                                       "[Text]\r\n{\r\nVarType = abc\r\nComment = x\r\n}\r\n"
                                       "[Huge]\r\n{\r\nVarType = 3000000000\r\nComment = x\r\n}\r\n");
    m_Level.LoadPredefinedVariables("level.prevariables");
    ASSERT_EQ(m_Level.GetPredefinedVariables().count, 2);
    EXPECT_EQ(m_Level.GetPredefinedVariables()[0].type, ePredefTimer);
    m_Services.selection = 1;
    EXPECT_EQ(Str(cPredefVarTypesEnumTimers().GetText()), "Alarm|");
    EXPECT_EQ(Str(cPredefVarTypesEnumVariables().GetText()), "Count|");
    m_Services.selection = 0;
    EXPECT_EQ(Str(cPredefVarTypesEnumTimers().GetText()), "") << "the game's list is shown";

    m_Level.SavePredefinedVariables("copy.prevariables");
    cESGlobalEvents again(kLevelEventCollection);
    again.LoadPredefinedVariables("copy.prevariables");
    ASSERT_EQ(again.GetPredefinedVariables().count, 2);
    EXPECT_EQ(Str(again.GetPredefinedVariables()[0].name), "Alarm");
    EXPECT_EQ(Str(again.GetPredefinedVariables()[0].comment), "rings");
    EXPECT_EQ(again.GetPredefinedVariables()[1].type, ePredefVariable);
    again.LoadPredefinedVariables("missing.prevariables");
    EXPECT_EQ(again.GetPredefinedVariables().count, 2);
}

TEST_F(EventFiles, TheEditorsListsFollowTypesAndCollections)
{
    EXPECT_EQ(Str(cEventTypeEnum().GetText()), "#4;4 - Event|#2;2 - Subroutine|#1;1 - Procedure|#8;8 - Global|");
    EXPECT_EQ(Str(ePredefVarTypesEnum().GetText()), "#0;0 - \"VARIABLE\"|#1;1 - \"TIMER\"|");
    AddEvent(m_Game, "GameSub", kEventSubroutine, {});
    AddEvent(m_Game, "GameGlobal", kEventGlobal, {});
    AddEvent(m_Level, "LevelEvent", kEventEvent, {});
    AddEvent(m_Level, "GameSub/again", kEventSubroutine, {});
    AddEvent(m_Level, "Mixed", kEventSubroutine | kEventEvent, {});

    EXPECT_EQ(Str(cSubrutineNameEnum().GetText()), "GameSub|") << "each key once; only pure subroutines";
    cGameEventsStrDesc game;
    game.Refresh(nullptr);
    EXPECT_EQ(Names(game.GetEntries()), std::vector<std::string>{"GameSub"});
    cWorldEventsStrDesc world;
    world.Refresh(nullptr);
    const std::vector<std::string> levelNames = Names(world.GetEntries());
    EXPECT_EQ(std::set<std::string>(levelNames.begin(), levelNames.end()), (std::set<std::string>{"LevelEvent", "Mixed"}));
    cGlobalEventsStrDesc global;
    global.Refresh(nullptr);
    EXPECT_EQ(Names(global.GetEntries()).front(), "GameGlobal") << "the game's events come first";
    EXPECT_EQ(global.GetEntries().count, 3);
}

TEST(EventDescriptions, TheStartUpPassBuildsOneOfEach)
{
    RunStartupRegistration();
    ASSERT_NE(GetGameEventsStrDesc(), nullptr);
    EXPECT_NE(GetWorldEventsStrDesc(), nullptr);
    EXPECT_NE(GetGlobalEventsStrDesc(), nullptr);
    GetGameEventsStrDesc()->Refresh(nullptr);
    EXPECT_EQ(GetGameEventsStrDesc()->GetEntries().count, 0) << "no game, no names";
}

TEST_F(EventFiles, StartingPlayAttachesEveryLevelEventToTheWorld)
{
    AddEvent(m_Level, "Watch", kEventGlobal, {new cESTestMark("watch")});
    AddEvent(m_Level, "Wave/2", kEventEvent, {new cESTestMark("wave")});
    cESVirtualMachine world;
    m_Level.Start(&world);
    EXPECT_EQ(world.GetAttachedEventCount(), 2);
    world.RunEvents(kEventGlobal);
    world.RunEventByName("Wave", false);
    EXPECT_EQ(cESTestMark::runs, (std::vector<std::string>{"Watch:watch", "Wave/2:wave"}));
}
