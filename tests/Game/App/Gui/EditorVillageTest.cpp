// The program in its editor form on a copy of the bundled data tree: the
// demo level's trees are drawn from their generated model and textures, and
// a tree's crown follows a bend set on its plant record (the matrix the
// blending shader moves the top by) and comes back with it; a wire between
// two poles sags below the straight line between its ends; the flags of
// the two sides share one model and keep their own tints; the range circles
// of a music area and of an ambient sound source show while "Debug > Show
// waypoints" is on and go with it.
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Scene.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/Entities/Structure.h"
#include "Game/Entities/Vegetable.h"
#include "Game/Entities/Waypoint.h"
#include "DemoModels/DemoModels.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The pixels around a sampled point that are looked at.
constexpr int kVillageSampleRadius = 2;
constexpr int kVillageSamples = (2 * kVillageSampleRadius + 1) * (2 * kVillageSampleRadius + 1);
// The pixels around a pennant's place that are looked at.
constexpr int kPennantRadius = 8;
// "Debug > Show waypoints" (Ctrl+W).
constexpr unsigned kShowWaypointsCommand = 205;
// The height of the crown's upper part that is sampled, where the plant
// loader's ramp leaves the bend almost all its weight.
constexpr float kCrownSampleHeight = 12.5f;

class EditorVillageTest : public ReadBackAppTest
{
protected:
    struct tScreenPoint
    {
        int x, y;
        bool seen;
    };

    tScreenPoint Project(cScene& scene, const tVec3<float>& point) const
    {
        const Vec4 p = scene.ProjectToViewport(point);
        const int x = int(std::lround(p.x)), y = int(std::lround(p.y));
        const bool seen = p.w > 0 && p.z >= 0 && p.z <= 1 && x >= kVillageSampleRadius &&
                          y >= kVillageSampleRadius && x < device->width - kVillageSampleRadius &&
                          y < device->height - kVillageSampleRadius;
        return {x, y, seen};
    }

    int CountAt(const tScreenPoint& point, uint32_t argb) const
    {
        return CountColourAround(point.x, point.y, argb, kVillageSampleRadius);
    }

    // The editor form on the bundled tree, its camera at rest and the
    // weather's rain and lightning off, so that frames differ only by what
    // a test changes.
    cWorld* OpenStillVillage(bool debugMode = false)
    {
        MakeReadBackApp("", true);
        CopyDataTreeInEditorForm();
        if (debugMode)
        {
            std::string program = ReadWholeFile(tree.Root() / "inf/program.inf");
            const size_t at = program.find("DebugMode = 0");
            if (at == std::string::npos)
                return nullptr;
            program.replace(at, 13, "DebugMode = 1");
            tree.Write("inf/program.inf", program);
        }
        if (!app->InitInstance())
            return nullptr;
        app->SetActive(true);
        cWorld* world = cGame::Existing()->GetWorld();
        if (!world)
            return nullptr;
        CalmTheStorm(*world);
        const auto* camera = ObjectCast<cCameraController>(world->GetCameraController());
        if (!camera || !PumpUntil([&] { return RunFrames(1) && !camera->GetPosTargetSet(); }) || !RunFrames(2))
            return nullptr;
        return world;
    }

    // The camera's right along the ground, at unit length.
    static tVec3<float> GroundRight(cScene& scene)
    {
        const Matrix4& view = scene.GetCamera()->GetViewMatrix();
        const float length = std::hypot(view.m[0][0], view.m[1][0]);
        return {view.m[0][0] / length, view.m[1][0] / length, 0};
    }

    // How many pixels of the last frame within `radius` of the point pass
    // the test (given blue, green, red).
    template <class tTest>
    int CountWhere(const tScreenPoint& point, int radius, const tTest& test) const
    {
        int count = 0;
        for (int y = std::max(point.y - radius, 0); y <= std::min(point.y + radius, device->height - 1); ++y)
            for (int x = std::max(point.x - radius, 0); x <= std::min(point.x + radius, device->width - 1); ++x)
                count += test(&device->rows[size_t(y)][size_t(x) * 4]);
        return count;
    }

    // A copy of the last frame's pixels.
    std::vector<std::vector<uint8_t>> KeepFrame() const { return device->rows; }

