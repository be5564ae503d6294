// Data a designer left out or broke, in a copy of the bundled tree, read by
// the real game as it loads the demo level: a time of the message popups,
// the meadow's distribution map (gone, or a 24-bit picture), the size of
// its pieces (none) and its blades (more than fit in memory), the squad its
// riflemen name, a movement of the soldiers' set, the formations (the file
// gone, emptied, or holding none). Played, the level does not load (world gone), or
// for the movement its play does not start, and the error reaches the
// caller that started it; in the editor form the level loads and plays and
// the designer is told once in a "Vantrel" box, however many entities meet
// the fault. The bundled tree itself loads without a word. A selection
// image that is not there is reported by the texture cache, and the level
// plays on without it.
//
// Met in play: a shot's particle definition (gone or broken), a marker
// image the selector lacks and the delay of a squad's acknowledgement with
// no default behind it; met at start-up: a level of the level folder
// that the parser cannot read. The same rule: raised played, told once in
// the editor form.
#include "Common/System/Exception.h"
#include "Game/App/Flow/ScenarioProps.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/ImageFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr const char* kDamagedDemoLevel = "levels/demo.level";
constexpr const char* kDamagedDemoInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kFormationsFile = "inf/Gamelogic/Formations.inf";

struct cMissingCase
{
    const char* what;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    const char* message; // a part of the error's message; empty for the undamaged tree
    bool metByTheLoad = true; // otherwise by the start of play, when the soldiers' movers start
};

const cMissingCase kMissingCases[] = {
    {"the bundled tree", [](const cDamagedTree&) { return true; }, ""},
    {"a popup time",
     [](const cDamagedTree& data) {
         return data.Replace("inf/Gamelogic/GlobalParameters.inf", "popup_message_display_time",
                             "popup_message_shown_time");
     },
     "Global parameter popup_message_display_time not found"},
    {"the meadow's distribution map",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / "textures/nature/meadow_map.tga"); },
     "meadow_map.tga"},
    {"the meadows' pieces of no size",
     [](const cDamagedTree& data) {
         // Three meadows of the kind: one fault.
         data.tree.Write("levels/demo.entity", data.tree.Read("levels/demo.entity") +
                                                   "[Meadow2 / Meadow]\n{\nPos = \"100, 90, 10\"\n}\n"
                                                   "[Meadow3 / Meadow]\n{\nPos = \"80, 90, 10\"\n}\n");
         return data.Replace("inf/Prototypes/Meadow.inf", "PartSize = 12", "PartSize = 0");
     },
     "Meadow: grass cannot be cut into pieces of 0"},
    {"the meadow's blades more than fit in memory",
     [](const cDamagedTree& data) {
         // 59 x 59 pieces of 12, each given the most candidates a piece takes.
         return data.Replace("levels/demo.entity", "Width = 40.000000\nHeight = 24.000000",
                             "Width = 700\nHeight = 700\nNodeCount = 2000000000");
     },
     "Meadow1: grass of 2000000000 blades in 3481 pieces is more than the memory of 1024 MB a field may take"},
    {"a 24-bit distribution map",
     [](const cDamagedTree& data) {
         data.tree.Write("textures/nature/meadow_map.tga", image_files::Tga(2, 2, 24, std::string(12, '\x80')));
         return true;
     },
     "must be an uncompressed 32-bit picture"},
    {"the squad the enemy riflemen name",
     [](const cDamagedTree& data) {
         return data.Replace("levels/demo.entity", "SquadName = InsurgentRiflemen1\n", "SquadName = InsurgentRiflemen9\n");
     },
     "Squad 'InsurgentRiflemen9' not found"},
    {"a movement of the soldiers' set",
     [](const cDamagedTree& data) { return data.Replace("inf/Gamelogic/MovementSets.inf", "Idle0|", "Idle0|Cartwheel|"); },
     "Movement Cartwheel not found", false},
    {"the formations file",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kFormationsFile); },
     "Nincsenek formaciok megadva"},
    {"an emptied formations file",
     [](const cDamagedTree& data) {
         data.tree.Write(kFormationsFile, "\r\n");
         return true;
     },
     "Nincsenek formaciok megadva"},
    {"every formation of the formations file",
     [](const cDamagedTree& data) {
         data.tree.Write(kFormationsFile, "[: cFormations]\n{\nName = Formations\n}\n");
         return true;
     },
     "Nincsenek formaciok megadva"},
};

std::string RaisedByLoading(const std::function<void()>& action)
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
} // namespace

