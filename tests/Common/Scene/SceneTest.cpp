// The scene and its areas: what a new scene holds, how instances enter and
// leave it by their SetScene, the counts of nested areas, the light sets the
// areas make, and what a scene takes with it when it goes.
#include "Common/Scene/Light.h"
#include "Common/Scene/LightContainer.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Scene/Scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The list is a function-local static, so names recorded by one test stay in it for the next. A
// test that compares the list has to clear it first.
std::vector<std::string>& Destructed()
{
    static std::vector<std::string> names;
    return names;
}

class cSceneTestModel : public cModel
{
public:
    explicit cSceneTestModel(std::string name = "model") : m_Name(std::move(name)) {}
    void Destruct() override
    {
        Destructed().push_back(m_Name);
        // The model leaves its scene before the delete, so the scene's lists never keep a pointer
        // to a dead object. Since the object deletes itself, Destruct may be called only on a
        // model made with new; the tests take their stack models out with SetScene(nullptr)
        // instead.
        SetScene(nullptr);
        delete this;
    }
    void UpdateHull() override {}
    cBaseModel* CreateDefinition(const CString&) override { return nullptr; }

private:
    std::string m_Name;
};

class cTestMesh : public c3dNode
{
public:
    void Destruct() override { delete this; }
};

class cTestSprites : public cSpriteGroup
{
public:
    void Destruct() override { delete this; }
};

class cTestFlare : public cFlare
{
public:
    void SetAnimation(int, float, float) override {}
    void SetTransform(const Matrix4&) override {}
    void Invalidate() override {}
};

TEST(SceneScenes, ANewSceneHoldsNothingAndJoinsTheSceneList)
{
    // The scene list is shared by the whole process, so the test compares against the count it
    // found. A new scene is appended, which makes the old count its index as well.
    const int before = cScene::GetScenes().count;
    {
        cScene scene;
        EXPECT_EQ(cScene::GetScenes().count, before + 1);
        EXPECT_EQ(cScene::GetScenes()[before], &scene);
        EXPECT_EQ(scene.GetCamera(), nullptr);
        EXPECT_EQ(scene.GetAmbientColor(), 0u);
        EXPECT_TRUE(scene.IsTestingOcclusion());
        EXPECT_TRUE(scene.HasDistantProjection());
        EXPECT_TRUE(scene.IsSubmittingMaterialPasses());
        EXPECT_EQ(scene.GetLODValue(), 1.0f);
        EXPECT_EQ(scene.GetFrameStamp(), 0);
        for (int i = 0; i < cScene::kRenderListCount; ++i)
            EXPECT_EQ(scene.GetRenderList(i), nullptr);
        EXPECT_TRUE(scene.IsKindOf(cArea::GetTag()));
        EXPECT_EQ(cScene::GetTagList().GetTags().count, 3);
    }
    EXPECT_EQ(cScene::GetScenes().count, before);
}

TEST(SceneScenes, InstancesEnterTheListsOfTheirKind)
{
    cScene scene;
    cSceneTestModel model;
    cSceneTestModel second;
    cTestMesh mesh;
    cDirectionalLight sun;
    cTestSprites sprites;
    cTestFlare flare;
    // The mesh enters the scene with the others, yet the exact counts below leave no room for it:
    // two models, one light, one sprite group and one flare.
    for (cSceneDepender3dRoot* instance :
         std::initializer_list<cSceneDepender3dRoot*>{&model, &second, &mesh, &sun, &sprites, &flare})
        instance->SetScene(&scene);
    ASSERT_EQ(scene.GetModels().count, 2);
    EXPECT_EQ(scene.GetModels()[0], &model);
    EXPECT_EQ(scene.GetLights().count, 1);
    EXPECT_EQ(scene.GetLights()[0], &sun);
    EXPECT_EQ(scene.GetSpriteGroups().count, 1);
    EXPECT_EQ(scene.GetFlares().count, 1);

    model.SetScene(nullptr);
    ASSERT_EQ(scene.GetModels().count, 1);
    EXPECT_EQ(scene.GetModels()[0], &second);
    for (cSceneDepender3dRoot* instance :
         std::initializer_list<cSceneDepender3dRoot*>{&second, &mesh, &sun, &sprites, &flare})
        instance->SetScene(nullptr);
    // No count can be negative, so a sum of 0 shows that each of the four lists is empty.
    EXPECT_EQ(scene.GetModels().count + scene.GetLights().count + scene.GetSpriteGroups().count +
                  scene.GetFlares().count,
              0);
}

