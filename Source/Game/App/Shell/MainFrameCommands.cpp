// CMainFrame's commands: the editor's menu, tool bar and accelerators, when
// each command is allowed (editor form, debug mode, a world), its check
// mark, and what it does.
#include "Common/Reflection/Class.h"
#include "Common/Reflection/CodeProfiler.h"
#include "Common/Reflection/EntityIdentity.h"
#include "Common/Reflection/Property.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/System/TimerServer.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/Shell/EditorForm.h"
#include "Game/App/Shell/FrameDialogs.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Input/Mouse.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainExport.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldCreator.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

#include <algorithm>

namespace
{
constexpr const char* kCommandCaption = "Vantrel";
constexpr const char* kErrorCaption = "Error";
constexpr const char* kExportCaption = "Heightmap exporter";
constexpr const char* kBadSize = "Invalid level size! Must be n*64+1!";
constexpr const char* kTooLarge = "Invalid level size! At most 4097.";
// ConfirmOverwrite fills in the path through CString::Format, so the text must keep exactly one
// %s.
constexpr const char* kOverwrite = "%s is already exists. Overwrite?";
constexpr const char* kReopen = "Reopen current level?";
constexpr const char* kAlreadyStarted = "Level has already started. Are you sure want to save it?";
constexpr const char* kNotStarted = "Level has not started yet. Cannot write savegame!";
constexpr const char* kOutsideData = "The level is outside the data folder: a savegame could never load it. "
                                     "Save the level inside the data folder first.";

// The filters follow the common file dialog format: pairs of a label and a pattern split by a bar,
// with a double bar closing the list.
constexpr const char* kLevelFilter = "Level Files (*.level)|*.level|All Files (*.*)|*.*||";
constexpr const char* kSavegameFilter = "Savegame Files (*.sgam)|*.sgam|All Files (*.*)|*.*||";
constexpr const char* kImageFilter = "Tga Files (*.tga)|*.tga|All Files (*.*)|*.*||";
constexpr const char* kOpenTrackFilter = "Track Files (*.track)|*.track|All Files (*.*)|*.*||";
constexpr const char* kWriteTrackFilter = "Tarck Files (*.track)|*.track|All Files (*.*)|*.*||";

// Level sizes are n × 64 + 1, up to what the level reader accepts.
constexpr int kSizeStep = 64;
// 64 * 64 + 1, so the limit itself passes the step test in IsLevelSize.
constexpr int kLargestSize = 4097;
// Offered for both sides of a new level; 4 * 64 + 1, so accepting the dialog unchanged passes
// CheckLevelSizes.
constexpr int kFirstNewSize = 257;
// The timer servers' speed factors of the debug keys.
constexpr int kSlowestSpeed = 1;
constexpr int kFastestSpeed = 4;
constexpr float kStraightDown = 89.0f;
// The mesh level-of-detail factor's steps.
constexpr double kMoreDetail = 1.2;
// The inverse of 1.2, so one step up and one step down bring the factor back to where it was,
// apart from rounding.
constexpr double kLessDetail = 0.8333333333333334;
// The game view's edge scroll speed steps.
constexpr double kFasterScroll = 1.1111111111111;
// 0.9 * 1.1111111111111 is 1 but for rounding, so a faster and a slower step cancel out.
constexpr double kSlowerScroll = 0.9;
// The music server's fade that ends in silence.
constexpr int kFadeToStop = 4;

// Conditions: editor form, debug mode, a world, the world's terrain map the
// command names (the maps come with the terrain).
constexpr unsigned E = 1, D = 2, W = 4, M = 8;

// Tells IsChecked which state a command's check mark mirrors. A row with eNoCheck is never shown
// checked, whatever its checkConditions say.
enum eCheck
{
    eNoCheck,
    eWorldProperty,
    eCompass,
    eToolBarToggle,
    eFreeCamera,
    eBar,
    eNothingHidden,
};

// What the code profiler's capture commands do.
enum eCaptureAction
{
    // Carried in a row's value field, which lets one handler serve the three capture commands.
    eStartCapture,
    eDeleteCapture,
    eWriteCapture,
};

} // namespace

// One row of the command table. The handler is given its own row, so a single method can serve
// many ids and tell them apart by name or value: OnFlipWorldProperty, for instance, flips
// whichever property the row names.
struct CMainFrame::cCommand
{
    UINT id;
    unsigned conditions;     // all must hold for the command to run
    unsigned checkConditions; // for the check mark to show
    void (CMainFrame::*run)(const cCommand& command);
    eCheck check = eNoCheck;
    // For a row with condition M this is also the map that must exist before the command may run,
    // even when the handler itself does not read the name.
    const char* name = nullptr; // a world property, a terrain map
    // Its meaning belongs to the handler: +1 or -1 for a step up or down, an eCaptureAction, the
    // id of a bar, or 1 and 0 for a mission completed or failed.
    int value = 0;
};

