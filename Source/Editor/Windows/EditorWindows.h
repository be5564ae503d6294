// The level editor's part of the frame's editor form: what the editor
// library adds while the frame builds its editor dress. The start-up pass
// installs MakeEditorWindows as the frame's editor-form factory.
//
// The part is the dialogs behind the properties' editor attributes and the
// frame's size questions, and the tool windows with their docking panes:
// "Properties", the console and the ruler, the script log window, and the
// terrain map editing window with its tool, made when the first world comes,
// the entity mover tool, and the list windows of the level's objects
// (objects, prototypes, entities, effects) with their property windows,
// bound to the collections of each world that comes. The editor screen's
// preview shows the prototype list's current prototype. The Tables menu
// shows a game-logic table in the table editor. The entity info window
// follows the world's selection; the placement tool places the current
// prototype. The Info window (Alt+I) shows live pages of the running game.
// It answers the View menu's commands of its windows, takes the
// application's console lines and follows the mouse over the view for the
// ruler.
#pragma once

#include "Editor/Tools/EntityPlacementTool.h"
#include "Editor/Windows/ConsoleGame.h"
#include "Editor/Windows/ConsoleWindow.h"
#include "Editor/Windows/DialogBarFrame.h"
#include "Editor/Windows/EditorDialogs.h"
#include "Editor/Windows/EditorMoverHost.h"
#include "Editor/Windows/EffectListDialog.h"
#include "Editor/Windows/EntityInfoDlg.h"
#include "Editor/Windows/EntityListDialog.h"
#include "Editor/Windows/EventListDialog.h"
#include "Editor/Windows/LightmapCommand.h"
#include "Editor/Windows/InfoDlg.h"
#include "Editor/Windows/PrototypeListDialog.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Editor/Windows/RulerDialog.h"
#include "Editor/Windows/TableEditor.h"
#include "Editor/Windows/TableInterface.h"
#include "Editor/Windows/TerrainMapEditing.h"
#include "Editor/Windows/WorldVMLogViewDlg.h"
#include "Game/App/Shell/EditorForm.h"

#include <memory>

class CMainFrame;

class cEditorWindows : public cEditorForm, public cEntityPlacementHost
{
public:
    // Installs the dialogs as the editor choosers while the form exists.
    explicit cEditorWindows(CMainFrame& frame);
    ~cEditorWindows() override;

    // The docking pane ids and the View menu's commands of the windows.
    static constexpr UINT kPropertiesBarId = 10009;
    static constexpr UINT kConsoleBarId = 10003;
    static constexpr UINT kRulerBarId = 10004;
    static constexpr UINT kObjectListBarId = 10001;
    static constexpr UINT kPrototypeListBarId = 10000;
    static constexpr UINT kEntityListBarId = 10002;
    static constexpr UINT kEffectListBarId = 10005;
    static constexpr UINT kObjectListCommand = 32777;
    static constexpr UINT kPrototypeListCommand = 32787;
    static constexpr UINT kEntityListCommand = 32788;
    static constexpr UINT kEffectListCommand = 32829;
    static constexpr UINT kEntityInfoBarId = 10008;
    static constexpr UINT kEntityInfoCommand = 190;
    static constexpr UINT kGameEventListBarId = 10006;
    static constexpr UINT kWorldEventListBarId = 10007;
    static constexpr UINT kGameEventListCommand = 178;
    static constexpr UINT kWorldEventListCommand = 179;
    static constexpr UINT kConsoleCommand = 32819;
    static constexpr UINT kRulerCommand = 176;
    static constexpr UINT kWorldVMLogCommand = 228;
    static constexpr UINT kInfoCommand = 198;
    static constexpr const char* kPropertiesSection = "Properties";

    CMainFrame& GetFrame() const { return m_Frame; }
    CPropertyDialog& GetProperties() { return m_Properties; }
    CPropertyDialog& GetEntityProperties() { return m_EntityProperties; }
    CPropertyDialog& GetEffectProperties() { return m_EffectProperties; }
    // Null before the first world.
    cTerrainMapEditing* GetTerrainEditing() const { return m_TerrainEditing.get(); }

