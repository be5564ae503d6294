#include "Editor/Windows/EditorWindows.h"

#include "Common/System/Startup.h"

namespace
{
void InstallEditorWindows() { SetEditorFormFactory(&MakeEditorWindows); }
void RemoveEditorWindows() { SetEditorFormFactory(nullptr); }
} // namespace

STARTUP_STEP(kStartupApplication, "editor windows", &InstallEditorWindows, &RemoveEditorWindows);

cEditorWindows::cEditorWindows(CMainFrame& frame) : m_Frame(frame), m_PreviousChoosers(SetEditorChoosers(&m_Dialogs))
{
}

cEditorWindows::~cEditorWindows() { SetEditorChoosers(m_PreviousChoosers); }

std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame) { return std::make_unique<cEditorWindows>(frame); }