// Searches the table from the top and returns the first row with the id, or null when the id is
// not the frame's own. The table is static, so the returned pointer stays valid and can be handed
// on to the handler. A new command needs a row here, and a row in kAccelerators if it has a key.
const CMainFrame::cCommand* CMainFrame::FindCommand(UINT id)
{
    using F = CMainFrame;
    // clang-format off
    static const cCommand kCommands[] = {
    {57600, 0, 0, &F::OnNew},
    {57601, 0, 0, &F::OnOpen},
    {226, 0, 0, &F::OnReopen},
    {57603, 0, 0, &F::OnSave},
    {32778, 0, 0, &F::OnSaveAs},
    {32820, E, 0, &F::OnSaveGameData},
    {232, 0, 0, &F::OnSavegameSave},
    {233, 0, 0, &F::OnSavegameLoad},
    {32821, E, 0, &F::OnSwitchToGame},
    {222, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "DebugMode"},
    {205, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "ShowWaypoints"},
    {206, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "NoDamage"},
    {207, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "EmperorMode"},
    {209, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "FOWEnabled"},
    {223, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "ScriptRunningEnabled"},
    {230, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "GodMode"},
    {241, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "StaminaDisabled"},
    {32873, D | W, E | D | W, &F::OnFlipWorldProperty, eWorldProperty, "VMLogEnabled"},
    {243, D, E | D, &F::OnFlipCompass, eCompass},
    {242, E | D | W, E | D | W, &F::OnFlipEntitiesVisible, eNothingHidden},
    {196, E | W | M, 0, &F::OnExportMap, eNoCheck, "HeightMap"},
    {197, E | W | M, 0, &F::OnExportMap, eNoCheck, "Passability"},
    {220, E | W, 0, &F::OnRescale},
    {231, E | W | M, 0, &F::OnClearFogMap, eNoCheck, "StaticFOWMap"},
    {237, E | W | M, 0, &F::OnRebuildPaths, eNoCheck, "Passability"},
    {175, E | W | M, 0, &F::OnRebuildPaths, eNoCheck, "Passability"},
    {244, D, 0, &F::OnClearParticleCache},
    {211, E | W, 0, &F::OnOpenTrack},
    {212, E | W, 0, &F::OnWriteTrack},
    {32835, E | W, E | W, &F::OnFlipWorldProperty, eWorldProperty, "Grid"},
    {32843, E, E, &F::OnFlipToolBarToggle, eToolBarToggle},
    {32852, D | W, 0, &F::OnStartPathRecording},
    {32859, D | W, 0, &F::OnRecordPathKey},
    {32853, D | W, 0, &F::OnPreviewPath},
    {32854, D | W, 0, &F::OnStopRecording},
    {32861, D | W, 0, &F::OnPlayPath},
    {32876, D | W, 0, &F::OnStartFrameRecording},
    {32869, D | W, D | W, &F::OnFlipFreeCamera, eFreeCamera},
    {32867, D | W, 0, &F::OnLookStraightDown},
    {32848, D | W, 0, &F::OnScaleScrollSpeed, eNoCheck, nullptr, +1},
    {32849, D | W, 0, &F::OnScaleScrollSpeed, eNoCheck, nullptr, -1},
    {32839, D | W, 0, &F::OnFlipTerrainOverlay, eNoCheck, "TerrainType"},
    {32841, D | W, 0, &F::OnFlipTerrainOverlay, eNoCheck, "PathfinderMap"},
    {32874, D | W, 0, &F::OnFlipTerrainOverlay, eNoCheck, "VehiclePathfinderMap"},
    {32880, D | W, 0, &F::OnMoveSelectedSquads},
    {32892, D, 0, &F::OnStopMusic},
    {208, D | W, 0, &F::OnFlipInGameInterface},
    {32846, D, 0, &F::OnChangeTimerSpeed, eNoCheck, nullptr, +1},
    {32847, D, 0, &F::OnChangeTimerSpeed, eNoCheck, nullptr, -1},
    {32851, D, 0, &F::OnFlipDrawnCursor},
    {1014, D | W, 0, &F::OnFlipNameLabels},
    {32801, D | W, 0, &F::OnFlipLandscapeShading},
    {ID_VIEW_TOOLBAR, E, E, &F::OnFlipBar, eBar, nullptr, ID_VIEW_TOOLBAR},
    {ID_VIEW_STATUS_BAR, E, E, &F::OnFlipBar, eBar, nullptr, ID_VIEW_STATUS_BAR},
    {32870, D, 0, &F::OnScaleMeshDetail, eNoCheck, nullptr, +1},
    {32871, D, 0, &F::OnScaleMeshDetail, eNoCheck, nullptr, -1},
    {32887, D, 0, &F::OnProfilerCapture, eNoCheck, nullptr, eStartCapture},
    {32888, D, 0, &F::OnProfilerCapture, eNoCheck, nullptr, eDeleteCapture},
    {32889, D, 0, &F::OnProfilerCapture, eNoCheck, nullptr, eWriteCapture},
    {32866, D | W, 0, &F::OnFlipWorldProperty, eNoCheck, "DrawBorder"},
    {32884, D | W, 0, &F::OnEndMission, eNoCheck, nullptr, 1},
    {32885, D | W, 0, &F::OnEndMission, eNoCheck, nullptr, 0},
    {32863, W, 0, &F::OnPleaseWait},
    {57643, E | W, 0, &F::OnUndo},
    {32878, 0, 0, &F::OnNothing},
    };
    // clang-format on
    for (const cCommand& command : kCommands)
        if (command.id == id)
            return &command;
    // Null is an ordinary answer: ids 198 and 32882, for example, have keys but no row, and
    // RunCommand then offers them to the editor's windows.
    return nullptr;
}