    cConsoleWindow& GetConsole() { return m_Console; }
    cRulerDialog& GetRuler() { return m_Ruler; }
    WorldVMLogViewDlg& GetWorldVMLog() { return m_WorldVMLog; }
    cObjectListDialog& GetObjectList() { return m_ObjectList; }
    CPrototypeListDialog& GetPrototypeList() { return m_PrototypeList; }
    cEntityListDialog& GetEntityList() { return m_EntityList; }
    cEffectListDialog& GetEffectList() { return m_EffectList; }
    cEventListDialog& GetGameEventList() { return m_GameEventList; }
    cEventListDialog& GetWorldEventList() { return m_WorldEventList; }
    cTableEditor& GetTableEditor() { return m_TableEditor; }
    cEntityInfoDlg& GetEntityInfo() { return m_EntityInfo; }
    cLightmapCommand& GetLightmapCommand() { return m_Lightmap; }
    cInfoDlg& GetInfo() { return m_Info; }
    // The Tables menu: shows the command's game-logic table; false for another command.
    bool ShowTable(UINT id);

    // The frame closes: the general, entity and prototype property windows
    // let go of their objects and hide.
    void OnFrameClosing() override;
    void OnWorldAttached(cWorld& world) override;
    void OnWorldDetached() override;
    void ClearWorldPropertyWindows() override;
    void UndoTerrainStroke() override;
    bool RunCommand(UINT id) override;
    bool UpdateCommand(UINT id, bool& enabled, bool& checked) override;
    void OnIdle() override;
    bool PrintToConsole(const CString& text) override;
    void OnViewMouseMove() override;
    void OnViewRButtonUp() override;

    // ---------------------------------------------------------- cEntityPlacementHost
    cEntity& GetCurrentPrototype() override;
    void ShowListBars(bool show) override;
    void ClearBrush() override { m_MoverHost.ClearBrush(); }
    bool IsSnapOn() override { return m_MoverHost.IsSnapOn(); }
    float SampleHeightMap(float x, float y) override { return m_ConsoleGame.GroundHeight(x, y); }
    CString MakeUniqueName(const cEntity& entity) override { return m_MoverHost.MakeUniqueName(entity); }
    void ShowMessage(const char* text) override;
    void OnPlaced(cEntity& entity) override;

private:
    void CreateProperties();
    void CreateTerrainEditing();
    void CreateLists();
    // "Game Events" (scope 0) or "World Events" (scope 1), in the shared property window.
    void CreateEventList(CDialogBarFrame& bar, cEventListDialog& list, UINT barId, int scope);
    void CreateInfo();
    // A list window in its own pane, with a hidden property window of its own section.
    void CreateList(CDialogBarFrame& bar, cObjectListDialog& list, UINT barId, CPropertyDialog* properties,
                    const char* propertiesSection);
    void BindLists(cWorld* world);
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
    // The property windows outlive the lists, which filter their rows.
    CPropertyDialog m_PrototypeProperties;
    CPropertyDialog m_EntityProperties;
    CPropertyDialog m_EffectProperties;
    CDialogBarFrame m_ObjectListBar;
    cObjectListDialog m_ObjectList;
    CDialogBarFrame m_PrototypeListBar;
    CPrototypeListDialog m_PrototypeList;
    CDialogBarFrame m_EntityListBar;
    cEntityListDialog m_EntityList;
    CDialogBarFrame m_EffectListBar;
    cEffectListDialog m_EffectList;
    CDialogBarFrame m_GameEventListBar;
    cEventListDialog m_GameEventList;
    CDialogBarFrame m_WorldEventListBar;
    cEventListDialog m_WorldEventList;
    cObjectTableInterface m_Table;
    cTableEditor m_TableEditor;
    CDialogBarFrame m_EntityInfoBar;
    cEntityInfoDlg m_EntityInfo;
    cLightmapCommand m_Lightmap;
    cInfoDlg m_Info;
};

std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame);
