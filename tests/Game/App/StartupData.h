// The data files the game object reads while it starts (the start-up
// switches, every one at its default, the language list
// and its texts, the profile list, the mission statistics' names, the
// game-logic tables, the objectives table, the message and speech kits
// without rows, a diary file without diaries, a font list without fonts, the
// in-game screen's material), the times of the message popups and the
// materials of the selection and the ground every world reads, the squad
// bound every lobby reads and the starting state every scenario, campaign and
// network game reads, small enough to write into every test's own data tree.
#pragma once

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/MessagePanelGui.h"
#include "TestSupport/TempTree.h"

#include <filesystem>
#include <fstream>
#include <string>

// Writes files below a folder (for programs that cannot use cTempTree:
// fuzz targets and benchmarks).
struct cFolderWriter
{
    std::filesystem::path root;
    void Write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
    }
};

// One row of the global parameters table.
inline std::string GlobalParameterRow(const std::string& name, const std::string& value)
{
    return "[" + name + " : cGlobalParameter]\n{\nName = \"" + name + "\"\nValue = " + value + "\n}\n";
}

// The camera controller's limits.
inline std::string CameraParameterRows()
{
    std::string rows;
    for (const auto& [name, value] : {std::pair{"EDITOR_CAMERA_DISTANCE_MIN", "5"}, {"EDITOR_CAMERA_DISTANCE_MAX", "400"},
                                      {"GAME_CAMERA_DISTANCE_MIN", "20"}, {"GAME_CAMERA_DISTANCE_MAX", "120"},
                                      {"EDITOR_CAMERA_PITCH_MIN", "10"}, {"EDITOR_CAMERA_PITCH_MAX", "89"},
                                      {"GAME_CAMERA_PITCH_MIN", "30"}, {"GAME_CAMERA_PITCH_MAX", "80"},
                                      {"SCROLL_CONSTRAINT", "10"}, {"CAMERA_PITCH_START", "100"},
                                      {"CAMERA_PITCH_MIN", "20"}, {"CAMERA_MAX_PITCH_ADDER", "20"}})
        rows += GlobalParameterRow(name, value);
    return rows;
}

// The message popups' times, which every world reads as it is made.
inline std::string PopupParameterRows()
{
    return GlobalParameterRow("popup_message_wait_time", "0") + GlobalParameterRow("popup_message_display_time", "3") +
           GlobalParameterRow("popup_message_fade_time", "1");
}

// A GUI file with a screen for each game screen and "Continous", empty but
// for a control of each group the screens' code switches, and the radio
// message panel's screen.
inline const std::string kStartupGuiFile =
    std::string("[Continous]{}[GameViewport]{}"
                "[InGameScreen]{[Panel]{type = \"Text\" TwoDArea = 0, 590, 10, 10 ControlGroup = \"BottomPanel\"}}"
                "[BackgroundScreen]{}[MainMenu]{}[Editor]{}[MultiplayerMenu]{}[MultiplayerJoin]{}"
                "[MultiplayerOptions]{[Lobby]{type = \"Text\" TwoDArea = 0, 590, 10, 10 "
                "ControlGroup = \"MULTIPLAYEROPTIONS_ALL\"}}"
                "[PlayCampaign]{}[CampaignCompleted]{}"
                "[SaveScreen]{}[InGameChat]{}[LegalScreen]{}[PlayScenario]{}[AreYouSure]{}[MessageBox]{}"
                "[MissionFinished]{}[Covers]{}[InGameOptions]{}[ConversationHistory]{}[DetailedObjectives]{}"
                "[Options]{}[Diary]{}[Credits]{}") +
    kMessagePanelGuiScreen;

// The materials the game reads whatever it shows, each one plain pass.
inline constexpr const char* kStartupMaterials[] = {
    "shaders/materials/solidflat_alpha.mat", "shaders/materials/selection.mat",
    "shaders/materials/infodisc.mat", "shaders/materials/landscape.mat", "shaders/materials/mark.mat"};

