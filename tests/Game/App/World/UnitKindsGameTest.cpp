// The unit kinds in the real game on the bundled data: each kind's
// prototype reads with its shade, model and mark effects, the soldier's
// model and its parts answer the kind test for their kinds, and a helicopter
// placed over open ground in the demo level raises its rotor dust from the
// bundled particle definition through the game's particle systems. A tank
// driving over the slope leaves tracks where the ground is in plain sight.
// The truck, the helicopter and the cannon face their heading: their doors
// and muzzle lie where the heading puts them. A tank with an idle loop asks
// for more than full volume of its motor at top speed. A level's truck
// starts with its wheels straight, whatever steering the level holds.
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Roots/3dRoot.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/SectorGrid.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/AICommand.h"
#include "Game/AI/FOWManager.h"
#include "Game/App/BundledTreeTest.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Hosts/UnitParticleSystem.h"
#include "Game/App/Recorder.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Entities/Cannon.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/Helicopter.h"
#include "Game/Entities/Shade.h"
#include "Game/Entities/Soldier.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Tank.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Truck.h"
#include "Game/Entities/UnitCompanions.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Locomotion/EntityMover.h"
#include "Game/Locomotion/EntityMoverProps.h"
#include "Game/Locomotion/TruckMover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kKindsFrameMs = 40;

using UnitKindsGameTest = cBundledTreeTest;

std::string Text(const CString& text) { return text.GetString(); }

// The bundled tank "Tank1" of squad "Armour1", of the local side or of side
// 1, on the demo level over the open slope by the village, with the bundled
// effects, the game started; the game's clock moves by `now`.
struct cTankOnTheSlope
{
    static constexpr float x = 120.0f, y = 200.0f;

    explicit cTankOnTheSlope(bool ofTheLocalSide)
    {
        squadKind.squad->SetName("TankKind");
        game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
        constexpr uint32_t kShareCompanions = 1;
        squad = ObjectCast<cSquad>(squadKind.squad->Clone(&kShareCompanions));
        squad->SetName("Armour1");
        squad->SetOwner(ofTheLocalSide ? game.GetLocalSide() : 1);
        squad->Init();
        tank = ObjectCast<cTank>(game.GetPrototypes()->Find("Tank")->Clone(&kShareCompanions));
        if (!tank)
            return;
        tank->SetName("Tank1");
        tank->SetSquadName("Armour1");
        tank->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
        tank->Init();
        game.StartGame();
    }

    cSquadKind squadKind;
    cTrace trace;
    int32_t now = 0;
    cGame game{ClockedRecordingServices(trace, now)};
    const cBundledEffects effects{true};
    cSquad* squad = nullptr;
    cTank* tank = nullptr;
};

