// The world's scene as the game makes it: what the world's settings become
// in the scene, its lights and groups, the models its grid files and the
// camera's pick ray.
#include "Game/App/Hosts/GameWorldScene.h"

#include "Common/Scene/Camera.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/Scene/Scene.h"
#include "Common/Scene/SectorGrid.h"
#include "Common/System/Startup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A model reduced to its bounding box, enough for the sector grid to file it by position. Destruct
// deletes the object, so instances must be made with new and never live on the stack.
class cBoxModel : public cModel
{
public:
    explicit cBoxModel(const Box3& box) { cBaseBoundingHull::SetBox(box.min, box.max); }
    // Derives the hull from the local box and the current world matrix, so a moved model needs
    // this run again before its hull is right.
    void UpdateHull() override { SetFromLocal(*this, GetWorldMatrix()); }
    void Destruct() override
    {
        // Leaves the scene first, while the object is still whole; after the delete nothing may
        // refer to it.
        SetScene(nullptr);
        delete this;
    }
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }
};

// Fills all four components of the first colour with one value and of the second with 0.5, so a
// test can check any single component. The direction has unit length: 0.36 + 0.64 = 1.
cWorldLightSettings Light(const char* name, float first, int group)
{
    cWorldLightSettings light;
    light.name = name;
    for (int i = 0; i < 4; ++i)
    {
        light.firstColour[i] = first;
        light.secondColour[i] = 0.5f;
    }
    light.direction = {0, 0.6f, -0.8f};
    light.group = group;
    return light;
}

// Every test gets a world scene of its own, but the light groups are looked up in the one
// cUniverse instance that all tests share.
class GameWorldScene : public testing::Test
{
protected:
    // GoogleTest calls this after the fixture's members are constructed, so the world and its
    // scene already exist when the registration runs.
    void SetUp() override { RunStartupRegistration(); }

    cGameWorldScene world;
    // Must stay declared after world: members are initialised in declaration order, and this
    // reference is taken from it.
    cScene& scene = *world.GetScene();
};

TEST_F(GameWorldScene, TheCameraAndAmbientTakeTheWorldsSettings)
{
    cWorldCameraSettings settings;
    settings.eye = {0, 100, 100};
    settings.target = {0, 0, 0};
    settings.roll = 0.25f;
    settings.fieldOfView = 0.785398f;
    settings.farDistance = 1500;
    settings.fogColor = 0x00646450;
    settings.fogValue = 0.04f;
    world.SetCamera(settings);
    world.SetAmbientColor(0xFF102030);

    cCamera& camera = *world.GetCamera();
    EXPECT_EQ(scene.GetCamera(), &camera);
    // The comparisons from here on are exact, floats included, so they hold only while the
    // settings reach the camera without conversion or rounding.
    EXPECT_EQ(camera.GetEye(), settings.eye);
    EXPECT_EQ(camera.GetTarget(), settings.target);
    EXPECT_EQ(camera.GetRoll(), 0.25f);
    EXPECT_EQ(camera.GetFieldOfView(), 0.785398f);
    EXPECT_EQ(camera.GetFar(), 1500.0f);
    EXPECT_EQ(camera.GetColor(), 0x00646450u);
    EXPECT_EQ(camera.GetDensity(), 0.04f);
    EXPECT_EQ(scene.GetAmbientColor(), 0xFF102030u);
}

TEST_F(GameWorldScene, LightsEnterTheSceneInOrderAndTheirGroups)
{
    world.AddDirectionalLight(Light("SUN", 1, 0));
    world.AddDirectionalLight(Light("SPECULAR", 0, 1));
    // Stops the test before the indexing below; the static casts there are unchecked and rely on
    // both lights being directional.
    ASSERT_EQ(scene.GetLights().GetCount(), 2);
    auto& sun = static_cast<cDirectionalLight&>(*scene.GetLights()[0]);
    auto& specular = static_cast<cDirectionalLight&>(*scene.GetLights()[1]);
    EXPECT_EQ(sun.GetDiffuse().r, 1.0f);
    EXPECT_EQ(sun.GetSpecular().g, 0.5f);
    EXPECT_EQ(specular.GetDiffuse().b, 0.0f);
    EXPECT_EQ(sun.direction, (tVec3<float>{0, 0.6f, -0.8f}));
    ASSERT_EQ(sun.GetLightGroups().GetCount(), 1);
    EXPECT_EQ(sun.GetLightGroups()[0], cUniverse::Instance().FindGroup(0));
    ASSERT_EQ(specular.GetLightGroups().GetCount(), 1) << "out of group 0, into group 1";
    EXPECT_EQ(specular.GetLightGroups()[0], cUniverse::Instance().FindGroup(1));
}

