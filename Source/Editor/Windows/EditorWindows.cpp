/*
 * Creates the editor's tool windows in the main frame and connects them to the running game. The
 * constructor builds the windows and their docking panes once; BindLists then points the lists at
 * the collections of each attached world and at null when it is detached, so the windows outlive
 * worlds. Menu commands come in through RunCommand and UpdateCommand, which try the game-logic
 * tables first, then single windows and actions, then the panes. Mouse events over the view feed
 * the ruler, and the placement tool asks this form for the current prototype.
 */
#include "Editor/Windows/EditorWindows.h"

#include "Common/Reflection/GlobalParameters.h"
#include "Common/Reflection/GoalsPriorityTable.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Common/Reflection/UnitXPTable.h"
#include "Common/Script/ESDebugManager.h"
#include "Common/Script/ESEvent.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/System/Exception.h"
#include "Common/System/Startup.h"
#include "Editor/Tools/TerrainMapTool.h"
#include "Editor/Windows/EditorFrameDialogs.h"
#include "Editor/Windows/EventDebugDialog.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/VantrelApp.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/PrototypeCollection.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Entities/WeaponTypeCollection.h"
#include "Game/Screens/Editor.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"

#include <initializer_list>
#include <utility>

namespace
{
// The editor's windows for the editor form, and its size dialogs for the
// frame of either form (the game form edits too, after the debug key).
void InstallEditorWindows()
{
    SetEditorFormFactory(&MakeEditorWindows);
    SetFrameDialogsMaker(&MakeEditorFrameDialogs);
}
// Clears both hooks, so the frame is left with no pointer to these functions once the step is
// undone.
void RemoveEditorWindows()
{
    SetEditorFormFactory(nullptr);
    SetFrameDialogsMaker(nullptr);
}

// The ground point the game view has picked under the cursor; the zero
// vector, as the view keeps it, while the pick misses the ground.
tVec3<float> PickedGroundPoint(const cViewportPick& pick)
{
    tVec3<float> point{0, 0, 0};
    // Whatever a failed pick may have left in the point is discarded, so callers see either a real
    // ground point or zeros.
    if (!pick.GetPickedPoint(point))
        point = {0, 0, 0};
    return point;
}

// A game-logic table of the Tables menu: its title, rows and row class.
struct cEditedTable
{
    const char* name = nullptr;
    cObjectRowInterface* rows = nullptr;
    cClass* rowClass = nullptr;
};

// There are three outcomes: an empty result for a command outside the Tables menu or when there is
// no game, a name with null rows for a table the game does not have at the moment, and both filled
// for one that can be shown. ShowTable needs both; UpdateCommand recognises the command by the
// name and enables it by the rows.
cEditedTable TableOfCommand(UINT id)
{
    const cGame* game = cGame::Existing();
    if (!game)
        return {};
    switch (id)
    {
    case 32824: return {"Unit XP", game->GetXPTable(), cUnitXP::GetStaticClass()};
    case 32825: return {"Unit Activity", game->GetActivityTable(), cUnitActivity::GetStaticClass()};
    case 32826: return {"Terrain", game->GetTerrainTable(), cTerrainTableEntry::GetStaticClass()};
    case 32827: return {"Weapon types", game->GetWeaponTypes(), cWeaponType::GetStaticClass()};
    // The game hands these parameters out as const, while the table editor works on a non-const
    // row interface, hence the cast.
    case 185: return {"Global Parameters", const_cast<cGlobalParameters*>(game->GetGlobalParameters()),
                      cGlobalParameter::GetStaticClass()};
    case 225: return {"Goals Priority", game->GetGoalsPriorityTable(), cGoalsPriority::GetStaticClass()};
    case 240: return {"Sound Parameters", game->GetSoundParameters(), cGlobalParameter::GetStaticClass()};
    default: return {};
    }
}

// The entity info window is a debugging aid: its command needs the program's debug mode.
bool CommandAllowed(UINT id)
{
    const CVantrelApp* app = GetVantrelApp();
    // With no application object the entity info command is refused; other ids pass without a mode
    // check.
    return id != cEditorWindows::kEntityInfoCommand || (app && app->GetDebugMode());
}

} // namespace

STARTUP_STEP(kStartupApplication, "editor windows", &InstallEditorWindows, &RemoveEditorWindows);