    // How many pixels within `radius` of the screen point show `argb` (as
    // CountColourAround) in a kept frame.
    static int CountInFrame(const std::vector<std::vector<uint8_t>>& rows, int px, int py, uint32_t argb, int radius,
                            int steps = 40)
    {
        int count = 0;
        for (int y = py - radius; y <= py + radius; ++y)
            for (int x = px - radius; x <= px + radius; ++x)
            {
                if (y < 0 || x < 0 || size_t(y) >= rows.size() || size_t(x) * 4 + 3 >= rows[size_t(y)].size())
                    continue;
                const uint8_t* p = &rows[size_t(y)][size_t(x) * 4];
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    near = near && std::abs(int(p[c]) - int(argb >> (8 * c) & 0xFF)) <= steps;
                count += near;
            }
        return count;
    }
};
} // namespace

TEST_F(EditorVillageTest, ATreesCrownIsDrawnFromItsTexturesAndFollowsItsBend)
{
    cWorld* world = OpenStillVillage();
    ASSERT_NE(world, nullptr);
    cScene* scene = world->GetScene()->GetScene();
    ASSERT_NE(scene, nullptr);

    // A tree of the village, brought to the ground seen in the middle of the frame.
    auto* tree = ObjectCast<cTree>(world->GetEntities().Find("Tree1"));
    ASSERT_NE(tree, nullptr);
    tVec3<float> spot = {};
    ASSERT_TRUE(GroundAtMiddle(*world, spot)) << "the camera sees the ground";
    tree->SetPos(spot);
    ASSERT_TRUE(RunFrames(2));
    cDynamicModel* model = tree->GetBendModel();
    ASSERT_NE(model, nullptr);

    // Bend the crown sideways, across the view, by twice its width.
    const tVec3<float> at = tree->GetPos();
    const tVec3<float> right = {scene->GetCamera()->GetViewMatrix().m[0][0], scene->GetCamera()->GetViewMatrix().m[1][0],
                                0};
    const float length = std::hypot(right.x, right.y);
    ASSERT_GT(length, 0.1f);
    const tVec3<float> shift = {right.x / length * 10.0f, right.y / length * 10.0f, 0};
    // The ramp gives the rest pose the weight 1 - t^3 at the fraction t of the height.
    const float bendShare = std::pow(kCrownSampleHeight / demo_models::kTreeHeight, 3.0f);
    const tScreenPoint bentCrown =
        Project(*scene, {at.x + shift.x * bendShare, at.y + shift.y * bendShare, at.z + kCrownSampleHeight});
    const tScreenPoint crown = Project(*scene, {at.x, at.y, at.z + kCrownSampleHeight});
    ASSERT_TRUE(crown.seen && bentCrown.seen);
    EXPECT_GT(CountAt(crown, demo_models::kCrownColour), kVillageSamples / 2) << "the crown's leaves at rest";
    EXPECT_LT(CountAt(bentCrown, demo_models::kCrownColour), kVillageSamples / 2) << "nothing of the crown is there at rest";

    Matrix4& bend = model->GetBendTransform();
    bend.m[3][0] += shift.x;
    bend.m[3][1] += shift.y;
    ASSERT_TRUE(RunFrames(2));
    EXPECT_GT(CountAt(bentCrown, demo_models::kCrownColour), kVillageSamples / 2) << "the crown moved with the bend";
    EXPECT_LT(CountAt(crown, demo_models::kCrownColour), kVillageSamples / 2) << "and left its place at rest";

    bend.m[3][0] -= shift.x;
    bend.m[3][1] -= shift.y;
    ASSERT_TRUE(RunFrames(2));
    EXPECT_GT(CountAt(crown, demo_models::kCrownColour), kVillageSamples / 2) << "back at rest";
}

