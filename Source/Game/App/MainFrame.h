// CMainFrame: the application's one top-level window, shared by the game and
// the level editor. It always holds the viewport. In editor form (program
// setting "EditorMode") it also carries the editor's dress: menu, tool bar,
// status bar and the docking frame the editor's tool windows dock into, and
// it keeps its place, its edit mode and the docking layout in the profile.
// Losing the activation pauses the game; closing asks first (windowed).
#pragma once

#include "Game/App/ChildView.h"
#include "Game/App/StatefulObject.h"
#include "Platform/Framework/FrameWnd.h"
#include "Platform/Framework/Menu.h"

#include <array>
#include <memory>
#include <vector>

class cEditorForm;
class cTool;

class CMainFrame : public CFrameWnd, public cStatefulObject
{
public:
    enum eEditMode : int
    {
        eNormal = 0,
        eTerrainMapEditing = 1,
        eEntityPlacement = 2,
        eEntityMove = 3,
        eEditModeCount = 4,
    };

    // The view pane's child id and the tool bar's edit-mode commands.
    static constexpr UINT kViewId = 0xE900;
    static constexpr UINT kModeNormalCommand = 32000;

    explicit CMainFrame(bool editorForm);
    ~CMainFrame() override;

    CChildView& GetView() { return m_View; }
    bool IsEditorForm() const { return m_EditorForm; }
    // The editor library's windows of the editor form; null outside it.
    cEditorForm* GetEditorWindows() const { return m_EditorWindows.get(); }

    void SetEditMode(int mode);
    int GetEditMode() const { return m_EditMode; }
    // The tool of an edit mode; the frame owns it (the editor's tools register here).
    void SetEditTool(int mode, std::unique_ptr<cTool> tool);

    void LoadState() override;
    void SaveState() override;
    void RegisterStateful(cStatefulObject* object) { m_StatefulObjects.push_back(object); }
    void SaveAllStates();
    void LoadAllStates();
    void ResetEditorViews();
    void UpdateEditorViews();
    void SetUpTerrainTool();
    // The editor's dress (menu, bars, docking panes, stateful windows, system
    // cursor) shown while editing and hidden in play, when the view fills the frame.
    void ShowEditorDress(bool show);
    bool IsEditorDressShown() const { return m_DressShown; }
    void SetStatusText(const char* text);
    void SetTipText(const char* text);

    const CString& GetLastFilePath() const { return m_LastFilePath; }
    void SetLastFilePath(const CString& path) { m_LastFilePath = path; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;
    void OnSetFocus() override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnActivateApp(BOOL active, DWORD threadId) override;
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int CreateEditorDress();
    void SaveDockingState();

    bool m_EditorForm;
    CChildView m_View;
    CMenu m_Menu;
    CString m_LastFilePath;
    std::array<std::unique_ptr<cTool>, eEditModeCount> m_EditTools;
    std::vector<cStatefulObject*> m_StatefulObjects;
    // The editor's windows, made by the editor library while the editor form is built.
    std::unique_ptr<cEditorForm> m_EditorWindows;
    // Outside 0..3 so that the first SetEditMode always selects its tool.
    int m_EditMode = -1;
    bool m_TerrainToolMade = false;
    bool m_PausedByDeactivation = false;
    bool m_Active = true;
    bool m_DressShown = true;
    // The docking layout while the dress is hidden.
    CString m_HiddenLayout;
};

// The application's main window when it is a CMainFrame; null before it exists.
CMainFrame* GetMainFrame();
