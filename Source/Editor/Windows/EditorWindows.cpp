#include "Editor/Windows/EditorWindows.h"

#include "Common/Math/Line3.h"
#include "Common/System/Startup.h"
#include "Editor/Tools/TerrainMapTool.h"
#include "Editor/Windows/EditorFrameDialogs.h"
#include "Game/App/EntityCollection.h"
#include "Game/App/Game.h"
#include "Game/App/MainFrame.h"
#include "Game/App/World.h"
#include "Game/App/WorldServices.h"
#include "Game/Terrain/HeightServer.h"

namespace
{
void InstallEditorWindows() { SetEditorFormFactory(&MakeEditorWindows); }
void RemoveEditorWindows() { SetEditorFormFactory(nullptr); }

// The ground point under a view pixel; false off the ground or without a world.
bool PickGroundAt(POINT pixel, tVec3<float>& point)
{
    cWorld* world = EditedWorld();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    const auto* heights = world ? dynamic_cast<const cHeightServer*>(world->GetHeightServer()) : nullptr;
    return scene && heights &&
           heights->PickLine(scene->GetPickRay(static_cast<float>(pixel.x), static_cast<float>(pixel.y)), point);
}

CString EntityNameAt(POINT pixel)
{
    const cNamedObject* entity = PickEditedEntity(pixel);
    return entity ? entity->GetName() : CString(cRulerDialog::kNoEntity);
}
} // namespace

STARTUP_STEP(kStartupApplication, "editor windows", &InstallEditorWindows, &RemoveEditorWindows);

cEditorWindows::cEditorWindows(CMainFrame& frame)
    : m_Frame(frame), m_PreviousChoosers(SetEditorChoosers(&m_Dialogs)), m_MoverHost(frame)
{
    m_Frame.SetDialogs(std::make_unique<cEditorFrameDialogs>());
    CreateProperties();
    m_Console.SetGame(&m_ConsoleGame);
    Dock(m_ConsoleBar, m_Console, kConsoleBarId, eDockSide::eBottom);
    Dock(m_RulerBar, m_Ruler, kRulerBarId, eDockSide::eBottom);
    m_WorldVMLog.Create();
    m_Frame.SetEditTool(CMainFrame::eEntityMove, std::make_unique<cEntityMoverTool>(m_MoverHost, m_MoverHost));
}

cEditorWindows::~cEditorWindows()
{
    // The mover works through this form's host: it goes first.
    m_Frame.SetEditTool(CMainFrame::eEntityMove, nullptr);
    m_Properties.SetObject(nullptr);
    SetEditorChoosers(m_PreviousChoosers);
}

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
    if (!bar.Create(section, &m_Frame, barId) || !window.Create(window.GetTemplateId(), &bar))
        return;
    window.ShowWindow(SW_SHOW);
    m_Frame.AddDockingPane(&bar, section, barId, side);
    m_Frame.ShowDockingPane(barId, false);
    m_Frame.RegisterStateful(&bar);
}

void cEditorWindows::OnFrameClosing()
{
    m_Properties.SetObject(nullptr);
    m_Properties.ShowWindow(SW_HIDE);
}

void cEditorWindows::CreateTerrainEditing()
{
    m_TerrainEditing = std::make_unique<cTerrainMapEditing>();
    m_TerrainEditing->CreateHidden();
    m_Frame.RegisterStateful(m_TerrainEditing.get());
    m_TerrainEditing->LoadState();
    m_Frame.SetEditTool(CMainFrame::eTerrainMapEditing, std::make_unique<cTerrainMapTool>(*m_TerrainEditing));
}

void cEditorWindows::OnWorldAttached(cWorld& world)
{
    if (!m_TerrainEditing)
        CreateTerrainEditing();
    m_TerrainEditing->RebuildTools(&world);
    // A tool active through the rebuild shows the new world's choice.
    if (m_TerrainEditing->IsWindowVisible())
        m_TerrainEditing->ShowEditing(true);
}

void cEditorWindows::OnWorldDetached()
{
    if (m_TerrainEditing)
        m_TerrainEditing->RebuildTools(nullptr);
}

void cEditorWindows::UndoTerrainStroke()
{
    if (m_TerrainEditing)
        m_TerrainEditing->RestoreMap();
}

UINT cEditorWindows::PaneOfCommand(UINT id) const
{
    switch (id)
    {
    case kConsoleCommand: return kConsoleBarId;
    case kRulerCommand: return kRulerBarId;
    default: return 0;
    }
}

bool cEditorWindows::RunCommand(UINT id)
{
    if (id == kWorldVMLogCommand)
    {
        m_WorldVMLog.ShowWindow(SW_SHOW);
        return true;
    }
    const UINT pane = PaneOfCommand(id);
    if (pane == 0)
        return false;
    m_Frame.ShowDockingPane(pane, !m_Frame.IsDockingPaneShown(pane));
    return true;
}

bool cEditorWindows::UpdateCommand(UINT id, bool& enabled, bool& checked)
{
    const UINT pane = PaneOfCommand(id);
    if (pane == 0 && id != kWorldVMLogCommand)
        return false;
    enabled = true;
    checked = pane != 0 && m_Frame.IsDockingPaneShown(pane);
    return true;
}

void cEditorWindows::OnIdle() { m_Console.AppendPostedLines(); }

bool cEditorWindows::PrintToConsole(const CString& text)
{
    if (!m_Console.IsCreated())
        return false;
    m_Console.AppendConsoleLog(text);
    return true;
}

void cEditorWindows::OnViewMouseMove(POINT point)
{
    tVec3<float> ground{0, 0, 0};
    if (!PickGroundAt(point, ground))
        return;
    m_Ruler.SetCurrent(ground.x, ground.y, ground.z);
    m_Ruler.SetMouseOver(EntityNameAt(point));
}

void cEditorWindows::OnViewRButtonUp(POINT point)
{
    tVec3<float> ground{0, 0, 0};
    if (PickGroundAt(point, ground))
        m_Ruler.SetOrigin(ground.x, ground.y, ground.z);
}

std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame) { return std::make_unique<cEditorWindows>(frame); }
