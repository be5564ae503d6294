/*
 * Checks the kind test that is built on tags. Each class has a tag list made of its bases' lists
 * followed by its own tag, and IsKindOf looks for a tag in the list of the object's real class. A
 * small class tree, including one class with two bases, gives the lists to compare, and a counting
 * class shows that Release destroys the object.
 */
#include "Common/Reflection/Root.h"

#include <gtest/gtest.h>

namespace
{
class cTestNode : public cRoot
{
    DECLARE_TAGS(cTestNode, cRoot);
};

class cTestLight : public cTestNode
{
    DECLARE_TAGS(cTestLight, cTestNode);
};

class cTestCamera : public cTestNode
{
    DECLARE_TAGS(cTestCamera, cTestNode);
};

// Two paths to the root: each keeps its null tag and its own tags.
class cTestBoth : public cTestLight, public cTestCamera
{
    DECLARE_TAGS(cTestBoth, cTestLight, cTestCamera);
};

struct cCounted : cRoot
{
    // Shared by all objects of the type and never reset, so the test's count of 1 holds for a
    // single deletion per run.
    static inline int s_Deleted = 0;
    ~cCounted() override { ++s_Deleted; }
};
} // namespace

TEST(Root, TheLightKindTestAsksTheTagList)
{
    cRoot root;
    cTestLight light;
    cTestCamera camera;
    EXPECT_EQ(cRoot::GetTag(), nullptr) << "the root's tag is null";
    EXPECT_TRUE(root.IsKindOf(cRoot::GetTag()));
    EXPECT_FALSE(root.IsKindOf(cTestNode::GetTag()));

    EXPECT_TRUE(light.IsKindOf(cRoot::GetTag())) << "every object is a root";
    EXPECT_TRUE(light.IsKindOf(cTestNode::GetTag()));
    EXPECT_TRUE(light.IsKindOf(cTestLight::GetTag()));
    EXPECT_FALSE(light.IsKindOf(cTestCamera::GetTag()));
    EXPECT_FALSE(camera.IsKindOf(cTestLight::GetTag()));

    const tArray<const void*>& tags = cTestLight::GetTagList().GetTags();
    ASSERT_EQ(tags.count, 3);
    EXPECT_EQ(tags[0], nullptr);
    EXPECT_EQ(tags[1], cTestNode::GetTag());
    EXPECT_EQ(tags[2], cTestLight::GetTag());
}

TEST(Root, SeveralBasesGiveTheirListsInDeclarationOrder)
{
    // The light's three tags, the camera's three and the class's own make seven; repeated tags are
    // kept.
    const void* const expected[] = {nullptr,           cTestNode::GetTag(), cTestLight::GetTag(), nullptr,
                                    cTestNode::GetTag(), cTestCamera::GetTag(), cTestBoth::GetTag()};
    const tArray<const void*>& tags = cTestBoth::GetTagList().GetTags();
    ASSERT_EQ(tags.count, 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(tags[i], expected[i]) << i;

    cTestBoth both;
    const cTestCamera& asCamera = both;
    EXPECT_TRUE(asCamera.IsKindOf(cTestLight::GetTag())) << "any base part answers for the whole object";
    EXPECT_TRUE(asCamera.IsKindOf(cTestBoth::GetTag()));
}

TEST(Root, ReleaseDeletesTheObject)
{
    cRoot* object = new cCounted;
    object->Release();
    EXPECT_EQ(cCounted::s_Deleted, 1);
}
