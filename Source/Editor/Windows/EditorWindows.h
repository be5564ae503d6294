// The level editor's part of the frame's editor form: what the editor
// library adds while the frame builds its editor dress. The start-up pass
// installs MakeEditorWindows as the frame's editor-form factory.
//
// For now the part is the dialogs behind the properties' editor attributes;
// the tool windows with their docking panes join it as they come.
#pragma once

#include "Editor/Windows/EditorDialogs.h"
#include "Game/App/EditorForm.h"

#include <memory>

class CMainFrame;

class cEditorWindows : public cEditorForm
{
public:
    // Installs the dialogs as the editor choosers while the form exists.
    explicit cEditorWindows(CMainFrame& frame);
    ~cEditorWindows() override;

    CMainFrame& GetFrame() const { return m_Frame; }

private:
    CMainFrame& m_Frame;
    cEditorDialogs m_Dialogs;
    cEditorChoosers* m_PreviousChoosers;
};

std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame);
