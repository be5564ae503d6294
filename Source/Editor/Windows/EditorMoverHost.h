// The entity mover's view of the running editor: the edited world's
// selection, heights, picks and camera, the frame's snap flag, status bar
// and mouse capture, and the keyboard's state.
//
// The rubber band is the editor screen's selection box.
//
// The mover keeps two selections in step: the world's, which the rubber
// band fills and the selection discs show, and the entity list's selected
// rows, which the moves, turns and Delete act on. Selecting, toggling and
// clearing select the list's rows and the world alike; an entity the list's
// filter hides is selected in the world alone, and so is neither moved nor
// turned nor deleted. Delete is the list's own command on its selected rows
// (its question, its refusal of units, its property window cleared). The
// rows are filled as the mover first needs them, whether or not the list
// has been painted yet.
#pragma once

#include "Editor/Tools/EntityMoverTool.h"

#include <functional>

class CMainFrame;
class cEntityInfoDlg;
class cEntityListDialog;
class cWorld;

// The entity of the edited world under a point of the 800 x 600 reference
// screen; null when none is.
cNamedObject* PickEditedEntity(float x, float y);

class cEditorMoverHost : public cEntityMoverHost, public cEntityRows
{
public:
    explicit cEditorMoverHost(CMainFrame& frame) : m_Frame(frame) {}

    // The entity list whose rows the mover selects, moves, turns and
    // deletes (null: none, and nothing to act on) and how its docking bar
    // is shown.
    void SetEntityList(cEntityListDialog* list, std::function<void(bool)> showBar);
    // The "EntityInfo" window that shows the moved and turned entities (null: none).
    void SetEntityInfo(cEntityInfoDlg* info) { m_EntityInfo = info; }

    // ---------------------------------------------------------- cEntityRows
    void ShowBar(bool show) override;
    void TakeFocus() override;
    void DeleteSelected() override;
    std::vector<cEntity*> GetSelectedEntities() override;
    void ClearSelection() override;
    void SelectEntity(cEntity& entity) override;
    void ToggleEntity(cEntity& entity) override;
    void AddEntity(cEntity& entity) override;
    void SuspendRedraw(bool suspend) override;

    // ---------------------------------------------------------- cEntityMoverHost
    cWorldSelector* GetSelector() override;
    bool IsKeyDown(int virtualKey) override;
    bool IsShiftDown() override;
    bool IsSnapOn() override;
    float GetGroundHeight(float x, float y) override;
    cNamedObject* PickEntityAt(int x, int y) override;
    cObject* FindOnScreenAt(int x, int y) override;
    std::vector<cNamedObject*> CollectEntities(float x0, float y0, float x1, float y1) override;
    void SetRubberBandVisible(bool visible) override;
    void SetRubberBandCorners(tVec2 a, tVec2 b) override;
    void SetStatusText(const CString& text) override;
    void CaptureMouse() override;
    void ReleaseMouse() override;
    void SetCameraTarget(const tVec3<float>& point) override;
    void ShowWarning(const char* text, const char* caption) override;
    void RefreshInfo() override;
    void ClearBrush() override;
    CString MakeUniqueName(const cEntity& entity) override;
    tVec2 GetModelFootprint(cEntity& entity) override;
    bool EditDuplicateSettings(float& xPercent, float& yPercent, float& angle) override;

private:
    // The entity list with its rows filled for the world as it is now.
    cEntityListDialog* Rows() const;

    CMainFrame& m_Frame;
    cEntityListDialog* m_EntityList = nullptr;
    cEntityInfoDlg* m_EntityInfo = nullptr;
    std::function<void(bool)> m_ShowBar;
};
