// Object files a designer edited by hand into what the program cannot take,
// in a copy of the bundled tree, read by the real game: a node of a class
// that is not made by name, a vector written without its quotes in a
// level's events or a save game's variables, a section of a level's events
// that is no event, an emptied game event or variables file, a syntax error
// in a level's entities or world, a world without its section. Played, the load ends with the error and reaches the
// caller that asked for the level or the save game; in the editor form the
// designer is told once in a "Vantrel" box, however often the file meets it,
// the level opens without what could not be read, and the file is not
// written over. A level's predefined variable without its comment is left
// out, in play without a word. Mended by hand and opened again, a file is
// written by the next save. A level's entity whose prototype is gone is
// blank after the load's box, and the editor leaves its file unwritten.
// Units' records in a save game, the player's own file, broken by hand: a
// "WARNING" box for each cause, and the units start from their defaults.
#include "Common/Reflection/BoxedValue.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/System/Exception.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Unit.h"
#include "TestSupport/DamagedTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kHandEditedDemoLevel = "levels/demo.level";
constexpr const char* kHandEditedDemoInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kRefusedClass = "cGEQCond cannot be created indirectly.";
constexpr const char* kHandEditedEvents = "levels/demo.events";
constexpr const char* kUnquotedVector = "Cannot read vec3 value: ";
// A spot kept beside the demo's events, its vector written without quotes.
constexpr const char* kUnquotedSpot = "[Spot : cVec3o]\n{\nVec = 1,2,3\n}\n";
constexpr const char* kHandEditedSave = "hand.sgam";

// The message of the error the action raised; empty when it raised none.
std::string RaisedByTheHandEditedFile(const std::function<void()>& action)
{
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

// Every sound source of the demo plays a condition, a group class no file
// may name: four meetings of one fault.
bool NameAnAbstractClassInTheSoundSources(const cDamagedTree& data)
{
    return data.Replace("levels/demo.entity", "[: cSound]", "[: cGEQCond]");
}
} // namespace

TEST(HandEditedFilesGame, PlayedAClassNotMadeByNameEndsTheLevelsLoad)
{
    const cDamagedTree data;
    ASSERT_TRUE(NameAnAbstractClassInTheSoundSources(data));
    cTrace trace;
    cGame game(RecordingServices(trace));
    const std::string raised = RaisedByTheHandEditedFile([&] { game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode); });
    EXPECT_EQ(raised, kRefusedClass);
    EXPECT_EQ(game.GetWorld(), nullptr) << "no half-loaded level";
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

TEST(HandEditedFilesGame, InTheEditorFormAClassNotMadeByNameIsToldOnceAndTheLevelOpens)
{
    const cDamagedTree data;
    ASSERT_TRUE(NameAnAbstractClassInTheSoundSources(data));
    cTrace trace;
    cGame game(RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor)));
    ASSERT_NE(game.GetWorld(), nullptr);
    EXPECT_NE(game.GetWorld()->GetEntities().Find("SoundSource1"), nullptr) << "the demo level is open";
    EXPECT_EQ(data.boxes, std::vector<std::string>{std::string("Vantrel: ") + kRefusedClass});
}

namespace
{
// A level's events a designer edited by hand: its text after the edit.
struct cHandEditedEvents
{
    const char* what;
    std::function<std::string(const std::string&)> edit;
    const char* message; // a part of the error's message
};

std::string WithTheFirstConditionAbstract(const std::string& events)
{
    const std::string from = "[Condition : cESCAnd]";
    std::string text = events;
    const size_t at = text.find(from);
    return at == std::string::npos ? "" : text.replace(at, from.size(), "[Condition : cGEQCond]");
}

const cHandEditedEvents kHandEditedEventsCases[] = {
    {"a vector without its quotes", [](const std::string& events) { return events + kUnquotedSpot; },
     kUnquotedVector},
    {"a condition of a group class", WithTheFirstConditionAbstract, kRefusedClass},
    {"a section of a class that is no event",
     [](const std::string& events) { return events + "[Stray : cInt]\n{\nValue = 3\n}\n"; }, "a cInt is no event"},
    {"a section that names no class", [](const std::string& events) { return events + "[Plain]\n{\n}\n"; },
     "the section holds no event"},
};

// The demo's events after the case's edit, written into the tree; empty when
// the edit found nothing to change.
std::string EditTheEvents(const cDamagedTree& data, const cHandEditedEvents& c)
{
    const std::string events = c.edit(data.tree.Read(kHandEditedEvents));
    if (!events.empty())
        data.tree.Write(kHandEditedEvents, events);
    return events;
}
} // namespace

