// Faults of a designer's data that the game went on over, in a copy of the
// bundled tree read by the real game: riflemen of the demo level whose
// squad name is gone (as a level edited by hand may leave them),
// the materials of the rain (gone, without its technique, naming a vertex
// shader outside the data tree or one without its VertexFormat, or a render
// list the scene lacks), the grass and the selection, the rain's and the
// grass blades' pictures saved with run-length encoding, the poles'
// model (gone) and the trees' (no model), a shade file cut short, the scorch
// marks' material, the mark server's, the row of the idle activity, the
// medic the insurgent riflemen are made with, the flow a brook's prototype
// names, an effect a chain names and the terrain table's row of the open
// ground. Played, the error reaches the caller that started the
// game, loaded the level, stepped the frame or set out the squads; in the
// editor form the designer is told once in a "Vantrel" box and the game
// goes on with what it has, and a file it could not read is not written
// over by a save.
// A hit-point fraction too large for a number, written by hand into the
// level for soldiers of three kinds, shows one warning box.
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Effects/DirtMark.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Effects/EffectTransform.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/WaterEntity.h"
#include "Game/Screens/Selector.h"
#include "Game/Terrain/GrassModel.h"
#include "Game/Terrain/Weather.h"
#include "Game/Terrain/WeatherRain.h"
#include "TestSupport/DamagedTree.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>

namespace
{
constexpr const char* kSilentFaultsLevel = "levels/demo.level";
constexpr const char* kSilentFaultsInTheEditor = "[Default]\n{\nEditorMode = 1\nLevel = \"levels/demo.level\"\n}\n";
constexpr const char* kSilentFaultsRainMaterial = "shaders/materials/rain.mat";
constexpr const char* kSilentFaultsSquadName = "SquadName = InsurgentRiflemen1\n";
// A shade file that ends inside its first record's header.
constexpr const char* kCutShadeFile = "levels/demo.shade";
// The rain's picture, rewritten with run-length encoding, which the picture
// reader refuses; the world file names it.
constexpr const char* kSilentFaultsRainStreak = "textures/nature/rain_streak.tga";
constexpr const char* kSilentFaultsWorldFile = "levels/demo.world";
const std::string kCutShade("\x01\x00\x00", 3);

// The parsed materials and the loaded models live as long as the process:
// none an earlier case read is kept for the next case, whose copy may lack it.
class cFreshFileCaches
{
public:
    cFreshFileCaches() { Forget(); }
    ~cFreshFileCaches() { Forget(); }
    cFreshFileCaches(const cFreshFileCaches&) = delete;
    cFreshFileCaches& operator=(const cFreshFileCaches&) = delete;

private:
    static void Forget()
    {
        cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, kSilentFaultsRainMaterial);
        for (const char* material : {cSelector::kMaterialFile, cDirtMark::kMaterialFile, cGrassModel::kMaterialFile})
            cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, material);
        cModelServer::Instance()->RemoveAllModels();
    }
};

// The game in either form on the damaged copy, with the demo level open.
struct cSilentFaultsGame
{
    explicit cSilentFaultsGame(bool editorForm)
        : game(editorForm ? RecordingServices(trace, SettingsFrom(kSilentFaultsInTheEditor)) : RecordingServices(trace))
    {
        if (!editorForm)
            game.LoadOrSaveLevel(kSilentFaultsLevel, cGame::kLoadMode);
    }

    cWorld& World() { return *game.GetWorld(); }

    cTrace trace;
    cGame game;
};

template <class T>
T* FindPlaced(cWorld& world, const char* name)
{
    return ObjectCast<T>(world.GetEntities().Find(name));
}

void ExpectNoModels(cWorld& world, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        auto* entity = FindPlaced<cEntity>(world, name);
        ASSERT_NE(entity, nullptr) << name;
        EXPECT_EQ(entity->GetModel(), nullptr) << name;
    }
}