// m_Dialogs is declared before m_PreviousChoosers in the class, so it is fully built when its
// address goes to SetEditorChoosers. The choosers that were in place are kept for the destructor.
// CreateProperties must come before CreateLists, because the object list and both event lists use
// the shared property window it creates.
cEditorWindows::cEditorWindows(CMainFrame& frame)
    : m_Frame(frame), m_PreviousChoosers(SetEditorChoosers(&m_Dialogs)), m_MoverHost(frame)
{
    CreateProperties();
    m_Console.SetGame(&m_ConsoleGame);
    Dock(m_ConsoleBar, m_Console, kConsoleBarId, eDockSide::eBottom);
    Dock(m_RulerBar, m_Ruler, kRulerBarId, eDockSide::eBottom);
    m_WorldVMLog.Create();
    CreateLists();
    // The mover host gets the list and also a way to show or hide its pane, since panes are
    // handled by the frame.
    m_MoverHost.SetEntityList(&m_EntityList, [this](bool show) { m_Frame.ShowDockingPane(kEntityListBarId, show); });
    m_MoverHost.SetEntityInfo(&m_EntityInfo);
    CreateInfo();
    if (m_TableEditor.Create(cTableEditor::kTemplateId, nullptr))
        m_Frame.RegisterStateful(&m_TableEditor);
    m_Frame.SetEditTool(CMainFrame::eEntityPlacement, std::make_unique<cEntityPlacementTool>(*this));
    m_Frame.SetEditTool(CMainFrame::eEntityMove, std::make_unique<cEntityMoverTool>(m_MoverHost, m_MoverHost));
    // The script debugger's window, shown when a statement stops.
    auto debugger = std::make_unique<cEventDebugDialog>();
    // The manager receives the dialog only once its window exists; otherwise the unique_ptr
    // destroys it here and no debug window is set.
    if (debugger->CreateWindow(nullptr))
        cESDebugManager::Instance()->SetDebugWindow(debugger.release());
}

cEditorWindows::~cEditorWindows()
{
    // The mover works through this form's host: it goes first.
    m_Frame.SetEditTool(CMainFrame::eEntityMove, nullptr);
    m_Frame.SetEditTool(CMainFrame::eEntityPlacement, nullptr);
    // The callback set in BindLists captures this form, so it must be gone from the screen before
    // the form is.
    if (cEditor* screen = cDialog::Find<cEditor>())
        screen->previewModelName = nullptr;
    BindLists(nullptr);
    for (CPropertyDialog* window : {&m_Properties, &m_PrototypeProperties, &m_EntityProperties, &m_EffectProperties})
        window->SetObject(nullptr);
    // m_Dialogs dies with this form, so the choosers found at construction go back in place first.
    SetEditorChoosers(m_PreviousChoosers);
    cESDebugManager::Instance()->SetDebugWindow(nullptr);
}

void cEditorWindows::CreateLists()
{
    // A null section means that the property window already exists: the object list shares
    // m_Properties with the event lists. The other three lists name a section, and CreateList
    // creates their property window under it.
    CreateList(m_ObjectListBar, m_ObjectList, kObjectListBarId, &m_Properties, nullptr);
    CreateList(m_PrototypeListBar, m_PrototypeList, kPrototypeListBarId, &m_PrototypeProperties, "PrototypeProperties");
    CreateList(m_EntityListBar, m_EntityList, kEntityListBarId, &m_EntityProperties, "EntityProperties");
    CreateList(m_EffectListBar, m_EffectList, kEffectListBarId, &m_EffectProperties, "EffectProperties");
    CreateEventList(m_GameEventListBar, m_GameEventList, kGameEventListBarId, kGameEventCollection);
    CreateEventList(m_WorldEventListBar, m_WorldEventList, kWorldEventListBarId, kLevelEventCollection);
    // The prototype and entity lists point at each other, so they are joined by setters after both
    // have been created.
    m_PrototypeList.SetEntityList(&m_EntityList);
    m_EntityList.SetPrototypeList(&m_PrototypeList);
    m_PrototypeList.onShowList = [this] { m_Frame.ShowDockingPane(kPrototypeListBarId, true); };
    m_EntityInfo.SetEntityList(&m_EntityList);
    Dock(m_EntityInfoBar, m_EntityInfo, kEntityInfoBarId, eDockSide::eRight);
}

void cEditorWindows::CreateList(CDialogBarFrame& bar, cObjectListDialog& list, UINT barId, CPropertyDialog* properties,
                                const char* propertiesSection)
{
    if (propertiesSection)
    {
        properties->SetProfileSection(propertiesSection);
        if (properties->CreateWindow(nullptr))
            m_Frame.RegisterStateful(properties);
    }
    list.SetPropertyWindow(properties);
    Dock(bar, list, barId, eDockSide::eLeft);
    m_Frame.RegisterStateful(&list);
}

