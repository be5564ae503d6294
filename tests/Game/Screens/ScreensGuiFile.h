// The GUI file of the front-end screen tests and of their fuzz target.
#pragma once

#include "TestSupport/MessagePanelGui.h"

#include <string>

// The screens' controls and hot keys; every control has an area, so that
// the tests can click it. The radio message panel's screen comes last.
inline const std::string kScreensGuiFile = std::string(R"(
[Continous] { shortcut = "InGameOptions", 27 }
[GameViewport] { [Background] { type = "Button" TwoDArea = 0, 0, 800, 600 } [MainScene] { type = "Scene" Create = 0 DeleteBackground = 1 DeleteZBuffer = 1 CapturesMouse = 0 } }
[InGameScreen]
{
    [MessagePopupText] { type = "Text" TwoDArea = 100, 100, 600, 20 Visible = 0 }
    [Panel] { type = "Text" TwoDArea = 0, 590, 10, 10 ControlGroup = "BottomPanel" }
}
[BackgroundScreen] { [Stage] { type = "Scene" Render_Screen_Model = 1 } }
[MainMenu]
{
    [Campaign] { type = "Button" TwoDArea = 300, 100, 200, 30 }
    [Multiplayer] { type = "Button" TwoDArea = 300, 140, 200, 30 }
    [Quit] { type = "Button" TwoDArea = 300, 180, 200, 30 }
    [Options] { type = "Button" TwoDArea = 300, 220, 200, 30 }
    [PlayScenario] { type = "Button" TwoDArea = 300, 260, 200, 30 }
    [Credits] { type = "Button" TwoDArea = 300, 300, 200, 30 }
    [Tutorial] { type = "Button" TwoDArea = 300, 340, 200, 30 }
    [Window] { type = "Button" TwoDArea = 770, 0, 30, 30 }
    [CamLeft] { type = "ComboBox" TwoDArea = 0, 0, 20, 600 }
    [CamRight] { type = "ComboBox" TwoDArea = 780, 40, 20, 560 }
    shortcut = "Escape", 27
}
[Editor] {}
[MultiplayerMenu]
{
    [CreateServer] { type = "Button" TwoDArea = 300, 100, 200, 30 }
    [Join] { type = "Button" TwoDArea = 300, 140, 200, 30 }
    [Back] { type = "Button" TwoDArea = 300, 180, 200, 30 }
    shortcut = "Escape", 27
}
[MultiplayerJoin]
{
    [Games] { type = "ListBox" TwoDArea = 100, 100, 600, 200 }
    [IPAddress] { type = "EditField" TwoDArea = 100, 320, 300, 30 }
    [Status] { type = "Text" TwoDArea = 420, 320, 300, 30 }
    [Join] { type = "Button" TwoDArea = 100, 400, 150, 30 }
    [Back] { type = "Button" TwoDArea = 300, 400, 150, 30 }
    shortcut = "Escape", 27
}
[MultiplayerOptions]
{
    [BackServer] { type = "Button" TwoDArea = 620, 555, 160, 30 ControlGroup = "MULTIPLAYEROPTIONS_ALL" }
    [BackClient] { type = "Button" TwoDArea = 620, 555, 160, 30 ControlGroup = "MULTIPLAYEROPTIONS_ALL" }
    [StartGame] { type = "Button" TwoDArea = 450, 555, 160, 30 ControlGroup = "MULTIPLAYEROPTIONS_ALL" }
    [MoneyText] { type = "Text" TwoDArea = 320, 320, 300, 20 }
    [Messages] { type = "ListBox" TwoDArea = 320, 350, 460, 160 }
    shortcut = "Escape", 27
}
[PlayCampaign]
{
    [AvailableCampaignsList] { type = "ListBox" TwoDArea = 200, 100, 400, 200 }
    [Start] { type = "Button" TwoDArea = 200, 400, 150, 30 }
    [Back] { type = "Button" TwoDArea = 450, 400, 150, 30 }
    shortcut = "Escape", 27
}
[CampaignCompleted]
{
    [CancelButton] { type = "Button" TwoDArea = 300, 500, 200, 30 }
}
[SaveScreen]
{
    [ExistingCampaignsList] { type = "ListBox" TwoDArea = 200, 100, 400, 200 }
    [SaveField] { type = "EditField" TwoDArea = 200, 320, 400, 30 }
    [SaveButton] { type = "Button" TwoDArea = 100, 400, 150, 30 }
    [DeleteButton] { type = "Button" TwoDArea = 325, 400, 150, 30 }
    [CancelButton] { type = "Button" TwoDArea = 550, 400, 150, 30 }
    shortcut = "Escape", 27
}
[InGameChat] {}
[LegalScreen]
{
    [CancelButton] { type = "Button" TwoDArea = 300, 400, 200, 30 }
    shortcut = "Escape", 27
}
[PlayScenario]
{
    [AvailableScenariosList] { type = "ListBox" TwoDArea = 200, 100, 400, 200 }
    [Start] { type = "Button" TwoDArea = 200, 400, 150, 30 }
    [Back] { type = "Button" TwoDArea = 450, 400, 150, 30 }
    [CamLeft] { type = "ComboBox" TwoDArea = 0, 0, 20, 600 }
    [CamRight] { type = "ComboBox" TwoDArea = 780, 0, 20, 600 }
    shortcut = "Escape", 27
}
[AreYouSure]
{
    [Description] { type = "Text" TwoDArea = 250, 250, 300, 40 }
    [Yes] { type = "Button" TwoDArea = 250, 320, 140, 30 }
    [No] { type = "Button" TwoDArea = 410, 320, 140, 30 }
    shortcut = "AreYouSure", 27
}
[MessageBox]
{
    [Description] { type = "Text" TwoDArea = 250, 250, 300, 40 }
    [OK] { type = "Button" TwoDArea = 330, 320, 140, 30 }
    shortcut = "Escape", 27
    shortcut = "Enter", 13
}
[MissionFinished]
{
    [BackImageSuccess] { type = "Image" TwoDArea = 0, 0, 800, 600 Pos = 0, 0 }
    [BackImageFailure] { type = "Image" TwoDArea = 0, 0, 800, 600 Pos = 0, 0 }
    [WinLooseText] { type = "Text" TwoDArea = 200, 40, 400, 30 }
    [ObjectivesList] { type = "ListBox" TwoDArea = 100, 100, 600, 200 }
    [StatList] { type = "ListBox" TwoDArea = 100, 320, 600, 150 }
    [NextButton] { type = "Button" TwoDArea = 600, 520, 150, 30 }
    [RestartButton] { type = "Button" TwoDArea = 420, 520, 150, 30 }
    [MainMenuButton] { type = "Button" TwoDArea = 50, 520, 150, 30 }
}
[InGameOptions]
{
    [BackToGameButton] { type = "TextButton" TwoDArea = 300, 100, 200, 30 }
    [OptionsButton] { type = "TextButton" TwoDArea = 300, 140, 200, 30 }
    [DetailedObjectivesButton] { type = "TextButton" TwoDArea = 300, 180, 200, 30 }
    [ConversationsButton] { type = "TextButton" TwoDArea = 300, 220, 200, 30 }
    [RestartMissionButton] { type = "TextButton" TwoDArea = 300, 260, 200, 30 }
    [QuitToMainMenuButton] { type = "TextButton" TwoDArea = 300, 300, 200, 30 }
    shortcut = "Back", 27
}
[ConversationHistory]
{
    [ListBox] { type = "LongText" TwoDArea = 100, 100, 600, 380 }
    [BackButton] { type = "Button" TwoDArea = 325, 500, 150, 30 }
    shortcut = "Back", 27
}
[DetailedObjectives]
{
    [ListBox] { type = "LongText" TwoDArea = 100, 100, 600, 380 }
    [BackButton] { type = "Button" TwoDArea = 325, 500, 150, 30 }
    shortcut = "Back", 27
}
[Options]
{
    [Sound] { type = "Button" TwoDArea = 100, 50, 100, 30 }
    [Gameplay] { type = "Button" TwoDArea = 250, 50, 100, 30 }
    [Graphics] { type = "Button" TwoDArea = 400, 50, 100, 30 }
    [SoundOptionsGroup] { type = "ComboBox" TwoDArea = 100, 100, 600, 10 Children = "MusicSlider", "SoundSlider", "SpeechSlider" }
    [GameplayOptionsGroup] { type = "ComboBox" TwoDArea = 100, 110, 600, 10 Visible = 0 }
    [GraphicsOptionsGroup] { type = "ComboBox" TwoDArea = 100, 120, 600, 10 Visible = 0 }
    [MusicSlider] { type = "Slider" TwoDArea = 100, 150, 220, 20 MinValue = 0 MaxValue = 100 Steps = 11 }
    [SoundSlider] { type = "Slider" TwoDArea = 100, 180, 220, 20 MinValue = 0 MaxValue = 100 Steps = 11 }
    [SpeechSlider] { type = "Slider" TwoDArea = 100, 210, 220, 20 MinValue = 0 MaxValue = 100 Steps = 11 }
    [ResolutionPopup] { type = "PopupMenu" TwoDArea = 400, 150, 200, 20 LeftButtonWorks = 1 DropDownListType = 1 }
    [ResolutionValue] { type = "Text" TwoDArea = 400, 150, 200, 20 }
    [TextureDetailPopup] { type = "PopupMenu" TwoDArea = 400, 180, 200, 20 LeftButtonWorks = 1 DropDownListType = 1
                           Text = "Low" Text = "Medium" Text = "High" }
    [TextureDetailValue] { type = "Text" TwoDArea = 400, 180, 200, 20 }
    [LandscapeDetailPopup] { type = "PopupMenu" TwoDArea = 400, 210, 200, 20 LeftButtonWorks = 1 DropDownListType = 1
                             Text = "Low" Text = "Medium" Text = "High" }
    [LandscapeDetailValue] { type = "Text" TwoDArea = 400, 210, 200, 20 }
    [DifficultyLevelPopup] { type = "PopupMenu" TwoDArea = 400, 240, 200, 20 LeftButtonWorks = 1 DropDownListType = 1
                             Text = "Easy" Text = "Normal" Text = "Hard" Text = "Very hard" }
    [DifficultyLevelValue] { type = "Text" TwoDArea = 400, 240, 200, 20 }
    [TerrainInfoPopup] { type = "PopupMenu" TwoDArea = 400, 270, 200, 20 LeftButtonWorks = 1 DropDownListType = 1
                         Text = "No" Text = "Yes" }
    [TerrainInfoValue] { type = "Text" TwoDArea = 400, 270, 200, 20 }
    [ToolTipDelayPopup] { type = "PopupMenu" TwoDArea = 400, 300, 200, 20 LeftButtonWorks = 1 DropDownListType = 1
                          Text = "0.5" Text = "1" Text = "1.5" Text = "2" }
    [ToolTipDelayValue] { type = "Text" TwoDArea = 400, 300, 200, 20 }
    [InvertMouseXPopup] { type = "PopupMenu" TwoDArea = 400, 330, 200, 20 LeftButtonWorks = 1 DropDownListType = 1
                          Text = "No" Text = "Yes" }
    [InvertMouseXValue] { type = "Text" TwoDArea = 400, 330, 200, 20 }
    [InvertMouseYPopup] { type = "PopupMenu" TwoDArea = 400, 360, 200, 20 LeftButtonWorks = 1 DropDownListType = 1
                          Text = "No" Text = "Yes" }
    [InvertMouseYValue] { type = "Text" TwoDArea = 400, 360, 200, 20 }
    [Back] { type = "Button" TwoDArea = 350, 500, 100, 30 }
    shortcut = "Back", 27
}
[Diary]
{
    [DiaryText] { type = "LongText" TwoDArea = 100, 100, 600, 300 }
    [PageNumber] { type = "Text" TwoDArea = 350, 420, 100, 20 }
    [PrevPage] { type = "Button" TwoDArea = 100, 420, 100, 30 }
    [NextPage] { type = "Button" TwoDArea = 600, 420, 100, 30 }
    [Next] { type = "Button" TwoDArea = 600, 500, 150, 30 }
    [Back] { type = "Button" TwoDArea = 50, 500, 150, 30 }
    shortcut = "Escape", 27
    shortcut = "Return", 13
}
[Credits]
{
    [Window] { type = "Button" TwoDArea = 0, 0, 800, 600 }
    shortcut = "Escape", 27
}
[Covers] {}
)") + kMessagePanelGuiScreen;