namespace
{
// clang-format off
// Keys: Ctrl, Alt, Shift and the virtual key. The earlier of two entries of
// one key wins: Ctrl+Shift+S is "Stamina Disabled", not "Save as".
const CFrameWnd::cAccelerator kAccelerators[] = {
    {'Z', true, false, false, 57643},           {VK_BACK, false, true, false, 57643},
    {'I', false, true, false, 198},
    {'D', false, true, false, 222},             {'W', true, false, false, 205},
    {'N', true, false, false, 206},             {'E', true, false, false, 207},
    {'F', true, false, false, 209},             {'G', true, false, true, 230},
    {'S', true, false, true, 241},              {'L', true, false, false, 32873},
    {'E', true, false, true, 242},              {'C', true, false, true, 243},
    {'S', true, false, true, 32778},
    {'S', false, true, true, 32801},            {'G', true, false, false, 32835},
    {'L', false, true, false, 1014},            {'G', false, true, false, 32843},
    {'R', false, true, false, 32852},           {'P', true, true, false, 32859},
    {'P', false, true, false, 32853},           {'S', false, true, false, 32854},
    {'W', false, true, false, 32861},           {'K', false, true, false, 32876},
    {'K', true, false, false, 32869},
    {VK_UP, false, true, false, 32848},         {VK_DOWN, false, true, false, 32849},
    {'T', true, false, false, 32839},           {'P', true, false, false, 32841},
    {'V', false, true, false, 32874},
    {VK_ADD, true, false, false, 32846},        {VK_SUBTRACT, true, false, false, 32847},
    {VK_UP, true, false, true, 32870},          {VK_DOWN, true, false, true, 32871},
    {'M', false, true, false, 32851},           {'B', true, false, false, 32866},
    {'T', true, false, true, 32880},            {'O', true, false, true, 32884},
    {'L', true, false, true, 32885},
    {'1', true, false, true, 32887},            {'2', true, false, true, 32888},
    {'3', true, false, true, 32889},            {'S', true, true, false, 32892},
    {'C', false, true, false, 208},             {VK_RETURN, true, false, false, 32863},
    {'D', true, true, false, 32878},            {VK_F12, true, false, false, 32882},
};
// clang-format on

cCameraController* Camera()
{
    // Looked up afresh on each call because the controller belongs to the current world, which
    // New, Open and loading a savegame replace. The camera commands do nothing when the result is
    // null.
    cWorld* world = cGame::ExistingWorld();
    return world ? ObjectCast<cCameraController>(world->GetCameraController()) : nullptr;
}

// Null when there is no world, when the world has no terrain maps or when no map has the name.
// ConditionsHold uses that to disable the M commands, and their handlers then fetch the same map
// without testing it again.
cWorldTerrainMap* WorldMap(const char* name)
{
    cWorld* world = cGame::ExistingWorld();
    cWorldTerrainMaps* maps = world ? world->GetTerrainMaps() : nullptr;
    return maps ? maps->FindMap(name) : nullptr;
}

// Finds the property by name through the world's class description. Callers use the result
// untested, so the name in an eWorldProperty row must match a property of the world's class
// exactly.
const cProperty* WorldProperty(const cWorld& world, const char* name)
{
    return world.GetClass()->FindProperty(name);
}

// 257 passes since 256 % 64 is 0; 256 fails since 255 % 64 is 63. The lower bound is needed
// because a negative size such as -63 would also leave a remainder of 0.
bool IsLevelSize(int size) { return size >= 1 && (size - 1) % kSizeStep == 0; }

// The sizes a level may have, or the message box that says why not.
bool CheckLevelSizes(int width, int length)
{
    // The step is tested before the limit, so the message depends on the first rule broken: 4161
    // is 65 * 64 + 1 and gets kTooLarge, while 5000 is off the step and gets kBadSize although it
    // is too large as well.
    if (!IsLevelSize(width) || !IsLevelSize(length))
    {
        MessageBox(kBadSize, kErrorCaption, MB_OK);
        return false;
    }
    if (width > kLargestSize || length > kLargestSize)
    {
        MessageBox(kTooLarge, kErrorCaption, MB_OK);
        return false;
    }
    return true;
}

// True only for an explicit Yes. The icon is or-ed into the style, and 0 gives a box without one.
bool Ask(const char* text, unsigned icon) { return MessageBox(text, kCommandCaption, MB_YESNO | icon) == IDYES; }
} // namespace

