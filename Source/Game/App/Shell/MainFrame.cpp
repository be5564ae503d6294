/*
 * Builds the top-level window and ties its edit modes, activation and closing to the game.
 * OnCreate makes the view in both forms; the editor form goes on to CreateEditorDress, where the
 * game is started and the stored states are loaded. The edit mode indexes m_EditTools, whose tools
 * the frame owns and lends to the view. ResetEditorViews and UpdateEditorViews unbind and bind the
 * editor's windows around a change of world. ShowEditorDress switches between editing and play and
 * parks the docking layout in m_HiddenLayout meanwhile.
 */
#include "Game/App/Shell/MainFrame.h"

#include "Common/Reflection/CodeProfiler.h"
#include "Common/System/LogChannel.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/Shell/CodeProfilerWindow.h"
#include "Game/App/Shell/EditorForm.h"
#include "Game/App/Shell/FrameDialogs.h"
#include "Game/App/Shell/Tool.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"
#include "Platform/Win32/PathResolver.h"

namespace
{
constexpr const char* kQuitQuestion = "Are you sure want to quit Vantrel?";
constexpr const char* kCaption = "Vantrel";
// This profile section holds both the window's position and the edit mode.
constexpr const char* kMainSection = "Main";
constexpr const char* kModeEntry = "Mode";
constexpr const char* kDockingSection = "DockingWindows";
constexpr const char* kDockingEntry = "Layout";
// The frame's icon, drawn by the data tree's generator in its two sizes.
constexpr const char* kFrameIcon = "Gfx\\Icons\\Vantrel.ico";
// The status bar: the text pane, then Caps Lock, Num Lock and Scroll Lock.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// The edit-mode buttons lead the tool bar and are check buttons. Each
// prompt is the status-bar text, then after a line feed the tool tip.
const CFrameWnd::cToolButton kToolBar[] = {
    {CMainFrame::kModeNormalCommand + 0, "Mode normal", "Mode normal\nMode normal", true},
    {CMainFrame::kModeNormalCommand + 1, "Terrain map", "Terrain map editing mode\nTerrain map", true},
    {CMainFrame::kModeNormalCommand + 2, "Entity placement", "Entity placement mode\nEntity placement", true},
    {CMainFrame::kModeNormalCommand + 3, "Entity move", "Entity movement mode\nEntity move", true},
    {0, nullptr, nullptr, false},
    {32799, "Lightmap", "Generate lightmap", false},
    {32801, "Shading", "Switch landscape shading on/off", false},
    {32835, "Grid", "Switch the grid on/off\nGrid", true},
    {1014, "Labels", "Switch the entities' name labels on/off\nName labels", false},
    {32843, "Snap", "Snap placed and moved entities to cell centres\nSnap to cells", true},
    {0, nullptr, nullptr, false},
    {32854, "Stop", "Stop recording\nStop recording", false},
    {32853, "Preview", "Preview the camera path\nPreview the path", false},
    {32852, "Record path", "Record a camera path\nRecord a path", false},
    {32861, "Record frames", "Play the camera path and record its frames\nRecord frames", false},
};

struct cMenuEntry
{
    UINT id; // 0: a separator
    const char* text;
    bool checkable = false;
};

// An id of 0 becomes a separator, so no real command may use that id.
void AppendEntries(CMenu& menu, std::initializer_list<cMenuEntry> entries)
{
    for (const cMenuEntry& entry : entries)
    {
        if (entry.id == 0)
            menu.AppendSeparator();
        else
            menu.AppendItem(entry.id, entry.text, entry.checkable);
    }
}

// clang-format off
void BuildMenu(CMenu& menu)
{
    AppendEntries(menu.AppendPopup("&File"), {{57600, "&New"}, {57601, "&Open"}, {226, "Reopen"}, {57603, "&Save"},
        {32778, "Save &as"}, {0, nullptr}, {32820, "Save &Game inf"}, {0, nullptr},
        {ID_FILE_MRU_FILE1, "Recent File"}, {0, nullptr}, {ID_APP_EXIT, "E&xit"}});
    AppendEntries(menu.AppendPopup("Savegame"), {{232, "Save"}, {233, "Load"}});
    AppendEntries(menu.AppendPopup("&Edit"), {{57643, "&Undo\tCtrl+Z"}});
    AppendEntries(menu.AppendPopup("&View"), {{59392, "&Toolbar", true}, {59393, "&Status Bar", true}, {0, nullptr},
        {32777, "&Objects", true}, {32787, "&Prototypes", true}, {32788, "&Entities", true}, {178, "Game", true},
        {179, "World", true}, {32829, "Effects", true}, {32819, "&Console", true}, {176, "&Ruler", true},
        {190, "Entity info", true}, {198, "Info\tAlt+I", true}, {228, "World VM Log"}, {0, nullptr},
        {32822, "Weapon types"}});
    // These ids are kModeNormalCommand plus the edit mode, the same as those of the tool bar's
    // first four buttons, so either way of choosing a mode sends the same command.
    AppendEntries(menu.AppendPopup("&Mode"), {{32000, "&Normal", true}, {32001, "&Terrain map editing", true},
        {32002, "Entity Placement", true}, {32003, "Entity &Move", true}});
    AppendEntries(menu.AppendPopup("&Game"), {{32821, "Switch to &Game"}});
    AppendEntries(menu.AppendPopup("&Debug"), {{222, "Debug mode\tAlt+D", true},
        {205, "Show waypoints\tCtrl+W", true}, {206, "No unit damage\tCtrl+N", true},
        {207, "Emperor mode\tCtrl+E", true}, {209, "FOW Enabled\tCtrl+F", true}, {223, "Scripts running", true},
        {230, "GOD Mode\tCtrl+Shift+G", true}, {241, "&Stamina Disabled\tCtrl+Shift+S", true},
        {32873, "VM LOG Enabled\tCtrl+L", true}, {242, "&Entities Visible\tCtrl+Shift+E", true},
        {243, "&Compass Enabled\tCtrl+Shift+C", true}});
    AppendEntries(menu.AppendPopup("&Tables"), {{32824, "Unit XP"}, {32825, "Unit Activity"}, {32826, "Terrain"},
        {32827, "Weapon"}, {185, "Global Params"}, {225, "Goals Priority"}, {240, "Sound Parameters"}});
    AppendEntries(menu.AppendPopup("&Tools"), {{196, "&Export HeightMap"}, {197, "Export &PassabilityMap"},
        {220, "&Rescale Level"}, {231, "&Clear FOW Map"}, {237, "&Generate Pathfinding map"}, {0, nullptr},
        {211, "Open CameraTrack"}, {212, "Write CameraTrack"}, {0, nullptr}, {244, "Clear Particle cache"}});
    AppendEntries(menu.AppendPopup("&Help"), {{ID_APP_ABOUT, "&About Vantrel..."}});
}
// clang-format on

CWinApp& App() { return *AfxGetApp(); }
} // namespace