// `tree` writes a file's content at a path relative to its root (cTempTree does).
template <class tTree>
void WriteStartupData(const tTree& tree)
{
    tree.Write("inf/program.inf", "[Default]\n{\n}\n");
    tree.Write("Text/GameTexts.inf", "[GameTextsList]\n{\n[English]\n{\nTexts = \"Text/English.txt\"\n}\n}\n");
    tree.Write("Text/English.txt", "[Open][Open ground]\n");
    tree.Write("inf/UserProfile/UserProfile.inf", "[Player]\n{\n}\n");
    tree.Write("inf/Gamelogic/missionstats.inf", "Time = \"Mission time\", 1\n");
    tree.Write("inf/Gamelogic/GlobalParameters.inf",
               GlobalParameterRow("NoSoundTimeMinInSecond", "3") + GlobalParameterRow("NoSoundTimeMaxInSecond", "3") +
                   GlobalParameterRow("BigWarMusicUnitNumber", "2") + GlobalParameterRow("VCSightMusicDelay", "5") +
                   GlobalParameterRow("MinSquadPlacementDistance", "10") + CameraParameterRows() + PopupParameterRows() +
                   GlobalParameterRow("terraindefence_lose_range", "10") +
                   GlobalParameterRow("terraindefence_lose_value", "0") +
                   GlobalParameterRow("activitydefence_lose_range", "10") +
                   GlobalParameterRow("pathmap_max_heightdiff", "1.5") +
                   GlobalParameterRow("MULTI_MAX_SQUAD_NUMBER", "8"));
    tree.Write("inf/Gamelogic/SoundParameters.inf", GlobalParameterRow("delay_default", "10"));
    tree.Write("inf/Gamelogic/DefSoldierPool.inf", "LoadName = \"\"\nLoadLevel = 0\n[SoldierPool]\n{\n}\n");
    tree.Write("inf/Gamelogic/UnitXPTable.inf", "[Green : cUnitXP]\n{\nName = \"Green\"\nLevel = 1\n}\n");
    tree.Write("inf/Gamelogic/UnitActivityTable.inf", "[Idle : cUnitActivity]\n{\nName = \"Idle\"\nActivity = 0\n}\n");
    tree.Write("inf/Gamelogic/TerrainTable.inf", "[Open : cTerrainTableEntry]\n{\nName = \"Open\"\nID = 0\n}\n");
    tree.Write("inf/Gamelogic/WeaponTypes.inf", "[Rifle : cWeaponType]\n{\nName = \"Rifle\"\n}\n");
    // Every terrain map the game looks up, one cell per world unit.
    tree.Write("inf/TerrainMaps.inf", "[HeightMap]\n{\ntype = WordMap\nBlockSize = 1, 1\n}\n"
                   "[LowResHeightMap]\n{\ntype = WordMap\nBlockSize = 1, 1\n}\n"
                   "[FOWMap]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n"
                   "[StaticFOWMap]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n"
                   "[TerrainType]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n"
                   "[Visibility]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n"
                   "[Passability]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n"
                   "[PathfinderMap]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n"
                   "[VehiclePathfinderMap]\n{\ntype = ByteMap\nBlockSize = 1, 1\n}\n");
    tree.Write("inf/missionobjectives.txt", "ID\tLEVEL_ID\tEnglishShort\tEnglishLong\n");
    tree.Write("Messages/messagekit.txt", "ID\tActor\tENGLISH\tGERMAN\tFRENCH\tHUNGARIAN\n");
    tree.Write("Messages/speechkit.txt", "ID\tActor\tChance\n");
    tree.Write("inf/Gamelogic/diaryitems.inf", "; no mission has a diary\n");
    tree.Write("inf/mouse.inf", "Scales = 1\n");
    tree.Write("inf/fonts.inf", "[Fonts]\n{\n}\n");
    tree.Write("inf/prism/prism.inf", kStartupGuiFile);
    for (const char* material : kStartupMaterials)
        tree.Write(material, "[Technique]\n{\n[Pass]\n{\n}\n}\n");
}

// A data tree holding the start-up files, the data root while it lives.
class cStartupDataTree
{
public:
    cStartupDataTree() { WriteStartupData(tree); }

    cTempTree tree;

private:
    cDataRootGuard m_Root{tree.Root()};
};