TEST_F(GameWorldScene, TheGridHandsOutTheModelsOfARectangle)
{
    // Eight cells over 64 units make each cell 8 units wide. The first box, from 10 to 12, lies in
    // column and row 1; the second, from 50 to 52, in column and row 6. The query from 5 to 20
    // reaches only columns and rows 0 to 2.
    world.CreateSectorGrid(8, 8, {0, 0, 0.1f}, {64, 64, 30});
    auto* inside = new cBoxModel({{10, 10, 0}, {12, 12, 2}});
    auto* outside = new cBoxModel({{50, 50, 0}, {52, 52, 2}});
    for (cModel* model : {static_cast<cModel*>(inside), static_cast<cModel*>(outside)})
    {
        model->SetScene(&scene);
        scene.AddModelToGrid(*model);
    }

    tArray<const void*> found;
    world.CollectModels(5, 5, 20, 20, found);
    ASSERT_EQ(found.GetCount(), 1);
    // The results are untyped, so the expected pointer is converted to cModel* before const void*,
    // to compare addresses of the same base object.
    EXPECT_EQ(found[0], static_cast<const void*>(static_cast<cModel*>(inside)));
}

// The fog's pass over the grid: the stamp advances once, so a cell that two
// areas touch gives its models once, and a model lying in several cells is
// handed out once, in the order the cells were visited.
TEST_F(GameWorldScene, ACellPassAdvancesTheStampOnceAndHandsOutEachModelOnce)
{
    world.CreateSectorGrid(8, 8, {0, 0, 0.1f}, {64, 64, 30});
    auto* wide = new cBoxModel({{10, 10, 0}, {20, 12, 2}}); // columns 1 and 2 of row 1
    auto* small = new cBoxModel({{9, 9, 0}, {9.5f, 9.5f, 2}}); // column 1, row 1
    auto* far = new cBoxModel({{50, 50, 0}, {52, 52, 2}});
    for (cModel* model : {static_cast<cModel*>(wide), static_cast<cModel*>(small), static_cast<cModel*>(far)})
    {
        model->SetScene(&scene);
        scene.AddModelToGrid(*model);
    }
    cSectorGrid& grid = *scene.GetGrid();
    const int stamp = grid.GetStamp();

    tArray<cWorldArea> areas;
    // The first area reaches only the wide model. The second starts at column 1, where the wide
    // model has already been handed out and the small one is new, and its column 2 is already
    // stamped. That gives two results, wide then small.
    areas.Add({17, 9, 19, 11});  // column 2, row 1
    areas.Add({9, 9, 19, 11});   // columns 1 and 2, row 1 again
    areas.Add({100, 100, 120, 120}); // off the grid: no cell
    tArray<const void*> found;
    world.CollectCellModels(areas, found);
    EXPECT_EQ(grid.GetStamp(), stamp + 1);
    ASSERT_EQ(found.GetCount(), 2);
    EXPECT_EQ(found[0], static_cast<const void*>(static_cast<cModel*>(wide))) << "column 2 first";
    EXPECT_EQ(found[1], static_cast<const void*>(static_cast<cModel*>(small)));
    EXPECT_EQ(grid.GetCell(1, 1).GetStamp(), grid.GetStamp());
    EXPECT_EQ(grid.GetCell(2, 1).GetStamp(), grid.GetStamp());
    // The far model's cell, 50 / 8 = 6 both ways, is touched by no area and keeps an older stamp.
    EXPECT_NE(grid.GetCell(6, 6).GetStamp(), grid.GetStamp());

    found.Clear();
    world.CollectCellModels(areas, found);
    EXPECT_EQ(grid.GetStamp(), stamp + 2);
    EXPECT_EQ(found.GetCount(), 2) << "a new pass visits the cells again";
}

TEST_F(GameWorldScene, ThePickRayThroughTheMiddleRunsFromTheEyeToWhereTheCameraLooks)
{
    cWorldCameraSettings settings;
    settings.eye = {0, -10, 10};
    settings.target = {0, 0, 0};
    settings.fieldOfView = 1;
    settings.farDistance = 100;
    world.SetCamera(settings);
    const line3 ray = world.GetPickRay(400, 300);
    // The ray's direction need not have unit length, so it is normalised here; the assertion below
    // keeps the later divisions from dividing by zero.
    const float length = std::sqrt(Dot(ray.direction, ray.direction));
    ASSERT_GT(length, 0);
    EXPECT_NEAR(ray.origin.y, -10, 1e-3);
    EXPECT_NEAR(ray.origin.z, 10, 1e-3);
    // The camera looks at the target plus its target offset, (0, 1, 0).
    const float toTarget = std::sqrt(11.0f * 11.0f + 10.0f * 10.0f);
    // From the eye (0, -10, 10) to (0, 1, 0) is 11 along y and -10 along z, about 0.740 and -0.673
    // once normalised.
    EXPECT_NEAR(ray.direction.x / length, 0, 1e-3);
    EXPECT_NEAR(ray.direction.y / length, 11 / toTarget, 1e-3);
    EXPECT_NEAR(ray.direction.z / length, -10 / toTarget, 1e-3);
}
} // namespace
