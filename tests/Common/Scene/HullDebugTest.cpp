// Hulls shown at the end of the frame: the records queued with the
// transforms of the moment, and their lists emptied by the frame's end.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/HullDebug.h"
#include "Common/Scene/Roots/BoundingHull.h"
#include "Common/Win32/RecordingFixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// With an empty UpdateHull the hull keeps exactly what SetFromLocal gave it.
class cWorldHull : public cBoundingHull
{
public:
    void UpdateHull() override {}
};

// A made-up address that is only stored and compared here; it must not be dereferenced.
const cMaterialPass* const kPass = reinterpret_cast<const cMaterialPass*>(0x40);

class SceneHullDebug : public cRecordingGfx
{
protected:
    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice();
        // A box of half size 1 moved 10 along x: in the world it spans x 9 to 11, and its sphere
        // has its centre at x = 10 and the radius sqrt(3).
        cBaseBoundingHull local;
        local.SetBox({-1, -1, -1}, {1, 1, 1});
        Matrix4 at = IdentityMatrix4;
        at.m[3][0] = 10;
        hull.SetFromLocal(local, at);
    }

    cWorldHull hull;
};

TEST_F(SceneHullDebug, AHullIsQueuedWithTheTransformsOfTheMoment)
{
    cCamera camera;
    camera.SetEye({0, -20, 0});
    camera.Invalidate();
    camera.ApplyToDevice();
    DrawHullDebug(true, false, kPass, hull);
    // A copy, because the camera's own matrix changes with the second eye, while the sphere's
    // record has to keep the first.
    const Matrix4 firstView = camera.GetViewMatrix();
    camera.SetEye({0, -40, 5});
    camera.Invalidate();
    camera.ApplyToDevice();
    // The first flag queues the sphere and the second the box, so each list ends up with one
    // record, from different views.
    DrawHullDebug(false, true, kPass, hull);

    ASSERT_EQ(cGfxApi::GetDebugSpheres().count, 1);
    const DebugSphereRecord& sphere = cGfxApi::GetDebugSpheres()[0];
    // The centre is already in world coordinates, which is why the record carries the identity as
    // its world matrix; the hull's own matrix would move it twice.
    EXPECT_EQ(sphere.centre[0], 10.0f);
    EXPECT_FLOAT_EQ(sphere.radius, std::sqrt(3.0f));
    EXPECT_EQ(sphere.world._11, 1.0f);
    EXPECT_EQ(sphere.world._41, 0.0f) << "the identity world";
    EXPECT_EQ(std::memcmp(&sphere.view, &firstView, sizeof firstView), 0) << "the view it was queued with";
    EXPECT_EQ(sphere.pass, kPass);

    ASSERT_EQ(cGfxApi::GetDebugBoxes().count, 1);
    const DebugBoxRecord& box = cGfxApi::GetDebugBoxes()[0];
    EXPECT_EQ(box.min[0], 9.0f);
    EXPECT_EQ(box.max[2], 1.0f);
    // The camera has not moved since the box was queued, so its current matrices are the expected
    // ones.
    EXPECT_EQ(std::memcmp(&box.view, &camera.GetViewMatrix(), sizeof box.view), 0);
    EXPECT_EQ(std::memcmp(&box.projection, &camera.GetProjectionMatrix(), sizeof box.projection), 0);
    EXPECT_EQ(cGfxApi::GetDebugLines().count, 0);
}

TEST_F(SceneHullDebug, TheFrameWithStatisticsEmptiesTheLists)
{
    const D3DMATRIX& identity = cGfxApi::GetTransform(cGfxApi::kTransformWorld0);
    cGfxApi::AddDebugLine(1, 2, 3, 4, 5, 6, &identity, &identity, &identity, kPass);
    EXPECT_EQ(cGfxApi::GetDebugLines()[0].end[2], 6.0f);
    // Adds a sphere and a box to the line, so that none of the three lists is empty before the
    // frames.
    DrawHullDebug(true, true, kPass, hull);
    cGfxApi::BeginFrame();
    cGfxApi::EndFrame(false);
    EXPECT_EQ(cGfxApi::GetDebugLines().count, 1) << "a frame without statistics keeps them";
    cGfxApi::BeginFrame();
    cGfxApi::EndFrame(true);
    // Counts cannot cancel out, so a sum of 0 means that all three lists are empty.
    EXPECT_EQ(cGfxApi::GetDebugSpheres().count + cGfxApi::GetDebugBoxes().count + cGfxApi::GetDebugLines().count, 0);
    EXPECT_EQ(cGfxApi::GetDebugSpheres().data, nullptr) << "freed";
}
} // namespace
