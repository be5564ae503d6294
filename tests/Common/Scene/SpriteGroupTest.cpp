// Sprite groups on the recording device: the text form of a definition,
// bounds, animation frames, the squares a draw sends and when it sends none.
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/Startup.h"
#include "Common/Win32/RecordingFixture.h"
#include "Common/Win32/ScreenQuad.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The length of the vector (1, 1, 1), which is the size scale a group gets below a model of unit
// scale.
constexpr float kSqrt3 = 1.7320508f;

struct cNodeDeleter
{
    // Nodes are released by Destruct rather than by delete. Taking the common base lets one
    // deleter serve both the model and the group.
    void operator()(c3dRoot* node) const
    {
        if (node)
            node->Destruct();
    }
};

class SpriteGroupTest : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        // Any message from the text reader now fails the running test, so a badly written
        // definition cannot pass unnoticed.
        cInfAnalyzer::SetErrorSink([](const CString& text) { ADD_FAILURE() << text.GetString(); });
        RunStartupRegistration();
        setup.keepUserDraws = true;
        cRecordingGfx::SetUp();
        StartDevice(800, 600);
        for (const char* texture : {"clouds/a.tga", "clouds/b.tga"})
            WriteFile(texture, image_files::Tga(2, 2, 32, std::string(16, '\x7f')));
        WriteFile("shaders/materials/cloud.mat", "[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }");
        WriteFile("shaders/materials/blended.mat",
                  "[Technique] { [Pass] { AlphaBlendEnable = 1\n[Layer] { TextureSource = 0 } } }");
        // The file cache outlives a test, while each test writes these materials into its own
        // temporary tree under the same names. Without the removal a test could get the material
        // read by an earlier one.
        cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, "shaders/materials/cloud.mat");
        cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, "shaders/materials/blended.mat");
        m_Camera.Set({0, 0}, {800, 600}, {400, 300});
        // The eye is at y = -10 and looks toward the origin. A sprite at the origin is 10 units
        // ahead, and one at y = -20 is 10 units behind.
        m_Camera.SetEye({0, -10, 0});
        m_Camera.SetTarget({0, 0, 0});
        m_Camera.SetTargetOffset({0, 0, 0});
        m_Camera.Invalidate();
    }

    void TearDown() override
    {
        // The group goes before its parent model, and both go before the reference to the
        // definition they use is dropped. All of this happens while the device still exists, as
        // the base class takes that down afterwards.
        m_Group.reset();
        m_Model.reset();
        if (m_Definition)
            m_Definition->DropReference();
        cRecordingGfx::TearDown();
        cDirFinder::Forget();
        cInfAnalyzer::SetErrorSink(nullptr);
    }

    void WriteFile(const std::string& relative, const std::string& content)
    {
        // Files are written while the test runs, so the path resolver is told of the change and
        // the folder finder forgets what it knows. Otherwise an earlier lookup could hide the new
        // file.
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    }

    // A definition read from the text.
    cBaseSpriteGroup* Define(const std::string& text)
    {
        WriteFile("group.inf", text);
        // The new definition starts with one reference, which the fixture owns and TearDown drops.
        // The pointer is simply overwritten here, so a test that defines a second group has to
        // release the instances and drop the first definition beforehand.
        m_Definition = new cBaseSpriteGroup(CString("group.inf"));
        return m_Definition;
    }

    static std::string Sprites(const std::string& sprites, const char* material = "cloud.mat")
    {
        // Two textures give the group two animation frames, 0 and 1. The sprite sections are
        // appended after the closed material section.
        return std::string("[MATERIAL]\r\n{\r\nTEXTURE = \"clouds/a.tga\"\r\nTEXTURE = \"clouds/b.tga\"\r\n") +
               "Material = \"shaders/materials/" + material + "\"\r\n}\r\n" + sprites;
    }

    // An instance of the definition below a model in the scene.
    cSpriteGroup& Place(cBaseSpriteGroup& definition)
    {
        m_Model.reset(new cDynamicModel);
        m_Group.reset(static_cast<cSpriteGroup*>(cBase3dRoot::CreateInstance(definition)));
        m_Group->InitFromBase(&definition);
        m_Group->SetManager(m_Model.get());
        m_Group->SetParent(m_Model.get());
        // Only the model is given the scene; the group below it enters along with its parent.
        m_Model->SetScene(&m_Scene);
        return *m_Group;
    }

    // The group's draw in a new scene frame.
    void DrawFrame()
    {
        // A group draws once per frame stamp, so without this step a second call in the same test
        // would send nothing.
        m_Scene.AdvanceFrameStamp();
        m_Group->Draw(m_Camera);
    }

    const std::vector<cRecordedUserDraw>& Draws() { return Device().GetUserDraws(); }

    static ScreenQuadVertex Vertex(const cRecordedUserDraw& draw, size_t i)
    {
        ScreenQuadVertex vertex;
        // The recorded vertices are plain bytes, so the vertex is copied out at its byte offset
        // instead of being read through a cast pointer. The index has to be below the number of
        // vertices drawn.
        std::memcpy(&vertex, &draw.vertices[i * sizeof vertex], sizeof vertex);
        return vertex;
    }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
    cCamera m_Camera;
    cScene m_Scene;
    cBaseSpriteGroup* m_Definition = nullptr;
    std::unique_ptr<cDynamicModel, cNodeDeleter> m_Model;
    std::unique_ptr<cSpriteGroup, cNodeDeleter> m_Group;
};

