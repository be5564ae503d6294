// The options screen on the game object: building it applies the stored
// settings, each popup and slider applies its change at once, "Back" writes
// the settings and returns.
#include "Game/Screens/OptionSettings.h"
#include "Game/Screens/Options.h"
#include "ScreensFixture.h"

#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismSlider.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/Scene/Camera.h"
#include "Common/Sound/SoundEngine.h"
#include "Game/App/Input/Mouse.h"

#include <gtest/gtest.h>

namespace
{
// The tests drive the options dialog through its GUI controls and check each effect where it
// lands: the cached texture stage state, the GUI, the sound engine, the global parameters or the
// game. SetUp only adds files; a test starts the game itself, so it can first write
// inf/options.inf or change the adapter's modes. Choose and the sliders' SetPosition stand in for
// the player's hand. Settings() then gives the stored index and Value() the text shown beside the
// control.
class OptionsTest : public cScreensFixture
{
protected:
    void SetUp() override
    {
        // The base puts the start-up files into the tree first, so nothing it writes can replace
        // the rows added below.
        cScreensFixture::SetUp();
        std::string rows;
        // The four difficulty levels get different multipliers, so a value read back tells which
        // row it came from: fp runs 1, 2, 3, 4 and hp runs 10, 20, 30, 40.
        for (int level = 0; level < 4; ++level)
            rows += GlobalParameterRow("enemy_fp_mul_" + std::to_string(level), std::to_string(level + 1)) +
                    GlobalParameterRow("enemy_hp_mul_" + std::to_string(level), std::to_string(10 * (level + 1)));
        WriteFile("inf/Gamelogic/GlobalParameters.inf", rows);
    }

    cOptions& Options() { return Dialog<cOptions>(); }
    cOptionSettings& Settings() { return game->GetOptionSettings(); }
    cPrismPopupMenu& Popup(const char* name) { return dynamic_cast<cPrismPopupMenu&>(Control("Options", name)); }
    std::string Value(const char* name) { return Str(dynamic_cast<cPrismText&>(Control("Options", name)).GetText()); }
    // The player chooses item `index` of the popup.
    void Choose(const char* popup, int index)
    {
        // The selection has to be in place before the event fires, because the event itself
        // carries no item index.
        Popup(popup).selected = index;
        Popup(popup).GetEvents().Fire(kGuiButtonPressed, -1);
    }
    // Level 0 is the full-size texture, so a higher number means less detail.
    static int MaxMipLevel(int stage) { return cGfxApi::GetCachedStageState(stage, D3DTSS_MAXMIPLEVEL); }
};
} // namespace

TEST_F(OptionsTest, BuildingTheScreenAppliesEveryStoredSetting)
{
    // The file must exist before StartGame, since the settings take effect while the screen is
    // being built.
    WriteFile("inf/options.inf", "MusicVolume = 4\nSoundVolume = 7\nSpeechVolume = 10\nTextureDetail = 1\n"
                                 "ToolTipDelay = 2\nDifficultyLevel = 3\nInvertMouseX = 1\n");
    StartGame();
    // The level runs against the stored index: 0 gives level 2, 1 gives 1 and 2 gives 0.
    for (int stage : {0, 1, 3, 4})
        EXPECT_EQ(MaxMipLevel(stage), 1) << stage;
    EXPECT_NE(MaxMipLevel(2), 1) << "stage 2 is left alone";
    // Index 2 gives 15; the other tests see 5 for index 0 and 20 for index 3, so the delay is 5 *
    // (index + 1).
    EXPECT_EQ(cPrism::Instance()->GetToolTipDelay(), 15);
    cSoundEngine& engine = cSoundEngine::Instance();
    // A stored volume is a slider position, not a percentage: position 4 of 0 to 10 becomes 40.
    EXPECT_EQ(engine.GetGroupVolume("Music"), 40);
    // The single SoundVolume setting drives three sound groups.
    for (const char* group : {"Sound", "Effect", "Effect3d"})
        EXPECT_EQ(engine.GetGroupVolume(group), 70) << group;
    EXPECT_EQ(engine.GetGroupVolume("Speech"), 100);
    EXPECT_EQ(music->musicMaster, 100.0f);
    EXPECT_EQ(music->soundMaster, 100);
    EXPECT_EQ(game->GetDifficultyLevel(), 3);
    // Level 3 reads enemy_fp_mul_3, which SetUp wrote as 4.
    EXPECT_EQ(cGlobalParameters::GetEnemyFpMul(), 4.0f);
    EXPECT_EQ(Value("TextureDetailValue"), "Medium");
    EXPECT_EQ(Value("InvertMouseXValue"), "Yes");
    EXPECT_EQ(Value("ResolutionValue"), "640x480x24") << "without a stored mode, the one the device started in";
}