void cEditorWindows::CreateEventList(CDialogBarFrame& bar, cEventListDialog& list, UINT barId, int scope)
{
    const bool game = scope == kGameEventCollection;
    list.SetName(game ? "Game Events" : "World Events");
    // Each list keeps its own place: under one shared section the list saved
    // last would decide where both open, each coming back in the other's place.
    list.SetProfileSection(game ? "Game Event List" : "World Event List");
    list.SetScope(scope);
    list.SetShowClassColumn(false);
    // Dock reads the list's profile section for its bar and pane, so the section has to be set
    // before this call.
    CreateList(bar, list, barId, &m_Properties, nullptr);
}

// Null unbinds everything. The game's own collections, such as the prototypes, are also withheld
// while no world is attached, so the lists show nothing between worlds even if the game still has
// them.
void cEditorWindows::BindLists(cWorld* world)
{
    const cGame* game = cGame::Existing();
    cPrototypeCollection* prototypes = world && game ? game->GetPrototypes() : nullptr;
    m_ObjectList.SetCollection(world && game ? game->GetMiscObjects() : nullptr);
    m_PrototypeList.SetCollection(prototypes);
    // Without a collection there is no read-only flag to hand over, so the call is skipped.
    if (prototypes)
        m_PrototypeList.SetReadOnly(prototypes->GetReadOnlyRef());
    m_PrototypeList.SetPlacedEntities(world ? &world->GetEntities() : nullptr);
    m_EntityList.SetSelector(world ? world->GetSelector() : nullptr);
    m_EntityList.SetCollection(world ? &world->GetEntities() : nullptr);
    m_EntityInfo.Attach(world ? world->GetSelector() : nullptr, world ? &world->GetEntities() : nullptr);
    m_EffectList.SetCollection(world ? &cEffectServerCollection::Instance() : nullptr);
    cESGlobalEvents* gameEvents = world && game ? game->GetScriptEvents() : nullptr;
    cESGlobalEvents* worldEvents = world ? world->GetScriptEvents() : nullptr;
    for (auto [list, events] : {std::pair{&m_GameEventList, gameEvents}, std::pair{&m_WorldEventList, worldEvents}})
    {
        // Both event lists are bound alike; a null collection leaves the list empty and not
        // read-only.
        list->SetSelector(world ? world->GetSelector() : nullptr);
        list->SetCollection(events);
        list->SetReadOnly(events && events->IsReadOnly());
    }
    // The game's screens exist once a world does.
    if (cEditor* screen = world ? cDialog::Find<cEditor>() : nullptr)
        screen->previewModelName = [this] {
            // Runs when the screen asks, so it follows the list's choice at that time. A current
            // item that is no entity, or an entity without props, gives an empty name.
            const auto* prototype = ObjectCast<cEntity>(m_PrototypeList.GetCurrentPrototype());
            return prototype && prototype->GetProps() ? prototype->GetProps()->GetModelName() : CString();
        };
}

void cEditorWindows::CreateInfo()
{
    m_Info.SetProfileSection(cInfoDlg::kSection);
    // The parent is the frame itself, with no pane between, so PaneOfCommand does not know this
    // window and RunCommand toggles it by its own visibility. A window that could not be created
    // is not registered.
    if (!m_Info.CreateWindow(&m_Frame))
        return;
    m_Info.SetSortNames(false);
    m_Info.SetExpandAll(true);
    m_Frame.RegisterStateful(&m_Info);
}

// Does for the property window what Dock does for tool windows. It needs its own steps because a
// CPropertyDialog is made by CreateWindow and not from a template id. If either creation fails,
// the frame gets no pane.
void cEditorWindows::CreateProperties()
{
    if (!m_PropertiesBar.Create(kPropertiesSection, &m_Frame, kPropertiesBarId))
        return;
    m_Properties.SetProfileSection(kPropertiesSection);
    if (!m_Properties.CreateWindow(&m_PropertiesBar))
        return;
    m_Properties.SetSortNames(true);
    m_Properties.SetExpandAll(false);
    m_Properties.ShowWindow(SW_SHOW);
    // Docked, then hidden: the restored docking layout decides whether it shows.
    m_Frame.AddDockingPane(&m_PropertiesBar, kPropertiesSection, kPropertiesBarId, eDockSide::eRight);
    m_Frame.ShowDockingPane(kPropertiesBarId, false);
    m_Frame.RegisterStateful(&m_Properties);
    m_Frame.RegisterStateful(&m_PropertiesBar);
}

