// Which plants the bender's frame bends. The bender keeps its own copy of
// every plant the world files by its model and tests that copy against the
// camera's ground rectangle; these tests hold it to a fresh lookup made the
// way the scene itself answers: the models the sector grid (refiled first)
// finds in the rectangle, their owners in the root collection, then the
// plants there that are shown, of a bending kind and of some height. Over
// random scenes and cameras, and after plants are moved, hidden, shown,
// reloaded, removed and added between frames.
#include "BenderSources.h"
#include "OakFixture.h"

#include "Common/Math/Quaternion.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/SectorGrid.h"
#include "Common/Scene/Models/ModelKinds.h"

#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr float kViewWorldSize = 256;

class PlantBenderViewTest : public cOakFixture
{
protected:
    void SetUp() override
    {
        cOakFixture::SetUp();
        view = std::make_unique<cSceneWorldView>(scene);
    }

    void TearDown() override
    {
        bender.reset();
        view.reset();
        cOakFixture::TearDown();
    }

    // The bender as the world makes it, over the fixture's scene and root.
    void MakeBender() { bender = std::make_unique<cPlantBender>(WorldBenderSources(*view, root, kViewWorldSize)); }

    void Look(const tVec3<float>& eye, const tVec3<float>& target)
    {
        view->camera.SetEye(eye);
        view->camera.SetTarget(target);
        view->camera.Invalidate();
    }

    cTree& Plant(const std::string& name, const tVec3<float>& at)
    {
        cTree& tree = Place(*oak, name.c_str(), at);
        plants.push_back(&tree);
        return tree;
    }

    void Forget(cTree& tree) { std::erase(plants, &tree); }

    // The names of the plants a fresh lookup bends this frame.
    std::set<std::string> FreshLookup()
    {
        // The grid files moved models again before it draws; a lookup now reads them there.
        for (cTree* tree : plants)
        {
            if (tree->GetModel())
                tree->GetModel()->UpdateSectors();
        }
        const cPlantBender::tBendArea area =
            cPlantBender::ComputeBendArea(view->camera, {0, 0, kViewWorldSize, kViewWorldSize});
        tArray<const void*> models;
        view->CollectModels(area.minX, area.minY, area.maxX, area.maxY, models);
        std::set<std::string> bent;
        for (const void* model : models)
        {
            auto* plant = ObjectCast<cVegetable>(root.FindByModel(model));
            if (plant && plant->GetModel() == model && plant->GetBendModel() && !plant->GetHided() &&
                plant->GetVegetableProps()->GetBendingStrength() != 0 && plant->GetHeight() != 0)
                bent.insert(plant->GetName().GetString());
        }
        return bent;
    }

    // One frame of the bender; the names of the plants it bent. Every plant
    // is given a velocity first, so a bent plant's offset moves by it.
    std::set<std::string> BentByUpdate()
    {
        std::vector<tVec3<float>> before;
        for (cTree* tree : plants)
        {
            tree->SetBendVelocity({0.01f, -0.02f, 0.005f});
            before.push_back(tree->GetBendOffset());
        }
        bender->Update(0);
        std::set<std::string> bent;
        for (size_t i = 0; i < plants.size(); ++i)
        {
            const tVec3<float> offset = plants[i]->GetBendOffset();
            if (offset == before[i])
                continue;
            EXPECT_EQ(offset, (before[i] + tVec3<float>{0.01f, -0.02f, 0.005f})) << plants[i]->GetName().GetString();
            bent.insert(plants[i]->GetName().GetString());
        }
        return bent;
    }

    static std::string Names(const std::set<std::string>& names)
    {
        std::string text;
        for (const std::string& name : names)
            text += name + " ";
        return text;
    }

    std::unique_ptr<cSceneWorldView> view;
    std::unique_ptr<cPlantBender> bender;
    std::vector<cTree*> plants;
};

TEST_F(PlantBenderViewTest, OverRandomScenesAndCamerasTheFrameBendsWhatAFreshLookupFinds)
{
    std::mt19937 random(20261215);
    std::uniform_real_distribution<float> ground(-12, kViewWorldSize + 12);
    std::uniform_real_distribution<float> unit(0, 1);
    for (int i = 0; i < 150; ++i)
    {
        cTree& tree = Plant("Oak" + std::to_string(i), {ground(random), ground(random), 0});
        if (i % 7 == 0)
            tree.SetScale({1 + 3 * unit(random), 1 + 3 * unit(random), 1});
        if (i % 11 == 0)
            tree.SetHided(true);
    }
    MakeBender();
    int partial = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        // Looking down steeply enough that every corner ray meets the ground.
        const tVec3<float> eye = {ground(random), ground(random), 20 + 80 * unit(random)};
        const float reach = 0.8f * eye.z * unit(random), heading = 6.283f * unit(random);
        Look(eye, eye + tVec3<float>{reach * std::cos(heading), reach * std::sin(heading), -eye.z});
        const std::set<std::string> expected = FreshLookup();
        const std::set<std::string> bent = BentByUpdate();
        ASSERT_EQ(bent, expected) << "frame " << frame << ": bent " << Names(bent) << "\nfresh " << Names(expected);
        partial += !expected.empty() && expected.size() + 20 < plants.size();
    }
    EXPECT_GT(partial, 10) << "most cameras see part of the scene";
}