void ExpectTheRainMaterialKept(cWorld& world, const cDamagedTree&)
{
    auto* weather = ObjectCast<cWeather>(world.GetWeather());
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetRain()->GetMaterialName(), CString(kSilentFaultsRainMaterial)) << "saved back as it was";
}

// Exactly one box, the "Vantrel" one, naming the fault.
void ExpectToldOnceInTheBox(const cDamagedTree& data, const std::string& message)
{
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("Vantrel: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find(message), std::string::npos) << data.boxes[0];
}

struct cSilentLoadCase
{
    const char* what;
    std::function<bool(const cDamagedTree&)> damage; // false: the bundled tree is not as the case expects
    const char* message;
    std::function<void(cWorld&, const cDamagedTree&)> keptInTheEditor; // what the editor form goes on with
};

bool RemoveFrom(const cDamagedTree& data, const char* file) { return std::filesystem::remove(data.tree.Root() / file); }

bool PackPicture(const cDamagedTree& data, const char* file)
{
    if (!std::filesystem::exists(data.tree.Root() / file))
        return false;
    data.tree.Write(file, image_files::RleTga(8, 8, 32, "rain"));
    return true;
}

// The rain falls untextured and the world file is kept as the designer
// wrote it: a save does not write over it.
void ExpectTheRainUntexturedAndItsWorldKept(cWorld& world, const cDamagedTree& data)
{
    auto* weather = ObjectCast<cWeather>(world.GetWeather());
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(weather->GetRain()->GetPass().GetLayer(0).GetTexture(), nullptr);
    EXPECT_EQ(weather->GetRain()->GetTextureName(), CString(kSilentFaultsRainStreak));
    const std::string written = data.tree.Read(kSilentFaultsWorldFile);
    world.SaveLevel(kSilentFaultsLevel);
    EXPECT_EQ(data.tree.Read(kSilentFaultsWorldFile), written) << "not written over by the save";
}

// The meadow grows its blades all the same, every piece that has blades
// drawn without a picture.
void ExpectTheGrassUntextured(cWorld& world, const cDamagedTree&)
{
    auto* grass = FindPlaced<cGrassEntity>(world, "Meadow1");
    ASSERT_NE(grass, nullptr);
    int bladed = 0;
    for (cGrassModel* part : grass->GetParts())
    {
        if (part->GetTriangleCount() == 0)
            continue;
        ++bladed;
        const tArray<cMaterial*>& materials = part->GetMaterials();
        ASSERT_GT(materials.count, 0) << "the blades have their material";
        EXPECT_EQ(materials[0]->GetPass(0).GetLayer(0).GetTexture(), nullptr);
    }
    EXPECT_GT(bladed, 0) << "the meadow has blades";
}

const cSilentLoadCase kSilentLoadCases[] = {
    {"riflemen without their squad's name",
     [](const cDamagedTree& data) { return data.Replace("levels/demo.entity", kSilentFaultsSquadName, ""); },
     "Squad '' not found",
     [](cWorld& world, const cDamagedTree&) {
         auto* rifleman = FindPlaced<cUnit>(world, "InsurgentRiflemen1_0");
         ASSERT_NE(rifleman, nullptr);
         EXPECT_EQ(rifleman->GetSquad(), nullptr);
         EXPECT_FALSE(rifleman->IsEnabled()) << "out of play";
     }},
    {"the rain's material",
     [](const cDamagedTree& data) { return std::filesystem::remove(data.tree.Root() / kSilentFaultsRainMaterial); },
     "File Error: RAIN.MAT", ExpectTheRainMaterialKept},
    {"the rain's material without its technique",
     [](const cDamagedTree& data) { return data.Replace(kSilentFaultsRainMaterial, "[Technique]", "[Method]"); },
     "has no Technique section", ExpectTheRainMaterialKept},
    {"a vertex shader of the rain's material outside the data tree",
     [](const cDamagedTree& data) {
         return data.Replace(kSilentFaultsRainMaterial, "        LightingEnable = 0\n",
                             "        [VertexFormat]\n        {\n            Stream = 0\n        }\n"
                             "        VertexShader = \"../../../skin4.vso\"\n        LightingEnable = 0\n");
     },
     "leaves the data folder", ExpectTheRainMaterialKept},
    {"a pass of the rain's material in a render list the scene lacks",
     [](const cDamagedTree& data) {
         return data.Replace(kSilentFaultsRainMaterial, "        LightingEnable = 0\n",
                             "        RenderEffect = 7\n        LightingEnable = 0\n");
     },
     "RenderEffect 7 names no render list", ExpectTheRainMaterialKept},
    {"a vertex shader of the rain's material without its VertexFormat",
     [](const cDamagedTree& data) {
         return data.Replace(kSilentFaultsRainMaterial, "        LightingEnable = 0\n",
                             "        VertexShader = \"skin4.vso\"\n        LightingEnable = 0\n");
     },
     "The vertex shader skin4.vso of a pass has no VertexFormat", ExpectTheRainMaterialKept},
    {"the rain's picture that cannot be read",
     [](const cDamagedTree& data) { return PackPicture(data, kSilentFaultsRainStreak); }, kSilentFaultsRainStreak,
     ExpectTheRainUntexturedAndItsWorldKept},
    {"the grass blades' picture that cannot be read",
     [](const cDamagedTree& data) { return PackPicture(data, "textures/nature/grass_blades.tga"); },
     "grass_blades.tga", ExpectTheGrassUntextured},
    {"the selection's material",
     [](const cDamagedTree& data) { return RemoveFrom(data, "shaders/materials/selection.mat"); },
     "File Error: SELECTION.MAT", [](cWorld& world, const cDamagedTree&) { EXPECT_NE(world.GetSelector(), nullptr); }},
    {"the grass's material", [](const cDamagedTree& data) { return RemoveFrom(data, "shaders/materials/grass.mat"); },
     "GRASS.MAT",
     [](cWorld& world, const cDamagedTree&) { EXPECT_NE(FindPlaced<cGrassEntity>(world, "Meadow1"), nullptr); }},
    {"a shade file cut short",
     [](const cDamagedTree& data) {
         data.tree.Write(kCutShadeFile, kCutShade);
         return true;
     },
     "shade record 0: the file ends inside its header",
     [](cWorld& world, const cDamagedTree& data) {
         world.SaveLevel(kSilentFaultsLevel);
         EXPECT_EQ(data.tree.Read(kCutShadeFile), kCutShade) << "not written over by the save";
     }},
    {"the poles' model", [](const cDamagedTree& data) { return RemoveFrom(data, "models/pole.bmod"); },
     "File Error: MODELS/POLE.BMOD",
     [](cWorld& world, const cDamagedTree&) { ExpectNoModels(world, {"Pole1", "Pole2"}); }},
    {"the trees' model that is no model",
     [](const cDamagedTree& data) {
         data.tree.Write("models/tree.bmod", "not what the name says: ten bytes and more");
         return true;
     },
     "This is not a BMOD file: MODELS/TREE.BMOD",
     [](cWorld& world, const cDamagedTree&) {
         ExpectNoModels(world, {"Tree1", "Tree2", "Tree3", "Tree4", "Tree5", "Tree6"});
     }},
};
// `check` of every load case, each on a copy with its damage.
void ForEachSilentLoadCase(const std::function<void(const cSilentLoadCase&, const cDamagedTree&)>& check)
{
    for (const cSilentLoadCase& c : kSilentLoadCases)
    {
        SCOPED_TRACE(c.what);
        const cFreshFileCaches caches;
        const cDamagedTree data;
        ASSERT_TRUE(c.damage(data));
        check(c, data);
    }
}
} // namespace

