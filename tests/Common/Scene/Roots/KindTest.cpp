// The kind lists of the scene roots and the kinds declared with them.
#include "Common/Scene/Roots/3dNode.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/Scene/Roots/Kinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Mover.h"
#include "Common/Scene/Roots/Universe.h"
#include "Common/Scene/Roots/Sectorizer.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "SceneDoubles.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks the kind tags that scene classes carry at run time. Length reads the entry count from a
// class's static tag list, so the table test needs no objects and compares the counts with fixed
// numbers. The second test builds definitions and instances and asks them through IsKindOf,
// including for kinds they must not claim. The last one does the same for a definition made by the
// camera factory.
template <class T>
int Length()
{
    return T::GetTagList().GetTags().count;
}

TEST(SceneKinds, ListLengthsCountEveryPathToTheRoot)
{
    // The name is carried along so that a failing row names its class, as all rows share one
    // EXPECT_EQ.
    struct cCase
    {
        const char* name;
        int length;
        int expected;
    };
    // A class adds one entry to those of the bases it lists. cBaseModel has 8 where cBase3dNode
    // has 7, and cCameraKind's 9 equals its own entry plus c3dRoot's 6 and cMotivator's 2. Adding
    // a base low in the tree therefore moves the numbers of the classes above it too.
    const cCase cases[] = {
        {"cBase", Length<cBase>(), 2},
        {"cBase3dRoot", Length<cBase3dRoot>(), 3},
        {"cBaseManager3dRoot", Length<cBaseManager3dRoot>(), 4},
        {"cBaseMotivator", Length<cBaseMotivator>(), 2},
        {"cBase3dNode", Length<cBase3dNode>(), 7},
        {"cBaseModel", Length<cBaseModel>(), 8},
        {"cBaseSpriteGroup", Length<cBaseSpriteGroup>(), 8},
        {"cBaseLight", Length<cBaseLightKind>(), 4},
        {"cBaseCamera", Length<cBaseCamera>(), 6},
        {"cBaseFlare", Length<cBaseFlare>(), 4},
        {"cBaseBoundingHull", Length<cBaseBoundingHull>(), 2},
        {"cBoundingHull", Length<cBoundingHull>(), 2},
        {"cManagedRoot", Length<cManagedRoot>(), 2},
        {"cBaseOwnerRoot", Length<cBaseOwnerRoot>(), 3},
        {"cParentedRoot", Length<cParentedRoot>(), 2},
        {"cParent", Length<cParent>(), 2},
        {"cMotivator", Length<cMotivator>(), 2},
        {"cManager", Length<cManager>(), 2},
        {"cSceneDependentManager", Length<cSceneDependentManager>(), 3},
        {"c3dRoot", Length<c3dRoot>(), 6},
        {"cSceneDepender3dRoot", Length<cSceneDepender3dRoot>(), 7},
        {"cManager3dRoot", Length<cManager3dRoot>(), 11},
        {"c3dNode", Length<c3dNode>(), 16},
        {"cModel", Length<cModel>(), 21},
        {"cSpriteGroup", Length<cSpriteGroup>(), 17},
        {"cLight", Length<cLightKind>(), 8},
        {"cCamera", Length<cCameraKind>(), 9},
        {"cBaseMover", Length<cBaseMover>(), 3},
        {"cMover", Length<cMover>(), 2},
        {"cUniverse", Length<cUniverse>(), 2},
        {"cFlare", Length<cFlare>(), 10},
        {"cSectorizer", Length<cSectorizer>(), 2},
    };
    for (const cCase& c : cases)
        EXPECT_EQ(c.length, c.expected) << c.name;
}

TEST(SceneKinds, EveryObjectIsARootAndOnlyOfItsOwnLine)
{
    cBaseModel model("TANK");
    cBaseSpriteGroup sprites;
    scene_doubles::cSprites spriteInstance;
    scene_doubles::cView view;

    // A null tag stands for the root of all kinds, so the question succeeds without naming a
    // class.
    EXPECT_TRUE(model.IsKindOf(nullptr));
    EXPECT_TRUE(model.IsKindOf(cBaseModel::GetTag()));
    EXPECT_TRUE(model.IsKindOf(cBase3dNode::GetTag()));
    EXPECT_TRUE(model.IsKindOf(cBaseMotivator::GetTag()));
    EXPECT_FALSE(model.IsKindOf(cBaseBoundingHull::GetTag())) << "model definitions leave their hull out";
    EXPECT_FALSE(model.IsKindOf(cBaseSpriteGroup::GetTag()));
    EXPECT_FALSE(sprites.IsKindOf(cBaseModel::GetTag()));

    EXPECT_TRUE(spriteInstance.IsKindOf(c3dNode::GetTag()));
    EXPECT_TRUE(spriteInstance.IsKindOf(cParent::GetTag()));
    EXPECT_FALSE(spriteInstance.IsKindOf(cModel::GetTag()));
    EXPECT_FALSE(spriteInstance.IsKindOf(cLightKind::GetTag()));
    EXPECT_TRUE(view.IsKindOf(cMotivator::GetTag()));
    EXPECT_FALSE(view.IsKindOf(cSceneDepender3dRoot::GetTag())) << "cameras are bound to no scene";

    // Asked through any base part, the object answers for all of it.
    const cMotivator& motivator = spriteInstance;
    // The reference is to a base that knows nothing of sprite groups, so the answer has to come
    // from the whole object through virtual dispatch.
    EXPECT_TRUE(motivator.IsKindOf(cSpriteGroup::GetTag()));
}

TEST(SceneKinds, TheCameraFactoryMakesCameraDefinitions)
{
    // Two calls must give the same address, which shows a single shared factory and not one
    // returned by value.
    EXPECT_EQ(&CameraFactory(), &CameraFactory());
    cBaseCamera* camera = CameraFactory().Create("Main", -1);
    EXPECT_TRUE(camera->IsKindOf(cBaseCamera::GetTag()));
    EXPECT_EQ(std::string(camera->GetName()), "Main");
    camera->DropReference();
}
} // namespace