TEST(HandEditedFilesGame, WhatTheLevelsEventsCannotHoldEndsTheLoadOrInTheEditorFormIsToldOnceAndTheFileKept)
{
    for (const cHandEditedEvents& c : kHandEditedEventsCases)
        for (const bool editorForm : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (editorForm ? ", editor form" : ", played"));
            const cDamagedTree data;
            const std::string events = EditTheEvents(data, c);
            ASSERT_FALSE(events.empty());
            cTrace trace;
            if (!editorForm)
            {
                cGame game(RecordingServices(trace));
                const std::string raised = RaisedByTheHandEditedFile([&] {
                    game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
                    game.StartGame();
                });
                EXPECT_NE(raised.find(kHandEditedEvents), std::string::npos) << "raised: " << raised;
                EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
                EXPECT_EQ(game.GetWorld(), nullptr) << "no half-loaded level";
                EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
                continue;
            }
            cGame game(RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor)));
            ASSERT_NE(game.GetWorld(), nullptr);
            ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
            EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
            EXPECT_NE(data.boxes[0].find(kHandEditedEvents), std::string::npos) << data.boxes[0];
            EXPECT_NE(data.boxes[0].find(c.message), std::string::npos) << data.boxes[0];
            EXPECT_GT(game.GetWorld()->GetScriptEvents()->GetCount(), 0) << "the other events are read";

            game.LoadOrSaveLevel(kHandEditedDemoLevel, 0);
            EXPECT_EQ(data.tree.Read(kHandEditedEvents), events) << "what the editor could not read is not written over";
        }
}

namespace
{
// A save game's variables a designer edited by hand.
struct cHandEditedVariables
{
    const char* what;
    std::function<bool(const cDamagedTree&)> edit;
    const char* message; // a part of the error's message
};

const cHandEditedVariables kHandEditedVariablesCases[] = {
    {"a vector without its quotes",
     [](const cDamagedTree& data) { return data.Replace("hand.variables", "Vec = \"1,2,3\"", "Vec = 1,2,3"); },
     kUnquotedVector},
    {"an emptied file",
     [](const cDamagedTree& data) {
         data.tree.Write("hand.variables", "");
         return true;
     },
     "hand.variables"},
};
} // namespace

// A save game of the demo whose global variables hold a spot; the file then
// changes as a designer's hand edit would change it.
TEST(HandEditedFilesGame, PlayedWhatASaveGamesVariablesCannotHoldEndsItsLoad)
{
    for (const cHandEditedVariables& c : kHandEditedVariablesCases)
    {
        SCOPED_TRACE(c.what);
        const cDamagedTree data;
        cTrace trace;
        cGame game(RecordingServices(trace));
        game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
        game.StartGame();
        cESGlobalVariables::Instance()->Add("Spot", new cVec3o({1.0f, 2.0f, 3.0f}), true);
        game.LoadSavegame(kHandEditedSave, 0, kHandEditedDemoLevel);
        cESGlobalVariables::Instance()->Remove("Spot");
        ASSERT_TRUE(c.edit(data));

        const std::string raised =
            RaisedByTheHandEditedFile([&] { game.LoadSavegame(kHandEditedSave, cGame::kLoadMode, ""); });
        EXPECT_NE(raised.find("hand.variables"), std::string::npos) << "raised: " << raised;
        EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}

namespace
{
constexpr const char* kEmptiedGameEvent = "inf/Gamelogic/GameEvents/Unit.Command.Move.inf";
}

// The game's events are written one to a file, never empty: an emptied one
// has lost its event.
TEST(HandEditedFilesGame, AnEmptiedGameEventFileFailsTheStartOrInTheEditorFormIsToldOnce)
{
    const cDamagedTree data;
    data.tree.Write(kEmptiedGameEvent, "");
    cTrace trace;
    const std::string raised = RaisedByTheHandEditedFile([&] { cGame game(RecordingServices(trace)); });
    EXPECT_NE(raised.find("Unit.Command.Move.inf"), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();

    cGame game(RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor)));
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find("Unit.Command.Move.inf"), std::string::npos) << data.boxes[0];
    ASSERT_NE(game.GetWorld(), nullptr);
}

