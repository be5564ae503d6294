// The bundled GUI file: a screen for every game screen and "Continous",
// controls of registered kinds whose images are all present, a legal
// screen whose panel lights up under the cursor, long texts that wrap, and
// command buttons each with a picture and a tool tip of its own in the
// game's texts.
#include "Common/Prism/PrismFixture.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBorderDrawer.h"
#include "Common/Prism/PrismButton.h"
#include "Common/Prism/PrismHotKeys.h"
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismLongText.h"
#include "Common/Prism/PrismModel.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Prism/PrismToolTip.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/StringUtils.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/UserInterface.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
class BundledGuiTest : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        root = std::make_unique<cPrism>(CString("inf/prism/prism.inf"));
    }

    void TearDown() override
    {
        manager.reset();
        cPrismFixture::TearDown();
    }

    cDataRootGuard data{VANTREL_DATA_FOLDER};
    std::unique_ptr<cUserInterface> manager;
};
} // namespace

TEST_F(BundledGuiTest, EveryGameScreenHasItsGuiScreen)
{
    manager = std::make_unique<cUserInterface>();
    // Besides the dialogs' screens: the continuous screen and the radio
    // message panel's, which the in-game messages own.
    EXPECT_EQ(root->GetScreenCount(), cUserInterface::kDialogCount + 2);
    EXPECT_NE(root->FindScreen("MessagesScreen"), nullptr);
    for (int i = 0; i < manager->GetDialogCount(); ++i)
        EXPECT_NE(manager->GetDialog(i)->GetScreen(), nullptr) << manager->GetDialog(i)->GetName().GetString();
    ASSERT_NE(root->FindScreen(cUserInterface::kContinuousScreen), nullptr);
    EXPECT_TRUE(root->FindScreen(cUserInterface::kContinuousScreen)->IsActive());
    EXPECT_EQ(Warnings(), "") << "unknown kinds, missing images and missing screens are logged";
}

TEST_F(BundledGuiTest, TheLegalScreensControlsHaveTheirImages)
{
    const cPrismScreen& legal = Screen("LegalScreen");
    ASSERT_EQ(legal.GetControlCount(), 6);
    const cPrismControl& panel = Control("LegalScreen", "Panel");
    EXPECT_NE(panel.GetImage(panel.GetBackgroundIndex()), nullptr);
    EXPECT_NE(panel.GetImage(panel.GetMouseOverIndex()), nullptr);
    for (int i = 0; i < cPrismBorderDrawer::eBackground; ++i)
        EXPECT_NE(panel.GetBorder().GetImage(cPrismBorderDrawer::eImage(i)), nullptr) << "border image " << i;
    EXPECT_NE(Control("LegalScreen", "Badge").GetImage(0), nullptr);
    EXPECT_EQ(Warnings(), "");
}

TEST_F(BundledGuiTest, TheLegalScreensPanelLightsUpUnderTheCursor)
{
    Screen("LegalScreen").Activate();
    const cPrismControl& panel = Control("LegalScreen", "Panel");
    MoveTo(10, 10);
    Frame();
    Frame();
    EXPECT_EQ(panel.GetCurrentImage(), panel.GetBackgroundIndex());
    MoveTo(400, 300);
    Frame();
    EXPECT_EQ(root->GetMouseOver(), &panel);
    root->Render(); // the image is chosen as the control is drawn
    EXPECT_EQ(panel.GetCurrentImage(), panel.GetMouseOverIndex());
    MoveTo(10, 10);
    Frame();
    root->Render();
    EXPECT_EQ(panel.GetCurrentImage(), panel.GetBackgroundIndex());
}

TEST_F(BundledGuiTest, TheInGameScreenHasTheMapWindowAndItsButton)
{
    const cPrismControl& button = Control("InGameScreen", "MapButton");
    ASSERT_EQ(button.GetAreas().GetCount(), 1);
    const cPrism2dAreas::cRect& area = button.GetAreas().GetArea(0);
    EXPECT_FLOAT_EQ(area.width, 137);
    EXPECT_FLOAT_EQ(area.height, 137);
    const auto* image = dynamic_cast<const cPrismImage*>(&Control("InGameScreen", "MapImage"));
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->CapturesMouse()) << "clicks reach the button below";
    EXPECT_FLOAT_EQ(image->GetX(), area.x);
    EXPECT_FLOAT_EQ(image->GetY(), area.y);
    EXPECT_EQ(Warnings(), "");
}