TEST(MissingDataGame, PlayedTheLevelDoesNotStartAndTheErrorGoesToWhoStartedIt)
{
    for (const cMissingCase& c : kMissingCases)
    {
        SCOPED_TRACE(c.what);
        const cDamagedTree data;
        ASSERT_TRUE(c.damage(data));
        cTrace trace;
        cGame game(RecordingServices(trace));
        const std::string raised = RaisedByLoading([&] {
            game.LoadOrSaveLevel(kDamagedDemoLevel, cGame::kLoadMode);
            game.StartGame();
        });
        if (*c.message == '\0')
            EXPECT_EQ(raised, "");
        else
            EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
        EXPECT_EQ(game.GetWorld() != nullptr, !*c.message || !c.metByTheLoad) << "no half-loaded level";
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}

TEST(MissingDataGame, InTheEditorFormTheLevelLoadsAndPlaysAndTheDesignerIsToldOnce)
{
    for (const cMissingCase& c : kMissingCases)
    {
        SCOPED_TRACE(c.what);
        const cDamagedTree data;
        ASSERT_TRUE(c.damage(data));
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
        cWorld* world = game.GetWorld();
        ASSERT_NE(world, nullptr);
        ASSERT_NE(world->GetEntities().Find("Meadow1"), nullptr) << "the demo level is open";
        game.StartGame(); // the designer tries the level
        if (*c.message == '\0')
        {
            EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
            continue;
        }
        ASSERT_EQ(data.boxes.size(), 1u) << "told once, whatever meets it: " << testing::PrintToString(data.boxes);
        EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
        EXPECT_NE(data.boxes[0].find(c.message), std::string::npos) << data.boxes[0];
    }
}

// What the editor keeps of the level: grass that no map tells where to grow
// does not grow, riflemen of a squad that is not there stay out of play, and
// squads stand without a formation when there are none.
TEST(MissingDataGame, InTheEditorFormWhatTheFaultTouchesStaysOutOfTheGame)
{
    {
        const cDamagedTree data;
        ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / "textures/nature/meadow_map.tga"));
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
        auto* meadow = ObjectCast<cGrassEntity>(game.GetWorld()->GetEntities().Find("Meadow1"));
        ASSERT_NE(meadow, nullptr);
        EXPECT_EQ(meadow->GetParts().count, 0);
    }
    {
        const cDamagedTree data;
        ASSERT_TRUE(
            data.Replace("levels/demo.entity", "SquadName = InsurgentRiflemen1\n", "SquadName = InsurgentRiflemen9\n"));
        cTrace trace;
        cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
        auto* rifleman = ObjectCast<cUnit>(game.GetWorld()->GetEntities().Find("InsurgentRiflemen1_0"));
        ASSERT_NE(rifleman, nullptr);
        EXPECT_EQ(rifleman->GetSquad(), nullptr);
        EXPECT_FALSE(rifleman->IsEnabled());
        EXPECT_EQ(rifleman->GetSquadName(), CString("InsurgentRiflemen9")) << "saved back as it was";
    }
    const cDamagedTree data;
    ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / kFormationsFile));
    ASSERT_TRUE(data.Replace("levels/demo.entity", "[InsurgentRiflemen1 / InsurgentRiflemen]\n{\n",
                             "[InsurgentRiflemen1 / InsurgentRiflemen]\n{\nActualFormation = Wedge\n"));
    cTrace trace;
    cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
    auto* squad = ObjectCast<cSquad>(game.GetWorld()->GetEntities().Find("InsurgentRiflemen1"));
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->GetFormation(), nullptr) << "the squad stands without a formation";
    EXPECT_EQ(squad->GetActualFormation(), CString("Wedge")) << "saved back as it was";
}

// The texture cache reports the picture it cannot find, once, in its error
// box the program gets over; the selection draws nothing in its place.
TEST(MissingDataGame, AMissingSelectionImageIsReportedByTheTextureCacheAndPlayGoesOn)
{
    const cDamagedTree data;
    ASSERT_TRUE(std::filesystem::remove(data.tree.Root() / "Gfx/Interface/Ingame/infodisc/damage_flash.dds"));
    cTrace trace;
    cGame game(RecordingServices(trace));
    game.LoadOrSaveLevel(kDamagedDemoLevel, cGame::kLoadMode);
    game.StartGame();
    for (int frame = 0; frame < 10; ++frame)
        game.Update();
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_NE(data.boxes[0].find("Texture not found: interface/ingame/infodisc/damage_flash."), std::string::npos)
        << data.boxes[0];
    ASSERT_NE(game.GetWorld(), nullptr);
}

