#include "Game/App/World/World.h"

#include "Common/Reflection/Class.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/System/Exception.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Flow/GEQEvent.h"
#include "Game/App/Flow/GlobalEventQueue.h"
#include "Game/App/Flow/MissionStats.h"
#include "Game/App/Flow/RegistryWorld.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/WorldTestSupport.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
cStandInScene& SceneOf(const cWorld& world) { return static_cast<cStandInScene&>(*world.GetScene()); }

// The lines between the first `first` and the first `last`, both included.
std::vector<std::string> Between(const std::vector<std::string>& lines, const std::string& first,
                                 const std::string& last)
{
    const auto begin = std::find(lines.begin(), lines.end(), first);
    // The search goes on from the first match, so an earlier `last` is passed over. If either line
    // is missing this ends at lines.end(), and the empty result makes the caller's comparison
    // fail.
    const auto end = std::find(begin, lines.end(), last);
    return end == lines.end() ? std::vector<std::string>() : std::vector<std::string>(begin, end + 1);
}
} // namespace

TEST(World, TheSectorGridHasOneSectorPerEightCellsRoundedUpToAPowerOfTwo)
{
    struct cCase
    {
        float size;
        int sectors;
    };
    // A size counts points, so there is one cell fewer: 65 gives 64 / 8 = 8 sectors, where 65 / 8
    // rounded up would already need 16. For 64, 63 / 8 is rounded up to 8. Sizes 1 and 2 still get
    // one sector.
    for (const cCase& c : {cCase{257, 32}, cCase{65, 8}, cCase{64, 8}, cCase{2, 1}, cCase{1, 1}, cCase{4097, 512}})
    {
        EXPECT_EQ(cWorld::SectorGridSize(c.size, c.size), c.sectors) << c.size;
        cWorldTestGame test;
        const cStandInScene& scene = SceneOf(test.NewWorld(c.size, c.size));
        EXPECT_EQ(scene.gridColumns, c.sectors) << c.size;
        EXPECT_EQ(scene.gridRows, c.sectors) << c.size;
        // The grid ends at the last point, which is one less than the size, since points are
        // numbered from 0.
        EXPECT_EQ(scene.gridMax, (tVec3<float>{c.size - 1, c.size - 1, 30.0f}));
        EXPECT_EQ(scene.gridMin, (tVec3<float>{0, 0, 0.1f}));
    }
}

TEST(World, SizesOutsideOneTo4097AreRefusedBeforeAnythingIsBuilt)
{
    // Not-a-number is false in every comparison, so a check that only asks whether the size is too
    // small or too large would let it through.
    for (float size : {0.0f, 0.5f, 4098.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(),
                       std::numeric_limits<float>::infinity()})
    {
        cWorldTestGame test;
        test.parts.clear();
        // Each bad size is tried as the width and as the height, next to a valid 65, so both have
        // to be checked on their own.
        EXPECT_THROW(test.NewWorld(size, 65), cException) << size;
        EXPECT_THROW(test.NewWorld(65, size), cException) << size;
        EXPECT_EQ(test.game->GetWorld(), nullptr);
        // The scene is the first part a world makes, so its absence shows that the refusal came
        // before any building.
        EXPECT_EQ(std::count(test.parts.begin(), test.parts.end(), "+scene"), 0) << size;
    }
}