TEST_F(EditorVillageTest, AWireBetweenTwoPolesSagsBelowTheLineBetweenItsEnds)
{
    constexpr uint32_t kWireColour = 0xFFFF00FF;
    cWorld* world = OpenStillVillage();
    ASSERT_NE(world, nullptr);
    cScene* scene = world->GetScene()->GetScene();
    auto* pole1 = ObjectCast<cStructure>(world->GetEntities().Find("Pole1"));
    auto* pole2 = ObjectCast<cEntity>(world->GetEntities().Find("Pole2"));
    ASSERT_TRUE(pole1 && pole2);
    // The two poles across the middle of the view, 40 apart: the wire sags by 2 in its middle.
    tVec3<float> spot = {};
    ASSERT_TRUE(GroundAtMiddle(*world, spot));
    const tVec3<float> right = GroundRight(*scene) * 20.0f;
    pole1->SetPos({spot.x - right.x, spot.y - right.y, world->GetHeightServer()->GetHeight(spot.x - right.x, spot.y - right.y)});
    pole2->SetPos({spot.x + right.x, spot.y + right.y, world->GetHeightServer()->GetHeight(spot.x + right.x, spot.y + right.y)});
    cWire* wire = pole1->GetWiring()->GetWire(0);
    ASSERT_NE(wire, nullptr);
    wire->SetColor(kWireColour);
    wire->SetWidth(0.5f); // looks the ends up again: the colour is taken at the rebuild
    ASSERT_TRUE(RunFrames(3));

    const std::vector<BillboardPoint>& points = wire->GetPoints();
    ASSERT_GE(points.size(), 20u) << "2 + 40 / 2 points";
    const BillboardPoint& first = points.front();
    const BillboardPoint& last = points.back();
    const BillboardPoint& middle = points[points.size() / 2];
    const tVec3<float> chord = {(first.x + last.x) / 2, (first.y + last.y) / 2, (first.z + last.z) / 2};
    EXPECT_NEAR(chord.z - middle.z, 0.05f * 40.0f, 0.3f) << "the sag of the middle point";
    const tScreenPoint sagged = Project(*scene, {middle.x, middle.y, middle.z});
    const tScreenPoint straight = Project(*scene, chord);
    ASSERT_TRUE(sagged.seen && straight.seen);
    ASSERT_GT(std::abs(sagged.y - straight.y), 6) << "the sag is seen as a few pixels";
    EXPECT_GT(CountInFrame(device->rows, sagged.x, sagged.y, kWireColour, 3), 0) << "the wire passes below the line";
    EXPECT_EQ(CountInFrame(device->rows, straight.x, straight.y, kWireColour, 2), 0) << "not along the line";
    const BillboardPoint& quarter = points[points.size() / 4];
    const tScreenPoint along = Project(*scene, {quarter.x, quarter.y, quarter.z});
    ASSERT_TRUE(along.seen);
    EXPECT_GT(CountInFrame(device->rows, along.x, along.y, kWireColour, 3), 0) << "and on between its ends";
}

TEST_F(EditorVillageTest, TheTwoSidesFlagsShareAModelAndKeepTheirOwnTints)
{
    cWorld* world = OpenStillVillage();
    ASSERT_NE(world, nullptr);
    cScene* scene = world->GetScene()->GetScene();
    auto* flag1 = ObjectCast<cHQFlag>(world->GetEntities().Find("HQFlag1"));
    auto* flag2 = ObjectCast<cHQFlag>(world->GetEntities().Find("HQFlag2"));
    ASSERT_TRUE(flag1 && flag2);
    ASSERT_EQ(flag1->GetProps()->GetModelName(), flag2->GetProps()->GetModelName());
    // The bundled level ships with its markers hidden; the designer shows them.
    world->SetShowWaypoints(true);
    tVec3<float> spot = {};
    ASSERT_TRUE(GroundAtMiddle(*world, spot));
    const tVec3<float> right = GroundRight(*scene) * 6.0f;
    const auto ground = [&](float x, float y) { return tVec3<float>{x, y, world->GetHeightServer()->GetHeight(x, y)}; };
    const tVec3<float> at1 = ground(spot.x - right.x, spot.y - right.y);
    const tVec3<float> at2 = ground(spot.x + right.x, spot.y + right.y);
    flag1->SetPos(at1);
    flag2->SetPos(at2);
    ASSERT_TRUE(RunFrames(3));
    // Around the pennants: side 1's red and side 2's blue (shaded by the
    // ground's light), each only at its own flag.
    const auto red = [](const uint8_t* p) { return p[2] > p[1] + 60 && p[2] > p[0] + 60; };
    const auto blue = [](const uint8_t* p) { return p[0] > p[1] + 60 && p[0] > p[2] + 60; };
    const tScreenPoint pennant1 = Project(*scene, at1 + tVec3<float>{0, 0, demo_models::kPennantHeight});
    const tScreenPoint pennant2 = Project(*scene, at2 + tVec3<float>{0, 0, demo_models::kPennantHeight});
    ASSERT_TRUE(pennant1.seen && pennant2.seen);
    EXPECT_GT(CountWhere(pennant1, kPennantRadius, red), 0) << "side 1's flag is red";
    EXPECT_GT(CountWhere(pennant2, kPennantRadius, blue), 0) << "side 2's flag is blue";
    EXPECT_EQ(CountWhere(pennant1, kPennantRadius, blue), 0);
    EXPECT_EQ(CountWhere(pennant2, kPennantRadius, red), 0);
}

