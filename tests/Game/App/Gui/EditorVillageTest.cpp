// The program in its editor form on a copy of the bundled data tree: the
// demo level's trees are drawn from their generated model and textures, and
// a tree's crown follows a bend set on its plant record (the matrix the
// blending shader moves the top by) and comes back with it.
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Scene.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Entities/Vegetable.h"
#include "DemoModels/DemoModels.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <cmath>
#include <string>

namespace
{
// The pixels around a sampled point that are looked at.
constexpr int kVillageSampleRadius = 2;
constexpr int kVillageSamples = (2 * kVillageSampleRadius + 1) * (2 * kVillageSampleRadius + 1);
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
};
} // namespace

// Disabled: on a loaded machine (window tests two at a time on two cores)
// about one run in three finds the crown a few pixels off its projected
// place, at rest as well as bent; the cause is not found yet. Enabled again,
// it needs a process of its own (vantrel_test_alone): a plant model is drawn
// only by the first program started in a process.
TEST_F(EditorVillageTest, DISABLED_ATreesCrownIsDrawnFromItsTexturesAndFollowsItsBend)
{
    MakeReadBackApp("", true);
    CopyDataTreeInEditorForm();
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(2));
    cWorld* world = cGame::Existing()->GetWorld();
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