TEST(SilentDataFaultsGame, PlayedTheLevelDoesNotLoadAndTheErrorGoesToWhoLoadedIt)
{
    ForEachSilentLoadCase([](const cSilentLoadCase& c, const cDamagedTree& data) {
        cTrace trace;
        cGame game(RecordingServices(trace));
        const std::string raised = ThrownMessage([&] { game.LoadOrSaveLevel(kSilentFaultsLevel, cGame::kLoadMode); });
        EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
        EXPECT_EQ(game.GetWorld(), nullptr) << "no half-loaded level";
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    });
}

TEST(SilentDataFaultsGame, InTheEditorFormTheLevelLoadsAndPlaysAndTheDesignerIsToldOnce)
{
    ForEachSilentLoadCase([](const cSilentLoadCase& c, const cDamagedTree& data) {
        cSilentFaultsGame demo(true);
        ASSERT_NE(demo.game.GetWorld(), nullptr);
        demo.game.StartGame();
        for (int frame = 0; frame < 5; ++frame)
            demo.game.Update();
        ExpectToldOnceInTheBox(data, c.message);
        c.keptInTheEditor(demo.World(), data);
    });
}

// The idle activity's row keyed 8: every unit standing still meets the gap
// on every tick. Played, the first frame that meets it raises the table's
// not-found error and the frames after it go on with factors of 1; in the
// editor form it is told once.
TEST(SilentDataFaultsGame, AnActivityWithoutARowIsRaisedOnceByTheFrameThatMeetsItOrToldOnceInTheEditorForm)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDamagedTree data;
        ASSERT_TRUE(data.Replace("inf/Gamelogic/UnitActivityTable.inf", "\tActivity = 0\r\n", "\tActivity = 8\r\n"));
        cSilentFaultsGame demo(editorForm);
        demo.game.StartGame();
        int raisedFrames = 0;
        std::string raised;
        for (int frame = 0; frame < 20; ++frame)
        {
            const std::string message = ThrownMessage([&] { demo.game.Update(); });
            raisedFrames += !message.empty();
            raised += message;
        }
        ASSERT_NE(demo.game.GetWorld(), nullptr);
        auto* rifleman = FindPlaced<cUnit>(demo.World(), "InsurgentRiflemen1_0");
        ASSERT_NE(rifleman, nullptr);
        EXPECT_EQ(rifleman->GetActivityRow().GetVisibilityModifier(), 1.0f) << "the factors of no row";
        if (editorForm)
        {
            EXPECT_EQ(raised, "");
            ExpectToldOnceInTheBox(data, "Item '0' not found int HashMap");
            continue;
        }
        EXPECT_EQ(raisedFrames, 1) << raised;
        EXPECT_EQ(raised, "Item '0' not found int HashMap");
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}