TEST_F(BundledGuiTest, TheInGameScreenHasItsPanelIconsAndKeys)
{
    const cPrism2dAreas::cRect& view = Control("InGameScreen", "Background").GetAreas().GetArea(0);
    EXPECT_FLOAT_EQ(view.width, 800);
    EXPECT_FLOAT_EQ(view.height, 600);
    const cPrismHotKeys& keys = Screen("InGameScreen").GetHotKeys();
    for (const char* name :
         {"MOVE_Button", "HIDE_Button", "FIRE_Button", "FIRE_MULTIPLE_Button", "STOP_Button", "FIRE_SECONDARY_Button",
          "GUARD_Button", "ASSAULT_Button", "FORMATION_Button", "PLACE_CLAYMORE_Button", "DETONATE_CLAYMORE_Button",
          "REQUEST_SMOKE_Button", "FIRE_ILLUMINATION_Button", "REQUEST_AIR_STRIKE_Button", "REQUEST_ARTILLERY_Button",
          "REMOVE_TRAP_Button", "THROW_SATCHEL_Button", "THROW_GRENADE_Button", "THROW_SMOKE_GRENADE_Button",
          "HEAL_Button", "MOUNT_Button", "UNMOUNT_Button"})
        EXPECT_NE(dynamic_cast<const cPrismToggleButton*>(&Control("InGameScreen", name)), nullptr) << name;
    for (const char* name : {"SquadName", "PausedText", "AirStrikeText", "MOVEMENT_STYLE_Button", "HeadButton",
                             "SquadIconHighLight", "SquadHPProgressBar", "SquadStaminaProgressBar", "VantrelLogo",
                             "Ikon"})
        Control("InGameScreen", name);
    EXPECT_NE(dynamic_cast<const cPrismModel*>(&Control("InGameScreen", "SquadInfoModel")), nullptr);
    const auto* badgeScene = dynamic_cast<const cPrismScene*>(&Control("InGameScreen", "SquadInfoScene"));
    ASSERT_NE(badgeScene, nullptr);
    EXPECT_EQ(badgeScene->GetScene(), &Screen("InGameScreen").GetScene()) << "the badge turns in the screen's own scene";
    const auto* style = dynamic_cast<const cPrismImage*>(&Control("InGameScreen", "MOVEMENT_STYLE_Image"));
    ASSERT_NE(style, nullptr);
    for (const char* picture : {"Crawl", "Walk", "Run"})
        EXPECT_TRUE(style->HasImage(picture)) << picture;
    for (const char* key : {"StopSquad", "FireSquad", "FireMultiSquad", "ThrowGrenadeSquad", "Walk", "Run", "Crawl"})
        EXPECT_NE(keys.Find(key), nullptr) << key;
    EXPECT_NE(dynamic_cast<const cPrismPopupMenu*>(&Control("InGameScreen", "FormationSelectorMenu")), nullptr);
    for (int i = 1; i <= 10; ++i)
    {
        const std::string n = std::to_string(i);
        Control("InGameScreen", (std::string(i < 10 ? "SquadIcon0" : "SquadIcon") + n + "Button").c_str());
        Control("InGameScreen", ("SpecAmmo" + n).c_str());
        const std::string slot = (i < 10 ? "0" : "") + n;
        for (const char* part : {"Button", "Image", "Count"})
            Control("InGameScreen", ("EnemyIcon" + slot + part).c_str());
        for (const char* part : {"Image", "Progress"})
            Control("InGameScreen", ("SquadIcon" + slot + part).c_str());
        Control("InGameScreen", ("SquadIconSelection" + slot).c_str());
        const auto* state = dynamic_cast<const cPrismImage*>(&Control("InGameScreen", ("Member" + slot + "State").c_str()));
        ASSERT_NE(state, nullptr);
        for (const char* picture : {"Default", "Damaged", "Severe", "Dead"})
            EXPECT_TRUE(state->HasImage(picture)) << slot << picture;
        EXPECT_NE(keys.Find(("SelectSquad" + n).c_str()), nullptr) << n;
        EXPECT_NE(keys.Find(("AddSelectSquad" + n).c_str()), nullptr) << n;
    }
    EXPECT_NE(Screen(cUserInterface::kContinuousScreen).GetHotKeys().Find("InGameOptions"), nullptr)
        << "the in-game menu opens from the always-shown screen";
    EXPECT_EQ(Warnings(), "");
}