TEST_F(PlantBenderViewTest, PlantsChangedBetweenFramesAreBentAsAFreshLookupSays)
{
    // The camera sees a rectangle well inside the world.
    Look({128, 20, 50}, {128, 60, 0});
    const cPlantBender::tBendArea area =
        cPlantBender::ComputeBendArea(view->camera, {0, 0, kViewWorldSize, kViewWorldSize});
    ASSERT_TRUE(area.minX > 10 && area.maxX < 246 && area.minY > 10 && area.maxY < 200)
        << area.minX << " " << area.minY << " " << area.maxX << " " << area.maxY;
    const tVec3<float> inside = {128, (area.minY + area.maxY) / 2, 0};
    const tVec3<float> outside = {20, 220, 0};
    cTree& near = Plant("Near", inside);
    cTree& far = Plant("Far", outside);
    // The edge plant's box reaches half a unit into view, then half a unit short.
    cTree& edge = Plant("Edge", {area.maxX, inside.y, 0});
    const float left = area.maxX - edge.GetModel()->cBoundingHull::GetBox().min.x;
    edge.SetPos({area.maxX + left - 0.5f, inside.y, 0});
    MakeBender();

    struct tCase
    {
        const char* what;
        std::function<void()> change;
        const char* bent;
    };
    const tCase cases[] = {
        {"nothing", [] {}, "Edge Near "},
        {"moved out of view", [&] { near.SetPos(outside); }, "Edge "},
        {"moved into view", [&] { far.SetPos(inside + tVec3<float>{5, 0, 0}); }, "Edge Far "},
        {"moved back",
         [&] {
             near.SetPos(inside);
             far.SetPos(outside);
         },
         "Edge Near "},
        {"edge moved just out", [&] { edge.SetPos({area.maxX + left + 0.5f, inside.y, 0}); }, "Near "},
        {"edge turned into view",
         [&] {
             Quaternion turn;
             edge.SetRot(QuaternionFromAxisAngle(turn, AxisAngle{{0, 0, 1}, 0.7f}));
         },
         "Edge Near "},
        {"edge turned back", [&] { edge.SetRot({0, 0, 0, 1}); }, "Near "},
        {"edge scaled into view", [&] { edge.SetScale({3, 1, 1}); }, "Edge Near "},
        {"hidden", [&] { near.SetHided(true); }, "Edge "},
        {"shown", [&] { near.SetHided(false); }, "Edge Near "},
        {"hidden through Hide", [&] { edge.Hide(); }, "Near "},
        {"flat", [&] { near.SetHeight(0); }, ""},
        {"its metrics again", [&] { near.UpdateBendMetrics(); }, "Near "},
        {"reloaded", [&] { near.Reinit(); }, "Near "},
        {"added in view", [&] { Plant("Added", inside + tVec3<float>{-5, 0, 0}); }, "Added Near "},
        {"added out of view", [&] { Plant("AddedFar", outside + tVec3<float>{5, 0, 0}); }, "Added Near "},
        {"taken out of the world", [&] { root.Remove("Near"); }, "Added "},
        {"filed again", [&] { root.AddObject(&near); }, "Added Near "},
        {"ended",
         [&] {
             Forget(far);
             End(far);
         },
         "Added Near "},
        {"kind off", [&] { oak->GetVegetableProps()->SetBendingStrength(0); }, ""},
        {"kind on", [&] { oak->GetVegetableProps()->SetBendingStrength(1); }, "Added Near "},
        {"the world emptied", [&] { root.RemoveAll(); }, ""},
    };
    for (const tCase& c : cases)
    {
        c.change();
        const std::set<std::string> expected = FreshLookup();
        const std::set<std::string> bent = BentByUpdate();
        EXPECT_EQ(Names(expected), c.bent) << c.what;
        EXPECT_EQ(bent, expected) << c.what << ": bent " << Names(bent) << "\nfresh " << Names(expected);
    }
}
} // namespace