// The insurgent riflemen's medic named after a prototype the game lacks, met
// as the squads bought in a network game's lobby are set out: played, the
// setting out raises the missing prototype; in the editor form the squad
// starts without him and the designer is told once, however many such
// squads are set out.
TEST(SilentDataFaultsGame, AMissingMemberPrototypeIsRaisedOrToldOnceInTheEditorForm)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDamagedTree data;
        ASSERT_TRUE(data.Replace("inf/Prototypes/InsurgentRiflemen.inf", "MemberPrototype = Medic",
                                 "MemberPrototype = Surgeon"));
        cSilentFaultsGame demo(editorForm);
        demo.game.StartGame();
        tArray<CString> bought;
        bought.Add("InsurgentRiflemen");
        bought.Add("InsurgentRiflemen");
        const std::string raised = ThrownMessage([&] { demo.World().PlaceMultiplayerSquads(bought); });
        if (!editorForm)
        {
            EXPECT_EQ(raised, "Prototype Surgeon not found");
            EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
            continue;
        }
        EXPECT_EQ(raised, "");
        ExpectToldOnceInTheBox(data, "Prototype Surgeon not found");
        for (const char* name : {"InsurgentRiflemen2", "InsurgentRiflemen3"})
        {
            auto* squad = FindPlaced<cSquad>(demo.World(), name);
            ASSERT_NE(squad, nullptr) << name;
            EXPECT_EQ(squad->GetMemberCount(), 3) << "the riflemen without the medic";
        }
    }
}

