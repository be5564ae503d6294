// The level editor's part of the frame's editor form: what the editor
// library adds while the frame builds its editor dress. The start-up pass
// installs MakeEditorWindows as the frame's editor-form factory.
//
// The part is the dialogs behind the properties' editor attributes and the
// tool windows with their docking panes: the "Properties" window, and the
// terrain map editing window with its tool, made when the first world comes.
#pragma once

#include "Editor/Windows/DialogBarFrame.h"
#include "Editor/Windows/EditorDialogs.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Editor/Windows/TerrainMapEditing.h"
#include "Game/App/EditorForm.h"

#include <memory>

class CMainFrame;

class cEditorWindows : public cEditorForm
{
public:
    // Installs the dialogs as the editor choosers while the form exists.
    explicit cEditorWindows(CMainFrame& frame);
    ~cEditorWindows() override;

    // The docking pane id of "Properties".
    static constexpr UINT kPropertiesBarId = 10009;
    static constexpr const char* kPropertiesSection = "Properties";

    CMainFrame& GetFrame() const { return m_Frame; }
    CPropertyDialog& GetProperties() { return m_Properties; }
    // Null before the first world.
    cTerrainMapEditing* GetTerrainEditing() const { return m_TerrainEditing.get(); }

    // The frame closes: the property windows let go of their objects and hide.
    void OnFrameClosing() override;
    void OnWorldAttached(cWorld& world) override;
    void OnWorldDetached() override;
    void UndoTerrainStroke() override;

private:
    void CreateProperties();
    void CreateTerrainEditing();

    CMainFrame& m_Frame;
    cEditorDialogs m_Dialogs;
    cEditorChoosers* m_PreviousChoosers;
    CDialogBarFrame m_PropertiesBar;
    CPropertyDialog m_Properties;
    std::unique_ptr<cTerrainMapEditing> m_TerrainEditing;
};

std::unique_ptr<cEditorForm> MakeEditorWindows(CMainFrame& frame);
