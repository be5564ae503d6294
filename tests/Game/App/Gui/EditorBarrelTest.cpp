// The program in its editor form on a copy of the bundled data tree: a
// barrel placed from the bundled prototype shows its intact, damaged and
// destroyed model as its HPMultiplier is set through its property to 1,
// 0.5 and 0, each version in its own colour where the barrel stands.
#include "Common/Reflection/Class.h"
#include "Common/Scene/Scene.h"
#include "Game/App/PrototypeCollection.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Entities/VulnerableEntity.h"
#include "DemoModels/DemoModels.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <cmath>
#include <cstdlib>

namespace
{
// Filtering and 16-bit back buffers move a drawn colour a little.
constexpr int kBarrelColourSteps = 12;
// The pixels around the barrel's centre that are looked at.
constexpr int kSampleRadius = 3;

bool IsColour(DWORD pixel, uint32_t argb)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int(pixel >> shift & 0xFF) - int(argb >> shift & 0xFF)) > kBarrelColourSteps)
            return false;
    return true;
}

class EditorBarrelTest : public ReadBackAppTest
{
protected:
    // How many of the pixels around the screen point show the colour.
    int CountAround(int px, int py, uint32_t argb) const
    {
        int count = 0;
        for (int y = py - kSampleRadius; y <= py + kSampleRadius; ++y)
            for (int x = px - kSampleRadius; x <= px + kSampleRadius; ++x)
                count += x >= 0 && y >= 0 && x < device->width && y < device->height && IsColour(device->Pixel(x, y), argb);
        return count;
    }
};
} // namespace

TEST_F(EditorBarrelTest, ThePlacedBarrelShowsTheVersionOfItsHitPoints)
{
    MakeReadBackApp("", true);
    CopyDataTreeInEditorForm();
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(2));
    cGame* game = cGame::Existing();
    cWorld* world = game->GetWorld();
    ASSERT_NE(world, nullptr);
    cScene* scene = world->GetScene()->GetScene();
    ASSERT_NE(scene, nullptr);

    // The ground point seen nearest the middle of the frame.
    tVec3<float> spot = {};
    double best = 1e30;
    for (float y = 8; y < world->GetLength() - 8; y += 2)
        for (float x = 8; x < world->GetWidth() - 8; x += 2)
        {
            const tVec3<float> ground = {x, y, world->GetHeightServer()->GetHeight(x, y)};
            const Vec4 p = scene->ProjectToViewport(ground);
            const double dx = p.x - device->width / 2.0, dy = p.y - device->height / 2.0;
            if (p.w > 0 && p.z >= 0 && p.z <= 1 && dx * dx + dy * dy < best)
            {
                best = dx * dx + dy * dy;
                spot = ground;
            }
        }
    ASSERT_LT(best, 1e30) << "the camera sees the ground";

    cEntity* prototype = ObjectCast<cEntity>(game->GetPrototypes()->Get("Barrel"));
    ASSERT_NE(prototype, nullptr);
    auto* barrel = static_cast<cVulnerableEntity*>(prototype->Clone(&cEntity::kShareCompanions));
    barrel->SetName("Barrel1");
    barrel->SetPos(spot);
    barrel->Init();
    const Vec4 centre = scene->ProjectToViewport({spot.x, spot.y, spot.z + demo_models::kBarrelHalfSize});
    const int spotX = int(std::lround(centre.x)), spotY = int(std::lround(centre.y));

    const cProperty* hp = cVulnerableEntity::GetStaticClass()->FindProperty("HPMultiplier");
    ASSERT_NE(hp, nullptr);
    struct cCase
    {
        float multiplier;
        uint32_t shown;
    };
    const cCase cases[] = {{1.0f, demo_models::kBarrelIntactColour},
                           {0.5f, demo_models::kBarrelDamagedColour},
                           {0.0f, demo_models::kBarrelDestroyedColour}};
    for (const cCase& c : cases)
    {
        hp->SetFloat(barrel, c.multiplier);
        ASSERT_TRUE(RunFrames(2));
        const int samples = (2 * kSampleRadius + 1) * (2 * kSampleRadius + 1);
        EXPECT_GT(CountAround(spotX, spotY, c.shown), samples / 2) << "multiplier " << c.multiplier;
        for (const cCase& other : cases)
        {
            if (other.shown != c.shown)
                EXPECT_EQ(CountAround(spotX, spotY, other.shown), 0) << "multiplier " << c.multiplier;
        }
    }
    barrel->Destruct();
}
