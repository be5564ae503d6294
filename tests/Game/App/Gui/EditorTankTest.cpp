// The program in its editor form on a copy of the bundled data tree, a tank
// placed from the bundled prototype: its tracks' stripes move on by one
// stripe when the tank rolls one stripe's share of its track length.
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Scene.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Entities/Tank.h"
#include "Game/Locomotion/TankMover.h"
#include "Game/Locomotion/VehicleMoverProps.h"
#include "DemoModels/DemoModels.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Each track's top along its middle, in the model's frame (the front is
// +y): from near the back to near the front.
constexpr float kTrackEnd = demo_models::kTankTrackLength / 2 - 0.2f;
constexpr float kTrackSampleStep = 0.1f;
// The link colour (0x80 grey) and the gap colour (0x18) as drawn.
constexpr int kGreyTolerance = 10;
constexpr int kLinkLeast = 0x60;
constexpr int kGapMost = 0x48;

enum class eStripe
{
    eOther,
    eLink,
    eGap,
};

class EditorTankTest : public ReadBackAppTest
{
protected:
    // The tank from the bundled prototype on the ground in the middle of the view.
    void PlaceTank()
    {
        MakeReadBackApp("", true);
        CopyDataTreeInEditorForm();
        ASSERT_TRUE(app->InitInstance());
        app->SetActive(true);
        ASSERT_TRUE(RunFrames(2));
        cGame* game = cGame::Existing();
        m_World = game->GetWorld();
        ASSERT_NE(m_World, nullptr);
        m_Scene = m_World->GetScene()->GetScene();
        tVec3<float> spot = {};
        ASSERT_TRUE(GroundAtMiddle(*m_World, spot)) << "the camera sees the ground";
        auto* prototype = ObjectCast<cEntity>(game->GetPrototypes()->Get("Tank"));
        ASSERT_NE(prototype, nullptr);
        m_Tank = static_cast<cTank*>(prototype->Clone(&cEntity::kShareCompanions));
        m_Tank->SetName("Tank1");
        m_Tank->SetPos(spot);
        m_Tank->Init();
        ASSERT_NE(m_Tank->GetModel(), nullptr);
        // The editor runs no game: the controllers find their model's parts
        // as play starts.
        m_Tank->InitControllers();
        ASSERT_TRUE(RunFrames(2));
    }
    void TearDown() override
    {
        if (m_Tank)
            m_Tank->Destruct();
        ReadBackAppTest::TearDown();
    }

    // The stripes are told apart by brightness: the scene's light and fog
    // move the texture's colours a little, the hull's and turret's olives
    // are no greys, and pixels between a link and a gap are neither.
    eStripe StripeAt(const tVec3<float>& world) const
    {
        const Vec4 p = m_Scene->ProjectToViewport(world);
        const int x = int(std::lround(p.x)), y = int(std::lround(p.y));
        if (x < 0 || y < 0 || x >= device->width || y >= device->height)
            return eStripe::eOther;
        const DWORD pixel = device->Pixel(x, y);
        const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF), b = int(pixel & 0xFF);
        if (std::max({r, g, b}) - std::min({r, g, b}) > kGreyTolerance)
            return eStripe::eOther;
        if (g > kLinkLeast)
            return eStripe::eLink;
        return g < kGapMost ? eStripe::eGap : eStripe::eOther;
    }
    // What the last frame shows along both tracks' tops.
    std::vector<eStripe> TrackStripes() const
    {
        std::vector<eStripe> stripes;
        const Matrix4& world = m_Tank->GetModel()->GetWorldMatrix();
        for (const float side : {demo_models::kTankTrackOffset, -demo_models::kTankTrackOffset})
            for (float y = -kTrackEnd; y <= kTrackEnd; y += kTrackSampleStep)
                stripes.push_back(StripeAt(TransformPoint({side, y, demo_models::kTankTrackHeight}, world)));
        return stripes;
    }

    cWorld* m_World = nullptr;
    cScene* m_Scene = nullptr;
    cTank* m_Tank = nullptr;
};
} // namespace

TEST_F(EditorTankTest, TheTracksStripesMoveOnByOneStripeAsTheTankRollsItsShare)
{
    PlaceTank();
    auto* mover = ObjectCast<cTankMover>(m_Tank->GetMover());
    ASSERT_NE(mover, nullptr);
    const auto* props = ObjectCast<cTankMoverProps>(m_Tank->GetEntityMoverProps());
    ASSERT_NE(props, nullptr);
    mover->UpdateTracks();
    ASSERT_TRUE(RunFrames(2));
    const std::vector<eStripe> before = TrackStripes();

    // One stripe of the texture's 2 x kTrackStripes is this much of a track length.
    const float roll = props->GetTrackLength() / float(2 * demo_models::kTrackStripes);
    const float h = m_Tank->GetDirection();
    const tVec3<float> at = m_Tank->GetPos();
    m_Tank->SetPos({at.x + roll * std::cos(h), at.y + roll * std::sin(h), at.z});
    mover->UpdateTracks();
    ASSERT_TRUE(RunFrames(2));
    const std::vector<eStripe> after = TrackStripes();

    ASSERT_EQ(before.size(), after.size());
    int seen = 0, swapped = 0;
    for (size_t i = 0; i < before.size(); ++i)
    {
        if (before[i] == eStripe::eOther || after[i] == eStripe::eOther)
            continue;
        ++seen;
        swapped += before[i] != after[i];
    }
    EXPECT_GT(seen, 20) << "the track faces are in sight";
    EXPECT_GT(swapped, seen * 9 / 10) << "links became gaps and gaps links";
}