// The soldier's model from the bundled tree through the model server: the
// model, a mesh and a dummy of it, their definitions and a reflected
// object each answer the kind test for their own kinds and the root's, the
// null tag, and for no other.
void ExpectTheSoldiersModelToAnswerForItsKinds(const cRoot& reflected)
{
    cModel* model = cModelServer::Instance()->GetModel("models/soldier.bmod");
    ASSERT_NE(model, nullptr);
    c3dRoot* body = model->FindNode("BODY");
    c3dRoot* spine = model->FindNode("BIP01 SPINE1");
    ASSERT_NE(body, nullptr);
    ASSERT_NE(spine, nullptr);
    const struct
    {
        const char* name;
        const void* tag;
    } kinds[] = {{"cRoot", cRoot::GetTag()},
                 {"c3dNode", c3dNode::GetTag()},
                 {"cModel", cModel::GetTag()},
                 {"cDynamicModel", cDynamicModel::GetTag()},
                 {"c3dObject", c3dObject::GetTag()},
                 {"cDummy", cDummy::GetTag()},
                 {"cBase", cBase::GetTag()},
                 {"cBaseModel", cBaseModel::GetTag()},
                 {"cBase3dObject", cBase3dObject::GetTag()},
                 {"cBaseDummy", cBaseDummy::GetTag()}};
    ASSERT_NE(model->GetModelDefinition(), nullptr);
    ASSERT_NE(body->GetDefinition(), nullptr);
    ASSERT_NE(spine->GetDefinition(), nullptr);
    // The scene classes reach the root on several paths: the kind test is
    // asked through the object's own class.
    const auto answers = [](const auto* object) { return [object](const void* tag) { return object->IsKindOf(tag); }; };
    const struct
    {
        const char* what;
        std::function<bool(const void*)> isKindOf;
        std::set<std::string> kinds; // besides cRoot
    } rows[] = {
        {"the model", answers(model), {"c3dNode", "cModel", "cDynamicModel"}},
        {"its body", answers(body), {"c3dNode", "c3dObject"}},
        {"its spine", answers(spine), {"c3dNode", "cDummy"}},
        {"the model's definition", answers(model->GetModelDefinition()), {"cBase", "cBaseModel"}},
        {"the body's definition", answers(body->GetDefinition()), {"cBase", "cBase3dObject"}},
        {"the spine's definition", answers(spine->GetDefinition()), {"cBase", "cBaseDummy"}},
        {"a reflected object", answers(&reflected), {}},
    };
    for (const auto& row : rows)
        for (const auto& kind : kinds)
        {
            const bool expected = kind.tag == cRoot::GetTag() || row.kinds.count(kind.name) > 0;
            EXPECT_EQ(row.isKindOf(kind.tag), expected) << row.what << " as " << kind.name;
        }
    model->Destruct();
}
} // namespace

