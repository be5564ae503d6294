// Model rendering on the recording device: once a frame, hidden models,
// never-culled models, the occlusion points and their read-back, and the
// screen-space and triangle picks.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/OcclusionSet.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
// Draws copies of one box model through the scene and checks the render lists, the occlusion
// points and the picks. RenderModels queues passes in the scene's lists, Passes counts them and
// DrawRenderLists empties them, so a test draws between frames to start its next count at zero.
// The occlusion points are shared by the models through cModel, so a test that leaves some queued
// resets them.
class ModelRender : public cDrawFixture
{
protected:
    void SetUp() override
    {
        cDrawFixture::SetUp();
        cBmodWriter writer;
        bmod_pieces::TexturedBox(writer, 0, "BOX", "Box.tga", kBoxMaterial);
        m_Box = WriteModel("box.bmod", writer.Finish());
    }

    int Passes() const
    {
        int count = 0;
        for (int i = 0; i < cScene::kRenderListCount; ++i)
            count += m_Scene->GetRenderList(i) ? m_Scene->GetRenderList(i)->count : 0;
        return count;
    }

    // Paints the back-buffer pixel in the occlusion colour, as a drawn
    // point left uncovered would.
    void Uncover(const cOcclusionPoint& point)
    {
        // The point's x and y are whole pixels kept as floats; a row is one pitch in bytes and a
        // pixel is 4 bytes.
        cMemorySurface& back = Device().BackBuffer();
        const uint32_t colour = kOcclusionColour;
        std::memcpy(back.GetBits() + size_t(point.y) * back.GetPitch() + size_t(point.x) * 4, &colour, 4);
    }

    std::string m_Box;
};
} // namespace

TEST_F(ModelRender, AModelReachedTwiceInAFrameRendersOnce)
{
    cModel* model = Place(m_Box);
    RenderModels({model, model});
    EXPECT_EQ(Passes(), 1);
    m_Scene->DrawRenderLists();
    // One pass here shows two things: the draw emptied the lists, and the mark that stopped the
    // repeat belonged to the earlier frame.
    RenderModels({model});
    EXPECT_EQ(Passes(), 1) << "the next frame draws it again";
    m_Scene->DrawRenderLists();
}

TEST_F(ModelRender, AHiddenModelDrawsAndQueuesNothingAndACulledOneOnlyUnlessNeverCulled)
{
    cModel* model = Place(m_Box);
    model->SetOcclusionTest(true);
    model->SetHidden(true);
    RenderModels({model});
    EXPECT_EQ(Passes(), 0);
    EXPECT_EQ(cModel::GetOcclusionPointCount(), 0);

    model->SetHidden(false);
    model->SetPosition({0, -30, 0}); // behind the camera
    RenderModels({model});
    EXPECT_EQ(Passes(), 0) << "culled";
    // The position is unchanged, so the pass that appears comes from the flag alone.
    model->SetNeverCulled(true);
    RenderModels({model});
    EXPECT_EQ(Passes(), 1) << "a never-culled (flare-only) model is not tested";
    m_Scene->DrawRenderLists();
    cModel::ResetOcclusionPoints();
}

TEST_F(ModelRender, OcclusionPointsLandOnTheirPixelAndStayWithTheirModels)
{
    cModel* left = Place(m_Box, {-3, 0, 0});
    cModel* middle = Place(m_Box, {0, 0, 0});
    cModel* right = Place(m_Box, {3, 0, 0});
    for (cModel* model : {left, middle, right})
    {
        model->SetOcclusionTest(true);
        model->SetOcclusionPoint(model->GetPosition());
    }
    RenderModels({left, middle, right});
    ASSERT_EQ(cModel::GetOcclusionPointCount(), 3);
    // The centre of the view lands on the centre pixel.
    EXPECT_EQ(middle->IsOcclusionVisible(), false);
    m_Scene->DrawRenderLists();

    // Only the right point is uncovered; the middle model goes before the
    // read-back and takes its point with it.
    const Matrix4& vp = m_Camera->GetViewProjection();
    // Repeats the projection by hand. Clip x / w from -1 to 1 becomes 0 to kWidth, so 0 gives
    // kWidth / 2. Y is flipped because clip space goes up while pixel rows go down, and floor
    // picks the pixel the point falls in.
    const Vec4 clip = TransformHomogeneous(right->GetPosition(), vp);
    const cOcclusionPoint where = {std::floor((clip.x / clip.w + 1) * kWidth / 2),
                                   std::floor((1 - clip.y / clip.w) * kHeight / 2), 0, 0, 0};
    Uncover(where);
    // Erasing the owning pointer destroys the model, which withdraws its queued point. The loop
    // breaks at once because the iterator is no longer valid.
    for (auto it = m_Models.begin(); it != m_Models.end(); ++it)
    {
        if (it->get() == middle)
        {
            m_Models.erase(it);
            break;
        }
    }
    EXPECT_EQ(cModel::GetOcclusionPointCount(), 2);
    // Set to true beforehand, so the false read later proves that the read-back wrote it.
    left->SetOcclusionSeen(true);
    cModel::DrawOcclusionPoints();
    // The figures are a point list, two primitives and a 20-byte stride, the five 4-byte fields of
    // a cOcclusionPoint.
    EXPECT_EQ(Calls("DrawPrimitiveUP 1 2 20").size(), 1u) << "one point list of the two points";
    // Just the right model's pixel was painted. With the middle point gone from the queue, each
    // remaining point must still report to its own model.
    cModel::ReadOcclusionPoints();
    EXPECT_FALSE(left->IsOcclusionVisible());
    EXPECT_TRUE(right->IsOcclusionVisible());
    EXPECT_EQ(cModel::GetOcclusionPointCount(), 0);
}