TEST_F(OptionsTest, IndicesOutsideTheirListsFallBackToTheDefault)
{
    // The values miss their lists on both sides: 5 lies beyond the two modes of the fixture, and
    // -3 lies below 0. The stored index itself is put back to 0, and the effect applied is that of
    // index 0.
    WriteFile("inf/options.inf", "Resolution = 5\nTextureDetail = 7\nToolTipDelay = -3\nDifficultyLevel = 9\n");
    StartGame();
    EXPECT_EQ(Settings().ResolutionRef(), 0);
    EXPECT_EQ(Settings().TextureDetailRef(), 0);
    EXPECT_EQ(MaxMipLevel(0), 2);
    EXPECT_EQ(Settings().ToolTipDelayRef(), 0);
    EXPECT_EQ(cPrism::Instance()->GetToolTipDelay(), 5);
    EXPECT_EQ(Settings().DifficultyLevelRef(), 0);
}

TEST_F(OptionsTest, OnlyTheFirstTwoOfMoreThanTwoModesAreListed)
{
    // The depth in the text comes from the format: X8R8G8B8 reads 24, without its unused byte,
    // while X1R5G5B5 reads 16.
    modes = {{640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X1R5G5B5}, {1024, 768, 60, D3DFMT_A2B10G10R10}};
    StartGame();
    ASSERT_EQ(Popup("ResolutionPopup").GetItemCount(), 2);
    EXPECT_EQ(Str(Popup("ResolutionPopup").GetItemText(0)), "640x480x24");
    EXPECT_EQ(Str(Popup("ResolutionPopup").GetItemText(1)), "800x600x16");
    // A third mode never reaches the list, so the 30-bit format needs a start of its own as the
    // first mode. StartGame hands `modes` to the new game's graphics, so a change counts from the
    // next start.
    modes = {{640, 480, 60, D3DFMT_A2B10G10R10}};
    StartGame();
    EXPECT_EQ(Str(Popup("ResolutionPopup").GetItemText(0)), "640x480x30");
}

TEST_F(OptionsTest, EachPopupStoresItsChoiceAndAppliesIt)
{
    StartGame();
    Choose("TextureDetailPopup", 2);
    EXPECT_EQ(Settings().TextureDetailRef(), 2);
    EXPECT_EQ(Value("TextureDetailValue"), "High");
    for (int stage : {0, 1, 3, 4})
        EXPECT_EQ(MaxMipLevel(stage), 0) << stage;

    Choose("ToolTipDelayPopup", 3);
    EXPECT_EQ(cPrism::Instance()->GetToolTipDelay(), 20);

    // Without a stored difficulty the game runs at level 0, whose hp multiplier is 10. Choosing
    // level 1 must fetch the row with 20.
    EXPECT_EQ(cGlobalParameters::GetEnemyHpMul(), 10.0f);
    Choose("DifficultyLevelPopup", 1);
    EXPECT_EQ(cGlobalParameters::GetEnemyHpMul(), 20.0f) << "the multipliers are read again";

    for (const char* popup : {"TerrainInfoPopup", "InvertMouseXPopup", "InvertMouseYPopup"})
        Choose(popup, 1);
    EXPECT_TRUE(Settings().TerrainInfoRef());
    EXPECT_TRUE(Settings().InvertMouseXRef());
    EXPECT_TRUE(Settings().InvertMouseYRef());

    Choose("LandscapeDetailPopup", 2);
    EXPECT_EQ(Settings().LandscapeDetailRef(), 2);

    // A selection of -1 means no item. The 2 chosen at the start of the test has to survive it.
    Choose("TextureDetailPopup", -1);
    EXPECT_EQ(Settings().TextureDetailRef(), 2) << "nothing chosen changes nothing";
}