// A class this program lacks in a level's events is the serializer's box,
// once in a run however often the level loads, and the rest of the events
// are read; an events file left empty, as the program writes one with no
// events, is no fault and the designer may add events to it.
TEST(HandEditedFilesGame, AnUnknownClassInALevelsEventsShowsOneBoxAndAnEmptyEventsFileTakesNewEvents)
{
    const std::string unknown = "Class cESNoSuchThing Not Found In ClassRegistry! Maybe removed from project!!";
    {
        const cDamagedTree data;
        data.tree.Write(kHandEditedEvents, data.tree.Read(kHandEditedEvents) + "[Ghost : cESNoSuchThing]\n{\n}\n");
        cTrace trace;
        cGame game(RecordingServices(trace));
        for (int load = 0; load < 2; ++load)
            game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
        EXPECT_EQ(data.boxes, std::vector<std::string>{"Error: " + unknown});
        EXPECT_GT(game.GetWorld()->GetScriptEvents()->GetCount(), 0) << "the other events are read";
    }
    const cDamagedTree data;
    data.tree.Write(kHandEditedEvents, "");
    cTrace trace;
    const cGame game(RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor)));
    ASSERT_NE(game.GetWorld(), nullptr);
    EXPECT_FALSE(game.GetWorld()->GetScriptEvents()->IsReadOnly()) << "the designer may add events";
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
}

namespace
{
// A block closed that was never opened: the reader reads on past it.
constexpr const char* kUnopenedBlock = "}\n";

struct cBrokenLevelFile
{
    const char* file;
    std::function<std::string(const std::string&)> edit; // the file's text after the designer's edit
};

const cBrokenLevelFile kBrokenLevelFiles[] = {
    {"levels/demo.entity", [](const std::string& text) { return text + kUnopenedBlock; }},
    {"levels/demo.world", [](const std::string& text) { return text + kUnopenedBlock; }},
    // The world's section gone, its properties left at the root: none is read.
    {"levels/demo.world", [](const std::string&) { return "; the world\nLevelID = \"Demo\"\n"; }},
};
} // namespace

TEST(HandEditedFilesGame, ASyntaxErrorInALevelsEntitiesOrWorldEndsItsLoadOrInTheEditorFormIsToldOnceAndTheFileKept)
{
    for (const cBrokenLevelFile& c : kBrokenLevelFiles)
        for (const bool editorForm : {false, true})
        {
            const char* file = c.file;
            SCOPED_TRACE(std::string(file) + (editorForm ? ", editor form" : ", played"));
            const cDamagedTree data;
            const std::string broken = c.edit(data.tree.Read(file));
            data.tree.Write(file, broken);
            cTrace trace;
            if (!editorForm)
            {
                // The scenario list at the start reads the level's world too.
                const std::string raised = RaisedByTheHandEditedFile([&] {
                    cGame game(RecordingServices(trace));
                    game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
                });
                EXPECT_NE(raised.find(file), std::string::npos) << "raised: " << raised;
                EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
                continue;
            }
            cGame game(RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor)));
            ASSERT_NE(game.GetWorld(), nullptr);
            EXPECT_NE(game.GetWorld()->GetEntities().Find("SoundSource1"), nullptr) << "the level's entities are read";
            ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
            EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
            EXPECT_NE(data.boxes[0].find(file), std::string::npos) << data.boxes[0];

            game.LoadOrSaveLevel(kHandEditedDemoLevel, 0);
            EXPECT_EQ(data.tree.Read(file), broken) << "what the editor could not read is not written over";
        }
}

namespace
{
constexpr const char* kHandEditedEntities = "levels/demo.entity";
constexpr const char* kShedOfAMissingPrototype = "[Shed1 / NoSuchShed]";
} // namespace

