// What the lobby sells of a prototype: a squad with its side, cost, icon and
// names; nothing that is no squad. How a chat line goes into the list.
#include "Game/Screens/MultiplayerOptions.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismListBox.h"
#include "Common/Reflection/Class.h"
#include "Common/System/Text.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"

#include "Game/Entities/EntityTestHost.h"
#include "TestSupport/FixedTextFont.h"

#include <gtest/gtest.h>

#include <string>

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

TEST_F(MultiplayerOptionsTest, AChatLineWiderThanTheListGoesInAsNameThenTextAndTheListShowsItsEnd)
{
    // The lobby's list with its scroll bar, and text measured in glyphs 9 units wide.
    std::string gui = kScreensGuiFile;
    const std::string list = "[Messages] { type = \"ListBox\" TwoDArea = 320, 350, 460, 160 }";
    ASSERT_NE(gui.find(list), std::string::npos);
    gui.replace(gui.find(list), list.size(),
                "[Messages] { type = \"ListBox\" TwoDArea = 320, 350, 460, 160 ScrollBar = \"MessagesBar\" }\n"
                "[MessagesBar] { type = \"ScrollBar\" TwoDArea = 782, 350, 12, 160 }");
    WriteFile("inf/prism/prism.inf", gui);
    StartGame();
    WriteFile("inf/fonts.inf", "sima = sima.fnt\r\n");
    cText::SetFontMaker([](const CString&) -> cTextFont* { return new cFixedTextFont; });
    delete g_Text;
    g_Text = new cText("inf/fonts.inf");
    auto& messages = dynamic_cast<cPrismListBox&>(Control("MultiplayerOptions", "Messages"));
    ASSERT_NE(messages.GetScrollBar(), nullptr);

    cMultiplayerOptions::AppendChat(messages, "Red", "hello");
    const std::string wide(60, 'w');
    cMultiplayerOptions::AppendChat(messages, "Blue", wide.c_str());
    cText::SetFontMaker(nullptr);
    ASSERT_EQ(messages.GetItemCount(), 3);
    EXPECT_EQ(Str(messages.GetItemText(0)), "<Red> hello");
    EXPECT_EQ(Str(messages.GetItemText(1)), "<Blue>") << "540 units of text do not fit 460";
    EXPECT_EQ(Str(messages.GetItemText(2)), wide);
    ASSERT_LT(messages.GetVisibleLines(), 3) << "the list shows fewer lines than it holds";
    EXPECT_EQ(messages.GetFirstLine(), 3 - messages.GetVisibleLines()) << "the list shows its last line";
}