TEST_F(UnitKindsGameTest, TheKindsReadFromTheBundledPrototypesAndAHelicopterRaisesDust)
{
    cSquadKind squadKind;
    squadKind.squad->SetName("AirKind");
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    const cPrototypeCollection& prototypes = *game.GetPrototypes();
    const struct
    {
        const char* name;
        const cClass* kind;
        const cClass* shade; // null: none
        const char* model;
    } rows[] = {
        {"Rifleman", cSoldier::GetStaticClass(), cSoldierShade::GetStaticClass(), "models/soldier.bmod"},
        {"Medic", cSoldier::GetStaticClass(), cSoldierShade::GetStaticClass(), "models/soldier.bmod"},
        {"Tank", cTank::GetStaticClass(), cTankShade::GetStaticClass(), "models/tank.bmod"},
        {"Truck", cTruck::GetStaticClass(), cVehicleShade::GetStaticClass(), "models/truck.bmod"},
        {"Helicopter", cHelicopter::GetStaticClass(), cHelicopterShade::GetStaticClass(), "models/helicopter.bmod"},
        {"Cannon", cCannon::GetStaticClass(), nullptr, "models/cannon.bmod"},
        {"Mine", cTrap::GetStaticClass(), nullptr, "models/mine.bmod"},
    };
    for (const auto& row : rows)
    {
        const auto* prototype = ObjectCast<cEntity>(prototypes.Find(row.name));
        ASSERT_NE(prototype, nullptr) << row.name;
        EXPECT_TRUE(prototype->IsDerivedFrom(row.kind)) << row.name;
        EXPECT_EQ(Text(prototype->GetProps()->GetModelName()), row.model) << row.name;
        const auto* props = ObjectCast<cUnitProps>(prototype->GetProps());
        if (!row.shade)
            continue;
        ASSERT_NE(props, nullptr) << row.name;
        const auto* shade = ObjectCast<cShade>(props->GetShade());
        ASSERT_NE(shade, nullptr) << row.name;
        EXPECT_EQ(shade->GetClass(), row.shade) << row.name;
        EXPECT_TRUE(shade->GetEnabled()) << row.name;
        EXPECT_EQ(Text(shade->GetImageName()), "models/shade.tga") << row.name;
    }
    ExpectTheSoldiersModelToAnswerForItsKinds(*prototypes.Find("Rifleman"));
    const auto* tankEffects = ObjectCast<cUnitEffects>(ObjectCast<cEntity>(prototypes.Find("Tank"))->GetEffects());
    ASSERT_NE(tankEffects, nullptr);
    EXPECT_EQ(Text(tankEffects->GetDustEffect()), "Dust");
    EXPECT_EQ(Text(tankEffects->GetMarkEffect()), "Tracks");

    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    // Clones file themselves in the world; the helicopter flies for a squad of its own.
    constexpr uint32_t kShareCompanions = 1;
    auto* squad = ObjectCast<cSquad>(squadKind.squad->Clone(&kShareCompanions));
    squad->SetName("Air1");
    squad->SetOwner(1);
    squad->Init();
    auto* helicopter = ObjectCast<cHelicopter>(prototypes.Find("Helicopter")->Clone(&kShareCompanions));
    ASSERT_NE(helicopter, nullptr);
    helicopter->SetName("Helicopter1");
    helicopter->SetSquadName("Air1");
    // Over the open slope by the village, two units up.
    const float x = 120.0f, y = 200.0f;
    helicopter->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y) + 2.0f});
    helicopter->Init();
    game.StartGame();
    for (int frame = 0; frame < 50; ++frame)
    {
        now += kKindsFrameMs;
        game.Update();
    }
    const auto* dust = dynamic_cast<const cGameUnitParticleSystem*>(helicopter->GetDustSystem(0));
    ASSERT_NE(dust, nullptr) << "the game made the rotor dust";
    ASSERT_NE(dust->GetSystem(), nullptr);
    const tArray<cParticle*>& particles = dust->GetSystem()->GetLiveParticles();
    EXPECT_GT(particles.count, 0) << "the rotor raised dust";
    // The wash spreads both ways across the level of the ground under the
    // rotor and its spray rises from there: none of it stands up as a wheel
    // reaching under the ground.
    const float ground = GetEntityHost().GetGroundHeight(x, y);
    float lowest = 1e9f, highest = -1e9f, spreadX = 0, spreadY = 0;
    for (int i = 0; i < particles.count; ++i)
    {
        const tVec3<float>& at = particles[i]->Position;
        lowest = std::min(lowest, at.z - ground);
        highest = std::max(highest, at.z - ground);
        spreadX = std::max(spreadX, std::fabs(at.x - x));
        spreadY = std::max(spreadY, std::fabs(at.y - y));
    }
    EXPECT_GT(lowest, -0.5f) << "none below the ground's level";
    EXPECT_LT(highest, 12.0f) << "the spray rises a few units";
    EXPECT_GT(spreadX, 4.0f);
    EXPECT_GT(spreadY, 4.0f);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

namespace
{
// The 16-bit samples of a canonical mono PCM WAV file; empty when it is not one.
std::vector<int16_t> WaveSamples(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    constexpr size_t kHeader = 44;
    if (bytes.size() <= kHeader || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0 ||
        bytes[22] != 1 || bytes[34] != 16)
        return {};
    std::vector<int16_t> samples((bytes.size() - kHeader) / 2);
    std::memcpy(samples.data(), bytes.data() + kHeader, samples.size() * 2);
    return samples;
}

double Loudness(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t sample : samples)
        sum += double(sample) * sample;
    return std::sqrt(sum / double(samples.size()));
}
} // namespace

