// CMainFrame: the application's one top-level window, shared by the game and
// the level editor. It always holds the viewport. In editor form (program
// setting "EditorMode") it also carries the editor's dress: menu, tool bar,
// status bar and the docking frame the editor's tool windows dock into, and
// it keeps its place, its edit mode and the docking layout in the profile.
// Losing the activation pauses the game; closing asks first (windowed).
#pragma once

#include "Game/App/Shell/ChildView.h"
#include "Game/App/Shell/StatefulObject.h"
#include "Platform/Framework/FrameWnd.h"
#include "Platform/Framework/Menu.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class cCodeProfilerCapture;
class cEditorForm;
class iCodeProfilerWindow;
class cFrameDialogs;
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

    // The view pane's child id and the tool bar's edit-mode commands (the
    // range to kLastModeCommand is the mode commands', the later ones unused).
    static constexpr UINT kViewId = 0xE900;
    static constexpr UINT kModeNormalCommand = 32000;
    static constexpr UINT kLastModeCommand = 32020;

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
    // cursor) shown while editing and hidden in play, when the view fills the
    // frame. Out of editor form the dress is the menu and the cursor alone.
    void ShowEditorDress(bool show);
    bool IsEditorDressShown() const { return m_DressShown; }
    void SetStatusText(const char* text);
    void SetTipText(const char* text);

    // The level's path: set by Open, Reopen, Save as and New (emptied) only;
    // exports and camera tracks keep paths of their own.
    const CString& GetLastFilePath() const { return m_LastFilePath; }
    void SetLastFilePath(const CString& path) { m_LastFilePath = path; }
    const CString& GetSavegamePath() const { return m_SavegamePath; }
    const CString& GetExportPath() const { return m_ExportPath; }
    const CString& GetTrackPath() const { return m_TrackPath; }

    // Commands (MainFrameCommands.cpp). The dialogs they ask through are
    // MakeFrameDialogs' unless set (null restores them).
    void SetDialogs(std::unique_ptr<cFrameDialogs> dialogs);
    // Runs the frame's command when its conditions hold; false for an id the frame does not handle.
    bool RunCommand(UINT id);
    void OnUpdateCommand(UINT id, bool& enabled, bool& checked) override;
    // Asks "... is already exists. Overwrite?" when the file exists; true to go on.
    bool ConfirmOverwrite(const CString& path);
    // Loads the level at the path and makes it the current level path.
    void OpenLevel(const CString& path);
    bool GetCompassEnabled() const { return m_CompassEnabled; }
    bool* GetCompassEnabledFlag() { return &m_CompassEnabled; }
    // The snap flag (command 32843): placed and moved entities land on cell centres.
    void SetSnapFlag(bool snap) { m_ToolBarToggle = snap; }
    bool* GetSnapFlag() { return &m_ToolBarToggle; }
    // The identifiers of the entities the debug command Entities Visible hid.
    const std::vector<uint32_t>& GetHiddenEntities() const { return m_HiddenEntities; }
    // The code profiler's debug capture while one runs (the main loop samples it every frame).
    cCodeProfilerCapture* GetProfilerCapture() const { return m_ProfilerCapture.get(); }
    // The code profiler's window, made hidden with the frame; null without the editor library.
    iCodeProfilerWindow* GetProfilerWindow() const { return m_ProfilerWindow.get(); }

    struct cCommand;
    void OnNew(const cCommand& command);
    void OnOpen(const cCommand& command);
    void OnReopen(const cCommand& command);
    void OnSave(const cCommand& command);
    void OnSaveAs(const cCommand& command);
    void OnSaveGameData(const cCommand& command);
    void OnSavegameSave(const cCommand& command);
    void OnSavegameLoad(const cCommand& command);
    void OnSwitchToGame(const cCommand& command);
    void OnFlipWorldProperty(const cCommand& command);
    void OnFlipCompass(const cCommand& command);
    void OnFlipToolBarToggle(const cCommand& command);
    void OnFlipEntitiesVisible(const cCommand& command);
    void OnScaleScrollSpeed(const cCommand& command);
    void OnFlipTerrainOverlay(const cCommand& command);
    void OnMoveSelectedSquads(const cCommand& command);
    void OnStopMusic(const cCommand& command);
    void OnFlipInGameInterface(const cCommand& command);
    void OnUndo(const cCommand& command);
    void OnChangeTimerSpeed(const cCommand& command);
    void OnFlipDrawnCursor(const cCommand& command);
    void OnFlipNameLabels(const cCommand& command);
    void OnFlipLandscapeShading(const cCommand& command);
    void OnFlipBar(const cCommand& command);
    void OnScaleMeshDetail(const cCommand& command);
    void OnProfilerCapture(const cCommand& command);
    void OnEndMission(const cCommand& command);
    void OnPleaseWait(const cCommand& command);
    void OnNothing(const cCommand& command);
    void OnExportMap(const cCommand& command);
    void OnRescale(const cCommand& command);
    void OnClearFogMap(const cCommand& command);
    void OnRebuildPaths(const cCommand& command);
    void OnClearParticleCache(const cCommand& command);
    void OnOpenTrack(const cCommand& command);
    void OnWriteTrack(const cCommand& command);
    void OnStartPathRecording(const cCommand& command);
    void OnRecordPathKey(const cCommand& command);
    void OnPreviewPath(const cCommand& command);
    void OnStopRecording(const cCommand& command);
    void OnPlayPath(const cCommand& command);
    void OnStartFrameRecording(const cCommand& command);
    void OnFlipFreeCamera(const cCommand& command);
    void OnLookStraightDown(const cCommand& command);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int OnCreate() override;
    void OnSetFocus() override;
    void OnMouseMove(UINT flags, POINT point) override;
    void OnActivateApp(BOOL active, DWORD threadId) override;
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // In the editor form: the general and the entity property windows empty and hidden before another world comes.
    void ClearWorldPropertyWindows();
    // The frame's icon as its big and its small icon.
    void LoadFrameIcon();
    int CreateEditorDress();
    // The editor form's bars, docking panes and stateful windows.
    void ShowEditorWindows(bool show);
    void SaveDockingState();
    void InstallCommands();
    static const cCommand* FindCommand(UINT id);
    bool ConditionsHold(unsigned conditions) const;
    bool ConditionsHold(const cCommand& command) const;
    bool IsChecked(const cCommand& command) const;
    void SaveLevelTo(const CString& path);

    bool m_EditorForm;
    CChildView m_View;
    CMenu m_Menu;
    CString m_LastFilePath;
    CString m_SavegamePath;
    CString m_ExportPath;
    CString m_TrackPath;
    std::unique_ptr<cFrameDialogs> m_Dialogs;
    bool m_CompassEnabled = false;
    bool m_ToolBarToggle = false;
    std::vector<uint32_t> m_HiddenEntities;
    std::unique_ptr<cCodeProfilerCapture> m_ProfilerCapture;
    std::unique_ptr<iCodeProfilerWindow> m_ProfilerWindow;
    std::array<std::unique_ptr<cTool>, eEditModeCount> m_EditTools;
    std::vector<cStatefulObject*> m_StatefulObjects;
    // The editor's windows, made by the editor library while the editor form is built.
    std::unique_ptr<cEditorForm> m_EditorWindows;
    // Outside 0..3 so that the first SetEditMode always selects its tool.
    int m_EditMode = -1;
    bool m_TerrainToolMade = false;
    bool m_PausedByDeactivation = false;
    bool m_Active = true;
    // The editor form starts dressed; the game form without its menu.
    bool m_DressShown;
    // The docking layout while the dress is hidden.
    CString m_HiddenLayout;
};

// The application's main window when it is a CMainFrame; null before it exists.
CMainFrame* GetMainFrame();
