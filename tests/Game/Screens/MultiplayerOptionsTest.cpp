// What the lobby sells of a prototype: a squad with its side, cost, icon and
// names; nothing that is no squad.
#include "Game/Screens/MultiplayerOptions.h"
#include "ScreensFixture.h"

#include "Common/Reflection/Class.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"

#include "Game/Entities/EntityTestHost.h"

#include <gtest/gtest.h>

namespace
{
class MultiplayerOptionsTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        cScreensFixture::SetUp();
        StartGame();
    }
};
} // namespace

TEST_F(MultiplayerOptionsTest, ASquadPrototypeIsSoldWithItsSideCostAndIcon)
{
    tEntityOf<cSquad> squad(static_cast<cSquad*>(cSquad::GetStaticClass()->CreateObject()));
    squad->SetName("Rangers");
    squad->SetDisplayedName("Range Riders");
    squad->SetOwner(cLobbySquads::kAlliedPrototypeSide);
    auto* props = dynamic_cast<cSquadProps*>(squad->GetProps());
    ASSERT_NE(props, nullptr);
    props->SetMultiplayerCost(35);
    props->SetMultiIcon("gfx/rangers.tga");

    cLobbySquads::cSquadType type;
    ASSERT_TRUE(cMultiplayerOptions::SquadTypeOf(squad.get(), type));
    EXPECT_EQ(Str(type.squadName), "Rangers");
    EXPECT_EQ(Str(type.displayName), "Range Riders");
    EXPECT_EQ(Str(type.icon), "gfx/rangers.tga");
    EXPECT_EQ(type.price, 35);
    EXPECT_EQ(type.prototypeSide, cLobbySquads::kAlliedPrototypeSide);

    tEntityOf<cEntity> crate(static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject()));
    EXPECT_FALSE(cMultiplayerOptions::SquadTypeOf(crate.get(), type)) << "no squad";
    EXPECT_FALSE(cMultiplayerOptions::SquadTypeOf(nullptr, type)) << "no prototype";
}