TEST_F(EditorVillageTest, TheRangedMarkersCirclesShowWhileWaypointsShow)
{
    // The Debug menu's switches need the debug mode.
    cWorld* world = OpenStillVillage(true);
    ASSERT_NE(world, nullptr);
    cScene* scene = world->GetScene()->GetScene();
    tVec3<float> spot = {};
    ASSERT_TRUE(GroundAtMiddle(*world, spot));
    ASSERT_FALSE(world->GetShowWaypoints()) << "the bundled level ships with its markers hidden";
    // A music area in its prototype's yellow, an ambient sound source in its magenta.
    for (const char* name : {"MusicArea1", "SoundSource1"})
    {
        auto* marker = ObjectCast<cRangedWaypoint>(world->GetEntities().Find(name));
        ASSERT_NE(marker, nullptr) << name;
        EXPECT_EQ(world->GetEntities().GetWaypoints().Find(name), marker) << name << " is one of the level's waypoints";
        const tVec3<float> home = marker->GetPos();
        marker->SetPos(spot);
        marker->SetRange(12);
        Frame()->RunCommand(kShowWaypointsCommand);
        ASSERT_TRUE(world->GetShowWaypoints()) << "Debug > Show waypoints shows them";
        ASSERT_TRUE(RunFrames(3));
        const auto shown = KeepFrame();
        Frame()->RunCommand(kShowWaypointsCommand);
        ASSERT_FALSE(world->GetShowWaypoints()) << "and hides them again";
        ASSERT_TRUE(RunFrames(3));
        const auto hidden = KeepFrame();
        marker->SetPos(home);

        // Points of the flat circle (1 above the marker, in the prototype's
        // colour at half alpha): nearer that colour with the circles than
        // without. Nearness: the channels the colour has high over those it has low.
        const Argb colour = marker->GetModelColor();
        const auto nearness = [&](const std::vector<std::vector<uint8_t>>& rows, int x, int y) {
            const uint8_t* q = &rows[size_t(y)][size_t(x) * 4];
            int high = 0, highCount = 0, low = 0, lowCount = 0;
            for (int c = 0; c < 3; ++c)
            {
                const bool isHigh = (colour >> (8 * c) & 0xFF) >= 128;
                (isHigh ? high : low) += q[c];
                ++(isHigh ? highCount : lowCount);
            }
            return high / std::max(highCount, 1) - low / std::max(lowCount, 1);
        };
        int seen = 0, nearer = 0;
        for (int i = 0; i < 48; ++i)
        {
            const float a = float(i) * 6.2831853f / 48;
            const tScreenPoint p =
                Project(*scene, spot + tVec3<float>{12 * std::cos(a), 12 * std::sin(a), cRangedWaypoint::kCircleLift});
            if (!p.seen)
                continue;
            ++seen;
            int best = 0;
            for (int y = p.y - 1; y <= p.y + 1; ++y)
                for (int x = p.x - 1; x <= p.x + 1; ++x)
                    best = std::max(best, nearness(shown, x, y) - nearness(hidden, x, y));
            nearer += best > 20;
        }
        ASSERT_GT(seen, 24) << name;
        EXPECT_GT(nearer, seen / 2) << name << ": " << nearer << " of " << seen;
    }
}