void CMainFrame::InstallCommands()
{
    // The count is taken from the array, so adding a key means editing only the table.
    SetAccelerators(kAccelerators, static_cast<int>(std::size(kAccelerators)));
}

void CMainFrame::SetDialogs(std::unique_ptr<cFrameDialogs> dialogs)
{
    // m_Dialogs starts out null and the commands that ask something use it untested, so this has
    // to run before the first of them.
    m_Dialogs = dialogs ? std::move(dialogs) : MakeFrameDialogs();
}

// Adds the test for M, which the overload on bare bits cannot make because it needs the row's map
// name. Command 196, for example, stays disabled in a world that has no "HeightMap".
bool CMainFrame::ConditionsHold(const cCommand& command) const
{
    return ConditionsHold(command.conditions) && (!(command.conditions & M) || WorldMap(command.name));
}

// Tests E, D and W only and ignores M. checkConditions goes straight to this overload, so setting
// M there would have no effect.
bool CMainFrame::ConditionsHold(unsigned conditions) const
{
    const CVantrelApp* app = GetVantrelApp();
    if ((conditions & E) && !m_EditorForm)
        return false;
    // Without an application object the debug mode counts as off.
    if ((conditions & D) && !(app && app->GetDebugMode()))
        return false;
    return !(conditions & W) || cGame::ExistingWorld();
}

// An id is tried in three places: the edit-mode range, the command table, then the editor's
// windows. The result says whether the id was recognised, not whether anything was done.
bool CMainFrame::RunCommand(UINT id)
{
    if (id >= kModeNormalCommand && id <= kLastModeCommand)
    {
        // 32000 to 32003 select modes 0 to 3. The rest of the range, 32004 to 32020, is swallowed:
        // it counts as handled and changes nothing.
        if (id < kModeNormalCommand + eEditModeCount)
            SetEditMode(static_cast<int>(id - kModeNormalCommand));
        return true;
    }
    const cCommand* command = FindCommand(id);
    // Outside the editor form m_EditorWindows is null, so an id without a row is reported as not
    // handled.
    if (!command)
        return m_EditorWindows && m_EditorWindows->RunCommand(id);
    // The conditions are tested here as well as in OnUpdateCommand, because the handlers rely on
    // them: a W row's handler uses the world without a null test, and an M row's handler does the
    // same with its map. When they fail the command is dropped, yet still counts as handled.
    if (ConditionsHold(*command))
        (this->*command->run)(*command);
    return true;
}

void CMainFrame::OnUpdateCommand(UINT id, bool& enabled, bool& checked)
{
    // Unlike in RunCommand, only the four real modes match here. The unused ids above them fall
    // through and end up disabled unless the editor's windows claim them.
    if (id >= kModeNormalCommand && id < kModeNormalCommand + eEditModeCount)
    {
        const cGame* game = cGame::Existing();
        // The modes can be picked only while the game is in its editing state, not in play. The
        // check mark does not depend on that and keeps showing the current mode.
        enabled = game && game->GetState() == cGame::eEditing;
        checked = m_EditMode == static_cast<int>(id - kModeNormalCommand);
        return;
    }
    const cCommand* command = FindCommand(id);
    // A true result means the editor's windows have already set both flags, so they must not be
    // overwritten below.
    if (!command && m_EditorWindows && m_EditorWindows->UpdateCommand(id, enabled, checked))
        return;
    if (!command)
    {
        // The framework's own commands are enabled (a recent file that is
        // there); those whose subsystem has not come yet show disabled.
        const CWinApp* app = AfxGetApp();
        // The id's offset from the first recent-file id is its index in the list. With two recent
        // files, offsets 0 and 1 are enabled and offset 2 is not.
        const bool recent = id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST && app &&
                            static_cast<int>(id - ID_FILE_MRU_FILE1) < app->GetRecentFileCount();
        enabled = recent || id == ID_APP_ABOUT || id == ID_APP_EXIT;
        checked = false;
        return;
    }
    enabled = ConditionsHold(*command);
    // The check mark has conditions of its own, often stricter than the command's. "GodMode" can
    // be flipped in the game form with debug mode on, but its mark shows only in the editor form.
    checked = command->check != eNoCheck && ConditionsHold(command->checkConditions) && IsChecked(*command);
}