namespace
{
constexpr int32_t kSilentFaultsFrameMs = 40;

// A vehicle of the bundled effects destroyed at a point of the demo level:
// its scorch mark is placed a tenth of a second of game time later.
void DestroyAVehicleAt(float x, float y)
{
    cEffectServer* live = cEffectServerCollection::Instance().CreateLiveServer("Vehicle");
    ASSERT_NE(live, nullptr);
    live->SetParameter("Pos", new cEffectTransform({x, y, 0}));
    live->StartEffect("Destroyed");
}

int CountDirtMarks(cWorld& world)
{
    int marks = 0;
    const cRootEntityCollection& entities = world.GetEntities();
    for (int i = 0; i < entities.GetCount(); ++i)
        marks += ObjectCast<cDirtMark>(entities.GetAt(i)) != nullptr;
    return marks;
}

// The demo level playing on the game's clock, in either form, with the
// bundled effects: a frame steps 40 ms of it.
struct cClockedFaultsGame
{
    explicit cClockedFaultsGame(bool editorForm) : game(Services(editorForm))
    {
        if (!editorForm)
            game.LoadOrSaveLevel(kSilentFaultsLevel, cGame::kLoadMode);
        game.StartGame();
    }

    // The message of each frame that raised, joined; the count of them.
    int RaisingFrames(int frames, std::string& raised)
    {
        int raising = 0;
        for (int frame = 0; frame < frames; ++frame)
        {
            now += kSilentFaultsFrameMs;
            const std::string message = ThrownMessage([&] { game.Update(); });
            raising += !message.empty();
            raised += message;
        }
        return raising;
    }

    cGame::cServices Services(bool editorForm)
    {
        cGame::cServices services = ClockedRecordingServices(trace, now);
        if (editorForm)
            services.settings = SettingsFrom(kSilentFaultsInTheEditor);
        return services;
    }

    const cBundledEffects effects{true};
    cTrace trace;
    int32_t now = 0;
    cGame game;
};
} // namespace

// The scorch marks' material, read by every mark as it is placed. Played,
// the frame that places the first mark raises the reader's error, and the
// marks after it are placed without a word; in the editor form the designer
// is told once. Either way every explosion leaves its mark.
TEST(SilentDataFaultsGame, AMarksMaterialIsRaisedOnceByTheFrameThatMeetsItOrToldOnceInTheEditorForm)
{
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cFreshFileCaches caches;
        const cDamagedTree data;
        ASSERT_TRUE(RemoveFrom(data, "shaders/materials/dirtmark.mat"));
        cClockedFaultsGame demo(editorForm);
        ASSERT_NE(demo.game.GetWorld(), nullptr);
        int raisedFrames = 0;
        std::string raised;
        for (const float x : {90.0f, 110.0f, 130.0f})
        {
            ASSERT_NO_FATAL_FAILURE(DestroyAVehicleAt(x, 100.0f));
            raisedFrames += demo.RaisingFrames(5, raised);
        }
        EXPECT_EQ(CountDirtMarks(*demo.game.GetWorld()), 3) << "each explosion leaves its mark";
        if (editorForm)
        {
            EXPECT_EQ(raised, "");
            ExpectToldOnceInTheBox(data, "File Error: DIRTMARK.MAT");
            continue;
        }
        EXPECT_EQ(raisedFrames, 1) << raised;
        EXPECT_NE(raised.find("File Error: DIRTMARK.MAT"), std::string::npos) << raised;
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}