TEST(SceneScenes, AreasCountWhatTheAreasBelowThemHold)
{
    cScene scene;
    cSector outer(&scene);
    cSector inner(&outer);
    EXPECT_EQ(scene.GetChildren().count, 1);
    cSceneTestModel model;
    cPointLight lamp;
    cTestMesh mesh;
    inner.AddObject(model);
    inner.AddObject(lamp);
    inner.AddObject(mesh);
    // The model and the lamp lie in inner, so they count for outer and for the scene above it but
    // not for inner itself.
    EXPECT_EQ(inner.GetSubtreeObjectCount(), 0) << "an area counts the areas below it";
    EXPECT_EQ(outer.GetSubtreeObjectCount(), 2) << "a mesh is neither model nor light";
    EXPECT_EQ(scene.GetSubtreeObjectCount(), 2);
    inner.RemoveObject(model);
    // The second removal finds nothing. If it still lowered the counts up the tree, the scene
    // would show 0 here instead of 1 for the lamp that is left.
    inner.RemoveObject(model);
    EXPECT_EQ(scene.GetSubtreeObjectCount(), 1) << "an object not held changes nothing";
    inner.RemoveObject(lamp);

    inner.ExtendBounds({-1, -2, -3}, {1, 2, 3});
    EXPECT_EQ(outer.GetMin(), (tVec3<float>{-1, -2, -3})) << "bounds grow up the tree";
    EXPECT_EQ(outer.GetMax(), (tVec3<float>{1, 2, 3}));
}

TEST(SceneScenes, AreasMakeLightSetsOfTheirKindThatListWithoutDuplicateTests)
{
    cScene scene;
    cSector sector(&scene);
    std::unique_ptr<cLightContainer> own(scene.CreateLightContainer());
    std::unique_ptr<cLightContainer> effective(sector.CreateLightContainer());
    EXPECT_FALSE(own->IsKindOf(cEffectiveLights::GetTag()));
    EXPECT_TRUE(effective->IsKindOf(cEffectiveLights::GetTag()));
    EXPECT_TRUE(effective->IsKindOf(cLightContainer::GetTag()));

    cPointLight a;
    cPointLight b;
    cPointLight c;
    cPointLight absent;
    for (cLight* light : {&a, &b, &a, &c})
        own->AddLight(light);
    // The list stands at a, b, a, c. Removing a takes the entry at index 0 and moves the last
    // entry, c, into the gap, which gives c, b, a. The second a stays, so a light added twice
    // needs two removals, and removing a light that was not added leaves the list alone.
    own->RemoveLight(&a);
    own->RemoveLight(&absent);
    const std::vector<cLight*> left(own->GetLights().begin(), own->GetLights().end());
    EXPECT_EQ(left, (std::vector<cLight*>{&c, &b, &a})) << "the last entry fills the place of the first match";
}

TEST(SceneScenes, ASceneTakesItsModelsLightsAndAreasWithIt)
{
    Destructed().clear();
    auto* scene = new cScene;
    auto* light = new cSpotLight;
    light->SetScene(scene);
    (new cSceneTestModel("first"))->SetScene(scene);
    (new cSceneTestModel("second"))->SetScene(scene);
    new cSector(scene);
    cSceneTestModel survivor("survivor");
    survivor.SetScene(scene);
    // The survivor lives on the stack and has to be out of the scene before the scene goes,
    // because Destruct would call delete on it. Its name missing from the list shows that the
    // scene no longer reached it.
    survivor.SetScene(nullptr);
    scene->Destruct();
    // Only the test's models record a name, so the light and the sector do not show up here. The
    // models are destructed in the order in which they entered.
    const std::vector<std::string> expected = {"first", "second"};
    EXPECT_EQ(Destructed(), expected);
}
} // namespace
