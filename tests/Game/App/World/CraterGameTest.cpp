// Craters in the real game on the bundled data: a shell's crater lowers the
// ground, and the world puts what stands over it where the movers would:
// a soldier and a tank standing in it end on its floor, where they stay
// while their movers step; a helicopter flying over it keeps the height its
// mover gives it and sinks with the ground only as its mover eases it down.
// A scorch mark's decal is a dynamic mesh: widened by a designer and its
// ground then raised, it remakes its dynamic buffers at the new sizes;
// turned and stretched by a designer, it lies on the ground under the
// turned, stretched square.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/AI/AICommand.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Effects/DirtMark.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Squad.h"
#include "Game/Locomotion/HelicopterMover.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Terrain/LandscapeDeformation.h"
#include "Game/Terrain/LandscapeModel.h"
#include "Game/Terrain/TerrainMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kCraterFrameMs = 40;
// A shell's crater: deeper than the bundled shells' so that no step hides it.
constexpr float kCraterDepth = 1.0f;

using CraterGameTest = cBundledTreeTest;

float GroundAt(const tVec3<float>& point) { return GetEntityHost().GetGroundHeight(point.x, point.y); }

void CraterAt(const tVec3<float>& point, float depth = kCraterDepth)
{
    cLandscapeDeformation crater;
    crater.SetStrength(depth);
    GetEffectHost().Deform(crater, point);
}
} // namespace

TEST_F(CraterGameTest, WhatStandsOrFliesOverAFreshCraterEndsWhereItsMoverPutsIt)
{
    cSquadKind squadKind;
    squadKind.squad->SetName("CraterKind");
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    // One squad of its own for each unit, on the open slope by the village.
    const auto place = [&](const char* kind, const char* name, float x, float y) {
        auto* squad = ObjectCast<cSquad>(squadKind.squad->Clone(&cEntity::kShareCompanions));
        squad->SetName(CString(name) + "Squad");
        squad->SetOwner(game.GetLocalSide());
        squad->Init();
        auto* unit = ObjectCast<cUnit>(game.GetPrototypes()->Find(kind)->Clone(&cEntity::kShareCompanions));
        unit->SetName(name);
        unit->SetSquadName(CString(name) + "Squad");
        unit->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
        unit->Init();
        return unit;
    };
    cUnit* rifleman = place("Rifleman", "Rifleman1", 120, 190);
    cUnit* tank = place("Tank", "Tank1", 124, 196);
    auto* helicopter = ObjectCast<cHelicopter>(place("Helicopter", "Helicopter1", 100, 215));
    ASSERT_NE(helicopter, nullptr);
    auto* rotor = ObjectCast<cHelicopterMover>(helicopter->GetMover());
    ASSERT_NE(rotor, nullptr);
    // Drawn on the ground it stands on: a new helicopter's drawn height
    // starts at 0 and would climb out of the hill for the whole flight.
    rotor->SetDrawnHeight(GroundAt(helicopter->GetPos()));
    game.StartGame();
    const auto step = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame)
        {
            now += kCraterFrameMs;
            game.Update();
        }
    };
    helicopter->MoveTo(cCommandTarget(tVec3<float>{200, 215, 0}));
    step(100);
    ASSERT_GT(helicopter->GetAltitude(), 1.0f) << "the helicopter is flying";
    ASSERT_GT(helicopter->GetPos().z, GroundAt(helicopter->GetPos()) + 1.0f);

    // Under the soldier and the tank: they stand on the crater's floor.
    const tVec3<float> standing = {122, 193, 0};
    const float soldierBefore = rifleman->GetPos().z, tankBefore = tank->GetPos().z;
    CraterAt(standing);
    EXPECT_LT(GroundAt(rifleman->GetPos()), soldierBefore - kCraterDepth / 4) << "the ground under him sank";
    EXPECT_LT(GroundAt(tank->GetPos()), tankBefore - kCraterDepth / 4);
    EXPECT_FLOAT_EQ(rifleman->GetPos().z, GroundAt(rifleman->GetPos()));
    EXPECT_FLOAT_EQ(tank->GetPos().z, GroundAt(tank->GetPos()));

    // Under the helicopter in flight: its height stays its mover's.
    const tVec3<float> flying = helicopter->GetPos();
    ASSERT_FLOAT_EQ(flying.z, rotor->GetDrawnHeight());
    const float groundBefore = GroundAt(flying);
    CraterAt(flying);
    EXPECT_LT(GroundAt(flying), groundBefore - kCraterDepth / 2) << "the ground under it sank";
    EXPECT_FLOAT_EQ(helicopter->GetPos().z, flying.z) << "not dropped onto the crater";
    step(1);
    EXPECT_FLOAT_EQ(helicopter->GetPos().z, rotor->GetDrawnHeight());
    const float easing = rotor->GetKindProps<cHelicopterMoverProps>().GetMaxVerticalSpeed();
    EXPECT_GE(helicopter->GetPos().z, flying.z - easing - 1e-4f) << "it sinks by its mover's steps";

    // The movers leave the standing ones where the world put them.
    const tVec3<float> soldierPlaced = rifleman->GetPos(), tankPlaced = tank->GetPos();
    step(10);
    EXPECT_FLOAT_EQ(rifleman->GetPos().z, soldierPlaced.z);
    EXPECT_FLOAT_EQ(tank->GetPos().z, tankPlaced.z);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

