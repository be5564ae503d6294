/*
 * Runs the main window: it creates the game view, adds the editor's bars and windows when asked
 * to, and ties the window's life to the game's. In editor form, creation registers the frame as a
 * stateful object, makes the game and then loads all states, and closing saves them again. Edit
 * modes arrive as tool bar commands or from the profile, and both go through SetEditMode, which
 * hands the mode's tool to the view. Losing and regaining activation pauses and resumes the game.
 */
#include "Game/App/MainFrame.h"

#include "Game/App/EditorForm.h"
#include "Game/App/Game.h"
#include "Game/App/GameGui.h"
#include "Game/App/Tool.h"
#include "Game/App/VantrelApp.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WindowMessages.h"

namespace
{
constexpr const char* kQuitQuestion = "Are you sure want to quit Vantrel?";
constexpr const char* kCaption = "Vantrel";
constexpr const char* kMainSection = "Main";
constexpr const char* kModeEntry = "Mode";
constexpr const char* kDockingSection = "DockingWindows";
constexpr const char* kDockingEntry = "Layout";
// Indicators of the status bar: text, Caps Lock, Num Lock, Scroll Lock.
constexpr int kStatusPanes = 4;

// The edit-mode buttons lead the tool bar; the first four buttons are check buttons.
const CFrameWnd::cToolButton kToolBar[] = {
    {CMainFrame::kModeNormalCommand + 0, "Mode normal", "Mode normal", true},
    {CMainFrame::kModeNormalCommand + 1, "Terrain map", "Terrain map editing mode", true},
    {CMainFrame::kModeNormalCommand + 2, "Entity placement", "Entity placement mode", true},
    {CMainFrame::kModeNormalCommand + 3, "Entity move", "Entity movement mode", true},
};

void BuildMenu(CMenu& menu)
{
    CMenu& file = menu.AppendPopup("&File");
    file.AppendItem(ID_FILE_MRU_FILE1, "Recent File");
    file.AppendSeparator();
    file.AppendItem(ID_APP_EXIT, "E&xit");
    CMenu& help = menu.AppendPopup("&Help");
    help.AppendItem(ID_APP_ABOUT, "&About Vantrel...");
}

// Needs the application object to exist: unlike GetMainFrame, it does not test for null.
CWinApp& App() { return *AfxGetApp(); }
} // namespace

CMainFrame* GetMainFrame()
{
    CWinApp* app = AfxGetApp();
    // A main window of another class also gives null, so callers must check the result.
    return app ? dynamic_cast<CMainFrame*>(app->GetMainWnd()) : nullptr;
}

CMainFrame::CMainFrame(bool editorForm) : m_EditorForm(editorForm) { BuildMenu(m_Menu); }

CMainFrame::~CMainFrame() = default;

int CMainFrame::OnCreate()
{
    if (!m_View.Create(this, kViewId))
        return -1;
    SetView(&m_View);
    SetMenu(&m_Menu);
    if (!m_EditorForm)
        return 0;
    return CreateEditorDress();
}

int CMainFrame::CreateEditorDress()
{
    if (!CreateToolBar(kToolBar, static_cast<int>(std::size(kToolBar))) || !CreateStatusBar(kStatusPanes))
        return -1;
    LoadWindowPosition(kMainSection, this);
    m_EditorWindows = MakeEditorForm(*this);
    // Must come before SetUpTerrainTool, whose LoadAllStates reaches only registered objects;
    // otherwise the frame's stored edit mode would not be loaded.
    RegisterStateful(this);
    LoadDockingLayout(App().GetProfileString(kDockingSection, kDockingEntry));
    // Cleared so that the call below loads the states for this new frame.
    m_TerrainToolMade = false;
    // The game object's first use is here: in editor form the whole start-up runs inside the frame's creation.
    SetUpTerrainTool();
    cGame::Instance()->GetGui().SetScreenActive("Editor", true);
    SetFocus();
    return 0;
}