// A level's entity whose prototype is gone stands in the level as a blank
// entity, after the load's box, in either form. The blank holds none of the
// entity's properties: the editor form's save leaves the designer's file as
// he wrote it.
TEST(HandEditedFilesGame, AnEntityOfAMissingPrototypeIsBlankAfterTheBoxAndTheEditorLeavesItsFileUnwritten)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDamagedTree data;
        ASSERT_TRUE(data.Replace(kHandEditedEntities, "[Shed1 / Shed]", kShedOfAMissingPrototype));
        const std::string edited = data.tree.Read(kHandEditedEntities);
        cTrace trace;
        cGame game(editorForm ? RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor))
                              : RecordingServices(trace));
        if (!editorForm)
            game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
        ASSERT_NE(game.GetWorld(), nullptr) << "the level loads";
        EXPECT_NE(game.GetWorld()->GetEntities().Find("Shed1"), nullptr) << "a blank entity stands in";
        EXPECT_EQ(data.boxes, std::vector<std::string>{std::string(cRootEntityCollection::kLoadErrorsCaption) + ": " +
                                                       cRootEntityCollection::kLoadErrorsText});
        if (!editorForm)
            continue;
        game.LoadOrSaveLevel(kHandEditedDemoLevel, 0);
        game.SaveGameData();
        EXPECT_EQ(data.tree.Read(kHandEditedEntities), edited) << "the blank is not written over the entity";
    }
}

namespace
{
constexpr const char* kHandEditedVariables = "levels/demo.prevariables";
// A predefined variable without its comment: the reader leaves it out.
constexpr const char* kVariableWithoutComment = "[Lost]\n{\nVarType = 0\n}\n";

// A file of the level the designer mends by hand after the editor told him
// it could not be read whole, and the edit he then makes in the editor.
struct cMendedFile
{
    const char* file;
    const char* damage; // added to the file
    std::function<void(cWorld&)> edit;
    const char* written; // what the save writes for the edit
};

const cMendedFile kMendedFiles[] = {
    {"levels/demo.entity", kUnopenedBlock,
     [](cWorld& world) {
         auto* entity = ObjectCast<cEntity>(world.GetEntities().Find("SoundSource1"));
         ASSERT_NE(entity, nullptr);
         entity->SetPos({12.5f, 13.5f, 0.0f});
     },
     "12.5"},
    {"levels/demo.world", kUnopenedBlock, [](cWorld& world) { world.SetWatchedHeroName("MendedHero"); },
     "MendedHero"},
    {kHandEditedVariables, kVariableWithoutComment,
     [](cWorld& world) {
         cPredefVarEntry entry;
         entry.name = "Mended";
         entry.comment = "added in the editor";
         world.GetScriptEvents()->GetPredefinedVariables().Add(entry);
     },
     "[Mended]"},
};
} // namespace

// Opened again in the same run, the mended file is read whole: the save
// writes the designer's edit into it, where it was left as it was while it
// could not be read.
TEST(HandEditedFilesGame, AFileMendedByHandAndTheLevelOpenedAgainIsWrittenByTheNextSave)
{
    for (const cMendedFile& c : kMendedFiles)
    {
        SCOPED_TRACE(c.file);
        const cDamagedTree data;
        const std::string mended = data.tree.Read(c.file);
        data.tree.Write(c.file, mended + c.damage);
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kHandEditedDemoInTheEditor)));
        ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);

        data.tree.Write(c.file, mended);
        game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
        ASSERT_NE(game.GetWorld(), nullptr);
        c.edit(*game.GetWorld());
        game.LoadOrSaveLevel(kHandEditedDemoLevel, 0);
        EXPECT_NE(data.tree.Read(c.file).find(c.written), std::string::npos) << "the edit is written";
        EXPECT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    }
}