TEST_F(OptionsTest, AResolutionIsOnlyStoredInAWindowAndTakenAtOnceInFullScreen)
{
    StartGame();
    // Starting the game may leave entries of its own, so the trace is emptied to hold only what
    // the choice causes.
    trace.Clear();
    Choose("ResolutionPopup", 0);
    EXPECT_EQ(Settings().ResolutionRef(), 0);
    EXPECT_EQ(Value("ResolutionValue"), "640x480x24");
    EXPECT_EQ(trace.Text().find("mode:"), std::string::npos) << trace.Text();

    StartGame("[Default]\n{\nEditorMode = 0\n}\n[Screen]\n{\nFullScreen = 1\n}\n");
    trace.Clear();
    Choose("ResolutionPopup", 0);
    EXPECT_NE(trace.Text().find("mode:640x480"), std::string::npos) << trace.Text();
    ASSERT_NE(cMouse::Existing(), nullptr);
    // The clip rectangle ends on the last pixel, 640 - 1 = 639, whereas the camera's right edge is
    // the full width of 640. The device started 800 wide, so neither value can be left over.
    EXPECT_EQ(cMouse::Existing()->GetClipRect().right, 639) << "the mouse keeps to the new size";
    EXPECT_EQ(Screen("MainMenu").GetCamera().GetRight(), 640.0f) << "every GUI camera sees the new size";
}

TEST_F(OptionsTest, SliderVolumesFollowTheirRange)
{
    // The expected volumes fit minimum + (maximum - minimum) * position / (steps - 1): 0 to 100 in
    // 11 steps at 4 gives 100 * 4 / 10 = 40, and in 3 steps at 1 gives 50. A slider of one step
    // has no such divisor and yields its minimum, as does a position below 0.
    const struct
    {
        float minimum, maximum;
        int steps, position, expected;
    } cases[] = {{0, 100, 11, 4, 40}, {0, 100, 11, 10, 100}, {0, 100, 1, 5, 0}, {20, 100, 1, 3, 20},
                 {10, 100, 11, 10, 100}, {0, 100, 11, -3, 0}, {0, 100, 3, 1, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(cOptions::SliderVolume(c.minimum, c.maximum, c.steps, c.position), c.expected)
            << c.minimum << ".." << c.maximum << " in " << c.steps << " at " << c.position;
}

TEST_F(OptionsTest, SlidersSetTheirGroupsAndKeepTheirPositions)
{
    StartGame();
    auto& musicSlider = dynamic_cast<cPrismSlider&>(Control("Options", "MusicSlider"));
    // The master volume is moved away from 100 first, so finding 100 afterwards proves that the
    // slider sets it.
    music->musicMaster = 50.0f;
    musicSlider.SetPosition(3);
    EXPECT_EQ(cSoundEngine::Instance().GetGroupVolume("Music"), 30);
    EXPECT_EQ(Settings().MusicVolumeRef(), 3);
    EXPECT_EQ(music->musicMaster, 100.0f);
    dynamic_cast<cPrismSlider&>(Control("Options", "SpeechSlider")).SetPosition(6);
    EXPECT_EQ(cSoundEngine::Instance().GetGroupVolume("Speech"), 60);
    EXPECT_EQ(Settings().SpeechVolumeRef(), 6);
}

TEST_F(OptionsTest, PagesShowOneGroupAtATime)
{
    StartGame();
    Screen("Options").Activate();
    Click("Options", "Graphics");
    EXPECT_FALSE(Control("Options", "SoundOptionsGroup").IsVisible());
    EXPECT_FALSE(Control("Options", "MusicSlider").IsVisible()) << "a group's children go with it";
    EXPECT_TRUE(Control("Options", "GraphicsOptionsGroup").IsVisible());
    Click("Options", "Sound");
    EXPECT_TRUE(Control("Options", "MusicSlider").IsVisible());
    EXPECT_FALSE(Control("Options", "GraphicsOptionsGroup").IsVisible());
}

TEST_F(OptionsTest, BackWritesTheSettingsAndReturns)
{
    StartGame();
    // The legal screen is closed so that only the options screen is in play.
    Screen("LegalScreen").Deactivate();
    Screen("Options").Activate();
    EXPECT_TRUE(game->GetOptionsVisited());
    Options().Back();
    EXPECT_FALSE(Active("Options"));
    EXPECT_FALSE(game->GetOptionsVisited());
    EXPECT_NE(m_Tree.Read("inf/options.inf").find("InvertMouseY"), std::string::npos);

    // The first return ran without a return screen; this one names the main menu and leaves by
    // Escape, which has to act as Back does.
    Options().SetReturnScreen(&Screen("MainMenu"));
    Screen("Options").Activate();
    Tap(VK_ESCAPE);
    EXPECT_FALSE(Active("Options"));
    EXPECT_TRUE(Active("MainMenu"));
}