void CMainFrame::SetUpTerrainTool()
{
    if (!m_EditorForm)
        return;
    // Called for its side effect: SetEditMode ignores requests without a game, so the game must
    // exist before the states load.
    cGame::Instance();
    // States load once; later calls only update the editor views, so a mode chosen meanwhile is
    // not overwritten by the stored one.
    if (!m_TerrainToolMade)
    {
        m_TerrainToolMade = true;
        LoadAllStates();
    }
    UpdateEditorViews();
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The base class handles the message first, and its result is returned whatever the children
    // do with a forwarded key.
    const LRESULT result = CFrameWnd::WindowProc(message, wParam, lParam);
    // Keys the frame itself receives go on to its direct children.
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        SendMessageToDescendants(message, wParam, lParam, FALSE);
    return result;
}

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
    // Any non-zero value counts as active, and a repeat of the known state is ignored. Without a
    // game m_Active stays unchanged too.
    if (!game || (active != FALSE) == m_Active)
        return;
    m_Active = active != FALSE;
    if (CVantrelApp* app = GetVantrelApp())
        app->SetActive(m_Active);
    if (!m_Active)
    {
        // A game that was already paused is not marked, so coming back does not resume a pause
        // made for another reason.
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

void CMainFrame::OnClose()
{
    cGame* game = cGame::Existing();
    const bool fullScreen = game && game->GetFullScreen();
    // Full screen closes without the question; otherwise any answer but Yes leaves everything as
    // it was.
    if (!fullScreen && MessageBox(kQuitQuestion, kCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (game && game->GetWorld())
        ResetEditorViews();
    if (game)
        game->SaveGameData();
    // Window position, states and docking layout are read from live windows, so they are saved
    // before the base class closes the frame.
    if (m_EditorForm)
    {
        if (m_EditorWindows)
            m_EditorWindows->OnFrameClosing();
        SaveWindowPosition(kMainSection, this);
        SaveAllStates();
        SaveDockingState();
    }
    if (game)
        ClipCursor(nullptr);
    CFrameWnd::OnClose();
}

BOOL CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id >= kModeNormalCommand && id < kModeNormalCommand + eEditModeCount)
    {
        // The offset from the first command is the mode itself, so the third button (+2) selects
        // mode 2. The order of kToolBar must therefore follow the mode numbers.
        SetEditMode(static_cast<int>(id - kModeNormalCommand));
        return TRUE;
    }
    return CFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::SetEditMode(int mode)
{
    const cGame* game = cGame::Existing();
    // Modes change only while the game is in its editing state; elsewhere the request is dropped,
    // not kept for later.
    if (mode < eNormal || mode >= eEditModeCount || !game || game->GetState() != cGame::eEditing || mode == m_EditMode)
        return;
    m_EditMode = mode;
    // A mode without a tool passes null to the view.
    m_View.SetTool(m_EditTools[mode].get());
    // The buttons act as one group: choosing mode 2 checks the third and unchecks the other modes.
    for (int i = 0; i < eEditModeCount; ++i)
        CheckToolButton(kModeNormalCommand + i, i == mode);
}

void CMainFrame::SetEditTool(int mode, std::unique_ptr<cTool> tool)
{
    // Normal mode takes no tool, so its slot cannot be filled here.
    if (mode <= eNormal || mode >= eEditModeCount)
        return;
    // The view switches before the move below destroys the old tool; in the reverse order it could
    // be left with a deleted one.
    if (m_EditMode == mode)
        m_View.SetTool(tool.get());
    m_EditTools[mode] = std::move(tool);
}

void CMainFrame::LoadState()
{
    // The profile is outside data: a mode out of range must not index the tools.
    const int stored = App().GetProfileInt(kMainSection, kModeEntry, eNormal);
    SetEditMode(stored < eNormal || stored >= eEditModeCount ? eNormal : stored);
}

void CMainFrame::SaveState()
{
    const cGame* game = cGame::Existing();
    // Returning early leaves the mode stored in the profile as it was.
    if ((game && game->GetFullScreen()) || m_EditMode < eNormal || m_EditMode >= eEditModeCount)
        return;
    App().WriteProfileInt(kMainSection, kModeEntry, m_EditMode);
}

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

void CMainFrame::ResetEditorViews()
{
    // The editor's list and property windows unbind from the world's collections here once they exist.
}

void CMainFrame::UpdateEditorViews()
{
    // The editor's list and property windows bind to the new world's collections here once they exist.
}

void CMainFrame::ShowEditorDress(bool show)
{
    // Ignoring a repeat matters when hiding: a second pass would overwrite m_HiddenLayout with the
    // layout of panes already hidden.
    if (!m_EditorForm || show == m_DressShown)
        return;
    m_DressShown = show;
    for (cStatefulObject* object : m_StatefulObjects)
        object->ShowWithEditor(show);
    if (show)
    {
        SetMenu(&m_Menu);
        ShowControlBars(true);
        LoadDockingLayout(m_HiddenLayout);
        // Windows shows the cursor while its display count is 0 or more, hence the limit of 0 here
        // and in the hiding branch.
        ShowCursorAtLeast(0);
    }
    else
    {
        // Taken before the panes are hidden, so that showing the editor again brings back the
        // arrangement the user had.
        m_HiddenLayout = SaveDockingLayout();
        HideAllDockingPanes();
        ShowControlBars(false);
        SetMenu(nullptr);
        HideCursorBelow(0);
    }
}

void CMainFrame::SetStatusText(const char* text) { CFrameWnd::SetStatusText(0, text); }

void CMainFrame::SetTipText(const char* text) { CFrameWnd::SetTipText(text); }

void CMainFrame::SaveDockingState()
{
    App().WriteProfileString(kDockingSection, kDockingEntry, SaveDockingLayout());
}