TEST_F(SpriteGroupTest, TheTextFormGivesTexturesAMaterialAndSprites)
{
    const cBaseSpriteGroup& group = *Define(Sprites(R"(
[SPRITE] { Pos = 1, 2, 3
Size = 4
Color = 255, 128, 0, 64
Roll = 0.5 }
[SPRITE] { }
[SPRITE] { Pos = 7, 8
Color = 1, 2, 3 }
[SPRITE] { Color = 300, -1, 99999999999, -99999999999 }
[sprite] { Pos = 9, 9, 9 }
[MATERIAL] { texture = "clouds/a.tga" }
)"));
    // The second material section spells its key in lower case and so adds no third texture.
    ASSERT_EQ(group.GetTextures().count, 2) << "TEXTURE is matched with case";
    ASSERT_NE(group.GetMaterial(), nullptr);
    EXPECT_EQ(group.GetMaterial()->GetPass(0).GetLayer(0).GetTexture(), group.GetTextures()[0]);
    ASSERT_EQ(group.GetSprites().count, 4) << "a lower-case section is not a sprite";
    const SpriteRecord& first = group.GetSprites()[0];
    // The text gives red, green, blue, alpha, while the stored colour has alpha on top: 64 is
    // 0x40, 255 is 0xFF and 128 is 0x80, packed as 0x40FF8000.
    EXPECT_EQ(first.colour, 0x40FF8000u);
    EXPECT_FLOAT_EQ(first.z, 3);
    EXPECT_FLOAT_EQ(first.size, 4);
    // The roll is stored as its sine and cosine, not as an angle. A sprite without a roll
    // therefore has a cosine of 1.
    EXPECT_FLOAT_EQ(first.sinRoll, std::sin(0.5f));
    EXPECT_FLOAT_EQ(first.cosRoll, std::cos(0.5f));
    const SpriteRecord& plain = group.GetSprites()[1];
    EXPECT_EQ(plain.colour, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(plain.size, 1);
    EXPECT_FLOAT_EQ(plain.cosRoll, 1);
    const SpriteRecord& shortItems = group.GetSprites()[2];
    EXPECT_FLOAT_EQ(shortItems.x, 0) << "a short Pos keeps the default";
    EXPECT_EQ(shortItems.colour, 0xFFFFFFFFu) << "a short Color keeps the default";
    // Red 300 is 0x12C and keeps 0x2C, and green -1 keeps 0xFF. Blue and alpha are too large in
    // either direction for an int and become 0.
    EXPECT_EQ(group.GetSprites()[3].colour, 0x002CFF00u) << "low bytes; numbers no int holds give 0";
}

TEST_F(SpriteGroupTest, BoundsCoverEverySpriteAndAnInstanceCarriesTheTwoCornersButAnEmptyGroupAddsNothing)
{
    cBaseSpriteGroup* definition = Define(Sprites("[SPRITE] { Pos = 1, 2, 3\nSize = 2 }\n[SPRITE] { Pos = -4, 0, 0 }"));
    const float* bounds = definition->GetBounds();
    // The three minima come first, then the three maxima. Size reaches out to both sides of the
    // position: the first sprite covers -1 to 3 in x, and the second, with the default size of 1,
    // covers -5 to -3, so together they span -5 to 3.
    const float expected[6] = {-5, -1, -1, 3, 4, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(bounds[i], expected[i]) << i;

    cSpriteGroup& group = Place(*definition);
    group.SetRotation({0, 0, std::sin(float(M_PI) / 8), std::cos(float(M_PI) / 8)}); // 45 degrees about z
    // The box starts inside out, so the first point folded in replaces both corners. The return
    // value of 1 says that the group added something.
    tVec3<float> min = {1e10f, 1e10f, 1e10f}, max = {-1e10f, -1e10f, -1e10f};
    EXPECT_EQ(group.ExtendBounds(IdentityMatrix4, min, max), 1);
    // Turned by 45 degrees the box's minimum (-5, -1) and maximum (3, 4) go to
    // x = (x + y) / sqrt 2 and y = (y - x) / sqrt 2: the two corners alone, as a
    // mesh's box, span 13 / sqrt 2 in x and only 3 / sqrt 2 in y.
    EXPECT_NEAR(max.x - min.x, 13.0f / std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(max.y - min.y, 3.0f / std::sqrt(2.0f), 1e-4);

    m_Group.reset();
    m_Model.reset();
    m_Definition->DropReference();
    const cBaseSpriteGroup* empty = Define("[MATERIAL] { }");
    EXPECT_FLOAT_EQ(const_cast<cBaseSpriteGroup*>(empty)->GetBounds()[0], 1e10f);
    EXPECT_FLOAT_EQ(const_cast<cBaseSpriteGroup*>(empty)->GetBounds()[3], -1e10f);
    cSpriteGroup& emptyGroup = Place(*m_Definition);
    // Here the box starts as a real one. If an empty group folded in its inside-out bounds, the
    // corners would jump to 1e10.
    min = max = {0, 0, 0};
    EXPECT_EQ(emptyGroup.ExtendBounds(IdentityMatrix4, min, max), 0);
    EXPECT_EQ(min, (tVec3<float>{0, 0, 0})) << "never the 1e10 box";
}

TEST_F(SpriteGroupTest, TheAnimationPicksATextureByTimeAndNeverGoesNegative)
{
    cSpriteGroup& group = Place(*Define(Sprites("[SPRITE] { }")));
    struct cCase
    {
        float time;
        int frame;
    };
    // The cases share one group, so their order matters. 1.7 is cut to frame 1, and 2.0 is out of
    // range and leaves that 1 in place. -0.5 then has to set 0 actively, as leaving the frame
    // alone would still show 1.
    const cCase cases[] = {{1.7f, 1}, {2.0f, 1}, {-0.5f, 0}, {-1.0f, 0}, {-7.0f, 0}, {0.9f, 0}};
    // Two textures: 2.0 is not below the count and leaves the frame.
    for (const cCase& c : cases)
    {
        group.SetAnimation(0, c.time, 1);
        EXPECT_EQ(group.GetCurrentFrame(), c.frame) << c.time;
    }
}

TEST_F(SpriteGroupTest, ADrawSendsTheSquaresOfTheSpritesInFrontOnceAFrame)
{
    cSpriteGroup& group = Place(*Define(Sprites("[SPRITE] { Size = 2 }\n[SPRITE] { Pos = 0, -20, 0 }")));
    log->clear();
    DrawFrame();
    ASSERT_EQ(Draws().size(), 1u) << "the sprite behind the camera writes nothing";
    const cRecordedUserDraw& draw = Draws()[0];
    EXPECT_EQ(draw.primitiveCount, 2u);
    // The two triangles share the edge from vertex 0 to vertex 3, so these are opposite corners,
    // as are 1 and 2. The middle of either pair is the centre of the square.
    EXPECT_EQ(draw.indices, (std::vector<uint32_t>{0, 1, 3, 3, 2, 0}));
    EXPECT_FLOAT_EQ(*group.GetSizeScale(), kSqrt3) << "a parent without scale";
    // Roll 0: P1 from (-z, z), P2 from (z, z) at the sprite's distance.
    const float z = 2 * kSqrt3;
    // The corner lies at size 2 times the scale, about 3.46, to the side and up, at the 10 units
    // between eye and sprite. Dividing by w and multiplying by the half extents gives its offset
    // in pixels from the centre (400, 300).
    const Vec4 p1 = TransformHomogeneous({-z, z, 10}, m_Camera.GetProjectionMatrix());
    const float d1x = p1.x / p1.w * m_Camera.GetHalfWidth(), d1y = p1.y / p1.w * m_Camera.GetHalfHeight();
    EXPECT_NEAR(Vertex(draw, 0).x, 400 - d1x, 1e-3);
    EXPECT_NEAR(Vertex(draw, 0).y, 300 - d1y, 1e-3);
    EXPECT_NEAR(Vertex(draw, 3).x, 400 + d1x, 1e-3);
    EXPECT_NEAR(Vertex(draw, 0).x + Vertex(draw, 3).x, 800, 1e-3) << "centred on the projected sprite";
    EXPECT_NEAR(Vertex(draw, 1).y + Vertex(draw, 2).y, 600, 1e-3);
    EXPECT_FLOAT_EQ(Vertex(draw, 3).u, 1);
    EXPECT_FLOAT_EQ(Vertex(draw, 3).v, 1);
    EXPECT_FALSE(Calls("SetTexture 0").empty()) << "the frame's texture is applied";

    group.Draw(m_Camera);
    EXPECT_EQ(Draws().size(), 1u) << "the same scene frame draws nothing";
    m_Model->SetScale({3, 3, 3});
    DrawFrame();
    EXPECT_FLOAT_EQ(*group.GetSizeScale(), 3 * kSqrt3);
}

TEST_F(SpriteGroupTest, AGroupOfAMovedAndTurnedModelDrawsAtItsSpritesAndItsBoundsHoldThem)
{
    cSpriteGroup& group = Place(*Define(Sprites("[SPRITE] { Pos = 2, 0, 0\nSize = 0.5 }")));
    group.SetPosition({1, 0, 0});
    const float half = float(M_PI) / 4; // 90 degrees about z
    m_Model->SetRotation({0, 0, std::sin(half), std::cos(half)});
    m_Model->SetPosition({-4, 0, 1});
    group.GetWorldMatrix();
    // The sprite carried by the group's own transform first, then the model's.
    const tVec3<float> world =
        TransformPoint(TransformPoint({2, 0, 0}, group.GetLocalMatrix()), m_Model->GetWorldMatrix());
    // The group's shift takes the sprite from (2, 0, 0) to (3, 0, 0). The model's quarter turn
    // moves that 3 onto the y axis, and its position then adds (-4, 0, 1). The absolute value
    // leaves the direction of the turn open.
    ASSERT_NEAR(std::abs(world.y), 3, 1e-4);
    ASSERT_NEAR(world.x, -4, 1e-4);

    log->clear();
    DrawFrame();
    ASSERT_EQ(Draws().size(), 1u);
    const Vec4 clip = TransformHomogeneous(world, m_Camera.GetViewProjection());
    const float centreX = 400 + clip.x / clip.w * m_Camera.GetHalfWidth();
    // Clip space has y pointing up and the screen has it pointing down, hence the minus here and
    // the plus for x.
    const float centreY = 300 - clip.y / clip.w * m_Camera.GetHalfHeight();
    const cRecordedUserDraw& draw = Draws()[0];
    EXPECT_NEAR((Vertex(draw, 0).x + Vertex(draw, 3).x) / 2, centreX, 1e-2);
    EXPECT_NEAR((Vertex(draw, 0).y + Vertex(draw, 3).y) / 2, centreY, 1e-2);
    EXPECT_NEAR(Vertex(draw, 0).z, clip.z / clip.w, 1e-5);

    tVec3<float> min = {1e10f, 1e10f, 1e10f}, max = {-1e10f, -1e10f, -1e10f};
    ASSERT_EQ(group.ExtendBounds(m_Model->GetWorldMatrix(), min, max), 1);
    for (float sign : {-1.0f, 1.0f})
    {
        // The sprite's size is 0.5, so these are two opposite corners of the cube around it. The
        // small tolerance below allows for rounding in the rotation.
        const tVec3<float> edge = {world.x + sign * 0.5f, world.y + sign * 0.5f, world.z + sign * 0.5f};
        EXPECT_TRUE(edge.x >= min.x - 1e-4 && edge.y >= min.y - 1e-4 && edge.z >= min.z - 1e-4) << sign;
        EXPECT_TRUE(edge.x <= max.x + 1e-4 && edge.y <= max.y + 1e-4 && edge.z <= max.z + 1e-4) << sign;
    }
    EXPECT_NEAR(max.x - min.x, 1, 1e-4) << "turned by a right angle the box keeps its size";
}

TEST_F(SpriteGroupTest, TheScenesGroupsKeepTheirOrderAndASceneSetAgainMovesAGroupLast)
{
    cSpriteGroup& first = Place(*Define(Sprites("[SPRITE] { }")));
    // Each further group shares the fixture's definition and model and is appended to the scene's
    // list by its own SetScene. The caller owns it, so it is gone before TearDown releases the
    // model.
    auto another = [this] {
        std::unique_ptr<cSpriteGroup, cNodeDeleter> group(new cSpriteGroup);
        group->InitFromBase(m_Definition);
        group->SetParent(m_Model.get());
        group->SetScene(&m_Scene);
        return group;
    };
    auto second = another();
    auto third = another();
    auto order = [this] {
        const tArray<cSpriteGroup*>& groups = m_Scene.GetSpriteGroups();
        return std::vector<cSpriteGroup*>(groups.begin(), groups.end());
    };
    ASSERT_EQ(order(), (std::vector<cSpriteGroup*>{&first, second.get(), third.get()}));
    // Setting the same scene again is not skipped: the group leaves the list and is appended at
    // its end.
    first.SetScene(&m_Scene);
    EXPECT_EQ(order(), (std::vector<cSpriteGroup*>{second.get(), third.get(), &first}));
    // Filling the gap with the last entry would give first, third. The expected order shows that
    // the later entries move up instead, unlike the removal in a light container.
    second->SetScene(nullptr);
    EXPECT_EQ(order(), (std::vector<cSpriteGroup*>{third.get(), &first})) << "the others keep their order";
}

TEST_F(SpriteGroupTest, WithEverySpriteBehindTheCameraThePassIsAppliedButNothingDrawn)
{
    Place(*Define(Sprites("[SPRITE] { Pos = 0, -20, 0 }")));
    log->clear();
    DrawFrame();
    EXPECT_TRUE(Draws().empty());
    // The texture call shows that the material pass is set up before it is known whether any
    // sprite leaves a square to draw.
    EXPECT_FALSE(Calls("SetTexture 0").empty());
}

TEST_F(SpriteGroupTest, AGroupWithoutOwnerModelSceneOrMaterialDrawsNothing)
{
    cSpriteGroup& group = Place(*Define(Sprites("[SPRITE] { }")));
    group.SetParent(nullptr);
    EXPECT_EQ(group.GetManager(), nullptr) << "manager and parent go together";
    // The scene is set again after the parent is gone, so that the missing owner model is what
    // stops the draw.
    group.SetScene(&m_Scene);
    DrawFrame();
    EXPECT_TRUE(Draws().empty()) << "no owner model";

    m_Group.reset();
    m_Model.reset();
    m_Definition->DropReference();
    // Without a material section the definition has no material. Both the draw and the question
    // whether the group is blended have to cope with that.
    cSpriteGroup& bare = Place(*Define("[SPRITE] { }"));
    DrawFrame();
    EXPECT_TRUE(Draws().empty()) << "no material";
    EXPECT_FALSE(bare.IsBlended());
}

TEST_F(SpriteGroupTest, BlendingFollowsTheMaterialAndAClonesMaterialIsItsOwn)
{
    cSpriteGroup& group = Place(*Define(Sprites("[SPRITE] { }", "blended.mat")));
    EXPECT_TRUE(group.IsBlended());
    // Time 1 selects frame 1, which differs from the starting frame, so the check on the clone
    // shows that the frame was carried over.
    group.SetAnimation(0, 1, 1);
    std::unique_ptr<cSpriteGroup, cNodeDeleter> copy(static_cast<cSpriteGroup*>(group.Clone()));
    EXPECT_NE(copy->GetMaterial(), group.GetMaterial());
    EXPECT_TRUE(copy->IsBlended());
    EXPECT_EQ(copy->GetCurrentFrame(), 1);
    EXPECT_EQ(copy->GetSprites().count, 1);
}

TEST_F(SpriteGroupTest, MoreThan16384SquaresGoInSeveralDraws)
{
    std::string sprites;
    for (int i = 0; i < 16385; ++i)
        sprites += "[SPRITE] { Size = 0.01 }\n";
    Place(*Define(Sprites(sprites)));
    log->clear();
    DrawFrame();
    // Each square takes 4 vertices and 2 triangles. 16384 squares use 65536 vertices, the most
    // that 16-bit indices can tell apart, and 32768 triangles. The one square left over goes in a
    // second draw with 4 vertices and 2 triangles, its indices starting again from 0.
    EXPECT_EQ(Calls("DrawIndexedPrimitiveUP"),
              (tCallLog{"DrawIndexedPrimitiveUP 4 0 65536 32768 101 28", "DrawIndexedPrimitiveUP 4 0 4 2 101 28"}));
}
} // namespace

// The node a sprite group is filed under releases it with its other parts:
// the loader files a group with the one reference it was made with.
TEST(SpriteGroupDefinition, ANodeDefinitionReleasesTheGroupsFiledUnderIt)
{
    auto* group = new cBaseSpriteGroup;
    {
        // The inner scope ends the node's life before the count is read. Filing hands the group's
        // first reference to the node, and the test adds a second. The node's end drops one, which
        // leaves 1 for the test to drop itself.
        cBase3dNode node("NODE");
        group->SetManager(&node);
        ASSERT_EQ(node.GetSpriteGroups().count, 1);
        group->AddReference(); // the test's own, to see the node's go
    }
    EXPECT_EQ(group->GetRefCount(), 1);
    group->DropReference();
}
