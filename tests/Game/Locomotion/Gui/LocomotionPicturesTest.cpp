// What the locomotion parts show, on models written by BmodWriter and drawn
// through the OpenGL device in a real window: a tank's tracks scrolled by
// the fraction each track travelled, the turret's muzzle fire in exactly
// one frame per shot, the soldier's upper body turned by the spine angle,
// and the suspension gizmo's lines white at rest.
#include "Game/Entities/Gui/UnitPictures.h"

#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Game/Entities/Tank.h"
#include "Game/Locomotion/EntityDynamics.h"
#include "Game/Locomotion/KindMovers.h"
#include "Game/Locomotion/Movement.h"
#include "Game/Locomotion/MovementCollection.h"
#include "Game/Locomotion/MovementAnimator.h"
#include "Game/Locomotion/SpringObject.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/TurretController.h"
#include "Game/Locomotion/VehicleMoverProps.h"

#include "BmodWriter/BmodPieces.h"
#include "TestSupport/ImageFiles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace
{
struct cModelEnd
{
    void operator()(cModel* model) const { model->Destruct(); }
};

constexpr uint32_t kMuzzleColour = 0xFFFFE000;
constexpr uint32_t kRifleColour = 0xFFE02020;
constexpr uint32_t kHullColour = 0xFF2060E0;
const cRgb kMuzzleRgb = {255, 224, 0};

// Red, green, blue and alpha of an ARGB colour as a TGA stores a texel.
std::string Texel(uint32_t argb)
{
    return {char(argb & 0xFF), char(argb >> 8 & 0xFF), char(argb >> 16 & 0xFF), char(argb >> 24)};
}

bool IsNear(D3DCOLOR pixel, const cRgb& wanted)
{
    const cRgb seen = RgbOf(pixel);
    for (int i = 0; i < 3; ++i)
        if (std::abs(seen[size_t(i)] - wanted[size_t(i)]) > 24)
            return false;
    return true;
}

class cLocomotionPictures : public cUnitPictures<>
{
protected:
    void SetUp() override
    {
        cUnitPictures::SetUp();
        m_Host->running = false;
        LookFromAbove({0, 0, 0}, 20);
        m_Scene.SetCamera(&m_Camera);
    }

    // A tank at the origin with the model, its mover, turret and
    // body dynamics made as the kind makes them.
    cTank& MakeTank(const std::string& model)
    {
        tEntityOf<cUnit> prototype(static_cast<cUnit*>(cClass::FindClass("cTank")->CreateObject()));
        prototype->SetName("cTank");
        prototype->GetProps()->SetModelName(model.c_str());
        tEntityOf<cUnit> unit(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        unit->SetName("cTank1");
        unit->SetPos({0, 0, 0});
        m_Squad->Join(*unit);
        unit->Reinit();
        cEntityCompanion* props = CreateKindMoverProps(*unit);
        unit->SetEntityMoverProps(props);
        props->DropReference();
        auto* mover = static_cast<cEntityMover*>(CreateKindMover(*unit));
        unit->SetMover(mover);
        unit->AddController(cUnit::kMoverName, mover);
        mover->Init();
        // The model's axes are the world's.
        unit->SetRot(IdentityQuaternion);
        auto& tank = static_cast<cTank&>(*unit);
        m_Prototypes.push_back(std::move(prototype));
        m_Units.push_back(std::move(unit));
        return tank;
    }

    // The model drawn alone on a cleared back buffer where the unit stands.
    void Frame(cModel& model)
    {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        model.SetScene(&m_Scene);
        m_Scene.AdvanceFrameStamp();
        m_Camera.ApplyToDevice();
        model.Render(&m_Camera, 1);
        ResetRenderPassCache();
        m_Scene.DrawRenderLists();
    }

    D3DCOLOR At(const tVec3<float>& point)
    {
        const auto [x, y] = PixelOf(point);
        return Pixel(x, y);
    }

    cScene m_Scene;
};
} // namespace

TEST_F(cLocomotionPictures, EachTrackTextureScrollsByTheFractionItsTrackTravelled)
{
    // A texture black over v 0 to 0.5 and white over 0.5 to 1, drawn by two
    // sheets reading texture matrices 0 (the left track) and 1 (the right).
    WriteFile("models/halves.tga", image_files::Tga(2, 2, 32, std::string(8, '\xff') + Texel(0xFF000000) +
                                                                  Texel(0xFF000000)));
    for (int matrix : {0, 1})
        WriteMaterial("track" + std::to_string(matrix) + ".mat",
                      "[Technique] { [Pass] { LightingEnable = 0\nCull = 1\n[Layer] { TextureSource = 0\n"
                      "TexCoordIndex = 0\nTextureTransformFlags = 2\nTextureTransformMode = 3\n"
                      "TextureTransformMatrix = " +
                          std::to_string(matrix) +
                          "\nColorOp = 2\nColorArg1 = 2\nTextureAddressU = 1\nTextureAddressV = 1\nFilter = 0 } } }");
    cBmodWriter writer(bmod::kVersionLast);
    writer.Texture("halves.tga");
    for (const char* file : {"track0.mat", "track1.mat"})
    {
        cBmodMaterial material;
        material.file = file;
        material.bindings.push_back(cBmodBinding());
        material.lighting = 0;
        material.cull = 1;
        writer.Material(material);
    }
    constexpr float kHalf = 1.5f, kSide = 2.0f;
    const char* names[] = {cTankMover::kLeftTrackNode, cTankMover::kRightTrackNode};
    for (int track : {0, 1})
    {
        cBmodTransform place;
        place.position = {0, track == 0 ? kSide : -kSide, 0};
        writer.BeginNode(bmod::kTagDummy, 2 * track, std::string("Place") + names[track], place);
        bmod_pieces::Sheet(writer, 2 * track + 1, names[track], kHalf, 1, uint8_t(track));
        writer.End();
    }
    cTank& tank = MakeTank(WriteModel("tracks.bmod", writer.Finish()));
    auto& props = static_cast<cTankMoverProps&>(*tank.GetEntityMoverProps());
    props.SetVehicleWidth(1.0f);
    props.SetTrackLength(8.0f);
    auto& mover = static_cast<cTankMover&>(*tank.GetMover());

    // The tank stands at (0, 2): its first scroll measures from the origin,
    // the left track 3 and the right 1; then it drives 2 along x.
    tank.SetPos({0, 2, 0});
    mover.UpdateTracks();
    tank.SetPos({2, 2, 0});
    mover.UpdateTracks();
    const float fractions[] = {(3.0f + 2.0f) / 8.0f, (1.0f + 2.0f) / 8.0f};
    ASSERT_NE(tank.GetModel(), nullptr);
    LookFromAbove({2, 2, 0}, 14);
    Frame(*tank.GetModel());

    int checked = 0;
    for (int track : {0, 1})
        for (float v = 0.04f; v < 1.0f; v += 0.08f)
        {
            const float scrolled = v - fractions[track] - std::floor(v - fractions[track]);
            if (std::fabs(scrolled - 0.5f) < 0.04f || scrolled < 0.04f || scrolled > 0.96f)
                continue; // too near an edge of the texture to tell
            const tVec3<float> point = {2, 2 + (track == 0 ? kSide : -kSide) - kHalf + 2 * kHalf * v, 0};
            const cRgb wanted = scrolled < 0.5f ? cRgb{0, 0, 0} : cRgb{255, 255, 255};
            EXPECT_TRUE(IsNear(At(point), wanted))
                << names[track] << " at v " << v << ": " << std::hex << At(point);
            ++checked;
        }
    EXPECT_GE(checked, 16);
}

TEST_F(cLocomotionPictures, TheMuzzleFireShowsInExactlyOneFramePerShot)
{
    cBmodWriter writer = ColourWriter();
    bmod_pieces::ColouredBlock(writer, 0, "Hull", {-3, -1.5f, 0}, {3, 1.5f, 1}, kHullColour);
    bmod_pieces::ColouredBlock(writer, 1, "Turret", {-1, -1, 1}, {1, 1, 1.6f}, kHullColour);
    bmod_pieces::ColouredBlock(writer, 2, "Muzzle", {3.5f, -0.5f, 1}, {4.5f, 0.5f, 1.6f}, kMuzzleColour);
    cTank& tank = MakeTank(WriteModel("muzzle.bmod", writer.Finish()));
    tank.SetTurretControllerProps(CreateKindTurretControllerProps(tank));
    tank.GetTurretControllerProps()->DropReference();
    auto* props = static_cast<cTurretControllerProps*>(tank.GetTurretControllerProps());
    props->SetTurretName("Turret");
    props->SetMuzzleFireObjectName("Muzzle");
    auto* turret = static_cast<cTurretController*>(CreateKindTurretController(tank));
    tank.SetTurretController(turret);
    turret->Init();
    ASSERT_NE(tank.GetModel(), nullptr);

    // Shots at frames 1, 2 and 5; each shows in the frame drawn after it.
    const std::vector<int> shots = {1, 2, 5};
    std::vector<int> shown;
    for (int frame = 0; frame < 8; ++frame)
    {
        if (std::find(shots.begin(), shots.end(), frame) != shots.end())
            turret->Fire();
        turret->UpdateDisplay(0);
        Frame(*tank.GetModel());
        if (IsNear(At({4, 0, 1.6f}), kMuzzleRgb))
            shown.push_back(frame);
        EXPECT_TRUE(IsNear(At({0, 0, 1.6f}), RgbOf(kHullColour))) << "the turret shows in every frame";
    }
    EXPECT_EQ(shown, shots);
}

TEST_F(cLocomotionPictures, TheUpperBodyTurnsAboutTheSpineBySpineAngle)
{
    // The spine stands at 1 above the feet with its x axis upright, as a
    // biped's does; a rifle 3 long sticks out of it over the ground.
    cBmodWriter writer = ColourWriter();
    cBmodTransform spine;
    spine.position = {0, 0, 1};
    const Quaternion upright = {0, std::sin(std::numbers::pi_v<float> / 4), 0, std::cos(std::numbers::pi_v<float> / 4)};
    spine.rotation = upright;
    writer.BeginNode(bmod::kTagDummy, 0, cMovementAnimator::kSpineNodeName, spine);
    writer.BeginAnimSection(0);
    writer.RotationTrack({{0, upright}, {1000, upright}});
    writer.End();
    bmod_pieces::ColouredBlock(writer, 1, "Rifle", {-0.2f, -0.2f, 0.5f}, {0.2f, 0.2f, 3}, kRifleColour);
    writer.End();
    bmod_pieces::ColouredBlock(writer, 2, "Legs", {-0.3f, -0.3f, -1}, {0.3f, 0.3f, 0}, kHullColour);
    writer.Markers({{1000, "idle"}});
    WriteModel("spine.bmod", writer.Finish());
    cBMODLoader loader;
    const std::unique_ptr<cModel, cModelEnd> model(
        loader.Load(cDynamicModel::GetTag(), "models/spine.bmod", 0, 42, cModelServer::kBufferUsage));
    ASSERT_NE(model, nullptr);
    cMovementCollection movements;
    auto* idle = new cMovementProps;
    idle->SetName("Idle");
    idle->SetMovementName("idle");
    idle->SetCommand("idle");
    movements.AddObject(idle);
    cMovementAnimator animator;
    animator.StartMovement(model.get(), idle, 1.0f);
    ASSERT_NE(animator.GetSpineNode(), nullptr);
    LookFromAbove({0, 0, 0}, 16);

    // Where the rifle's far end shows, seen from above, at a heading of the
    // upper body (radians from +x, counter-clockwise). The soldier mover
    // aims at heading h by a spine offset of its heading - h, so an angle a
    // must bring the rifle from the body's heading to that heading - a.
    const auto rifleAt = [&](float heading) {
        return IsNear(At({2.5f * std::cos(heading), 2.5f * std::sin(heading), 1}), RgbOf(kRifleColour));
    };
    animator.Apply();
    Frame(*model);
    const float rest = rifleAt(0) ? 0.0f : std::numbers::pi_v<float>;
    ASSERT_TRUE(rifleAt(rest)) << "the rifle lies along x at rest";
    for (float angle : {0.6f, -0.9f})
    {
        animator.SetSpineAngle(angle);
        animator.Apply();
        Frame(*model);
        EXPECT_TRUE(rifleAt(rest - angle)) << "turned by " << angle;
        EXPECT_FALSE(rifleAt(rest)) << angle;
        EXPECT_FALSE(rifleAt(rest + angle)) << "not the other way " << angle;
    }
    movements.DestructAll();
}

TEST_F(cLocomotionPictures, TheGizmoDrawsEverySpringWhiteAtRestAndByItsStrainWhenSwinging)
{
    cBmodWriter writer = ColourWriter();
    cBmodTransform above;
    above.position = {0, 0, 1};
    bmod_pieces::ColouredBlock(writer, 0, "BODY_", {-0.2f, -0.2f, -0.2f}, {0.2f, 0.2f, 0.2f}, kHullColour, above);
    cTank& tank = MakeTank(WriteModel("body.bmod", writer.Finish()));
    auto* dynamics = static_cast<cEntityDynamics*>(CreateKindDynamics(tank));
    tank.SetEntityDynamics(dynamics);
    dynamics->Init();
    dynamics->SetShowGizmo(true);
    const cSpringObject* springs = dynamics->GetSpringObject();
    ASSERT_NE(springs, nullptr);
    LookFromAbove({0, 0, 0}, 10);

    // Each spring's line at its middle, in the colour of its strain.
    const auto drawnSprings = [&](bool expectWhite) {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBackground, 1.0f, 0);
        m_Camera.ApplyToDevice();
        dynamics->OnDraw();
        int white = 0;
        for (size_t i = 0; i < springs->GetSprings().size(); ++i)
        {
            const cDynamicSpring& spring = springs->GetSprings()[i];
            const tVec3<float> middle =
                (springs->GetPoints()[size_t(spring.first)].position + springs->GetPoints()[size_t(spring.second)].position) *
                0.5f;
            const auto [x, y] = PixelOf(middle);
            const uint32_t colour = GizmoColour(springs->GetStrain(int(i)));
            const int near = CountWhere(x - 1, y - 1, x + 2, y + 2, [&](D3DCOLOR pixel) { return IsNear(pixel, RgbOf(colour)); });
            EXPECT_GT(near, 0) << "spring " << i << " colour " << std::hex << colour;
            white += colour == 0xFFFFFFFFu;
        }
        if (expectWhite)
            EXPECT_EQ(white, int(springs->GetSprings().size())) << "at rest every spring is white";
        else
            EXPECT_LT(white, int(springs->GetSprings().size())) << "a swinging body strains its springs";
    };
    drawnSprings(true);
    dynamics->ApplyImpulse({0, 0, 0}, 0.3f);
    drawnSprings(false);
}
