// Craters in the real game on the bundled data: a shell's crater lowers the
// ground, and the world puts what stands over it where the movers would:
// a soldier and a tank standing in it end on its floor, where they stay
// while their movers step; a helicopter flying over it keeps the height its
// mover gives it and sinks with the ground only as its mover eases it down.
#include "Game/AI/AICommand.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/Effects/EffectHost.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Squad.h"
#include "Game/Locomotion/HelicopterMover.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "Game/Terrain/LandscapeDeformation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr int kCraterFrameMs = 40;
// A shell's crater: deeper than the bundled shells' so that no step hides it.
constexpr float kCraterDepth = 1.0f;

using CraterGameTest = cBundledTreeTest;

float GroundAt(const tVec3<float>& point) { return GetEntityHost().GetGroundHeight(point.x, point.y); }

void CraterAt(const tVec3<float>& point)
{
    cLandscapeDeformation crater;
    crater.SetStrength(kCraterDepth);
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