TEST_F(ModelRender, APointOutsideTheViewportOrBehindTheCameraQueuesNothing)
{
    cModel* model = Place(m_Box);
    model->SetNeverCulled(true);
    model->SetOcclusionTest(true);
    struct cCase
    {
        const char* name;
        tVec3<float> point;
        int queued;
    };
    // A point behind the camera can still divide to an x and y inside the viewport, so checking
    // the pixel bounds alone would let it through.
    const cCase cases[] = {
        {"centre", {0, 0, 0}, 1},
        {"far to the side", {1000, 0, 0}, 0},
        {"behind the camera", {0, -20, 0}, 0},
    };
    for (const cCase& c : cases)
    {
        model->SetOcclusionPoint(c.point);
        RenderModels({model});
        EXPECT_EQ(cModel::GetOcclusionPointCount(), c.queued) << c.name;
        cModel::ResetOcclusionPoints();
        m_Scene->DrawRenderLists();
    }
}

TEST_F(ModelRender, TheScreenHitTestPicksLooselyOrByTheProjectedBox)
{
    cModel* model = Place(m_Box);
    auto pick = [&](float x, float y, bool loose, float& distance) {
        const Ray3 ray = m_Camera->GetPickRay(x, y);
        return model->HitTest(distance, *m_Camera, x, y, ray, loose);
    };
    float distance = 0;
    EXPECT_TRUE(pick(400, 300, false, distance));
    EXPECT_NEAR(distance, 0, 0.5f);
    EXPECT_TRUE(pick(400, 300, true, distance));
    EXPECT_FALSE(pick(10, 10, false, distance));
    EXPECT_FALSE(pick(10, 10, true, distance));

    // The pixel is still the box's centre, but the ray starts at y -10 and runs away from the box
    // at 0.
    const Ray3 away = {{0, -10, 0}, {0, -1, 0}};
    EXPECT_FALSE(model->HitTest(distance, *m_Camera, 400, 300, away, true));
    EXPECT_EQ(distance, -1) << "the centre behind the ray's start";
}

TEST_F(ModelRender, ARayPicksTheFaceOfALoadedBoxThroughTheGridItsFirstPickBuilds)
{
    cModel* model = Place(m_Box, {0, 5, 0});
    auto* mesh = static_cast<c3dObject*>(model->FindNode("BOX"));
    ASSERT_NE(mesh, nullptr);
    // The grid belongs to the mesh definition and is still empty after loading; the first HitTest
    // below fills it.
    EXPECT_EQ(mesh->GetMeshDefinition()->GetTriangleGrid().cells.count, 0);
    struct cCase
    {
        Ray3 ray;
        tVec3<float> hit, normal;
    };
    // The box reaches 1 unit from its centre at {0, 5, 0}, so a ray down from y 20 meets the top
    // at 5 + 1 = 6. Hits are in world space, so the model's position has to be included.
    const cCase cases[] = {
        // The writer's box faces its positive sides outward.
        {{{0, 20, 0}, {0, -1, 0}}, {0, 6, 0}, {0, 1, 0}},
        {{{0.5f, 5, 10}, {0, 0, -1}}, {0.5f, 5, 1}, {0, 0, 1}},
        {{{10, 5.5f, 0}, {-1, 0, 0}}, {1, 5.5f, 0}, {1, 0, 0}},
    };
    for (const cCase& c : cases)
    {
        tVec3<float> hit, normal;
        ASSERT_TRUE(mesh->HitTest(c.ray, hit, normal));
        EXPECT_NEAR(hit.x, c.hit.x, 1e-4f);
        EXPECT_NEAR(hit.y, c.hit.y, 1e-4f);
        EXPECT_NEAR(hit.z, c.hit.z, 1e-4f);
        EXPECT_NEAR(normal.x, c.normal.x, 1e-4f);
        EXPECT_NEAR(normal.y, c.normal.y, 1e-4f);
        EXPECT_NEAR(normal.z, c.normal.z, 1e-4f);
    }
    EXPECT_GT(mesh->GetMeshDefinition()->GetTriangleGrid().cells.count, 0) << "built by the first pick";
    tVec3<float> hit, normal;
    EXPECT_FALSE(mesh->HitTest({{10, -10, 0}, {0, 1, 0}}, hit, normal)) << "a ray beside the box";
}