bool CMainFrame::IsChecked(const cCommand& command) const
{
    // May be null, since rows such as the compass have no W among their check conditions; only the
    // property case reads it, behind a test.
    cWorld* world = cGame::ExistingWorld();
    switch (command.check)
    {
    case eWorldProperty: return world && WorldProperty(*world, command.name)->GetBool(world);
    case eCompass: return m_CompassEnabled;
    case eToolBarToggle: return m_ToolBarToggle;
    case eFreeCamera: return Camera() && Camera()->GetFreeCameraMode();
    // Any value other than ID_VIEW_TOOLBAR is taken as the status bar, the same split that
    // OnFlipBar makes.
    case eBar: return command.value == ID_VIEW_TOOLBAR ? HasToolBar() : HasStatusBar();
    // The mark means that entities are visible, so it shows while the hidden list is empty.
    case eNothingHidden: return m_HiddenEntities.empty();
    default: return false;
    }
}

// ------------------------------------------------------------ levels and save games

bool CMainFrame::ConfirmOverwrite(const CString& path)
{
    // A file that does not exist yet needs no question and counts as agreed.
    if (!FileExists(path))
        return true;
    CString question;
    question.Format(kOverwrite, path.GetString());
    return Ask(question, MB_ICONQUESTION);
}

void CMainFrame::ClearWorldPropertyWindows()
{
    if (m_EditorWindows)
        m_EditorWindows->ClearWorldPropertyWindows();
}

void CMainFrame::OpenLevel(const CString& path)
{
    // OnReopen passes m_LastFilePath itself, so path can be a reference to this very member.
    // Emptying or changing the member before the load would change the path being loaded.
    m_LastFilePath = path;
    // The editor's views and property windows let go of the old world before the load replaces it,
    // and the views are brought up to date only once the new one is in place. OnNew and
    // OnSavegameLoad keep the same order.
    ResetEditorViews();
    ClearWorldPropertyWindows();
    cGame::Instance()->LoadOrSaveLevel(path, cGame::kLoadMode);
    UpdateEditorViews();
}

void CMainFrame::OnNew(const cCommand&)
{
    int width = kFirstNewSize;
    int length = kFirstNewSize;
    // Both ways out come before anything is torn down, so a cancelled dialog or a bad size leaves
    // the current world and its views as they were. The dialog receives the sizes by reference, as
    // its starting values and its answer.
    if (!m_Dialogs->AskWorldSize(width, length) || !CheckLevelSizes(width, length))
        return;
    ResetEditorViews();
    ClearWorldPropertyWindows();
    cNewWorldCreator creator(static_cast<float>(width), static_cast<float>(length));
    cGame::Instance()->SetWorld(creator);
    UpdateEditorViews();
    // With no path, the next Save turns into Save as and Reopen does nothing.
    m_LastFilePath.Empty();
}

void CMainFrame::OnOpen(const cCommand&)
{
    // The first argument is true when choosing a file to open and false when choosing one to
    // write. An empty result means that nothing was chosen, and each caller then leaves without
    // changing anything.
    const CString path = m_Dialogs->ChooseFile(true, "level", kLevelFilter);
    if (!path.IsEmpty())
        OpenLevel(path);
}

void CMainFrame::OnReopen(const cCommand&)
{
    // Nothing to reopen after New.
    if (!m_LastFilePath.IsEmpty() && Ask(kReopen, 0))
        OpenLevel(m_LastFilePath);
}

// The world must exist; both callers have tested it. Since the overwrite question is asked here, a
// plain Save over an existing level asks too.
void CMainFrame::SaveLevelTo(const CString& path)
{
    if (!ConfirmOverwrite(path))
        return;
    // Made after the question, so the wait cursor covers the writing alone; it lasts until the
    // method returns.
    const CWaitCursor wait;
    cGame::ExistingWorld()->SaveLevel(path);
}

void CMainFrame::OnSave(const cCommand& command)
{
    cWorld* world = cGame::ExistingWorld();
    // A level that is already being played, or one without a path, goes through Save as instead,
    // which gives the warning about a started level and asks for a file.
    if (world && !world->GetGameInProgress() && !m_LastFilePath.IsEmpty())
        return SaveLevelTo(m_LastFilePath);
    OnSaveAs(command);
}

void CMainFrame::OnSaveAs(const cCommand&)
{
    const cGame* game = cGame::Existing();
    cWorld* world = cGame::ExistingWorld();
    // The row has no conditions, so the handler does its own testing. Outside the editing state it
    // leaves without a message.
    if (!game || !world || game->GetState() != cGame::eEditing)
        return;
    if (world->GetGameInProgress() && !Ask(kAlreadyStarted, MB_ICONWARNING))
        return;
    const CString path = m_Dialogs->ChooseFile(false, "level", kLevelFilter);
    if (path.IsEmpty())
        return;
    m_LastFilePath = path;
    SaveLevelTo(path);
}

void CMainFrame::OnSaveGameData(const cCommand&) { cGame::Instance()->SaveGameData(); }

