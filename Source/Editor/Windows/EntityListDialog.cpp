/*
 * Ties the rows of the entity grid to the world's selector and to the entities themselves. A
 * change of the grid's selection arrives in OnSelChange, which replays the rows through
 * SetRowSelected, and that hands each entity to the selector. Commands arrive in OnCommand and
 * work on the selected rows, on the current object or on the whole collection. A row knows its
 * entity only by name, so the row code looks the name up again at each use and passes over one
 * that is no longer found.
 */
#include "Editor/Windows/EntityListDialog.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Editor/Windows/EditorMoverHost.h"
#include "Editor/Windows/PrototypeListDialog.h"
#include "Editor/Windows/PropertyDialog.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/Unit.h"
#include "Platform/Framework/GridCtrl.h"
#include "Platform/Framework/Menu.h"
#include "Platform/Framework/MessageBox.h"

namespace
{
// The entity list's Filter submenu ends with "Units+Waypoints".
constexpr int kFilterItems = 6;
} // namespace

cEntityListDialog::cEntityListDialog() : m_PropertyFilter(kAttrEditing, kEditEntityWindow, 0)
{
    SetName("Entities");
    SetKindName("Entity");
    SetProfileSection("EntityList");
    SetContextMenu(kMenuId);
}

cEntityListDialog::~cEntityListDialog()
{
    // The grid's filter list was given the address of a member of this object, so the filter has
    // to come out before that member is destroyed.
    if (CPropertyDialog* window = GetPropertyWindow(); window && window->GetGrid())
        RemovePropertyFilter(window->GetGrid()->GetFilters(), &m_PropertyFilter);
}

void cEntityListDialog::SetPropertyWindow(CPropertyDialog* window)
{
    cFilteredListDialog::SetPropertyWindow(window);
    if (!window)
        return;
    if (window->GetGrid())
        AddPropertyFilter(window->GetGrid()->GetFilters(), &m_PropertyFilter);
    window->SetName("Entity");
}

COLORREF cEntityListDialog::GetRowColour(cObject* object) const
{
    // The cast gives null for an object that is not an entity, and such a row is white like that
    // of an unlocked entity.
    const auto* entity = ObjectCast<cEntity>(object);
    return entity && (entity->GetEditorFlags() & kLockedFlag) ? kLockedColour : kWhite;
}

// ------------------------------------------------------------------ the world's selection

void cEntityListDialog::SetRowSelected(int row, bool on)
{
    cFilteredListDialog::SetRowSelected(row, on);
    // Only rows from 1 to the last one reach the world: with 5 grid rows that is 1 to 4. With
    // following switched off the row changes in the base alone.
    if (!m_FollowSelection || !m_Selector || !GetCollection() || row < 1 || !GetGrid() || row >= GetGrid()->GetRows())
        return;
    cNamedObject* entity = GetCollection()->Find(RowName(row));
    if (!entity)
        return;
    if (on)
        m_Selector->Select(entity);
    else
        m_Selector->Deselect(entity);
}

void cEntityListDialog::OnSelChange()
{
    // The flag turns away a call that comes in while the loop below is still selecting rows.
    if (m_FollowingGrid || !GetGrid())
        return;
    m_FollowingGrid = true;
    if (m_Selector && GetCollection())
    {
        // The base's row list is read before ForgetSelection: the world lets go of those entities
        // first and then takes the rows the grid has now. With 2 and 3 listed and 3 and 4 selected
        // in the grid, 2 and 3 are deselected, then 3 and 4 selected.
        for (int row : GetSelectedRowList())
            if (cNamedObject* entity = GetCollection()->Find(RowName(row)))
                m_Selector->Deselect(entity);
    }
    ForgetSelection();
    cGridControl& grid = *GetGrid();
    for (int i = 0; i < grid.GetSelectedRows(); ++i)
        SetRowSelected(grid.GetSelectedRow(i), true);
    m_FollowingGrid = false;
}

// ------------------------------------------------------------------ commands

std::vector<cEntity*> cEntityListDialog::GetSelectedEntities() const
{
    std::vector<cEntity*> entities;
    if (!GetGrid() || !GetCollection())
        return entities;
    for (int i = 0; i < GetGrid()->GetSelectedRows(); ++i)
        if (auto* entity = ObjectCast<cEntity>(GetCollection()->Find(RowName(GetGrid()->GetSelectedRow(i)))))
            entities.push_back(entity);
    return entities;
}

void cEntityListDialog::RefillKeepingSelection()
{
    if (IsFresh())
        return;
    // The selection is noted before the rows are rebuilt, because afterwards a row number may
    // stand for another entity.
    RememberSelection();
    RefillIfStale();
}

void cEntityListDialog::DeleteObject(const CString& name)
{
    cNamedObject* object = GetCollection()->Get(name);
    if (ObjectCast<cUnit>(object))
    {
        MessageBox(name + kUnitRefusal, kRefusalCaption, MB_OK);
        return;
    }
    // An entity leaves the world as it ends.
    DeleteEditedObject(*object);
}

