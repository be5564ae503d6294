// CPrototypeListDialog: the prototype library, the entity kinds placed in
// the level. New asks for a class and a name, Clone copies the current
// prototype's values into a new one of the same class (without prototype
// link), and a prototype that placed entities still use cannot be deleted.
// Its current row is what the placement tool places and the editor screen
// previews: any change of the selection makes the preview follow.
#pragma once

#include "Common/Reflection/PropertyFilter.h"
#include "Editor/Windows/FilteredListDialog.h"

#include <functional>

class CNewPrototypeDialog;
class cEntityListDialog;
class cNamedObjectCollection;

class CPrototypeListDialog : public cFilteredListDialog
{
public:
    static constexpr UINT kMenuId = 152;
    static constexpr UINT kNewPrototypeCommand = 32793;
    static constexpr UINT kCloneCommand = 164;

    CPrototypeListDialog();
    ~CPrototypeListDialog() override;

    virtual void SetEntityList(cEntityListDialog* list) { m_EntityList = list; }
    virtual cEntityListDialog* GetEntityList() const { return m_EntityList; }

    // Names the property window "Prototype".
    void SetPropertyWindow(CPropertyDialog* window) override;
    void DeselectAll() override;
    // Refuses a prototype that entities of `placed` still use.
    void DeleteObject(const CString& name) override;
    void OnSelChange() override;

    // The placed entities whose prototypes deletion checks; null: none.
    void SetPlacedEntities(cNamedObjectCollection* placed) { m_Placed = placed; }
    // The current row's prototype, null when no row is current.
    cNamedObject* GetCurrentPrototype() const;
    void NewPrototype();
    void ClonePrototype();
    // Brings the list's window up (its docking pane when it has one).
    void ShowList();
    std::function<void()> onShowList;

protected:
    // Runs the class and name question; false when cancelled. Tests answer it.
    virtual bool AskNewPrototype(CNewPrototypeDialog& dialog);
    std::unique_ptr<CMenu> MakeContextMenu(UINT menuId) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void MarkPreviewStale() const;

    cEntityListDialog* m_EntityList = nullptr;
    cPropertyTypeAttributeFilter m_PropertyFilter;
    cClass* m_LastClass = nullptr;
    cNamedObjectCollection* m_Placed = nullptr;
};