void cEditorWindows::Dock(CDialogBarFrame& bar, cToolWindow& window, UINT barId, eDockSide side)
{
    const CString section = window.GetProfileSection();
    // The bar comes first because it is the window's parent. If either creation fails, no pane is
    // added and the bar is not registered.
    if (!bar.Create(section, &m_Frame, barId) || !window.Create(window.GetTemplateId(), &bar))
        return;
    // The window stays visible inside its bar, so showing or hiding the pane is enough to show or
    // hide both.
    window.ShowWindow(SW_SHOW);
    m_Frame.AddDockingPane(&bar, section, barId, side);
    m_Frame.ShowDockingPane(barId, false);
    m_Frame.RegisterStateful(&bar);
}

namespace
{
void ClearAndHide(std::initializer_list<CPropertyDialog*> windows)
{
    for (CPropertyDialog* window : windows)
    {
        // Hiding alone would leave the window pointing at an object that may soon be gone, so the
        // object is dropped too.
        window->SetObject(nullptr);
        window->ShowWindow(SW_HIDE);
    }
}
} // namespace

void cEditorWindows::OnFrameClosing()
{
    m_Info.Show(false);
    ClearAndHide({&m_EntityProperties, &m_Properties, &m_PrototypeProperties});
}

// The prototype window is left alone here, as prototypes come from the game and not from the
// world.
void cEditorWindows::ClearWorldPropertyWindows() { ClearAndHide({&m_Properties, &m_EntityProperties}); }

// Runs once, for the first world; later worlds reuse the window and tool through RebuildTools.
void cEditorWindows::CreateTerrainEditing()
{
    m_TerrainEditing = std::make_unique<cTerrainMapEditing>();
    m_TerrainEditing->CreateHidden();
    m_Frame.RegisterStateful(m_TerrainEditing.get());
    // Made later than the constructor's windows, this one loads its saved state itself; the
    // constructor only registers the others.
    m_TerrainEditing->LoadState();
    m_Frame.SetEditTool(CMainFrame::eTerrainMapEditing, std::make_unique<cTerrainMapTool>(*m_TerrainEditing));
}

void cEditorWindows::OnWorldAttached(cWorld& world)
{
    if (!m_TerrainEditing)
        CreateTerrainEditing();
    m_TerrainEditing->RebuildTools(&world);
    BindLists(&world);
    // A tool active through the rebuild shows the new world's choice.
    if (m_TerrainEditing->IsWindowVisible())
        m_TerrainEditing->ShowEditing(true);
}

void cEditorWindows::OnWorldDetached()
{
    // The editing window is kept for the next world and only lets go of this one. It does not
    // exist if no world was ever attached.
    if (m_TerrainEditing)
        m_TerrainEditing->RebuildTools(nullptr);
    BindLists(nullptr);
}

void cEditorWindows::UndoTerrainStroke()
{
    if (m_TerrainEditing)
        m_TerrainEditing->RestoreMap();
}

UINT cEditorWindows::PaneOfCommand(UINT id) const
{
    // Zero can stand for "no pane" because the pane ids run from 10000 to 10009. The script log,
    // lightmap and Info commands also end up at 0, so callers test for those by id.
    switch (id)
    {
    case kConsoleCommand: return kConsoleBarId;
    case kRulerCommand: return kRulerBarId;
    case kObjectListCommand: return kObjectListBarId;
    case kPrototypeListCommand: return kPrototypeListBarId;
    case kEntityListCommand: return kEntityListBarId;
    case kEffectListCommand: return kEffectListBarId;
    case kEntityInfoCommand: return kEntityInfoBarId;
    case kGameEventListCommand: return kGameEventListBarId;
    case kWorldEventListCommand: return kWorldEventListBarId;
    default: return 0;
    }
}

bool cEditorWindows::ShowTable(UINT id)
{
    const cEditedTable table = TableOfCommand(id);
    if (!table.name || !table.rows)
        return false;
    // The row class has to be set before the columns are collected. m_Table is a single object, so
    // showing another table replaces the one in the editor.
    m_Table.SetTable(table.rowClass, table.rows);
    m_Table.CollectColumns();
    m_TableEditor.SetSource(&m_Table);
    m_TableEditor.SetTitle(table.name);
    m_TableEditor.ShowWindow(SW_SHOW);
    return true;
}

