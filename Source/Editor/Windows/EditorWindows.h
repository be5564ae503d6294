// The level editor's part of the frame's editor form: what the editor
// library adds while the frame builds its editor dress. The start-up pass
// installs MakeEditorWindows as the frame's editor-form factory.
//
// The part is the dialogs behind the properties' editor attributes and the
// frame's size questions, and the tool windows with their docking panes:
// "Properties", the console and the ruler, the script log window, and the
// terrain map editing window with its tool, made when the first world comes,
// and the entity mover tool.
// It answers the View menu's commands of its windows, takes the
// application's console lines and follows the mouse over the view for the
// ruler.
#pragma once

#include "Editor/Windows/ConsoleGame.h"
#include "Editor/Windows/ConsoleWindow.h"
#include "Editor/Windows/DialogBarFrame.h"
#include "Editor/Windows/EditorDialogs.h"
#include "Editor/Windows/EditorMoverHost.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Editor/Windows/RulerDialog.h"
#include "Editor/Windows/TerrainMapEditing.h"
#include "Editor/Windows/WorldVMLogViewDlg.h"
#include "Game/App/EditorForm.h"

#include <memory>

class CMainFrame;

class cEditorWindows : public cEditorForm
{
public:
    // Installs the dialogs as the editor choosers while the form exists.
    explicit cEditorWindows(CMainFrame& frame);
    ~cEditorWindows() override;

    // The docking pane ids and the View menu's commands of the windows.
    static constexpr UINT kPropertiesBarId = 10009;
    static constexpr UINT kConsoleBarId = 10010;
    static constexpr UINT kRulerBarId = 10011;
    static constexpr UINT kConsoleCommand = 32819;
    static constexpr UINT kRulerCommand = 176;
    static constexpr UINT kWorldVMLogCommand = 228;
    static constexpr const char* kPropertiesSection = "Properties";

    CMainFrame& GetFrame() const { return m_Frame; }
    CPropertyDialog& GetProperties() { return m_Properties; }
    // Null before the first world.
    cTerrainMapEditing* GetTerrainEditing() const { return m_TerrainEditing.get(); }

    cConsoleWindow& GetConsole() { return m_Console; }
    cRulerDialog& GetRuler() { return m_Ruler; }
    WorldVMLogViewDlg& GetWorldVMLog() { return m_WorldVMLog; }

    // The frame closes: the property windows let go of their objects and hide.
    void OnFrameClosing() override;
    void OnWorldAttached(cWorld& world) override;
    void OnWorldDetached() override;
    void UndoTerrainStroke() override;
    bool RunCommand(UINT id) override;
    bool UpdateCommand(UINT id, bool& enabled, bool& checked) override;
    void OnIdle() override;
    bool PrintToConsole(const CString& text) override;
    void OnViewMouseMove(POINT point) override;
    void OnViewRButtonUp(POINT point) override;

private:
    void CreateProperties();
    void CreateTerrainEditing();
    // Creates the window in its own pane, docked at the side, the layout deciding whether it shows.
    void Dock(CDialogBarFrame& bar, cToolWindow& window, UINT barId, eDockSide side);
    // The pane that a View command shows and hides; 0 for another command.
    UINT PaneOfCommand(UINT id) const;

    CMainFrame& m_Frame;
    cEditorDialogs m_Dialogs;
    cEditorChoosers* m_PreviousChoosers;
    CDialogBarFrame m_PropertiesBar;
    CPropertyDialog m_Properties;
    std::unique_ptr<cTerrainMapEditing> m_TerrainEditing;
    cEditorMoverHost m_MoverHost;
    cRunningConsoleGame m_ConsoleGame;
    CDialogBarFrame m_ConsoleBar;
    cConsoleWindow m_Console;
    CDialogBarFrame m_RulerBar;
    cRulerDialog m_Ruler;
    WorldVMLogViewDlg m_WorldVMLog;
};

std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame);
