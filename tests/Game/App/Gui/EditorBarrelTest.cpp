// The program in its editor form on a copy of the bundled data tree: a
// barrel placed from the bundled prototype shows its intact, damaged and
// destroyed model as its HPMultiplier is set through its property to 1,
// 0.5 and 0, each version in its own colour where the barrel stands. A
// second program in the same process shows it alike: the models loaded by
// the first are kept, while each program draws on a device of its own.
#include "Common/Reflection/Class.h"
#include "Common/Scene/Scene.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/VulnerableEntity.h"
#include "DemoModels/DemoModels.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"

#include <cmath>

namespace
{
// The pixels around the barrel's centre that are looked at.
constexpr int kSampleRadius = 3;

class EditorBarrelTest : public ReadBackAppTest
{
protected:
    int CountAround(int px, int py, uint32_t argb) const { return CountColourAround(px, py, argb, kSampleRadius); }

    // The barrel placed in the middle of a new program's view, each version
    // looked at in turn.
    void PlaceTheBarrelAndSeeEachVersion()
    {
        cEntity* placed = nullptr;
        tVec3<float> spot = {};
        ASSERT_NO_FATAL_FAILURE(PlaceInANewEditorForm("Barrel", "Barrel1", placed, spot));
        auto* barrel = static_cast<cVulnerableEntity*>(placed);
        cScene* scene = cGame::Existing()->GetWorld()->GetScene()->GetScene();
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
            const int samples = (2 * kSampleRadius + 1) * (2 * kSampleRadius + 1);
            EXPECT_TRUE(FramesUntil([&] { return CountAround(spotX, spotY, c.shown) > samples / 2; },
                                    std::chrono::seconds(10)))
                << "multiplier " << c.multiplier;
            for (const cCase& other : cases)
            {
                if (other.shown == c.shown)
                    continue;
                EXPECT_EQ(CountAround(spotX, spotY, other.shown), 0) << "multiplier " << c.multiplier;
            }
        }
        barrel->Destruct();
    }
};
} // namespace

TEST_F(EditorBarrelTest, ThePlacedBarrelShowsTheVersionOfItsHitPointsInEachProgramOfTheProcess)
{
    for (int program = 1; program <= 2; ++program)
    {
        SCOPED_TRACE(program);
        ASSERT_NO_FATAL_FAILURE(PlaceTheBarrelAndSeeEachVersion());
        EndTheProgram();
    }
}