void CMainFrame::OnSavegameSave(const cCommand&)
{
    cWorld* world = cGame::ExistingWorld();
    // This row has no conditions either, so the command can be picked at any time and explains
    // itself here when no game is in progress.
    if (!world || !world->GetGameInProgress())
    {
        MessageBox(kNotStarted, kCommandCaption, MB_OK | MB_ICONERROR);
        return;
    }
    // The savegame is written together with the level's path, so that path is checked before the
    // user is asked for a file name.
    if (!IsInsideDataTree(m_LastFilePath))
    {
        MessageBox(kOutsideData, kCommandCaption, MB_OK | MB_ICONERROR);
        return;
    }
    const CString path = m_Dialogs->ChooseFile(false, "sgam", kSavegameFilter);
    if (path.IsEmpty())
        return;
    m_SavegamePath = path;
    if (!ConfirmOverwrite(path))
        return;
    const CWaitCursor wait;
    world->SaveGame(m_SavegamePath, m_LastFilePath);
}

void CMainFrame::OnSavegameLoad(const cCommand&)
{
    const CString path = m_Dialogs->ChooseFile(true, "sgam", kSavegameFilter);
    if (path.IsEmpty())
        return;
    m_SavegamePath = path;
    // Reached only after a file was chosen, so cancelling leaves the running world and the
    // editor's views untouched.
    ResetEditorViews();
    ClearWorldPropertyWindows();
    cGame::Instance()->LoadSavegame(path, cGame::kLoadMode, CString());
    UpdateEditorViews();
}

void CMainFrame::OnSwitchToGame(const cCommand&)
{
    cGame* game = cGame::Instance();
    // Only the play state leads back to the editor; from any other state the command starts the
    // game.
    if (game->GetState() == cGame::ePlay)
        game->EnterEditor();
    else
        game->StartGame();
}

// ------------------------------------------------------------ debug switches

void CMainFrame::OnFlipWorldProperty(const cCommand& command)
{
    // Every row using this handler has W among its conditions, so the world is there and is used
    // untested.
    cWorld* world = cGame::ExistingWorld();
    const cProperty* property = WorldProperty(*world, command.name);
    property->SetBool(world, !property->GetBool(world));
}

void CMainFrame::OnFlipCompass(const cCommand&) { m_CompassEnabled = !m_CompassEnabled; }

void CMainFrame::OnFlipToolBarToggle(const cCommand&) { m_ToolBarToggle = !m_ToolBarToggle; }

// Works as a toggle whose state is m_HiddenEntities: an empty list means hide, a filled one means
// bring those entities back.
void CMainFrame::OnFlipEntitiesVisible(const cCommand&)
{
    cRootEntityCollection& entities = cGame::ExistingWorld()->GetEntities();
    cWorldEntities& classes = entities.GetEntityClasses();
    if (!m_HiddenEntities.empty())
    {
        // Identifiers are kept rather than pointers because entities may disappear while hidden;
        // those that FindByID no longer finds are passed over.
        for (const uint32_t id : m_HiddenEntities)
            if (cNamedObject* entity = entities.FindByID(id))
                classes.SetHidden(*entity, false);
        // Emptying the list is what makes the next call hide again and what brings the check mark
        // back.
        m_HiddenEntities.clear();
        return;
    }
    const cEntityIdentity* identity = GetEntityIdentity();
    // Without an identity service the loop does not run and nothing is hidden.
    for (int i = 0; identity && i < entities.GetCount(); ++i)
    {
        cNamedObject* entity = entities.GetAt(i);
        // Entities that were hidden already are left off the list, so showing the others again
        // does not reveal them.
        if (!entity || !identity->IsEntity(entity) || classes.IsHidden(*entity))
            continue;
        classes.SetHidden(*entity, true);
        m_HiddenEntities.push_back(identity->GetIdentifier(entity));
    }
}

void CMainFrame::OnScaleScrollSpeed(const cCommand& command)
{
    cGameGui& gui = cGame::Instance()->GetGui();
    const double step = command.value > 0 ? kFasterScroll : kSlowerScroll;
    // The step multiplies the current speed, so repeated presses compound: 9 becomes 10, then
    // about 11.1. No limit is applied here.
    gui.SetScrollSpeed(static_cast<float>(gui.GetScrollSpeed() * step));
}

void CMainFrame::OnFlipTerrainOverlay(const cCommand& command)
{
    // The cast gives null both for a world without a colour coder and for a coder of another
    // class, and the command then does nothing.
    if (auto* coder = dynamic_cast<cLandscapeColorCoder*>(cGame::ExistingWorld()->GetColorCoder()))
        coder->FlipOverlayMap(command.name);
}

void CMainFrame::OnMoveSelectedSquads(const cCommand&)
{
    cWorld* world = cGame::ExistingWorld();
    cWorldEntities& classes = world->GetEntities().GetEntityClasses();
    const cClass* squad = classes.GetKindClass(eEntityKind::eSquad);
    // Read once before the loop, so every selected squad is put on the same point.
    const tVec3<float> point = cGame::Instance()->GetGui().GetPickedGroundPoint();
    // The selection can hold other things than squads, and empty entries; both are passed over.
    for (cNamedObject* selected : world->GetSelector()->GetSelected())
        if (selected && squad && selected->IsDerivedFrom(squad))
            classes.SetPosition(*selected, point);
}