// True means that the command belongs to this form, even if nothing happened. The entity info
// command outside debug mode, for example, returns true but leaves its pane as it was. False
// leaves the command to the caller.
bool cEditorWindows::RunCommand(UINT id)
{
    if (ShowTable(id))
        return true;
    if (id == kWorldVMLogCommand)
    {
        m_WorldVMLog.ShowWindow(SW_SHOW);
        m_WorldVMLog.BringWindowToTop();
        return true;
    }
    if (id == cLightmapCommand::kCommandId)
    {
        // A lightmap needs both a world and the editor dress on the frame, the same test that
        // enables the command in UpdateCommand.
        if (cWorld* world = cGame::ExistingWorld(); world && m_Frame.IsEditorDressShown())
            m_Lightmap.OnGenerateLightmap(*world);
        return true;
    }
    if (id == kInfoCommand)
    {
        m_Info.Show(!m_Info.IsWindowVisible());
        return true;
    }
    const UINT pane = PaneOfCommand(id);
    if (pane == 0)
        return false;
    if (CommandAllowed(id))
        m_Frame.ShowDockingPane(pane, !m_Frame.IsDockingPaneShown(pane));
    return true;
}

// The two flags are written only when the result is true; for a foreign command the caller's
// values stay untouched.
bool cEditorWindows::UpdateCommand(UINT id, bool& enabled, bool& checked)
{
    if (const cEditedTable table = TableOfCommand(id); table.name)
    {
        // A known table that the game lacks is still answered here, but greyed out.
        enabled = table.rows != nullptr;
        checked = false;
        return true;
    }
    if (id == cLightmapCommand::kCommandId)
    {
        enabled = cGame::ExistingWorld() && m_Frame.IsEditorDressShown();
        checked = false;
        return true;
    }
    const UINT pane = PaneOfCommand(id);
    if (pane == 0 && id != kWorldVMLogCommand && id != kInfoCommand)
        return false;
    enabled = CommandAllowed(id);
    // The Info window has no pane and reports its own visibility. The script log has none either,
    // so its pane is 0 and its command is not checked. The rest are checked while their pane is
    // shown.
    checked = id == kInfoCommand ? m_Info.IsWindowVisible() != FALSE : pane != 0 && m_Frame.IsDockingPaneShown(pane);
    return true;
}

void cEditorWindows::OnIdle() { m_Console.AppendPostedLines(); }

bool cEditorWindows::PrintToConsole(const CString& text)
{
    // False tells the caller that the line was not taken, as happens before the console window
    // exists.
    if (!m_Console.IsCreated())
        return false;
    m_Console.AppendConsoleLog(text);
    return true;
}

void cEditorWindows::OnViewMouseMove()
{
    const cViewportPick* pick = GetViewportPick();
    if (!pick)
        return;
    const tVec3<float> ground = PickedGroundPoint(*pick);
    m_Ruler.SetCurrent(ground.x, ground.y, ground.z);
    const cNamedObject* entity = pick->GetPickedEntity();
    // With no entity under the cursor the ruler gets its placeholder text instead of a name.
    m_Ruler.SetMouseOver(entity ? entity->GetName() : CString(cRulerDialog::kNoEntity));
}

void cEditorWindows::OnViewRButtonUp()
{
    if (const cViewportPick* pick = GetViewportPick())
    {
        const tVec3<float> ground = PickedGroundPoint(*pick);
        // The origin comes from the same pick as the current point of a mouse move, so a miss sets
        // it to zero as well.
        m_Ruler.SetOrigin(ground.x, ground.y, ground.z);
    }
}

cEntity& cEditorWindows::GetCurrentPrototype()
{
    auto* prototype = ObjectCast<cEntity>(m_PrototypeList.GetCurrentObject());
    // The caller gets a reference, so a missing choice cannot be returned and is raised as a user
    // error. A current item that is not an entity ends the same way.
    if (!prototype)
        throw MakeUserError(cObjectListDialog::kNoItemSelected);
    return *prototype;
}

void cEditorWindows::ShowListBars(bool show)
{
    m_Frame.ShowDockingPane(kEntityListBarId, show);
    m_Frame.ShowDockingPane(kPrototypeListBarId, show);
}

void cEditorWindows::ShowMessage(const char* text)
{
    const CWinApp* app = AfxGetApp();
    MessageBox(text, app ? app->GetAppName() : "", MB_OK);
}

void cEditorWindows::OnPlaced(cEntity& entity)
{
    // The name is made current before the refill is requested, so the refilled list can come back
    // on the new entity.
    m_EntityList.SetCurrentName(entity.GetName());
    m_EntityList.RequestRefill();
}

// Matches the factory pointer that InstallEditorWindows hands over; the caller owns the form.
std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame) { return std::make_unique<cEditorWindows>(frame); }