// A button's picture is drawn at its own size from the corner of the
// button's area, and its label is centred in the area: a button whose area
// differs from its picture shows its label off the picture's centre or over
// its edge, and a picture wider than the area runs over its neighbours.
TEST_F(BundledGuiTest, EveryButtonsAreaIsThePictureItShows)
{
    manager = std::make_unique<cUserInterface>();
    std::string mismatches;
    for (int s = 0; s < root->GetScreenCount(); ++s)
    {
        const cPrismScreen& screen = *root->GetScreen(s);
        for (int c = 0; c < screen.GetControlCount(); ++c)
        {
            const auto* button = dynamic_cast<const cPrismButton*>(screen.GetControl(c));
            const cImage3d* picture = button ? button->GetImage(button->GetBackgroundIndex()) : nullptr;
            if (!picture || button->GetAreas().GetCount() == 0)
                continue;
            const cPrism2dAreas::cRect& area = button->GetAreas().GetArea(0);
            if (int(area.width) != picture->GetWidth() || int(area.height) != picture->GetHeight())
                mismatches += std::string(" ") + screen.GetName().GetString() + "/" + button->GetName().GetString() +
                              " " + std::to_string(int(area.width)) + "x" + std::to_string(int(area.height)) +
                              " shows " + std::to_string(picture->GetWidth()) + "x" +
                              std::to_string(picture->GetHeight());
        }
    }
    EXPECT_EQ(mismatches, "");
}

// The text renderer breaks a line only when it has an alignment: a long
// text (the briefing's pages, the objectives, the conversations) without
// one runs on in a single line past its area and off the screen.
TEST_F(BundledGuiTest, EveryLongTextIsAlignedSoThatItWrapsWithinItsArea)
{
    std::string unaligned;
    int longTexts = 0;
    for (int s = 0; s < root->GetScreenCount(); ++s)
    {
        const cPrismScreen& screen = *root->GetScreen(s);
        for (int c = 0; c < screen.GetControlCount(); ++c)
        {
            const auto* text = dynamic_cast<const cPrismLongText*>(screen.GetControl(c));
            if (!text)
                continue;
            ++longTexts;
            if (text->GetAlign() == eAlignNone)
                unaligned += std::string(" ") + screen.GetName().GetString() + "/" + text->GetName().GetString();
        }
    }
    EXPECT_GE(longTexts, 5) << "the diary's, the objectives', the conversations' and the two message boxes'";
    EXPECT_EQ(unaligned, "");
}

// Every button of the command panel, and the movement style's beside it,
// shows a picture of its own (the plain plate is the movement style's, under
// its style picture) and names a tool tip in the English texts; a name the
// texts lack would show the "not found" notice instead.
TEST_F(BundledGuiTest, EachCommandButtonHasItsOwnPictureAndAToolTipOfTheGamesTexts)
{
    cLanguageServer::tTextMap english;
    std::ifstream in(std::string(VANTREL_DATA_FOLDER) + "/Text/English.txt", std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), {}};
    ASSERT_FALSE(file.empty());
    cLanguageServer::ParseTextFile(file.data(), int(file.size()), english);
    std::set<std::string> pictures;
    std::set<std::string> tips;
    for (const char* name :
         {"MOVE_Button", "HIDE_Button", "FIRE_Button", "FIRE_MULTIPLE_Button", "STOP_Button", "FIRE_SECONDARY_Button",
          "GUARD_Button", "ASSAULT_Button", "FORMATION_Button", "PLACE_CLAYMORE_Button", "DETONATE_CLAYMORE_Button",
          "REQUEST_SMOKE_Button", "FIRE_ILLUMINATION_Button", "REQUEST_AIR_STRIKE_Button", "REQUEST_ARTILLERY_Button",
          "REMOVE_TRAP_Button", "THROW_SATCHEL_Button", "THROW_GRENADE_Button", "THROW_SMOKE_GRENADE_Button",
          "HEAL_Button", "MOUNT_Button", "UNMOUNT_Button", "MOVEMENT_STYLE_Button"})
    {
        SCOPED_TRACE(name);
        const cPrismControl& button = Control("InGameScreen", name);
        for (int state : {button.GetBackgroundIndex(), button.GetMouseOverIndex()})
            EXPECT_NE(button.GetImage(state), nullptr);
        if (const cImage3d* picture = button.GetImage(button.GetBackgroundIndex()))
            pictures.insert(picture->GetName().GetString());
        const std::string tip = button.GetToolTip().GetText().GetString();
        ASSERT_TRUE(tip.starts_with("#i") && tip.ends_with("#") && tip.size() > 3) << tip;
        EXPECT_TRUE(english.Contains(ToLower(CString(tip.substr(2, tip.size() - 3).c_str())))) << tip;
        tips.insert(tip);
    }
    EXPECT_EQ(pictures.size(), 23u) << "no two buttons share a picture";
    EXPECT_EQ(tips.size(), 23u) << "no two buttons share a tool tip";
    EXPECT_EQ(Warnings(), "");
}