void CMainFrame::OnStopMusic(const cCommand&)
{
    cGameSubsystems& music = cGame::Instance()->GetSubsystems();
    // Only music that is playing is faded out; in any other state it is stopped without a fade.
    if (music.GetMusicState() == cGameSubsystems::eMusicPlaying)
        music.FadeOutMusic(kFadeToStop, 0);
    else
        music.StopMusic();
}

void CMainFrame::OnFlipInGameInterface(const cCommand&)
{
    // The markers and the interface go and come together.
    cGameGui& gui = cGame::Instance()->GetGui();
    // The screen's state decides for both switches, so even if the markers had got out of step
    // with it they match again after one press.
    const bool show = !gui.IsScreenActive("InGameScreen");
    cGame::ExistingWorld()->GetSelector()->SetVisible(show);
    gui.ShowInGameInterface(show);
}

void CMainFrame::OnUndo(const cCommand&)
{
    // Only terrain strokes can be undone from here; in the other edit modes the command has no
    // effect.
    if (m_EditMode == eTerrainMapEditing && m_EditorWindows)
        m_EditorWindows->UndoTerrainStroke();
}

void CMainFrame::OnChangeTimerSpeed(const cCommand& command)
{
    // The step starts from the game logic server's speed alone and the result goes to all three,
    // which therefore end up equal. The clamp stops 4 + 1 at 4 and 1 - 1 at 1, so the keys cannot
    // bring the timers to 0.
    const int speed = std::clamp(GameLogicTimerServer.GetSpeed() + command.value, kSlowestSpeed, kFastestSpeed);
    for (cTimerServer* server : {&GameLogicTimerServer, &VisualTimerServer, &NetworkTimerServer})
        server->SetSpeed(speed);
}

void CMainFrame::OnFlipDrawnCursor(const cCommand&)
{
    cMouse& mouse = cMouse::Instance();
    mouse.SetDrawCursor(!mouse.GetDrawCursor());
}

void CMainFrame::OnFlipNameLabels(const cCommand&)
{
    cGame* game = cGame::Instance();
    game->SetNameLabels(!game->GetNameLabels());
}

void CMainFrame::OnFlipLandscapeShading(const cCommand&)
{
    // A world may have no landscape mesh, and W does not promise one, hence the test.
    if (cWorldLandscapeMesh* landscape = cGame::ExistingWorld()->GetLandscapeMesh())
        landscape->SetLighting(!landscape->GetLighting());
}

void CMainFrame::OnFlipBar(const cCommand& command)
{
    if (command.value == ID_VIEW_TOOLBAR)
        ShowToolBar(!HasToolBar());
    else
        ShowStatusBar(!HasStatusBar());
}

void CMainFrame::OnScaleMeshDetail(const cCommand& command)
{
    const double step = command.value > 0 ? kMoreDetail : kLessDetail;
    // The factor is static, one value shared by all meshes rather than a property of the world.
    // Starting at 1.0, a step up gives 1.2 and a step down returns it to 1.0.
    c3dObject::SetLODDistanceFactor(static_cast<float>(c3dObject::GetLODDistanceFactor() * step));
}

void CMainFrame::OnProfilerCapture(const cCommand& command)
{
    // The log has to be written before the reset below destroys the capture. Writing without a
    // running capture does nothing.
    if (command.value == eWriteCapture && m_ProfilerCapture)
        m_ProfilerCapture->WriteTimerLog();
    // All three actions end the running capture. Resetting it before a start also ensures that the
    // old capture is gone before the new one is built, which assigning the new one directly would
    // not.
    m_ProfilerCapture.reset();
    if (command.value == eStartCapture)
        m_ProfilerCapture = std::make_unique<cCodeProfilerCapture>(*cCodeProfiler::Instance());
}

void CMainFrame::OnEndMission(const cCommand& command)
{
    cActiveMissionObjectives* objectives = cGame::ExistingWorld()->GetMissionObjectives();
    // Having a world does not mean having mission objectives; without them the command is ignored.
    if (!objectives)
        return;
    if (command.value)
        objectives->SetForceCompleted(true);
    else
        objectives->SetForceFailed(true);
}

void CMainFrame::OnPleaseWait(const cCommand&)
{
    cGame* game = cGame::Instance();
    // The wait screen can be called up only while the player's control is disabled; at other times
    // the key does nothing.
    if (game->GetGui().IsPlayerControlDisabled())
        game->ShowPleaseWait();
}

// Its row still matters: the id counts as handled, so RunCommand does not pass it on to the
// editor's windows.
void CMainFrame::OnNothing(const cCommand&) {}

