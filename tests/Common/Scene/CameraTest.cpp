// The camera and its screen part on the recording device: aspect, view,
// projection, frustum, pick rays, the keyframer's matrix and what reaches
// the device.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Keyframer.h"
#include "Common/Scene/Roots/BaseCamera.h"
#include "Common/Win32/RecordingFixture.h"
#include "DeviceLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
constexpr double kPi = 3.14159265358979323846;

void ExpectVector(const tVec3<float>& actual, const tVec3<float>& expected, const char* what, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// The plane normals point into the frustum. A point counts as inside only when strictly in front,
// so one lying on the plane is outside.
bool Inside(const cFustrum& frustum, int plane, const tVec3<float>& p)
{
    const Plane& q = frustum.GetPlane(plane);
    return Dot(q.normal, p) - q.distance > 0;
}

class SceneCamera : public cRecordingGfx
{
protected:
    // A 640 x 480 back buffer on a desktop of the given size.
    void Start(unsigned desktopWidth = 1024, unsigned desktopHeight = 768)
    {
        // The desktop size has to be in place before the device starts. It differs from the back
        // buffer because the aspect is worked out from the desktop's shape.
        setup.desktop.Width = desktopWidth;
        setup.desktop.Height = desktopHeight;
        StartDevice();
    }

    // A reference-screen viewport, the eye at `eye` looking at `target`
    // (no offsets), invalidated.
    static void Aim(cCamera& camera, const tVec3<float>& eye, const tVec3<float>& target)
    {
        camera.Set({0, 0}, {800, 600}, {400, 300});
        camera.SetEye(eye);
        // A new camera has a target offset of (0, 1, 0), which would shift the point looked at.
        camera.SetTargetOffset({0, 0, 0});
        camera.SetTarget(target);
        // Comes last, because the camera keeps the view it has built until it is invalidated,
        // whatever the setters changed.
        camera.Invalidate();
    }
};

TEST_F(SceneCamera, TheAspectMakesUpForTheDesktopsShape)
{
    struct cCase
    {
        const char* name;
        unsigned desktopWidth, desktopHeight;
        float width, height;
        int mode;
        double expected;
    };
    // In rectangle mode the aspect is the rectangle's ratio divided by the desktop's, times 4/3.
    // On 1280 x 800, a rectangle of 800 x 600 gives 1.333 / 1.6 * 1.333 = 1.111. An empty
    // rectangle counts as square, which gives 0.833 there.
    const cCase cases[] = {
        {"4:3 rectangle, 4:3 desktop", 1024, 768, 800, 600, cScreen::kRectangleAspect, 4.0 / 3.0},
        {"4:3 rectangle, 16:10 desktop", 1280, 800, 800, 600, cScreen::kRectangleAspect, (4.0 / 3.0) / 1.6 * (4.0 / 3.0)},
        {"square on 16:9", 1920, 1080, 300, 300, cScreen::kRectangleAspect, (4.0 / 3.0) / (16.0 / 9.0)},
        {"empty rectangle", 1280, 800, 0, 300, cScreen::kRectangleAspect, (4.0 / 3.0) / 1.6},
        {"desktop mode ignores the rectangle", 1280, 800, 300, 100, cScreen::kDesktopAspect, 1.6},
    };
    for (const cCase& c : cases)
    {
        Start(c.desktopWidth, c.desktopHeight);
        cScreen screen;
        screen.Set({10, 20}, {10 + c.width, 20 + c.height}, {0, 0});
        screen.SetAspectMode(c.mode);
        EXPECT_NEAR(screen.GetAspect(), c.expected, 1e-6) << c.name;
        // Each round needs its own device, as the next one starts with another desktop size.
        cGfxApi::Shutdown();
    }
}

TEST_F(SceneCamera, TheScreenStartsAsTheBackBufferAndSetResetsTheMode)
{
    Start();
    cScreen screen;
    EXPECT_EQ(screen.GetRight(), 640.0f);
    EXPECT_EQ(screen.GetBottom(), 480.0f);
    EXPECT_EQ(screen.GetCentreX(), 320.0f);
    EXPECT_EQ(screen.GetHalfHeight(), 240.0f);
    screen.SetAspectMode(cScreen::kDesktopAspect);
    // The source is in desktop mode at this point, so the copy shows that the rectangle is taken
    // over and the mode is not.
    cScreen copy(screen);
    EXPECT_EQ(copy.GetAspectMode(), cScreen::kRectangleAspect) << "a copy starts in mode 0";
    EXPECT_EQ(copy.GetRight(), 640.0f);
    screen.Set({0, 0}, {100, 50}, {50, 25});
    EXPECT_EQ(screen.GetAspectMode(), cScreen::kRectangleAspect);
    EXPECT_EQ(screen.GetHalfWidth(), 50.0f);
}

TEST_F(SceneCamera, TheDefaultProjectionOfAnAspectOfOne)
{
    Start(1024, 768);
    cCamera camera;
    camera.Set({0, 0}, {300, 300}, {150, 150});
    ASSERT_NEAR(camera.GetAspect(), 1.0f, 1e-6f);
    const Matrix4& p = camera.GetProjectionMatrix();
    // The values follow from a vertical field of view of 60 degrees, a near plane at 0.01 and a
    // far plane at 1000: 1 / tan(30) = 1.732 and 1000 / 999.99 = 1.00001. The first entry is
    // negative because the view turns world +x into -x, and the projection turns it back.
    const float expected[4][4] = {
        {-1.7320508f, 0, 0, 0}, {0, 1.7320508f, 0, 0}, {0, 0, 1.00001f, 1}, {0, 0, -0.0100001f, 0}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(p.m[r][c], expected[r][c], 1e-6f) << "row " << r << " column " << c;
}

TEST_F(SceneCamera, PickRaysLeaveTheEyeThroughTheScreenPoint)
{
    Start(1024, 768);
    cCamera camera;
    Aim(camera, {10, 0, 5}, {10, 50, 5});

    // Screen points are given in the 800 x 600 rectangle set by Aim, not in pixels of the 640 x
    // 480 back buffer, so (400, 300) is the centre.
    const Ray3 centre = camera.GetPickRay(400, 300);
    ExpectVector(centre.origin, {10, 0, 5}, "origin");
    ExpectVector(centre.direction, {0, 1, 0}, "the centre looks along the view");

    // The screen's right edge lies half the horizontal field of view off
    // the view axis, towards +x; the bottom edge lies below it.
    const float halfHeight = std::tan(camera.GetFieldOfView() / 2);
    // The field of view is vertical, and the aspect widens it. At 60 degrees and 4/3 the half
    // height is 0.577 and the half width 0.770 at distance 1.
    const float halfWidth = halfHeight * camera.GetAspect();
    ExpectVector(camera.GetPickRay(800, 300).direction, Normalize(tVec3<float>{halfWidth, 1, 0}), "right edge");
    ExpectVector(camera.GetPickRay(400, 600).direction, Normalize(tVec3<float>{0, 1, -halfHeight}), "bottom edge");
}

TEST_F(SceneCamera, TheViewLooksFromTheEyeToTheTargetRolledAboutItsAxis)
{
    Start();
    cCamera camera;
    camera.SetEye({1, 2, 3});
    camera.SetEyeOffset({0, 0, 1});
    camera.SetTarget({1, 10, 4});
    EXPECT_EQ(camera.GetTargetOffset(), (tVec3<float>{0, 1, 0})) << "the default target offset";
    // No Invalidate is needed yet, because the view is first built here. The eye is (1, 2, 3) plus
    // (0, 0, 1), and the target (1, 10, 4) plus (0, 1, 0), so they lie 9 apart along y.
    ExpectVector(camera.GetEyePosition(), {1, 2, 4}, "eye with its offset, read back from the view");
    ExpectVector(TransformPoint({1, 11, 4}, camera.GetViewMatrix()), {0, 0, 9}, "the target on the view axis");
    ExpectVector(TransformPoint({2, 2, 4}, camera.GetViewMatrix()), {-1, 0, 0}, "world +x is view -x");
    // The direction is taken from the bare eye and target: (1, 10, 4) - (1, 2, 3) = (0, 8, 1).
    ExpectVector(camera.GetViewDirection(), Normalize(tVec3<float>{0, 8, 1}), "without the offsets");

    // A setter alone leaves the built view as it was. The same point is read before and after
    // Invalidate to show when the roll takes effect.
    camera.SetRoll(float(kPi / 2));
    ExpectVector(TransformPoint({2, 2, 4}, camera.GetViewMatrix()), {-1, 0, 0}, "cached until invalidated");
    camera.Invalidate();
    ExpectVector(TransformPoint({2, 2, 4}, camera.GetViewMatrix()), {0, -1, 0}, "rolled a quarter turn");

    // Eye and target coincide, so there is no length to normalize by, and the result must be zero
    // and not NaN.
    camera.SetTarget(camera.GetEye());
    ExpectVector(camera.GetViewDirection(), {0, 0, 0}, "a target on the eye gives no direction");
}

TEST_F(SceneCamera, TheKeyframersMatrixIsTheViewUntilTheCameraIsInvalidated)
{
    Start();
    cCamera camera;
    const Matrix4 lookAt = camera.GetViewMatrix();
    const Matrix4 projection = camera.GetProjectionMatrix();
    // These two calls fill the caches derived from the view. Without them the test could not tell
    // whether SetTransform drops stale values.
    camera.GetEyePosition();
    camera.GetViewProjection();
    Matrix4 moved = IdentityMatrix4;
    // Row 3 holds the translation. A view that shifts the world by +5 in x belongs to an eye at x
    // = -5.
    moved.m[3][0] = 5;
    camera.SetTransform(moved);
    EXPECT_EQ(camera.GetViewMatrix().m[3][0], 5.0f) << "taken as it is";
    EXPECT_FLOAT_EQ(camera.GetEyePosition().x, -5.0f) << "what was derived from the old view is dropped";
    Matrix4 product;
    MatrixMultiply(product, projection, moved);
    EXPECT_EQ(std::memcmp(&camera.GetViewProjection(), &product, sizeof product), 0);
    camera.Invalidate();
    // The eye and target were never changed, so rebuilding from them must give the first matrix
    // again, byte for byte.
    EXPECT_EQ(std::memcmp(&camera.GetViewMatrix(), &lookAt, sizeof lookAt), 0) << "eye and target again";
}

TEST_F(SceneCamera, ChangingTheAspectModeRebuildsProjectionAndPlanes)
{
    Start(1280, 800);
    cCamera camera;
    camera.Set({0, 0}, {800, 600}, {400, 300});
    const float before = camera.GetProjectionMatrix().m[0][0];
    // The product and the planes are built in the old mode first, so that the change has something
    // to throw away.
    camera.GetViewProjection();
    camera.MakePlanesValid();
    camera.SetAspectMode(cScreen::kDesktopAspect);
    EXPECT_FALSE(camera.ArePlanesValid());
    const float after = camera.GetProjectionMatrix().m[0][0];
    // The first entry is inversely proportional to the aspect, which goes from 1.111 to 1.6, so
    // the ratio is 1.111 / 1.6 = 0.694.
    EXPECT_NEAR(after / before, (4.0f / 3.0f / 1.6f * 4.0f / 3.0f) / 1.6f, 1e-5f);
    // The projection has only one entry in its first column, so this element of the product is a
    // single multiplication. It fails if the old product is still cached.
    EXPECT_FLOAT_EQ(camera.GetViewProjection().m[0][0], camera.GetViewMatrix().m[0][0] * after);
}

TEST_F(SceneCamera, FrustumPlanesHoldWhatTheCameraSees)
{
    Start(1024, 768);
    cCamera camera;
    // Set before Aim, whose Invalidate makes the planes pick it up.
    camera.SetFar(50);
    Aim(camera, {0, 0, 10}, {0, 100, 10});
    camera.MakePlanesValid();
    for (int i = 0; i < cFustrum::kPlaneCount; ++i)
        EXPECT_TRUE(camera.IsPlaneWritten(i));

    const float halfHeight = std::tan(camera.GetFieldOfView() / 2);
    const float halfWidth = halfHeight * camera.GetAspect();
    struct cCase
    {
        const char* name;
        tVec3<float> point;
        bool sides[4];
        bool nearFar[2];
    };
    // At a distance of 20 the view reaches 20 * halfWidth sideways, and the factor 1.1 puts a
    // point a tenth beyond the edge. The side flags run +x, -x, up, down, and each point fails one
    // plane at most. The near point is 0.001 away, short of the near plane at 0.01, and the far
    // point is at 60 with the far plane at 50.
    const cCase cases[] = {
        {"ahead", {0, 20, 10}, {true, true, true, true}, {true, true}},
        // World +x is the view's -x side, the first plane's.
        {"beyond the right edge", {20 * halfWidth * 1.1f, 20, 10}, {false, true, true, true}, {true, true}},
        {"beyond the left edge", {-20 * halfWidth * 1.1f, 20, 10}, {true, false, true, true}, {true, true}},
        {"above", {0, 20, 10 + 20 * halfHeight * 1.1f}, {true, true, false, true}, {true, true}},
        {"below", {0, 20, 10 - 20 * halfHeight * 1.1f}, {true, true, true, false}, {true, true}},
        {"behind the near plane", {0, 0.001f, 10}, {true, true, true, true}, {false, true}},
        {"past the far plane", {0, 60, 10}, {true, true, true, true}, {true, false}},
    };
    for (const cCase& c : cases)
    {
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(Inside(camera, i, c.point), c.sides[i]) << c.name << ", side " << i;
        EXPECT_EQ(Inside(camera, cFustrum::kNearPlane, c.point), c.nearFar[0]) << c.name;
        EXPECT_EQ(Inside(camera, cFustrum::kFarPlane, c.point), c.nearFar[1]) << c.name;
    }
}

TEST_F(SceneCamera, ApplyingSendsViewProjectionAndFogByMode)
{
    Start();
    cCamera camera;
    camera.SetDensity(0.25f);
    camera.SetStart(5);
    camera.SetEnd(50);
    camera.SetColor(0xFF102030);
    camera.SetEye({0, 0, 3});
    camera.Invalidate();
    auto cached = [](D3DRENDERSTATETYPE state) { return cGfxApi::GetCachedRenderState(state); };
    // Direct3D takes float render states as 32-bit integers, so the expected value is the float's
    // bit pattern and not its rounded value.
    auto bits = [](float value) {
        int32_t b;
        std::memcpy(&b, &value, sizeof b);
        return b;
    };
    // The mode without fog comes last, so that the enable states must be switched off again after
    // the others turned them on.
    for (int mode : {cFog::kModeLinear, cFog::kModeExp, cFog::kModeExp2, cFog::kModeNone})
    {
        // Emptied in each round, so that the first call found belongs to this mode.
        log->clear();
        camera.SetMode(mode);
        camera.ApplyToDevice();
        const tCallLog sent = Calls("Set");
        // Stops the test before the indexing below could run past the end of a short log.
        ASSERT_GE(sent.size(), 3u) << "mode " << mode;
        // Direct3D numbers the view transform 2 and the projection 3.
        EXPECT_EQ(sent[0], "SetTransform 2 -1") << "the view first: world +x is view -x";
        EXPECT_EQ(sent[1].substr(0, 15), "SetTransform 3 ");
        EXPECT_EQ(sent[2], RenderStateLine(D3DRS_FOGVERTEXMODE, uint32_t(mode))) << "then the fog";
        EXPECT_EQ(cached(D3DRS_FOGENABLE), mode != cFog::kModeNone);
        EXPECT_EQ(cached(D3DRS_RANGEFOGENABLE), mode != cFog::kModeNone);
        // Only the states that a mode depends on are checked: start and end for linear fog,
        // density for exponential fog, the colour for every mode but none.
        if (mode == cFog::kModeLinear)
        {
            EXPECT_EQ(cached(D3DRS_FOGSTART), bits(5));
            EXPECT_EQ(cached(D3DRS_FOGEND), bits(50));
        }
        if (mode == cFog::kModeExp)
        {
            EXPECT_EQ(cached(D3DRS_FOGDENSITY), bits(0.25f));
        }
        if (mode != cFog::kModeNone)
        {
            EXPECT_EQ(uint32_t(cached(D3DRS_FOGCOLOR)), 0xFF102030u);
        }
    }
    const D3DMATRIX& view = cGfxApi::GetTransform(cGfxApi::kTransformView);
    EXPECT_EQ(std::memcmp(&view, &camera.GetViewMatrix(), sizeof view), 0) << "a copy in the transform cache";
    const D3DMATRIX& projection = cGfxApi::GetTransform(cGfxApi::kTransformProjection);
    EXPECT_EQ(std::memcmp(&projection, &camera.GetProjectionMatrix(), sizeof projection), 0);
}

TEST_F(SceneCamera, ACameraFromADefinitionGetsItsKeyframerAndHiddenFlag)
{
    Start();
    cBaseCamera definition("CAM");
    auto* keys = new cBase3dNodeKeyframer(CString("CAM"));
    definition.SetBaseKeyframer(keys);
    definition.SetHiddenFlag(true);
    cCamera camera;
    camera.InitFromBase(&definition);
    ASSERT_NE(camera.GetKeyframer(), nullptr);
    // The keyframer knows its target by the cMotivator base, so the camera's address is converted
    // to that base before the comparison.
    EXPECT_EQ(camera.GetKeyframer()->GetTarget(), static_cast<cMotivator*>(&camera));
    EXPECT_TRUE(camera.IsHidden());
    EXPECT_EQ(camera.Clone(), nullptr) << "cameras are never copied";
    // The definition lets go of the keyframer before the test drops the reference it got from
    // creating it, so the definition is not left pointing at a deleted object.
    definition.SetBaseKeyframer(nullptr);
    keys->DropReference();
}
} // namespace