CMainFrame* GetMainFrame()
{
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

// m_DressShown starts as the form has it. In the game form it is false, so the first
// ShowEditorDress(true) is not dropped as a repeat.
CMainFrame::CMainFrame(bool editorForm)
    : m_EditorForm(editorForm), m_Dialogs(MakeFrameDialogs()), m_DressShown(editorForm)
{
    BuildMenu(m_Menu);
    InstallCommands();
}

CMainFrame::~CMainFrame() = default;

// A result of -1 reports that the creation failed. The view is made first, as both forms need it
// and the editor's dress is built around it.
int CMainFrame::OnCreate()
{
    LoadFrameIcon();
    if (!m_View.Create(this, kViewId))
        return -1;
    SetView(&m_View);
    SetMenu(&m_Menu);
    m_ProfilerWindow = MakeCodeProfilerWindow();
    if (!m_EditorForm)
        return 0;
    return CreateEditorDress();
}

int CMainFrame::CreateEditorDress()
{
    if (!CreateToolBar(kToolBar, static_cast<int>(std::size(kToolBar))) ||
        !CreateStatusBar(kIndicators, static_cast<int>(std::size(kIndicators))))
        return -1;
    LoadWindowPosition(kMainSection, this);
    // The editor's windows are made before the docking layout is loaded, so that their panes exist
    // when the layout places them.
    m_EditorWindows = MakeEditorForm(*this);
    // The frame joins its own list, so SaveAllStates and LoadAllStates also reach its edit mode.
    RegisterStateful(this);
    LoadDockingLayout(App().GetProfileString(kDockingSection, kDockingEntry));
    // Cleared so that the SetUpTerrainTool call below loads the states of the objects just
    // registered.
    m_TerrainToolMade = false;
    // The game object's first use is here: in editor form the whole start-up runs inside the frame's creation.
    SetUpTerrainTool();
    cGame::Instance()->GetGui().SetScreenActive("Editor", true);
    SetFocus();
    return 0;
}

void CMainFrame::LoadFrameIcon()
{
    CIcon icon;
    if (!icon.Load(cPathResolver::Instance().Resolve(kFrameIcon).c_str()))
    {
        // A frame without its icon works all the same.
        ProgLog.Printf("The frame icon %s could not be read", kFrameIcon);
        return;
    }
    // The same icon file serves the large icon (TRUE) and the small one (FALSE).
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
}

// Can be called again: the stored states are loaded on the first call only, while the editor's
// views are bound to the current world on each call.
void CMainFrame::SetUpTerrainTool()
{
    if (!m_EditorForm)
        return;
    // The game must exist before the states load, because LoadState ends in SetEditMode, which
    // does nothing without a game.
    cGame::Instance();
    if (!m_TerrainToolMade)
    {
        // Set before the load, so a call made from within LoadAllStates would not load the states
        // a second time.
        m_TerrainToolMade = true;
        LoadAllStates();
    }
    UpdateEditorViews();
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The frame handles the message first and its result is the one returned; what the children
    // answer is dropped.
    const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    // Keys the frame itself receives go on to its direct children.
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        SendMessageToDescendants(message, wParam, lParam, FALSE);
    return result;
}

// The frame keeps no focus of its own, so typed keys reach the view's handlers.
void CMainFrame::OnSetFocus() { m_View.SetFocus(); }

void CMainFrame::OnMouseMove(UINT, POINT)
{
    const cGame* game = cGame::Existing();
    if (!game || game->GetState() != cGame::ePlay)
        ShowCursorAtLeast(1);
}

void CMainFrame::OnActivateApp(BOOL active, DWORD)
{
    cGame* game = cGame::Existing();
    // A repeated notice of the same state is ignored, so one loss of activation is matched by one
    // return. Without a game m_Active keeps its value.
    if (!game || (active != FALSE) == m_Active)
        return;
    m_Active = active != FALSE;
    if (CVantrelApp* app = GetVantrelApp())
        app->SetActive(m_Active);
    if (!m_Active)
    {
        // A drag held across the switch would jump on the player's return.
        game->GetGui().ReleaseHeldButtons();
        // Only a pause made here is undone on return. If the player had paused already,
        // m_PausedByDeactivation stays false and the game is still paused after switching back.
        if (!game->IsPaused())
        {
            game->Pause();
            m_PausedByDeactivation = true;
        }
    }
    else if (m_PausedByDeactivation)
    {
        game->Resume();
        m_PausedByDeactivation = false;
    }
}

// The question comes before anything is changed, so answering No leaves the session as it was.
// After that the order counts: the editor lets go of the world, the game data is saved, the editor
// hears OnFrameClosing, its states are written, and the base class closes the window last.
void CMainFrame::OnClose()
{
    cGame* game = cGame::Existing();
    const bool fullScreen = game && game->GetFullScreen();
    if (!fullScreen && MessageBox(kQuitQuestion, kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (game && game->GetWorld())
        ResetEditorViews();
    if (game)
        game->SaveGameData();
    if (m_EditorForm)
    {
        if (m_EditorWindows)
            m_EditorWindows->OnFrameClosing();
        SaveWindowPosition(kMainSection, this);
        SaveAllStates();
        SaveDockingState();
    }
    // The mouse may be confining the cursor to an area; that is lifted before the window goes.
    if (cMouse* mouse = cMouse::Existing())
        mouse->ReleaseClip();
    CFrameWnd::OnClose();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word holds the command id. What RunCommand does not take falls through to the base
    // class.
    return RunCommand(LOWORD(wParam)) ? TRUE : CFrameWnd::OnCommand(wParam, lParam);
}

// Does nothing for a mode out of range, without a game, outside editing or when the mode is
// already set, so callers need not test these but cannot count on the switch happening.
void CMainFrame::SetEditMode(int mode)
{
    const cGame* game = cGame::Existing();
    if (mode < eNormal || mode >= eEditModeCount || !game || game->GetState() != cGame::eEditing || mode == m_EditMode)
        return;
    m_EditMode = mode;
    // A mode without a tool hands over null and the view's tool is switched off. Normal mode is
    // such a case, as SetEditTool refuses that slot.
    m_View.SetTool(m_EditTools[mode].get());
    // Checking one button and clearing the others makes the four behave like a radio group.
    for (int i = 0; i < eEditModeCount; ++i)
        CheckToolButton(kModeNormalCommand + i, i == mode);
}

void CMainFrame::SetEditTool(int mode, std::unique_ptr<cTool> tool)
{
    if (mode <= eNormal || mode >= eEditModeCount)
        return;
    // The view must change over before the slot is assigned: SetTool calls Deactivate on the old
    // tool, and the assignment below destroys it. In the other order the view would call into a
    // deleted object.
    if (m_EditMode == mode)
        m_View.SetTool(tool.get());
    m_EditTools[mode] = std::move(tool);
}

void CMainFrame::LoadState()
{
    // The profile is outside data: a mode out of range must not index the tools.
    const int stored = App().GetProfileInt(kMainSection, kModeEntry, eNormal);
    // A stored -1 or 4 becomes eNormal, while 0 to 3 are taken as they are.
    SetEditMode(stored < eNormal || stored >= eEditModeCount ? eNormal : stored);
}

void CMainFrame::SaveState()
{
    const cGame* game = cGame::Existing();
    // Full screen leaves the stored mode untouched, and so does a frame whose mode was never set,
    // since its -1 is out of range.
    if ((game && game->GetFullScreen()) || m_EditMode < eNormal || m_EditMode >= eEditModeCount)
        return;
    App().WriteProfileInt(kMainSection, kModeEntry, m_EditMode);
}

// Runs in the order of registration. The list holds plain pointers, so a registered object must
// still be alive whenever the list is walked.
void CMainFrame::SaveAllStates()
{
    for (cStatefulObject* object : m_StatefulObjects)
        object->SaveState();
}

void CMainFrame::LoadAllStates()
{
    for (cStatefulObject* object : m_StatefulObjects)
        object->LoadState();
}

// Call this while the old world still exists, so that the editor's windows can release its parts.
// UpdateEditorViews is the counterpart once the next world is there.
void CMainFrame::ResetEditorViews()
{
    if (!m_EditorForm)
        return;
    if (m_EditorWindows)
        m_EditorWindows->OnWorldDetached();
    if (cGame* game = cGame::Existing())
        game->GetSubsystems().StopConversations();
    // The next world numbers its entities anew.
    m_HiddenEntities.clear();
}

void CMainFrame::UpdateEditorViews()
{
    const cGame* game = cGame::Existing();
    // Without a world there is nothing to bind, as can happen when SetUpTerrainTool runs at
    // start-up.
    if (!game || !game->GetWorld())
        return;
    // The view may stay shown across the load: its picks must follow the new world's entities.
    game->GetGui().WatchWorldEntities();
    if (m_EditorWindows)
        m_EditorWindows->OnWorldAttached(*game->GetWorld());
}

void CMainFrame::ShowEditorDress(bool show)
{
    // The early return also protects the saved layout: a second hide would overwrite
    // m_HiddenLayout with a layout whose panes are already hidden, and the next show would bring
    // none back.
    if (show == m_DressShown)
        return;
    m_DressShown = show;
    // The game form, entered in editing by the debug key, gets the menu and
    // the system cursor; it has no bars, panes or tool windows.
    if (m_EditorForm)
        ShowEditorWindows(show);
    SetMenu(show ? &m_Menu : nullptr);
    if (show)
        ShowCursorAtLeast(0);
    else
        HideCursorBelow(0);
}

void CMainFrame::ShowEditorWindows(bool show)
{
    for (cStatefulObject* object : m_StatefulObjects)
        object->ShowWithEditor(show);
    if (show)
    {
        // Showing runs the hiding steps backwards: the bars return first, then the panes are
        // restored from the layout kept at the hide.
        ShowControlBars(true);
        LoadDockingLayout(m_HiddenLayout);
        return;
    }
    // Taken before the panes are hidden, while the layout still describes them as the user
    // arranged them.
    m_HiddenLayout = SaveDockingLayout();
    HideAllDockingPanes();
    ShowControlBars(false);
}

// Pane 0 is the text pane, the ID_SEPARATOR entry that leads kIndicators.
void CMainFrame::SetStatusText(const char* text) { CFrameWnd::SetStatusText(0, text); }

void CMainFrame::SetTipText(const char* text) { CFrameWnd::SetTipText(text); }

// Writes the entry that CreateEditorDress reads back at the next start.
void CMainFrame::SaveDockingState()
{
    App().WriteProfileString(kDockingSection, kDockingEntry, SaveDockingLayout());
}