TEST(World, TheAmbientColourTakesTheLowByteOfEachTruncatedComponent)
{
    struct cCase
    {
        tVec3<float> colour;
        uint32_t argb;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const cCase cases[] = {
        {{300.0f, 40.9f, -1.0f}, 0xFF2C28FF},
        {{40, 40, 40}, 0xFF282828},
        {{nan, 1e20f, -1e20f}, 0xFF000000},
    };
    cWorldTestGame test;
    cWorld& world = test.NewWorld(65, 65);
    EXPECT_EQ(SceneOf(world).ambientColor, 0xFF282828u) << "the default (40, 40, 40)";
    for (const cCase& c : cases)
    {
        EXPECT_EQ(cWorld::AmbientArgb(c.colour), c.argb);
        world.SetAmbientColor(c.colour);
        EXPECT_EQ(SceneOf(world).ambientColor, c.argb);
    }
}

TEST(World, TheClassFactoryRefusesToMakeAWorld)
{
    try
    {
        // The call is expected to throw, so the delete is never reached; it only keeps a wrongly
        // made world from leaking.
        delete cClass::FindClass("cWorld")->CreateObject();
        FAIL() << "a world was made by name";
    }
    catch (const cException& error)
    {
        EXPECT_EQ(Str(error.GetMessage()), "cWorld cannot be created indirectly.");
        EXPECT_EQ(Str(error.GetKind()), "Simple Exception");
    }
}

TEST(World, ANewWorldIsBuiltInOrderWithItsCameraLightsAndDefaults)
{
    cWorldTestGame test;
    cWorld& world = test.NewWorld();
    // The console lists the building steps as the constructor announces them, while the parts list
    // below shows what was really made.
    EXPECT_EQ(Between(test.console, "World Constructor", "CreateUtils"),
              (std::vector<std::string>{"World Constructor", "World init", "CreateScene", "CreateCollections",
                                        "CreateMaps", "Create MapServer", "Create LandscapeColorCoder",
                                        "Create HeightMapServer", "Create FOWManager", "Create TerrainShader",
                                        "Create PlantBlender", "CreateUtils"}));
    // The script events exist before the script machine, and the terrain maps before the colour
    // coder, height server and fog of war that go with them.
    EXPECT_EQ(Between(test.parts, "+scene", "+message popups"),
              (std::vector<std::string>{"+scene", "+camera controller", "+weather", "+script events",
                                        "+script machine", "+selector", "+terrain maps", "+colour coder",
                                        "+height server", "+fog of war", "+terrain shader", "+plant bender",
                                        "+path finder", "+sight server", "+sound event queue",
                                        "+message popups"}));

    const cStandInScene& scene = SceneOf(world);
    EXPECT_EQ(scene.camera.eye, (tVec3<float>{0, 100, 100}));
    // This is a quarter of pi, an angle of 45 degrees in radians.
    EXPECT_FLOAT_EQ(scene.camera.fieldOfView, 0.785398f);
    EXPECT_FLOAT_EQ(scene.camera.farDistance, 1500.0f);
    EXPECT_EQ(scene.camera.fogColor, 0x00646450u);
    ASSERT_EQ(scene.lights.size(), 2u);
    EXPECT_EQ(Str(scene.lights[0].name), "SUN");
    EXPECT_EQ(scene.lights[0].group, 0);
    EXPECT_EQ(Str(scene.lights[1].name), "SPECULAR");
    EXPECT_EQ(scene.lights[1].group, 1);
    EXPECT_EQ(scene.lights[1].firstColour[0], 0.0f);
    // The direction is stored at unit length: -0.8018 and 0.2673 are -3 and 1 divided by the
    // square root of 14.
    EXPECT_NEAR(scene.lights[0].direction.x, -0.8018f, 1e-4f);
    EXPECT_NEAR(scene.lights[0].direction.z, 0.2673f, 1e-4f);
    EXPECT_EQ(scene.disabledLight, 7);
    EXPECT_EQ(test.Gui().GetMainScene(), &scene) << "the game viewport draws the world's scene";

    EXPECT_EQ(Str(world.GetName()), "World");
    EXPECT_EQ(Str(world.GetLevelID()), "!Unknown!");
    EXPECT_EQ(Str(world.GetTextureName()), "gfx/terrain/level_01/m1_000_000.dds");
    EXPECT_EQ(Str(world.GetDetailName()), "gfx/terrain/vegyesdetail.tga");
    EXPECT_EQ(world.GetNorthDirection(), (tVec3<float>{-1, 0, 0}));
    EXPECT_EQ(world.GetBorderWidth(), 45.0f);
    EXPECT_EQ(world.GetPanelColor(), 0xff404040u);
    EXPECT_TRUE(world.GetSquadPlayerControlEnabled());
    EXPECT_FALSE(world.GetGameInProgress());
    EXPECT_NE(world.GetLandscapeMesh(), nullptr) << "a new world builds its landscape";
    cESVirtualMachine& machine = *world.GetScriptMachine();
    // The world itself is the only variable a new machine holds, and through it the scripts reach
    // everything else.
    ASSERT_EQ(machine.GetVariableCount(), 1);
    EXPECT_EQ(Str(machine.GetVariableName(0)), "ThisWorld");
    EXPECT_EQ(machine.GetVariableObject(0), &world);
    EXPECT_NE(test.game->GetMiscObjects()->Find("Global Variables"), nullptr)
        << "the script globals exist with the world";
    EXPECT_EQ(test.game->GetMiscObjects()->Find("World"), &world);
}

TEST(World, DeletingAWorldTakesItsPartsDownInOrderAndForgetsIt)
{
    cWorldTestGame test;
    test.NewWorld(65, 65);
    // Leaves only the lines of the deletion in the list.
    test.parts.clear();
    test.game->DeleteWorld();
    // This is not simply the building order reversed. The map parts go before the terrain maps,
    // and the scene outlasts the weather and the camera controller.
    EXPECT_EQ(test.parts, (std::vector<std::string>{"-message popups", "-selector", "-sight server", "-script events",
                                                    "-script machine", "-colour coder", "-fog of war", "-height server",
                                                    "-landscape mesh", "-terrain maps", "-weather",
                                                    "-camera controller", "-scene", "-path finder",
                                                    "-sound event queue", "-terrain shader",
                                                    "-plant bender"}));
    // After the deletion none of these places may still hold the world or its scene, since the
    // pointer would lead to freed memory.
    EXPECT_EQ(cWorld::GetCurrent(), nullptr);
    EXPECT_EQ(GetRegistryWorld(), nullptr);
    EXPECT_EQ(test.game->GetMiscObjects()->Find("World"), nullptr);
    EXPECT_EQ(test.game->GetMiscObjects()->Find("Global Variables"), nullptr);
    EXPECT_EQ(test.Gui().GetMainScene(), nullptr) << "the viewport let go of the scene";
}

TEST(World, TheRegistriesReachTheWorldThroughItsSeam)
{
    cWorldTestGame test;
    // Both collections are filled before the world exists, so that finding them empty afterwards
    // proves the new world cleared them.
    test.game->GetMissionStats()->GetStat(eStatMissionTime).SetValue(7);
    test.game->GetFinishedObjectives().Add(cNameValuePair());
    cWorld& world = test.NewWorld(65, 65);
    EXPECT_EQ(test.game->GetMissionStats()->GetCount(), 0) << "a new world starts the mission's statistics afresh";
    EXPECT_EQ(test.game->GetFinishedObjectives().count, 0);

    ASSERT_EQ(GetRegistryWorld(), &world);
    world.SetLevelID("Delta");
    world.SetGameTime(42);
    EXPECT_EQ(Str(GetWorldLevelID()), "Delta");
    EXPECT_EQ(GetWorldGameTime(), 42);
    cWorldTestUnit& unit = test.Place<cWorldTestUnit>("Rifle");
    // The entity's id is turned back into the entity through the current world, so the lookup
    // needs a world in place.
    EXPECT_EQ(FindWorldEntity(GetEntityId(&unit)), &unit);
    EXPECT_EQ(world.FindEntityByName("Rifle"), &unit);
    world.ShowPopupText("Objectives");
    EXPECT_EQ(Str(static_cast<cWorldTestMessagePopups&>(*world.GetMessagePopups()).text), "Objectives");

    // The event is made without a time. Its time is set when it is added, so the game time has to
    // be 42 before that call.
    auto* event = new cGEQEvent(0);
    world.GetEventQueue()->Add(event);
    EXPECT_EQ(event->GetTime(), 42) << "the queue stamps with the world's game time";
}