namespace
{
// One line of the case's verdict on the error stream, which the parent reads.
bool Holds(bool holds, const std::string& what)
{
    std::fprintf(stderr, "%s: %s\n", holds ? "holds" : "FAILS", what.c_str());
    return holds;
}

// The case in this process, ending it: exit code 0 when every check holds.
void StartWithoutTheMarkServersMaterial()
{
    bool holds = true;
    {
        const cDamagedTree data;
        holds &= Holds(RemoveFrom(data, "shaders/materials/mark.mat"), "the bundled tree has the material");
        cTrace trace;
        const std::string raised = ThrownMessage([&] { const cGame game(RecordingServices(trace)); });
        holds &= Holds(raised.find("File Error: MARK.MAT") != std::string::npos, "played, the start raised: " + raised);
        holds &= Holds(cGame::Existing() == nullptr && data.boxes.empty(), "no game, and the error is the caller's");

        cSilentFaultsGame demo(true);
        holds &= Holds(demo.game.GetWorld() != nullptr, "the editor starts with its level");
        demo.game.StartGame();
        for (int frame = 0; frame < 5; ++frame)
            demo.game.Update();
        holds &= Holds(data.boxes.size() == 1 && data.boxes[0].rfind("Vantrel: ", 0) == 0 &&
                           data.boxes[0].find("File Error: MARK.MAT") != std::string::npos,
                       "told once: " + testing::PrintToString(data.boxes));
    }
    std::fprintf(stderr, "%s\n", holds ? "every check held" : "a check failed");
    std::fflush(stderr);
    std::_Exit(holds ? 0 : 1);
}
} // namespace

// The mark server's material, read by the server as the game's start makes
// it. Played, the start fails with the reader's error; the editor form,
// started next, tells it once and opens its level. The server lives as long
// as its process: the case runs in a process of its own.
TEST(SilentDataFaultsGame, TheMarkServersMaterialIsRaisedByTheStartOrToldOnceInTheEditorForm)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithoutTheMarkServersMaterial(), testing::ExitedWithCode(0), "every check held");
}

// A brook placed in the demo level whose prototype names a flow its effect
// server "Water" lacks: the brook starts it every fifth tick. Played, the
// frame that first meets it raises the server's error and the frames after
// it go on without the flow; in the editor form the designer is told once.
// No server made for a flow that never started is left behind.
TEST(SilentDataFaultsGame, AnEffectAnEntityNamesAndItsServerLacksIsRaisedOnceOrToldOnceInTheEditorForm)
{
    const std::string missing = "Flwo not found in EffectServer:Water";
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDamagedTree data;
        ASSERT_TRUE(data.Replace("inf/Prototypes/Brook.inf", "WaterEffect = Flow", "WaterEffect = Flwo"));
        ASSERT_TRUE(data.Replace("levels/demo.entity", "[Smoke1 / Smoke]", "[Brook1 / Brook]"));
        cClockedFaultsGame demo(editorForm);
        ASSERT_NE(demo.game.GetWorld(), nullptr);
        ASSERT_NE(FindPlaced<cWaterEntity>(*demo.game.GetWorld(), "Brook1"), nullptr);
        std::string raised;
        const int raisedFrames = demo.RaisingFrames(20, raised);
        EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 0);
        if (editorForm)
        {
            EXPECT_EQ(raised, "");
            ExpectToldOnceInTheBox(data, missing);
            continue;
        }
        EXPECT_EQ(raisedFrames, 1) << raised;
        EXPECT_EQ(raised, missing);
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}

TEST(SilentDataFaultsGame, AHitPointFractionThatIsNotANumberShowsOneWarningForEveryUnitThatHoldsIt)
{
    // Soldiers of three kinds, whose lines each name their own.
    const char* const sections[] = {"InsurgentRiflemen1_0 / Rifleman", "InsurgentRiflemen1_3 / Medic",
                                    "InsurgentSnipers1_0 / Sniper"};
    const cDamagedTree data;
    for (const char* section : sections)
    {
        const std::string opening = std::string("[") + section + "]\n{\n";
        const std::string beyondAFloat = std::string(40, '9');
        ASSERT_TRUE(data.Replace("levels/demo.entity", opening, opening + "HPMultiplier = " + beyondAFloat + "\n"));
    }
    cSilentFaultsGame demo(false);
    ASSERT_EQ(data.boxes.size(), 1u) << testing::PrintToString(data.boxes);
    EXPECT_EQ(data.boxes[0].rfind("WARNING: ", 0), 0u) << data.boxes[0];
    EXPECT_NE(data.boxes[0].find("HPMultiplier is not a number"), std::string::npos) << data.boxes[0];
    for (const char* soldier : {"InsurgentRiflemen1_0", "InsurgentRiflemen1_3", "InsurgentSnipers1_0"})
    {
        auto* unit = FindPlaced<cUnit>(demo.World(), soldier);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetHPMultiplier(), 0.0f) << soldier;
    }
}