// A predefined variable without its comment is left out, in play without a
// word. The file is then not read whole: in the editor form the designer is
// told once, and the save leaves the file as he wrote it rather than drop
// the variable from it.
TEST(HandEditedFilesGame, APredefinedVariableWithoutItsCommentIsLeftOutAndInTheEditorFormToldOnceAndTheFileKept)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDamagedTree data;
        const std::string broken = data.tree.Read(kHandEditedVariables) + kVariableWithoutComment;
        data.tree.Write(kHandEditedVariables, broken);
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(editorForm ? kHandEditedDemoInTheEditor : "")));
        if (!editorForm)
        {
            game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
            game.StartGame();
            ASSERT_NE(game.GetWorld(), nullptr) << "the level plays";
            EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
            continue;
        }
        ASSERT_NE(game.GetWorld(), nullptr);
        for (const cPredefVarEntry& entry : game.GetWorld()->GetScriptEvents()->GetPredefinedVariables())
            EXPECT_NE(entry.name, CString("Lost"));
        ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
        EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
        EXPECT_NE(data.boxes[0].find(kHandEditedVariables), std::string::npos) << data.boxes[0];
        EXPECT_NE(data.boxes[0].find("Lost"), std::string::npos) << data.boxes[0];

        game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
        game.LoadOrSaveLevel(kHandEditedDemoLevel, 0);
        EXPECT_EQ(data.tree.Read(kHandEditedVariables), broken) << "the variable is not dropped from the file";
        EXPECT_EQ(data.boxes.size(), 1u) << "told once: " << testing::PrintToString(data.boxes);
    }
}

namespace
{
// A unit's record in the demo's save: the line `key = "value"` of its section.
bool EditTheSavedRecord(const cDamagedTree& data, const std::string& unit, const std::string& key,
                        const std::string& value)
{
    std::string text = data.tree.Read("hand.entity");
    const size_t section = text.find("[" + unit + " / ");
    const size_t line = section == std::string::npos ? section : text.find("\t" + key + " = \"", section);
    const size_t end = line == std::string::npos ? line : text.find('\n', line);
    if (end == std::string::npos)
        return false;
    text.replace(line, end - line, "\t" + key + " = \"" + value + "\"");
    data.tree.Write("hand.entity", text);
    return true;
}
} // namespace

// A save game of the demo whose units' records the player broke by hand: a
// path and waypoints that are no points, a sight cut short, a locomotion
// whose speed is no number. The save is the player's own file: it loads,
// each cause shows one "WARNING" box (two riflemen with the same broken
// path show one), and the units go on from their defaults.
TEST(HandEditedFilesGame, BrokenUnitRecordsOfASaveGameShowABoxEachAndTheUnitsStartFromTheirDefaults)
{
    const cDamagedTree data;
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel(kHandEditedDemoLevel, cGame::kLoadMode);
    game.StartGame();
    game.LoadSavegame(kHandEditedSave, 0, kHandEditedDemoLevel);
    const char* const broken = "InsurgentRiflemen1_0";
    for (const char* rifleman : {broken, "InsurgentRiflemen1_1"})
        ASSERT_TRUE(EditTheSavedRecord(data, rifleman, "Path", "1 2 3;4 5"));
    ASSERT_TRUE(EditTheSavedRecord(data, broken, "Waypoints", "1 2 x"));
    ASSERT_TRUE(EditTheSavedRecord(data, broken, "Sight", "0 0"));
    ASSERT_TRUE(EditTheSavedRecord(data, broken, "\tLocomotion", "- fast"));

    // Its sight and locomotion are taken as play starts.
    EXPECT_EQ(RaisedByTheHandEditedFile([&] {
                  game.LoadSavegame(kHandEditedSave, cGame::kLoadMode, "");
                  game.StartGame();
                  game.Update();
              }),
              "");
    ASSERT_NE(game.GetWorld(), nullptr);
    auto* rifleman = ObjectCast<cUnit>(game.GetWorld()->GetEntities().Find(broken));
    ASSERT_NE(rifleman, nullptr);
    EXPECT_TRUE(rifleman->GetPath().empty() && rifleman->GetWaypoints().empty()) << "no point half read";
    EXPECT_EQ(data.boxes.size(), 4u) << testing::PrintToString(data.boxes);
    for (const std::string line : {"Unit InsurgentRiflemen1_0: saved Path not read: point 2 ",
                                   "Unit InsurgentRiflemen1_0: saved Waypoints not read: point 1 ",
                                   "Unit InsurgentRiflemen1_0: saved sight not read: field 3 is missing",
                                   "Unit InsurgentRiflemen1_0: saved locomotion not read: field 2 "})
        EXPECT_EQ(std::count_if(data.boxes.begin(), data.boxes.end(),
                                [&](const std::string& box) { return box.rfind("WARNING: " + line, 0) == 0; }),
                  1)
            << line;
}
