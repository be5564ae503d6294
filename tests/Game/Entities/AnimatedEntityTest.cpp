// Animated entities: a script's animation becomes one track of the entity's
// animator however often it is played (playing it again restarts it), an
// animation the model lacks plays nothing, and a rebuilt model starts
// with no tracks.
#include "Game/Entities/AnimatedEntity.h"

#include "NatureFixture.h"

#include "Game/Entities/EntityCompanions.h"

#include "Common/Prism/PrismModelAnimator.h"

namespace
{
class AnimatedEntityTest : public cNatureFixture
{
protected:
    void SetUp() override
    {
        cNatureFixture::SetUp();
        cBmodWriter writer(bmod::kVersionVertexExtras);
        bmod_pieces::TexturedBox(writer, 0, "Door", "box.tga", kBoxMaterial);
        writer.Markers({{1000, "OPEN"}});
        door = &Prototype<cAnimatedEntity>("Door");
        door->GetProps()->SetModelName(WriteModel("door.bmod", writer.Finish()).c_str());
    }

    cAnimatedEntity* door = nullptr;
};

TEST_F(AnimatedEntityTest, PlayingAnAnimationAgainRestartsItWithoutANewTrack)
{
    cAnimatedEntity& placed = Place(*door, "Door1", {1, 1, 0});
    for (int i = 0; i < 50; ++i)
        placed.PlayAnimation("Open");
    EXPECT_EQ(placed.GetAnimator().GetDefinitionCount(), 1);
    EXPECT_EQ(placed.GetAnimator().GetRunningCount(), 1);
    EXPECT_EQ(placed.GetAnimator().GetRunning(0).time, 0.0f) << "restarted";

    placed.PlayAnimation("Close");
    placed.PlayAnimation("");
    EXPECT_EQ(placed.GetAnimator().GetDefinitionCount(), 1) << "no such animation: no track";
    EXPECT_EQ(placed.GetAnimator().GetRunningCount(), 1);

    placed.Reinit();
    EXPECT_EQ(placed.GetAnimator().GetDefinitionCount(), 0) << "the tracks ended with the old model";
    placed.PlayAnimation("Open");
    EXPECT_EQ(placed.GetAnimator().GetRunningCount(), 1);

    cAnimatedEntity& bare = Place(Prototype<cAnimatedEntity>("Bare"), "Bare1", {0, 0, 0});
    bare.PlayAnimation("Open");
    EXPECT_EQ(bare.GetAnimator().GetDefinitionCount(), 0);
}
} // namespace