// ------------------------------------------------------------ tools

void CMainFrame::OnExportMap(const cCommand& command)
{
    cWorld* world = cGame::ExistingWorld();
    // Not null, because condition M has just found the same map under the same name.
    const cWorldTerrainMap* map = WorldMap(command.name);
    const CString path = m_Dialogs->ChooseFile(false, "tga", kImageFilter);
    if (path.IsEmpty())
        return;
    m_ExportPath = path;
    const float strength = ExportTerrainMapTga(*map, path);
    CString text;
    // The size reported is the world's width and length, not the map's count of columns and rows;
    // the strength is what the exporter returned.
    text.Format("Image size: %.0f x %.0f, strength: %.2f", world->GetWidth(), world->GetLength(), strength);
    MessageBox(text, kExportCaption, MB_OK);
}

void CMainFrame::OnRescale(const cCommand&)
{
    cWorld* world = cGame::ExistingWorld();
    // The dialog opens with the current size, cut down to whole numbers.
    int width = static_cast<int>(world->GetWidth());
    int length = static_cast<int>(world->GetLength());
    int anchor = 4;
    // As in OnNew, the answer is checked before the editor's tools let go of anything, so a
    // refused size changes nothing.
    if (!m_Dialogs->AskRescale(width, length, anchor) || !CheckLevelSizes(width, length))
        return;
    // Resizing makes the ground's parts anew: the editor's tools let go of
    // the old ones first, as when a level is opened.
    ResetEditorViews();
    world->Resize(anchor, static_cast<float>(width), static_cast<float>(length));
    UpdateEditorViews();
}

void CMainFrame::OnClearFogMap(const cCommand& command)
{
    // Condition M guarantees the map. Every cell is set to 0 one by one, and nothing is asked
    // first.
    cWorldTerrainMap* map = WorldMap(command.name);
    for (int row = 0; row < map->GetRows(); ++row)
        for (int column = 0; column < map->GetColumns(); ++column)
            map->SetCell(column, row, 0);
}

void CMainFrame::OnRebuildPaths(const cCommand&)
{
    // The map name in this command's rows serves only as a condition: the command is disabled
    // without a "Passability" map, while the rebuilding is left to the world's path finder, if it
    // has one.
    if (cWorldPathFinder* paths = cGame::ExistingWorld()->GetPathFinder())
        paths->RebuildMap();
}

// Edited particle definitions are read again on their next use.
void CMainFrame::OnClearParticleCache(const cCommand&) { cParticleSystemCollection::Instance().ClearTemplates(); }

// ------------------------------------------------------------ camera paths

void CMainFrame::OnOpenTrack(const cCommand&)
{
    const CString path = m_Dialogs->ChooseFile(true, "track", kOpenTrackFilter);
    // The track path is remembered only when there is a camera to load the track into, so a failed
    // attempt keeps the earlier path.
    if (path.IsEmpty() || !Camera())
        return;
    m_TrackPath = path;
    Camera()->LoadTrack(path);
}

void CMainFrame::OnWriteTrack(const cCommand&)
{
    const CString path = m_Dialogs->ChooseFile(false, "track", kWriteTrackFilter);
    if (path.IsEmpty() || !Camera())
        return;
    m_TrackPath = path;
    Camera()->SaveTrack(path);
}

void CMainFrame::OnStartPathRecording(const cCommand&)
{
    if (cCameraController* camera = Camera())
    {
        // The old path is cleared first, so the recording starts empty instead of adding to
        // earlier keys.
        camera->ClearPath();
        camera->StartPathRecording();
    }
}

void CMainFrame::OnRecordPathKey(const cCommand&)
{
    if (cCameraController* camera = Camera())
        camera->RecordPathKey();
}

void CMainFrame::OnPreviewPath(const cCommand&)
{
    if (cCameraController* camera = Camera())
    {
        // Rewound before playing starts, so each preview runs from the beginning and not from
        // where the last one stopped. OnPlayPath does the same.
        camera->SetPathTick(0);
        camera->SetPlayingPath(true);
    }
}

void CMainFrame::OnStopRecording(const cCommand&)
{
    if (cCameraController* camera = Camera())
        camera->StopRecording();
}

void CMainFrame::OnPlayPath(const cCommand&)
{
    if (cCameraController* camera = Camera())
    {
        camera->SetPathTick(0);
        camera->PlayPath();
    }
}

void CMainFrame::OnStartFrameRecording(const cCommand&)
{
    if (cCameraController* camera = Camera())
        camera->StartFrameRecording();
}

void CMainFrame::OnFlipFreeCamera(const cCommand&)
{
    if (cCameraController* camera = Camera())
        camera->SetFreeCameraMode(!camera->GetFreeCameraMode());
}

void CMainFrame::OnLookStraightDown(const cCommand&)
{
    if (cCameraController* camera = Camera())
        camera->SetPitchTarget(kStraightDown);
}