TEST_F(CraterGameTest, AScorchOnRaisedGroundRemakesItsDynamicMeshAtTheNewSizes)
{
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    const auto* scorch = ObjectCast<cDirtMark>(game.GetPrototypes()->Find("Scorch"));
    ASSERT_NE(scorch, nullptr);
    auto* mark = ObjectCast<cDirtMark>(scorch->Clone(&cEntity::kShareCompanions));
    const tVec3<float> at = {120.5f, 190.5f, GroundAt({120.5f, 190.5f, 0})};
    mark->SetPos(at);
    mark->Init();
    ASSERT_NE(mark->GetDecal(), nullptr);
    const cTerrainMap* heights = GetEffectHost().GetHeightMap();
    ASSERT_NE(heights, nullptr);
    cBase3dObject& mesh = mark->GetDecal()->GetMesh();
    EXPECT_TRUE(mesh.IsKindOf(cBaseDynamic3dObject::GetTag()));
    // The buffers hold the mesh over the ground as it is, in dynamic buffers of its sizes.
    const auto expectMeshOverTheGround = [&](const char* when) {
        cDirtMarkMesh expected;
        ASSERT_TRUE(cDirtMark::MakeMesh(*heights, mark->GetPlacement(), mark->GetRadius(), mark->GetRotation(),
                                        expected))
            << when;
        cVertexBuffer& vertices = *mesh.GetStream(0);
        cIndexBuffer& indices = mesh.GetIndexBuffer();
        EXPECT_EQ(vertices.GetUsage(), uint32_t(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) << when;
        EXPECT_EQ(indices.GetUsage(), uint32_t(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) << when;
        ASSERT_EQ(vertices.GetVertexCount(), expected.vertices.size()) << when;
        ASSERT_EQ(indices.GetIndexCount(), expected.indices.size()) << when;
        EXPECT_EQ(std::memcmp(cVertexView(vertices).Get(), expected.vertices.data(),
                              expected.vertices.size() * sizeof(cDirtMarkVertex)),
                  0)
            << when;
        EXPECT_EQ(std::memcmp(cIndexView(indices).Get(), expected.indices.data(),
                              expected.indices.size() * sizeof(uint16_t)),
                  0)
            << when;
    };
    expectMeshOverTheGround("placed");
    const uint32_t placedVertices = mesh.GetStream(0)->GetVertexCount();

    // A designer widens the mark; the ground under it is then raised.
    mark->SetRadius(mark->GetRadius() + 2);
    const float groundBefore = GroundAt(at);
    CraterAt(at, -kCraterDepth);
    ASSERT_GT(GroundAt(at), groundBefore + kCraterDepth / 2) << "the ground rose";
    EXPECT_GT(mesh.GetStream(0)->GetVertexCount(), placedVertices) << "remade at the wider square's size";
    expectMeshOverTheGround("raised");
    mark->Destruct();
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A designer turns a placed scorch to a heading and stretches it: the model
// takes the mark's place, heading and scale, and every vertex it draws lies
// on a corner of the ground's grid, at that corner's height and lift. The
// texture lies on the square turned and stretched so, its middle on the
// mark; the mesh reaches the grid lines just past that square's corners.
TEST_F(CraterGameTest, AScorchTurnedAndStretchedLiesOnTheGroundUnderItsTurnedStretchedSquare)
{
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    const auto* scorch = ObjectCast<cDirtMark>(game.GetPrototypes()->Find("Scorch"));
    ASSERT_NE(scorch, nullptr);
    auto* mark = ObjectCast<cDirtMark>(scorch->Clone(&cEntity::kShareCompanions));
    const tVec3<float> at = {120.5f, 190.5f, GroundAt({120.5f, 190.5f, 0})};
    mark->SetPos(at);
    mark->SetRandomRot(false);
    mark->Init();
    ASSERT_NE(mark->GetDecal(), nullptr);
    const float heading = 0.5f;
    const tVec3<float> scale = {2.0f, 0.5f, 3.0f};
    mark->SetRot({0, 0, std::sin(heading / 2), std::cos(heading / 2)});
    mark->SetScale(scale);

    cModel& model = mark->GetDecal()->GetModel();
    const Matrix4& toWorld = model.GetWorldMatrix();
    const cTerrainMap* heights = GetEffectHost().GetHeightMap();
    ASSERT_NE(heights, nullptr);
    cVertexBuffer& buffer = *mark->GetDecal()->GetMesh().GetStream(0);
    const cVertexView view(buffer);
    // A heading a turns the mark's x axis to (cos a, -sin a).
    const double c = std::cos(heading), s = std::sin(heading), radius = mark->GetRadius();
    double lowX = HUGE_VAL, highX = -HUGE_VAL, lowY = HUGE_VAL, highY = -HUGE_VAL;
    for (uint32_t i = 0; i < buffer.GetVertexCount(); ++i)
    {
        cDirtMarkVertex vertex;
        std::memcpy(&vertex, view.Get() + i * sizeof vertex, sizeof vertex);
        const tVec3<float> world = TransformPoint(vertex.position, toWorld);
        SCOPED_TRACE(testing::Message() << "vertex " << i << " at " << world.x << ", " << world.y);
        const float cornerX = std::round(world.x), cornerY = std::round(world.y);
        EXPECT_NEAR(world.x, cornerX, 1e-3f) << "on a grid line";
        EXPECT_NEAR(world.y, cornerY, 1e-3f);
        const float ground = float(heights->GetValue(int(cornerX), int(cornerY))) * heights->GetScale() +
                             heights->GetTranslation();
        EXPECT_NEAR(world.z, ground + 0.06f, 1e-3f) << "on the ground, lifted";
        const double dx = world.x - at.x, dy = world.y - at.y;
        EXPECT_NEAR(vertex.u, (dx * c - dy * s) / (scale.x * 2 * radius) + 0.5, 1e-4) << "the texture turned";
        EXPECT_NEAR(vertex.v, (dx * s + dy * c) / (scale.y * 2 * radius) + 0.5, 1e-4);
        lowX = std::min(lowX, double(world.x)), highX = std::max(highX, double(world.x));
        lowY = std::min(lowY, double(world.y)), highY = std::max(highY, double(world.y));
    }
    // The stretched square's half extents along the world's axes.
    const double halfX = radius * (scale.x * c + scale.y * s), halfY = radius * (scale.x * s + scale.y * c);
    EXPECT_NEAR(lowX, std::floor(at.x - halfX), 1e-3);
    EXPECT_NEAR(highX, std::ceil(at.x + halfX), 1e-3);
    EXPECT_NEAR(lowY, std::floor(at.y - halfY), 1e-3);
    EXPECT_NEAR(highY, std::ceil(at.y + halfY), 1e-3);
    mark->Destruct();
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
