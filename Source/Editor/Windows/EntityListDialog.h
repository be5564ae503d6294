// cEntityListDialog: the entities of the loaded world. Its rows drive the
// world's selection: a row selected in the grid selects its entity in the
// world, one deselected deselects it. Lock greys rows (the tools leave a
// locked entity alone), Show/Hide change what the world draws, GoTo sends
// the camera to the current entity, and a unit cannot be deleted here (its
// squad must go instead, and takes its members along).
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/PropertyFilter.h"
#include "Editor/Windows/FilteredListDialog.h"

#include <vector>

class CPrototypeListDialog;
class cEntity;
class cWorldSelector;

class cEntityListDialog : public cFilteredListDialog
{
public:
    static constexpr UINT kMenuId = 151;
    static constexpr UINT kEditPrototypeCommand = 224;
    static constexpr UINT kGoToCommand = 1038;
    static constexpr UINT kLockCommand = 191;
    static constexpr UINT kUnlockCommand = 192;
    static constexpr UINT kShowCommand = 216;
    static constexpr UINT kHideCommand = 217;
    static constexpr UINT kShowAllCommand = 218;
    static constexpr UINT kHideAllCommand = 219;
    static constexpr UINT kShowPrototypeCommand = 165;
    static constexpr int kLockedFlag = 1;
    static constexpr COLORREF kLockedColour = 0x808080;
    static constexpr const char* kUnitRefusal = " cannot be deleted. Delete its squad instead!";
    static constexpr const char* kRefusalCaption = "Vantrel editor";

    cEntityListDialog();
    ~cEntityListDialog() override;

    virtual void SetPrototypeList(CPrototypeListDialog* list) { m_PrototypeList = list; }
    virtual CPrototypeListDialog* GetPrototypeList() const { return m_PrototypeList; }
    virtual void SetFollowSelection(bool follow) { m_FollowSelection = follow; }
    virtual bool GetFollowSelection() const { return m_FollowSelection; }
    // The world's selection the rows drive; null: none.
    void SetSelector(cWorldSelector* selector) { m_Selector = selector; }

    // Names the property window "Entity".
    void SetPropertyWindow(CPropertyDialog* window) override;
    void SetRowSelected(int row, bool on) override;
    COLORREF GetRowColour(cObject* object) const override;
    void DeleteObject(const CString& name) override;
    // The entities of the selected rows, in row order; a row whose entity
    // has gone since the rows were filled is passed over.
    std::vector<cEntity*> GetSelectedEntities() const;
    // Stale rows are rebuilt now, those selected before selected again
    // where they are still shown.
    void RefillKeepingSelection();
    // Lock or unlock the selected rows' entities; the rows stay selected.
    void LockSelection(bool lock);
    void ShowSelection(bool show);
    void ShowAll(bool show);
    void GoToCurrent();
    void EditPrototype();
    void ShowPrototype();
    // The grid's selection became the world's.
    void OnSelChange() override;

protected:
    std::unique_ptr<CMenu> MakeContextMenu(UINT menuId) const override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The camera travels to the point.
    virtual void MoveCameraTo(const tVec3<float>& point);

private:
    bool m_FollowingGrid = false;
    CPrototypeListDialog* m_PrototypeList = nullptr;
    bool m_FollowSelection = true;
    cWorldSelector* m_Selector = nullptr;
    cPropertyTypeAttributeFilter m_PropertyFilter;
};
