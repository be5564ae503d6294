// The names of the game screens, each also the name of its GUI screen in
// inf/prism/prism.inf (compared exactly).
#pragma once

namespace ScreenNames
{
// These are arrays and not pointers because tPlainDialog takes a name as a template argument,
// which may be the address of such an object but not that of a string literal. Being inline, each
// array has one address in the whole program, so the same name gives the same template type in
// every source file.
inline constexpr char kGameViewport[] = "GameViewport";
inline constexpr char kInGameScreen[] = "InGameScreen";
inline constexpr char kBackgroundScreen[] = "BackgroundScreen";
inline constexpr char kMainMenu[] = "MainMenu";
inline constexpr char kEditor[] = "Editor";
inline constexpr char kMultiplayerMenu[] = "MultiplayerMenu";
inline constexpr char kMultiplayerJoin[] = "MultiplayerJoin";
inline constexpr char kMultiplayerOptions[] = "MultiplayerOptions";
inline constexpr char kPlayCampaign[] = "PlayCampaign";
inline constexpr char kCampaignCompleted[] = "CampaignCompleted";
inline constexpr char kSaveScreen[] = "SaveScreen";
// The template argument of cInGameChatScreen, so it has to stay an array with linkage.
inline constexpr char kInGameChat[] = "InGameChat";
inline constexpr char kLegalScreen[] = "LegalScreen";
inline constexpr char kPlayScenario[] = "PlayScenario";
inline constexpr char kAreYouSure[] = "AreYouSure";
inline constexpr char kMessageBox[] = "MessageBox";
inline constexpr char kMissionFinished[] = "MissionFinished";
inline constexpr char kCovers[] = "Covers";
inline constexpr char kInGameOptions[] = "InGameOptions";
inline constexpr char kConversationHistory[] = "ConversationHistory";
inline constexpr char kDetailedObjectives[] = "DetailedObjectives";
inline constexpr char kOptions[] = "Options";
inline constexpr char kDiary[] = "Diary";
inline constexpr char kCredits[] = "Credits";
inline constexpr char kMessagesScreen[] = "MessagesScreen";
} // namespace ScreenNames