namespace
{
constexpr const char* kSmokeDefinition = "Inf\\Effects\\Particles\\smoke";
constexpr const char* kSmokeFile = "inf/Effects/Particles/smoke.inf";
constexpr const char* kSoundParametersFile = "inf/Gamelogic/SoundParameters.inf";

// What play meets after the level started: a shot's smoke, whose definition
// the particle collection reads on first use and then remembers, a marker
// of an image the selector does not have, which no data names, and the
// delay of a selected squad's acknowledgement, which the speech manager
// reads the first time a type is spoken again.
struct cMetInPlayCase
{
    const char* what;
    std::function<bool(const cDamagedTree&)> damage;
    std::function<void(cGame&)> meet;
    const char* message; // a part of the error's message
};

void StartSmoke(cGame&)
{
    if (cEffectParticleSystem* smoke = GetEffectHost().CreateParticleSystem(kSmokeDefinition))
        smoke->SetDestroyAtEnd(true);
}

// The sound parameters without a delay for the acknowledgement of a
// selected squad, nor the default that stands in for it.
bool WithoutTheAcknowledgementsDelays(const cDamagedTree& data)
{
    return data.Replace(kSoundParametersFile, "delay_default", "delay_fallback") &&
           data.Replace(kSoundParametersFile, "[delay_se : cGlobalParameter]\r\n{\r\n\tName = delay_se\r\n",
                        "[delay_ack : cGlobalParameter]\r\n{\r\n\tName = delay_ack\r\n");
}

// The player selects his riflemen afresh, and a member acknowledges: the
// second time the acknowledgement asks for its delay.
void SelectThePlayersRiflemen(cGame& game)
{
    cWorld& world = *game.GetWorld();
    world.SetSquadPlayerControlEnabled(true);
    world.GetSelector()->ClearSelection();
    world.GetSelector()->Select(world.GetEntities().Find("AlliedRiflemen1"));
}

const cMetInPlayCase kMetInPlayCases[] = {
    {"the smoke's particle definition",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kSmokeFile); }, StartSmoke,
     "smoke.inf"},
    {"a broken particle definition",
     [](const cDamagedTree& data) { return data.Replace(kSmokeFile, "LifeTime = ", "LifeTime = = "); }, StartSmoke,
     "Error in inf file: smoke.inf"},
    {"a marker image the selector lacks", [](const cDamagedTree&) { return true; },
     [](cGame& game) { game.GetWorld()->GetSelector()->AddMarker(100.0f, 100.0f, 0.0f, false, "Beacon", 0.0f); },
     "Item 'Beacon' not found int HashMap"},
    {"the acknowledgement's delay and the default delay", WithoutTheAcknowledgementsDelays, SelectThePlayersRiflemen,
     "Global parameter delay_default not found"},
};

// The collection lives as long as the process: no failure it remembered
// and no definition of a removed tree is kept for the next case.
class cFreshParticleDefinitions
{
public:
    cFreshParticleDefinitions() { cParticleSystemCollection::Instance().ClearTemplates(); }
    ~cFreshParticleDefinitions() { cParticleSystemCollection::Instance().ClearTemplates(); }
    cFreshParticleDefinitions(const cFreshParticleDefinitions&) = delete;
    cFreshParticleDefinitions& operator=(const cFreshParticleDefinitions&) = delete;
};
} // namespace

// Played, the first meeting raises the error to the frame that met it; in
// the editor form, met in every frame, it is told once and play goes on.
TEST(MissingDataGame, WhatPlayMeetsIsRaisedToTheFrameThatMetItOrToldOnceInTheEditorForm)
{
    for (const cMetInPlayCase& c : kMetInPlayCases)
        for (const bool editorForm : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (editorForm ? ", editor form" : ", played"));
            const cFreshParticleDefinitions particles;
            const cDamagedTree data;
            ASSERT_TRUE(c.damage(data));
            cTrace trace;
            cGame game(editorForm ? RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor))
                                  : RecordingServices(trace));
            if (!editorForm)
                game.LoadOrSaveLevel(kDamagedDemoLevel, cGame::kLoadMode);
            game.StartGame();
            std::string raised;
            for (int frame = 0; frame < 10 && raised.empty(); ++frame)
            {
                raised = RaisedByLoading([&] { c.meet(game); });
                game.Update();
            }
            ASSERT_NE(game.GetWorld(), nullptr);
            if (!editorForm)
            {
                EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
                EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
                continue;
            }
            EXPECT_EQ(raised, "");
            ASSERT_EQ(data.boxes.size(), 1u) << "told once, however often met: " << testing::PrintToString(data.boxes);
            EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
            EXPECT_NE(data.boxes[0].find(c.message), std::string::npos) << data.boxes[0];
        }
}

// A level of the level folder that the parser cannot read, met as the game
// scans the folder for network games' fields while it starts: the start
// fails with the reader's error; the editor form tells it once and lists
// the fields it could read.
TEST(MissingDataGame, ALevelTheParserCannotReadFailsTheStartOrInTheEditorFormIsLeftOutOfTheFields)
{
    const cDamagedTree data;
    data.tree.Write("levels/broken.world", "[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = = 1\n}\n");
    cTrace trace;
    const std::string raised = RaisedByLoading([&] { cGame game(RecordingServices(trace)); });
    EXPECT_NE(raised.find("levels/broken.world"), std::string::npos) << "raised: " << raised;
    EXPECT_NE(raised.find("Error in inf file: broken.world"), std::string::npos) << "raised: " << raised;
    EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();

    cGame game(RecordingServices(trace, SettingsFrom(kDamagedDemoInTheEditor)));
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find("levels/broken.world"), std::string::npos) << data.boxes[0];
    ASSERT_NE(game.GetScenarios(), nullptr);
    ASSERT_EQ(game.GetScenarios()->GetCount(), 1) << "the valley, whose file reads";
    EXPECT_EQ(game.GetScenarios()->GetAt(0)->GetLevelFileRef(), CString("levels/valley.level"));
    ASSERT_NE(game.GetWorld(), nullptr);
}
