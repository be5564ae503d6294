// Grass: its place among the model kinds, its name, kinds and lists, and its end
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

TEST(Grass, ItKeepsANameAndKindsUntilItsEnd)
{
    auto* grass = new cTestGrass;
    EXPECT_TRUE(grass->IsKindOf(cDynamicModel::GetTag()));
    grass->SetName("Meadow");
    EXPECT_EQ(Str(grass->GetName()), "Meadow");
    GrassKind kind{};
    kind.BottomRange[2] = 7;
    for (int i = 0; i < 40; ++i)
        grass->AddKind(kind);
    ASSERT_EQ(grass->GetKinds().size(), 40u);
    EXPECT_EQ(grass->GetKinds()[39].BottomRange[2], 7);
    grass->Destruct(); // the sanitizer checks that every part of it is freed
}
