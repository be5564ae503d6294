/*
 * Lets the entity mover reach the running editor through one object that forwards to the world,
 * the frame, the entity list and the info window. The world is looked up at each call rather than
 * stored, and where it or a window is absent the call does nothing or returns a neutral value such
 * as null, 0 or an empty list. Selection changes go to the list's rows first and then to the
 * world's selector. Methods that act on rows get the list through Rows, which refills it first,
 * while the others use the stored pointer and leave the rows as they are.
 */
#include "Editor/Windows/EditorMoverHost.h"

#include "Common/Scene/Roots/Model.h"
#include "Editor/Windows/EntityDuplicatorProps.h"
#include "Editor/Windows/EntityInfoDlg.h"
#include "Editor/Windows/EntityListDialog.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/GameObject/LabelRects.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Game/Screens/Editor.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinTypes.h"

#include <cmath>

cNamedObject* PickEditedEntity(float x, float y)
{
    cWorld* world = cGame::ExistingWorld();
    cWorldScene* scene = world ? world->GetScene() : nullptr;
    // A scene is only found through a world, so this one test covers both pointers.
    return scene ? world->GetEntities().PickAtScreenPos(*scene, x, y) : nullptr;
}

// Null when no list is set, so callers test the result. Each call refills, which is why a method
// keeps the returned pointer instead of calling again.
cEntityListDialog* cEditorMoverHost::Rows() const
{
    // Rows the list has not painted yet are filled now: the mover selects
    // and reads them as soon as the list is shown, before its first paint.
    if (m_EntityList)
        m_EntityList->RefillKeepingSelection();
    return m_EntityList;
}

void cEditorMoverHost::DeleteSelected()
{
    if (cEntityListDialog* list = Rows())
        list->DeleteSelection();
}

std::vector<cEntity*> cEditorMoverHost::GetSelectedEntities()
{
    const cEntityListDialog* list = Rows();
    return list ? list->GetSelectedEntities() : std::vector<cEntity*>();
}

void cEditorMoverHost::SetEntityList(cEntityListDialog* list, std::function<void(bool)> showBar)
{
    m_EntityList = list;
    m_ShowBar = std::move(showBar);
}

void cEditorMoverHost::ShowBar(bool show)
{
    // Calling an empty std::function would throw, and none is set before SetEntityList.
    if (m_ShowBar)
        m_ShowBar(show);
}

void cEditorMoverHost::TakeFocus()
{
    // The list object can exist before its window does, and only a window can take the focus.
    if (m_EntityList && m_EntityList->GetSafeHwnd())
        m_EntityList->SetFocus();
}

void cEditorMoverHost::ClearSelection()
{
    if (cEntityListDialog* list = Rows())
        list->DeselectAll();
    // Cleared separately because the world may hold entities selected that the list's filter
    // hides.
    if (cWorldSelector* selector = GetSelector())
        selector->ClearSelection();
}

void cEditorMoverHost::SelectEntity(cEntity& entity)
{
    if (cEntityListDialog* list = Rows())
        list->Select(entity.GetName());
    // Tested after the row was selected, so an entity that is already in the world's selection by
    // then is not selected again.
    if (cWorldSelector* selector = GetSelector(); selector && !selector->IsSelected(&entity))
        selector->Select(&entity);
}

void cEditorMoverHost::ToggleEntity(cEntity& entity)
{
    cEntityListDialog* list = Rows();
    cWorldSelector* selector = GetSelector();
    // The row decides where the list shows the entity; an entity its filter
    // hides is toggled in the world's selection alone.
    const bool listed = list && list->FindRow(entity.GetName()) >= 0;
    // The wanted state is settled once, before either selection changes, and both are then brought
    // to it. With the row selected but the world not, `select` is false: the row is deselected and
    // the world, already in that state, is left alone. An unlisted entity without a selector also
    // gives false, and nothing happens.
    const bool select = listed ? !list->IsSelected(entity.GetName()) : selector && !selector->IsSelected(&entity);
    if (listed)
        select ? list->Select(entity.GetName()) : list->Deselect(entity.GetName());
    // ToggleSelection flips the state, so it may run only while the world still differs from the
    // wanted state.
    if (selector && selector->IsSelected(&entity) != select)
        selector->ToggleSelection(&entity);
}

// The entity itself is not needed: the refill takes the rows from the world, so it has to be in
// the world by the time the refill runs.
void cEditorMoverHost::AddEntity(cEntity&)
{
    if (m_EntityList)
        m_EntityList->RequestRefill();
}

void cEditorMoverHost::SuspendRedraw(bool suspend)
{
    // Only the grid's drawing waits: a refill would drop the rows just
    // selected, and the world's selection with them.
    if (cGridControl* grid = m_EntityList ? m_EntityList->GetGrid() : nullptr)
        grid->SetRedraw(!suspend);
}

cWorldSelector* cEditorMoverHost::GetSelector()
{
    cWorld* world = cGame::ExistingWorld();
    return world ? world->GetSelector() : nullptr;
}

// The top bit says that the key is down now; the mask drops the low bit, which tells of an earlier
// press.
bool cEditorMoverHost::IsKeyDown(int virtualKey) { return (GetAsyncKeyState(virtualKey) & 0x8000) != 0; }

bool cEditorMoverHost::IsShiftDown() { return cControls::IsShiftDown(); }

// Read through the frame's flag at each call, so switching snap takes effect at once.
bool cEditorMoverHost::IsSnapOn() { return *m_Frame.GetSnapFlag(); }