// The moving vehicles name their engine loops, each a real sound of the data
// tree that is heard and joins end to start without a click (the step across
// the seam is no larger than the steps inside the sound). Only the loop that
// follows the speed: the wrapper plays twenty sounds at most, and the demo's
// six vehicles must leave room for the shots (GameEffectsTest).
TEST_F(UnitKindsGameTest, TheMovingVehiclesNameEngineLoopsThatAreHeardAndLoopWithoutAClick)
{
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    for (const char* kind : {"Tank", "Truck", "Helicopter"})
    {
        SCOPED_TRACE(kind);
        const auto* effects =
            ObjectCast<cVehicleEffects>(ObjectCast<cEntity>(game.GetPrototypes()->Find(kind))->GetEffects());
        ASSERT_NE(effects, nullptr);
        const std::string name = Text(effects->GetMotorSoundFileName());
        ASSERT_FALSE(name.empty());
        const std::vector<int16_t> samples = WaveSamples(std::filesystem::path(VANTREL_DATA_DIR) / name);
        ASSERT_GT(samples.size(), 1000u) << name;
        EXPECT_GT(Loudness(samples), 1000.0) << name;
        int largestStep = 0;
        for (size_t i = 1; i < samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
        EXPECT_LE(std::abs(samples.front() - samples.back()), largestStep) << name;
    }
}

// A moving tank's tracks start only on ground in plain sight ("FOWMap" cell
// 255): an enemy tank in the fog leaves none; once a beacon shows the
// ground, tracks lie along its way under the tank and fade away after it
// stops; a tank of the local side shows its own way and leaves tracks there.
TEST_F(UnitKindsGameTest, ATankLeavesFadingTracksOnlyOnGroundInPlainSight)
{
    cTankOnTheSlope scene(false);
    cSquad* squad = scene.squad;
    cTank* tank = scene.tank;
    ASSERT_NE(tank, nullptr);
    cGame& game = scene.game;
    int32_t& now = scene.now;
    const float x = scene.x, y = scene.y;
    constexpr uint32_t kShareCompanions = 1;
    const cMarkEffectServer& marks = cMarkEffectServer::Instance();
    const auto drive = [&](float toX, int frames) {
        tank->MoveTo(cCommandTarget(tVec3<float>{toX, y, 0}));
        for (int frame = 0; frame < frames; ++frame)
        {
            now += kKindsFrameMs;
            game.Update();
        }
    };
    // Out along the slope in the fog, then back in sight.
    drive(x + 7, 40);
    EXPECT_GT(tank->GetPos().x, x + 3) << "the tank moved";
    EXPECT_EQ(marks.GetMarkCount(), 0) << "no tracks in the fog";

    const tVec3<float> from = tank->GetPos();
    auto* beacon = ObjectCast<cEntity>(game.GetPrototypes()->Find("FOWBeacon")->Clone(&kShareCompanions));
    ASSERT_NE(beacon, nullptr);
    beacon->SetName("TrackRange");
    beacon->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
    beacon->Init();
    drive(x, 60);
    const tVec3<float> to = tank->GetPos();
    EXPECT_LT(to.x, from.x - 3) << "the tank came back";
    const int laid = marks.GetMarkCount();
    EXPECT_GT(laid, 4) << "tracks behind the tank";
    for (int i = 0; i < laid; ++i)
    {
        const tVec3<float> at = marks.GetMark(i)->GetPos();
        EXPECT_TRUE(at.x > to.x - 4 && at.x < from.x + 4 && std::abs(at.y - y) < 8)
            << "a track at " << at.x << "," << at.y << " off the way from " << from.x << " to " << to.x;
    }
    for (int frame = 0; frame < 200; ++frame)
    {
        now += kKindsFrameMs;
        game.Update();
    }
    EXPECT_LT(marks.GetMarkCount(), laid) << "the tracks fade away";

    for (int frame = 0; frame < 2000 && marks.GetMarkCount() > 0; ++frame)
    {
        now += kKindsFrameMs;
        game.Update();
    }
    ASSERT_EQ(marks.GetMarkCount(), 0) << "every track faded";

    // The beacon switched off gives its ground back to the fog: the tank
    // leaves no tracks there again, until its squad is on the local side
    // and sees its own way.
    beacon->SetEnabled(false);
    drive(x + 7, 60);
    EXPECT_EQ(marks.GetMarkCount(), 0) << "no tracks once the beacon is off";
    ASSERT_NE(game.GetLocalSide(), squad->GetOwner());
    squad->SetOwner(game.GetLocalSide());
    drive(x, 60);
    EXPECT_GT(marks.GetMarkCount(), 4) << "tracks where the tank's own squad sees";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A tank whose prototype names an idle loop beside its motor loop (the
// copy's tank idles on its motor's sound) drives off along the slope: at
// every motor step the motor's volume is the whole part of (s + 1) x 50 for
// the s full-speed steps it moved since the last, with no ceiling, so at top
// speed it asks for more than full volume and the 3D fall-off and a master
// volume below full still leave it loud.
TEST_F(UnitKindsGameTest, ATanksMotorBesideAnIdleLoopAsksForMoreThanFullVolumeAtTopSpeed)
{
    const std::filesystem::path file = m_Tree.Root() / "inf/Prototypes/Tank.inf";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string none = "MotorIdleSoundFileName = \"\"";
    ASSERT_NE(text.find(none), std::string::npos);
    text.replace(text.find(none), none.size(), "MotorIdleSoundFileName = sounds/vehicles/tank_engine.wav");
    std::ofstream(file) << text;

    cTankOnTheSlope scene(true);
    cTank* tank = scene.tank;
    ASSERT_NE(tank, nullptr);
    ASSERT_NE(tank->GetIdleSoundId(), -1) << "the copy's tank idles";
    const cWrapperEntry* motor = cSoundWrapper::Instance()->FindEntry(tank->GetMotorSoundId());
    ASSERT_TRUE(motor && motor->sound);
    ASSERT_EQ(cSoundWrapper::Instance()->GetSettings()->GetMasterVolume(), 100);
    const auto* props = ObjectCast<cEntityMoverProps>(tank->GetEntityMoverProps());
    ASSERT_NE(props, nullptr);
    const float topSpeed = props->GetMaxSpeed();
    tank->MoveTo(cCommandTarget(tVec3<float>{scene.x + 40, scene.y, 0}));
    tVec3<float> last = motor->position;
    int steps = 0, loudest = 0, atTopSpeed = 0;
    for (int frame = 0; frame < 100; ++frame)
    {
        scene.now += kKindsFrameMs;
        scene.game.Update();
        // A frame of 40 ms holds one motor step of 100 ms at most.
        if (motor->position == last)
            continue;
        const float s = Length(motor->position - last) / tank->GetMotorFullSpeedStep();
        last = motor->position;
        const int volume = motor->sound->GetRequestedVolume();
        EXPECT_EQ(volume, int((s + 1.0f) * 50.0f)) << "s = " << s;
        ++steps;
        loudest = std::max(loudest, volume);
        atTopSpeed += tank->GetSpeed() >= topSpeed ? 1 : 0;
    }
    EXPECT_GT(steps, 10);
    EXPECT_GT(atTopSpeed, 3) << "the tank drove at its top speed";
    EXPECT_GT(loudest, 150) << "at top speed a motor step of four ticks of 0.2 is 2.67 full-speed steps";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// The running game's sight finds the world's beacons: an enemy tank no unit
// of the player's side has seen is seen by that side while it stands in the
// reach of a beacon that shows units.
TEST_F(UnitKindsGameTest, ABeaconThatShowsUnitsShowsAnEnemyTankInItsReachToThePlayer)
{
    cTankOnTheSlope scene(false);
    ASSERT_NE(scene.tank, nullptr);
    const iSight* sight = GetEntityHost().GetSight();
    ASSERT_NE(sight, nullptr);
    const int side = scene.game.GetLocalSide();
    ASSERT_NE(scene.squad->GetOwner(), side);
    EXPECT_FALSE(sight->IsSeenBySide(*scene.tank, side)) << "no beacon yet";

    constexpr uint32_t kShareCompanions = 1;
    auto* beacon =
        ObjectCast<cFOWBeacon>(scene.game.GetPrototypes()->Find("FOWBeacon")->Clone(&kShareCompanions));
    ASSERT_NE(beacon, nullptr);
    beacon->SetName("TankSpotter");
    beacon->SetPos(scene.tank->GetPos() + tVec3<float>{3, 0, 0});
    beacon->SetRange(10.0f);
    beacon->Init();
    beacon->SetShowUnits(true);
    EXPECT_TRUE(sight->IsSeenBySide(*scene.tank, side)) << "in the reach of a beacon that shows units";
    beacon->SetShowUnits(false);
    EXPECT_FALSE(sight->IsSeenBySide(*scene.tank, side)) << "a beacon that hides them";
    beacon->SetShowUnits(true);
    beacon->SetRange(2.0f);
    EXPECT_FALSE(sight->IsSeenBySide(*scene.tank, side)) << "out of its reach";
}

// The fog of war of the running game gathers the models it shows and dims
// through the scene's sector grid: a tank of the local side driving makes
// its squad's rectangles dirty, and each refresh that has any makes one
// pass over the grid's cells.
TEST_F(UnitKindsGameTest, TheFogGathersItsModelsThroughTheScenesGridInOnePassARefresh)
{
    cTankOnTheSlope scene(true);
    ASSERT_NE(scene.tank, nullptr);
    cGame& game = scene.game;
    cScene* drawn = game.GetWorld()->GetScene()->GetScene();
    ASSERT_NE(drawn, nullptr);
    const cSectorGrid* grid = drawn->GetGrid();
    ASSERT_NE(grid, nullptr);
    const cFOWManager* fog = game.GetWorld()->GetFogOfWar();
    ASSERT_NE(fog, nullptr);
    const int stamp = grid->GetStamp();
    const int refreshes = fog->GetRefreshCount();
    scene.tank->MoveTo(cCommandTarget(tVec3<float>{scene.x + 7, scene.y, 0}));
    for (int frame = 0; frame < 40; ++frame)
    {
        scene.now += kKindsFrameMs;
        game.Update();
    }
    ASSERT_GT(scene.tank->GetPos().x, scene.x + 3) << "the tank moved";
    const int passes = grid->GetStamp() - stamp;
    EXPECT_GT(passes, 0) << "the refresh reads the grid";
    EXPECT_LE(passes, fog->GetRefreshCount() - refreshes) << "at most one pass a refresh";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// Each vehicle turned to a heading by its own mover: the truck's tailgate
// exit behind it, the helicopter's door on its right, the cannon's muzzle
// ahead of it.
TEST_F(UnitKindsGameTest, TheVehiclesFaceTheirHeading)
{
    cSquadKind squadKind;
    squadKind.squad->SetName("CrewKind");
    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    game.LoadOrSaveLevel("levels/demo.level", cGame::kLoadMode);
    constexpr uint32_t kShareCompanions = 1;
    auto* squad = ObjectCast<cSquad>(squadKind.squad->Clone(&kShareCompanions));
    squad->SetName("Crews");
    squad->SetOwner(1);
    squad->Init();
    const struct
    {
        const char* prototype;
        const char* node;
        float ahead, right; // the node's ground offset from the unit along its heading and to its right
    } rows[] = {
        {"Truck", "_MOUNTPOS", -3.8f, 0.0f},
        {"Helicopter", "_MOUNTPOS", 0.0f, 1.6f},
        {"Cannon", "_MUZZLE", 3.0f, 0.0f},
    };
    std::vector<std::pair<cUnit*, float>> placed;
    float x = 100.0f;
    for (const auto& row : rows)
    {
        auto* unit = ObjectCast<cUnit>(game.GetPrototypes()->Find(row.prototype)->Clone(&kShareCompanions));
        ASSERT_NE(unit, nullptr) << row.prototype;
        unit->SetName((std::string(row.prototype) + "1").c_str());
        unit->SetSquadName("Crews");
        const float y = 200.0f, heading = 2.0f;
        unit->SetPos({x, y, GetEntityHost().GetGroundHeight(x, y)});
        unit->SetDirection(heading);
        unit->Init();
        auto* mover = ObjectCast<cEntityMover>(unit->GetMover());
        ASSERT_NE(mover, nullptr) << row.prototype;
        mover->SetTargetDirection(heading);
        placed.emplace_back(unit, heading);
        x += 20.0f;
    }
    game.StartGame();
    for (int frame = 0; frame < 10; ++frame)
    {
        now += kKindsFrameMs;
        game.Update();
    }
    for (size_t i = 0; i < placed.size(); ++i)
    {
        const auto& row = rows[i];
        cUnit& unit = *placed[i].first;
        SCOPED_TRACE(row.prototype);
        const float heading = unit.GetDirection();
        EXPECT_NEAR(heading, placed[i].second, 0.05f) << "kept its heading";
        // On sloping ground the body tilts: the ground offset keeps its
        // direction within a few degrees and its length within half a unit.
        const tVec3<float> centre = unit.GetPos();
        const tVec3<float> node = unit.GetModel()->FindNode(row.node)->GetWorldPosition();
        const float c = std::cos(heading), s = std::sin(heading);
        const float wantX = row.ahead * c + row.right * s, wantY = row.ahead * s - row.right * c;
        const float dx = node.x - centre.x, dy = node.y - centre.y;
        EXPECT_NEAR(std::hypot(dx, dy), std::hypot(wantX, wantY), 0.5f);
        const float off = std::atan2(wantX * dy - wantY * dx, wantX * dx + wantY * dy);
        EXPECT_NEAR(off, 0.0f, 0.2f) << "the node at " << dx << "," << dy << " instead of " << wantX << "," << wantY;
    }
    // The truck's tailgate, once open, lies flat behind it: its upright axis
    // points backwards.
    cUnit& truck = *placed[0].first;
    auto* door = ObjectCast<cEntityMover>(truck.GetMover());
    door->OpenDoor();
    for (int frame = 0; frame < 20; ++frame)
    {
        now += kKindsFrameMs;
        game.Update();
    }
    ASSERT_EQ(door->GetDoorTime(), door->GetDoorTargetTime());
    const Matrix4 tailgate = truck.GetModel()->FindNode("Tailgate")->GetWorldMatrix();
    const float heading = truck.GetDirection();
    const float back = -(tailgate.m[2][0] * std::cos(heading) + tailgate.m[2][1] * std::sin(heading));
    EXPECT_GT(back, 0.8f) << "tipped over backwards, not into the bed";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A designer turns the valley's allied truck's wheels (the entity window
// shows its steering angle) and saves the level, which stores the angle.
// Started, the level's truck stands with its wheels straight before any
// order.
TEST_F(UnitKindsGameTest, ALevelsTruckStartsWithItsWheelsStraightWhateverTheLevelHolds)
{
    // The mover of the valley's allied truck, in a game that loaded the level.
    const auto truckMover = [](cGame& game, const char* level) {
        game.LoadOrSaveLevel(level, cGame::kLoadMode);
        auto* crew = ObjectCast<cSquad>(game.GetWorld()->GetEntities().Find("AlliedTruckCrew1"));
        cUnit* truck = crew ? crew->GetMember(0) : nullptr;
        return truck ? ObjectCast<cTruckMover>(truck->GetMover()) : nullptr;
    };
    {
        cTrace trace;
        int32_t now = 0;
        cGame game(ClockedRecordingServices(trace, now));
        cTruckMover* mover = truckMover(game, "levels/valley.level");
        ASSERT_NE(mover, nullptr);
        mover->SetSteeringAngle(0.3f);
        game.LoadOrSaveLevel("levels/steered.level", 0);
    }
    std::ifstream saved(m_Tree.Root() / "levels/steered.entity");
    const std::string entities((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(entities.find("SteeringAngle = 0.3"), std::string::npos) << "the level holds the angle";

    cTrace trace;
    int32_t now = 0;
    cGame game(ClockedRecordingServices(trace, now));
    const cTruckMover* mover = truckMover(game, "levels/steered.level");
    ASSERT_NE(mover, nullptr);
    game.StartGame();
    EXPECT_EQ(mover->GetSteeringAngle(), 0.0f);
    for (int frame = 0; frame < 25; ++frame)
    {
        now += kKindsFrameMs;
        game.Update();
    }
    EXPECT_EQ(mover->GetSteeringAngle(), 0.0f) << "no order has turned them";
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}

// A tank of the local side drives to and fro over open ground for 2,000
// visual ticks (100 s, ten times a track's fade), starting its tracks and
// dust at its four dust nodes all the while: each mark's live effect server
// goes once its effect has ended, so the live servers and the tracks stay at
// a few seconds' worth of what was started, and every one has gone a while
// after it stops. Servers or tracks that outlive their effect break the
// bounds within seconds; one server in fifty never let go still counts at
// the end.
TEST_F(UnitKindsGameTest, TheMarksOfTwoThousandTicksOfDrivingKeepTheirEffectServersBounded)
{
    constexpr int kVisualTickMs = 50;
    constexpr int kDriveFrameMs = 200;
    constexpr int kDriveTicks = 2000;
    constexpr int kLegFrames = 25;
    // Four nodes' tracks every 0.3 s and dust every 0.25 to 0.85 s start up
    // to 30 servers a second while it drives; each lives a moment. The
    // tracks last at most their 10 s fade: 4 every 0.3 s is 133 of them.
    constexpr int kLiveServerBound = 100;
    constexpr int kMarkBound = 200;
    cTankOnTheSlope scene(true);
    cTank* tank = scene.tank;
    ASSERT_NE(tank, nullptr);
    cGame& game = scene.game;
    int32_t& now = scene.now;
    const float x = scene.x, y = scene.y;

    cEffectServerCollection& servers = cEffectServerCollection::Instance();
    const cMarkEffectServer& marks = cMarkEffectServer::Instance();
    const int firstId = servers.TakeNextId();
    const int64_t visualFrom = VisualTimerServer.GetCurrentDue();
    int mostServers = 0, mostMarks = 0, lateMarks = 0;
    const int frames = kDriveTicks * kVisualTickMs / kDriveFrameMs;
    for (int frame = 0; frame < frames; ++frame)
    {
        if (frame % kLegFrames == 0)
            tank->MoveTo(cCommandTarget(tVec3<float>{frame / kLegFrames % 2 == 0 ? x + 7 : x, y, 0}));
        now += kDriveFrameMs;
        game.Update();
        mostServers = std::max(mostServers, servers.GetLiveServerCount());
        mostMarks = std::max(mostMarks, marks.GetMarkCount());
        if (frame >= frames - kLegFrames * 4)
            lateMarks = std::max(lateMarks, marks.GetMarkCount());
    }
    const int started = servers.TakeNextId() - firstId - 1;
    EXPECT_GE(VisualTimerServer.GetCurrentDue() - visualFrom, int64_t(kDriveTicks - 1) * kVisualTickMs);
    EXPECT_GT(lateMarks, 4) << "the tank still laid tracks at the end";
    EXPECT_GT(started, 5 * kLiveServerBound) << "servers started over the drive";
    EXPECT_GT(mostServers, 0);
    EXPECT_LE(mostServers, kLiveServerBound) << "of " << started << " started";
    EXPECT_LE(mostMarks, kMarkBound);

    tank->Stop();
    for (int frame = 0; frame < 1000 && (servers.GetLiveServerCount() > 0 || marks.GetMarkCount() > 0); ++frame)
    {
        now += kDriveFrameMs;
        game.Update();
    }
    EXPECT_EQ(servers.GetLiveServerCount(), 0) << "every mark's server went once stopped";
    EXPECT_EQ(marks.GetMarkCount(), 0);
    EXPECT_TRUE(m_Boxes.empty()) << m_Boxes.front();
}