void cEntityListDialog::LockSelection(bool lock)
{
    if (!GetGrid())
        return;
    // Only the lock bit changes, so other editor flags survive: 6 becomes 7 on lock and 6 again on
    // unlock.
    for (cEntity* entity : GetSelectedEntities())
        entity->SetEditorFlags(lock ? entity->GetEditorFlags() | kLockedFlag : entity->GetEditorFlags() & ~kLockedFlag);
    // GetRowColour depends on the flag just changed, so a refill is requested, with the selection
    // remembered ahead of it.
    RememberSelection();
    RequestRefill();
}

void cEntityListDialog::ShowSelection(bool show)
{
    for (cEntity* entity : GetSelectedEntities())
    {
        if (show)
            entity->Show();
        else
            entity->Hide();
    }
}

void cEntityListDialog::ShowAll(bool show)
{
    if (!GetCollection())
        return;
    // Goes through the collection and not the grid, so an entity without a row is reached too.
    cNamedObjectCollection::iterator it(*GetCollection());
    while (it.Next())
    {
        auto* entity = ObjectCast<cEntity>(it.GetValue());
        if (entity && show)
            entity->Show();
        else if (entity)
            entity->Hide();
    }
}

void cEntityListDialog::GoToCurrent()
{
    if (const auto* entity = ObjectCast<cEntity>(GetCurrentObject()))
        MoveCameraTo(entity->GetPos());
}

void cEntityListDialog::MoveCameraTo(const tVec3<float>& point)
{
    cWorld* world = cGame::ExistingWorld();
    // With no world, or a camera controller of another class, the request is dropped quietly.
    if (auto* camera = world ? dynamic_cast<cCameraController*>(world->GetCameraController()) : nullptr)
        camera->SetPosTarget(point);
}

void cEntityListDialog::EditPrototype()
{
    if (!GetGrid() || GetGrid()->GetSelectedRows() != 1 || !m_PrototypeList)
        return;
    const std::vector<cEntity*> selected = GetSelectedEntities();
    // One selected row can still yield no entity when its name is no longer found, hence the test
    // for an empty list.
    cEntity* entity = selected.empty() ? nullptr : selected.front();
    CPropertyDialog* window = m_PrototypeList->GetPropertyWindow();
    if (!entity || !entity->GetPrototype() || !window)
        return;
    window->SetReadOnly(false);
    window->SetObject(entity->GetPrototype());
    window->ShowWindow(SW_SHOW);
}

void cEntityListDialog::ShowPrototype()
{
    const auto* entity = ObjectCast<cEntity>(GetCurrentObject());
    if (!entity || !entity->GetPrototype() || !m_PrototypeList)
        return;
    m_PrototypeList->SelectAndShow(entity->GetPrototype()->GetName());
    m_PrototypeList->ShowList();
}

std::unique_ptr<CMenu> cEntityListDialog::MakeContextMenu(UINT menuId) const
{
    if (menuId != kMenuId)
        return nullptr;
    auto menu = std::make_unique<CMenu>();
    CMenu& popup = menu->AppendPopup("Popup");
    popup.AppendItem(kEditCommand, "&Edit");
    popup.AppendItem(kEditPrototypeCommand, "Edit Prototype");
    popup.AppendItem(kGoToCommand, "GoTo");
    popup.AppendItem(kRenameCommand, "&Rename");
    popup.AppendItem(kDeleteCommand, "&Delete");
    AppendFilterMenu(popup, kFilterItems);
    popup.AppendItem(kLockCommand, "Lock");
    popup.AppendItem(kUnlockCommand, "Unlock");
    CMenu& visibility = popup.AppendPopup("Visibility");
    visibility.AppendItem(kShowCommand, "Show");
    visibility.AppendItem(kHideCommand, "Hide");
    visibility.AppendItem(kShowAllCommand, "Show All");
    visibility.AppendItem(kHideAllCommand, "Hide All");
    return menu;
}

BOOL cEntityListDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam))
    {
    case kLockCommand: LockSelection(true); return TRUE;
    case kUnlockCommand: LockSelection(false); return TRUE;
    case kShowCommand: ShowSelection(true); return TRUE;
    case kHideCommand: ShowSelection(false); return TRUE;
    case kShowAllCommand: ShowAll(true); return TRUE;
    case kHideAllCommand: ShowAll(false); return TRUE;
    case kGoToCommand: GoToCurrent(); return TRUE;
    case kEditPrototypeCommand: EditPrototype(); return TRUE;
    case kShowPrototypeCommand: ShowPrototype(); return TRUE;
    // Edit, Rename, Delete and the filter items of the menu above have no case here and are left
    // to the base.
    default: return cFilteredListDialog::OnCommand(wParam, lParam);
    }
}