// Without a world or its height server the ground counts as 0.
float cEditorMoverHost::GetGroundHeight(float x, float y)
{
    cWorld* world = cGame::ExistingWorld();
    const cWorldHeightServer* heights = world ? world->GetHeightServer() : nullptr;
    return heights ? heights->GetHeight(x, y) : 0.0f;
}

// The world's pick ray and the labels' rectangles are laid on the 800 x 600
// reference screen; the tool's pixels are the view's, whatever its size.
cNamedObject* cEditorMoverHost::PickEntityAt(int x, int y)
{
    // A point that cannot be converted to the reference screen picks nothing.
    float atX = 0, atY = 0;
    return cControls::ViewToVirtualScreen(m_Frame.GetView(), POINT{x, y}, atX, atY) ? PickEditedEntity(atX, atY)
                                                                                     : nullptr;
}

cObject* cEditorMoverHost::FindOnScreenAt(int x, int y)
{
    cGame* game = cGame::Existing();
    float atX = 0, atY = 0;
    if (!game || !cControls::ViewToVirtualScreen(m_Frame.GetView(), POINT{x, y}, atX, atY))
        return nullptr;
    return game->GetLabelRects().FindLabelEntityAt(atX, atY);
}

std::vector<cNamedObject*> cEditorMoverHost::CollectEntities(float x0, float y0, float x1, float y1)
{
    std::vector<cNamedObject*> entities;
    cWorld* world = cGame::ExistingWorld();
    const cWorldScene* scene = world ? world->GetScene() : nullptr;
    if (!scene)
        return entities;
    tArray<const void*> models;
    // The scene reports bare model pointers; each is traced back to its entity, and models that
    // belong to none are skipped.
    scene->CollectModels(x0, y0, x1, y1, models);
    for (int i = 0; i < models.count; ++i)
        if (cNamedObject* entity = world->GetEntities().FindByModel(models[i]))
            entities.push_back(entity);
    return entities;
}

void cEditorMoverHost::SetRubberBandVisible(bool visible)
{
    // The editor screen is searched for at each call, and the band is left alone while no such
    // screen is found.
    if (cEditor* screen = cDialog::Find<cEditor>())
        screen->SetBoxVisible(visible);
}

void cEditorMoverHost::SetRubberBandCorners(tVec2 a, tVec2 b)
{
    if (cEditor* screen = cDialog::Find<cEditor>())
    {
        screen->SetBoxCornerA(a.x, a.y);
        screen->SetBoxCornerB(b.x, b.y);
    }
}

void cEditorMoverHost::SetStatusText(const CString& text) { m_Frame.SetStatusText(text); }

// With the capture the view keeps getting mouse messages when a drag leaves its area, until
// ReleaseMouse ends it.
void cEditorMoverHost::CaptureMouse() { SetCapture(m_Frame.GetView().GetSafeHwnd()); }

void cEditorMoverHost::ReleaseMouse() { ReleaseCapture(); }

void cEditorMoverHost::SetCameraTarget(const tVec3<float>& point)
{
    cWorld* world = cGame::ExistingWorld();
    // A camera controller of another type fails the cast and is not moved.
    if (auto* camera = world ? dynamic_cast<cCameraController*>(world->GetCameraController()) : nullptr)
        camera->SetPosTarget(point);
}

void cEditorMoverHost::ShowWarning(const char* text, const char* caption) { MessageBox(text, caption, MB_OK); }

void cEditorMoverHost::RefreshInfo()
{
    // The window fills as it does when the selection changes: at once, or
    // at its first paint before it exists.
    if (m_EntityInfo)
        m_EntityInfo->OnSelectionChanged();
}

void cEditorMoverHost::ClearBrush()
{
    cWorld* world = cGame::ExistingWorld();
    // As with the camera, only a colour coder of this type has a brush to clear.
    if (auto* coder = world ? dynamic_cast<cLandscapeColorCoder*>(world->GetColorCoder()) : nullptr)
        coder->SetBrush(nullptr);
}

CString cEditorMoverHost::MakeUniqueName(const cEntity& entity)
{
    cWorld* world = cGame::ExistingWorld();
    // Without a world there are no other entities to compare with, so the name is returned
    // unchanged.
    return world ? cEntityCollection::MakeUniqueName(entity, world->GetEntities()) : entity.GetName();
}

tVec2 cEditorMoverHost::GetModelFootprint(cEntity& entity)
{
    cModel* model = entity.GetModel();
    // An entity without a model counts as 1 x 1, not as an empty area.
    if (!model)
        return {1, 1};
    cBaseBoundingHull& box = *model;
    // The corners mean something only once the hull is valid, so it is computed here on demand.
    if (!box.IsValid())
        box.ComputeHull();
    // The absolute difference makes the order of the corners irrelevant: (5, 2) and (1, 8) give 4
    // by 6.
    return {std::fabs(box.GetSecondCorner().x - box.GetFirstCorner().x),
            std::fabs(box.GetSecondCorner().y - box.GetFirstCorner().y)};
}

bool cEditorMoverHost::EditDuplicateSettings(float& xPercent, float& yPercent, float& angle)
{
    CEntityDuplicatorProps dialog(&m_Frame);
    // The three values are both input and output: they fill the dialog first and are written back
    // only after OK.
    dialog.m_XAddPercent = xPercent;
    dialog.m_YAddPercent = yPercent;
    dialog.m_RotationAngle = angle;
    if (dialog.DoModal() != IDOK)
        return false;
    xPercent = dialog.m_XAddPercent;
    yPercent = dialog.m_YAddPercent;
    angle = dialog.m_RotationAngle;
    return true;
}
