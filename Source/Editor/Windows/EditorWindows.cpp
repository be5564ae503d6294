#include "Editor/Windows/EditorWindows.h"

#include "Common/System/Startup.h"
#include "Editor/Tools/TerrainMapTool.h"
#include "Game/App/MainFrame.h"

namespace
{
void InstallEditorWindows() { SetEditorFormFactory(&MakeEditorWindows); }
void RemoveEditorWindows() { SetEditorFormFactory(nullptr); }
} // namespace

STARTUP_STEP(kStartupApplication, "editor windows", &InstallEditorWindows, &RemoveEditorWindows);

cEditorWindows::cEditorWindows(CMainFrame& frame) : m_Frame(frame), m_PreviousChoosers(SetEditorChoosers(&m_Dialogs))
{
    CreateProperties();
}

cEditorWindows::~cEditorWindows()
{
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

std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame) { return std::make_unique<cEditorWindows>(frame); }
