// Grass: its place among the model kinds, its name and patches, and its end
// (the terrain supplies Destruct; a stand-in does here).
#include "Common/Scene/Models/Grass.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

namespace
{
class cTestGrassDefinition : public cBaseGrass
{
public:
    using cBaseGrass::cBaseGrass;
    void Destruct() override { delete this; }
};

class cTestGrass : public cGrass
{
public:
    void Destruct() override { DestroyModel(); }
};
} // namespace

TEST(Grass, KindListsFollowTheDynamicModel)
{
    EXPECT_EQ(cBaseGrass::GetTagList().GetTags().count, 10);
    EXPECT_EQ(cGrass::GetTagList().GetTags().count, 23);
    cTestGrassDefinition* definition = new cTestGrassDefinition("GRASS");
    EXPECT_TRUE(definition->IsKindOf(cBaseDynamicModel::GetTag()));
    EXPECT_FALSE(definition->IsKindOf(cBaseBoundingHull::GetTag())) << "model definitions leave their hull out";
    definition->DropReference();
}

TEST(Grass, ItKeepsANamePatchesAndTheBuildersListsUntilItsEnd)
{
    auto* grass = new cTestGrass;
    EXPECT_TRUE(grass->IsKindOf(cDynamicModel::GetTag()));
    grass->SetName("Meadow");
    EXPECT_EQ(Str(grass->GetName()), "Meadow");
    cGrassPatch patch{};
    patch.bytes[95] = 7;
    for (int i = 0; i < 40; ++i)
        grass->AddPatch(patch);
    ASSERT_EQ(grass->GetPatches().size(), 40u);
    EXPECT_EQ(grass->GetPatches()[39].bytes[95], 7);
    static int blade = 0;
    grass->GetBuilderList(0).Add(&blade);
    grass->GetBuilderList(1).Add(&blade);
    grass->Destruct(); // the sanitizer checks that every part of it is freed
}