// The machine gun's "Fired" effect, which ends as it starts, chained to an
// effect its server lacks: three shots end it. Played, the first shot's
// start raises the server's error and the shots after it go on without the
// chain; in the editor form the designer is told once. No shot's server is
// left behind.
TEST(SilentDataFaultsGame, AChainNamingAnEffectItsServerLacksIsRaisedOnceOrToldOnceInTheEditorForm)
{
    const std::string missing = "Flash not found in EffectServer:MachineGun";
    for (const bool editorForm : {false, true})
    {
        SCOPED_TRACE(editorForm ? "editor form" : "played");
        const cDamagedTree data;
        ASSERT_TRUE(data.Replace("inf/Effects/EffectServer.inf", "Name = Fired\r\n\t\t\tChain = \"\"",
                                 "Name = Fired\r\n\t\t\tChain = \"Flash\""));
        cClockedFaultsGame demo(editorForm);
        ASSERT_NE(demo.game.GetWorld(), nullptr);
        int raising = 0;
        std::string raised;
        for (int shot = 0; shot < 3; ++shot)
        {
            cEffectServer* live = cEffectServerCollection::Instance().CreateLiveServer("MachineGun");
            ASSERT_NE(live, nullptr);
            const std::string message = ThrownMessage([&] { live->StartEffect("Fired"); });
            raising += !message.empty();
            raised += message;
            raising += demo.RaisingFrames(2, raised);
        }
        EXPECT_EQ(cEffectServerCollection::Instance().GetLiveServerCount(), 0);
        if (editorForm)
        {
            EXPECT_EQ(raised, "");
            ExpectToldOnceInTheBox(data, missing);
            continue;
        }
        EXPECT_EQ(raising, 1) << raised;
        EXPECT_EQ(raised, missing);
        EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
    }
}

// The open ground's terrain type (0, most of the demo level) without a row
// of its own, or with a speed that is none. Played, starting the level
// raises it as the path grid is built; in the editor form the designer is
// told once and the open ground is blocked to paths.
TEST(SilentDataFaultsGame, ATerrainTypeWithoutAUsableRowIsRaisedAsPlayStartsOrToldOnceInTheEditorForm)
{
    const struct
    {
        const char* what;
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {"no row", "\tID = 0\r\n", "\tID = 40\r\n", "Path grid: terrain type 0 has no row in the terrain table"},
        {"no speed", "\tMovementSpeedModifier = 1\r\n\r\n}\r\n[Road", "\tMovementSpeedModifier = -1\r\n\r\n}\r\n[Road",
         "Path grid: terrain type 0 has MovementSpeedModifier -1, no speed"},
    };
    for (const auto& c : cases)
        for (const bool editorForm : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (editorForm ? ", editor form" : ", played"));
            const cDamagedTree data;
            ASSERT_TRUE(data.Replace("inf/Gamelogic/TerrainTable.inf", c.from, c.to));
            cSilentFaultsGame demo(editorForm);
            const std::string raised = ThrownMessage([&] { demo.game.StartGame(); });
            if (!editorForm)
            {
                EXPECT_NE(raised.find(c.message), std::string::npos) << "raised: " << raised;
                EXPECT_TRUE(data.boxes.empty()) << data.boxes.front();
                continue;
            }
            EXPECT_EQ(raised, "");
            for (int frame = 0; frame < 5; ++frame)
                demo.game.Update();
            ExpectToldOnceInTheBox(data, c.message);
        }
}
