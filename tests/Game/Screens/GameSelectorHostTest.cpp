// What the game tells the selector of a model: the body whose corners frame
// a selected vehicle (the node "BODY_", not the whole model that its gun
// stretches), and whether the model's bounds lie in the camera's view.
#include "Game/App/Hosts/GameSelectorHost.h"

#include "Common/Math/Quaternion.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/ModelFixture.h"
#include "Common/Scene/Roots/Model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kOlive = 0xFF556B2F;
// The hull spans x -1..1 and y -2..2; the gun reaches on to y 8.
constexpr tVec3<float> kHullMin = {-1, -2, 0}, kHullMax = {1, 2, 1};
constexpr tVec3<float> kGunMin = {-0.2f, 2, 0.4f}, kGunMax = {0.2f, 8, 0.6f};

enum class eBody
{
    eDummy, // "BODY_" holds the hull
    eMesh,  // "BODY_" is the hull itself
    eNone,  // no body node
};

class GameSelectorHostTest : public cModelFixture
{
protected:
    // A vehicle of the body kind, lifted 0.5 on its body, at (10, 20, 0)
    // turned a quarter about the vertical (its +y towards world +x).
    tModelPtr Vehicle(eBody body)
    {
        cBmodWriter writer(bmod::kVersionVertexExtras);
        WriteBoxMaterial(writer);
        cBmodTransform lifted;
        lifted.position = {0, 0, 0.5f};
        if (body == eBody::eDummy)
        {
            writer.BeginNode(bmod::kTagDummy, 0, "BODY_", lifted);
            bmod_pieces::ColouredBlock(writer, 1, "Hull", kHullMin, kHullMax, kOlive);
            writer.End();
        }
        else
        {
            bmod_pieces::ColouredBlock(writer, 1, body == eBody::eMesh ? "BODY_" : "Hull", kHullMin, kHullMax, kOlive,
                                       lifted);
        }
        bmod_pieces::ColouredBlock(writer, 2, "Gun", kGunMin, kGunMax, kOlive);
        tModelPtr model = Load(WriteModel("vehicle" + std::to_string(int(body)) + ".bmod", writer.Finish()));
        model->SetPosition({10, 20, 0});
        model->SetRotation({0, 0, std::sin(kQuarterTurn / 2), std::cos(kQuarterTurn / 2)});
        return model;
    }

    static constexpr float kQuarterTurn = 1.5707964f;
};
} // namespace

TEST_F(GameSelectorHostTest, AVehiclesCornersAreThoseOfItsBodyNodeTurnedWithIt)
{
    for (eBody kind : {eBody::eDummy, eBody::eMesh})
    {
        SCOPED_TRACE(int(kind));
        tModelPtr model = Vehicle(kind);
        ASSERT_NE(model, nullptr);
        const cSelectorBody body = cGameSelectorHost::BodyOfModel(*model);
        EXPECT_NEAR(body.centre.x, 10.0f, 1e-4f);
        EXPECT_NEAR(body.centre.y, 20.0f, 1e-4f);
        // The hull turned: 4 long across x, 2 wide across y, its lower face at 0.5.
        const float expected[4][2] = {{8, 21}, {8, 19}, {12, 19}, {12, 21}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(body.corners[i].x, expected[i][0], 1e-4f) << i;
            EXPECT_NEAR(body.corners[i].y, expected[i][1], 1e-4f) << i;
            EXPECT_NEAR(body.corners[i].z, 0.5f, 1e-4f) << i;
        }
    }
}

TEST_F(GameSelectorHostTest, WithoutABodyNodeTheCornersFrameTheWholeModelAroundItsPosition)
{
    tModelPtr model = Vehicle(eBody::eNone);
    ASSERT_NE(model, nullptr);
    const cSelectorBody body = cGameSelectorHost::BodyOfModel(*model);
    EXPECT_NEAR(body.centre.x, 10.0f, 1e-4f);
    EXPECT_NEAR(body.centre.y, 20.0f, 1e-4f);
    float most = body.corners[0].x;
    for (const tVec3<float>& corner : body.corners)
        most = std::max(most, corner.x);
    EXPECT_NEAR(most, 18.0f, 1e-4f) << "the gun, 8 ahead, turned towards +x";
}

TEST_F(GameSelectorHostTest, AModelIsInViewWhenItsBoundsReachIntoTheCamerasView)
{
    cCamera camera;
    camera.Set({0, 0}, {800, 600}, {400, 300});
    camera.SetEye({10, 60, 10});
    camera.SetTarget({10, 20, 0});
    camera.InvalidateTransform();
    tModelPtr model = Vehicle(eBody::eDummy);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(cGameSelectorHost::IsModelInView(*model, camera));

    // Far off to the side, though in front of the eye: out of view.
    model->SetPosition({400, 20, 0});
    EXPECT_FALSE(cGameSelectorHost::IsModelInView(*model, camera));

    // Its position just behind the eye, its gun reaching ahead into the view.
    model->SetPosition({10, 63, 10});
    model->SetRotation({0, 0, 1, 0});
    EXPECT_TRUE(cGameSelectorHost::IsModelInView(*model, camera));
}
