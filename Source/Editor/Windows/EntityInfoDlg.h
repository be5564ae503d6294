// cEntityInfoDlg: the docked "EntityInfo" window. It shows the name,
// position, rotation (whole degrees) and scale (percent) of the one
// selected entity, or a summary of a multiple selection, and follows the
// world's selection. Leaving a value field applies the fields: to one
// entity as its values, to several as an offset and a scale factor (the
// fields then return to 0 and 100). Leaving the name field renames the one
// selected entity. Locked entities are left alone.
#pragma once

#include "Common/Reflection/Root.h"
#include "Editor/Windows/ToolWindow.h"

#include <vector>

class cEntity;
class cEntityListDialog;
class cNamedObjectCollection;
class cWorldSelector;

class cEntityInfoDlg : public cToolWindow, public cRoot
{
public:
    static constexpr UINT kTemplateId = 189;
    static constexpr int kNameId = 1078;
    static constexpr int kPositionIds[3] = {1080, 1081, 1082};
    static constexpr int kRotationIds[3] = {1007, 1010, 1011};
    static constexpr int kScaleIds[3] = {1012, 1013, 1014};
    static constexpr int kLockId = 1083;
    static constexpr int kUnlockId = 1084;
    static constexpr int kClearRotationId = 1006;
    static constexpr int kClearScaleId = 1086;
    static constexpr const char* kNoEntity = "No entity selected";
    static constexpr const char* kSingleRename = "Only single entity can be renamed";
    static constexpr const char* kCaption = "Vantrel Editor";

    explicit cEntityInfoDlg(CWnd* parent = nullptr);
    ~cEntityInfoDlg() override;

    CString GetProfileSection() const override { return "EntityInfo"; }
    // Follows this world's selection and renames in its entities (null: none).
    void Attach(cWorldSelector* selector, cNamedObjectCollection* entities);
    void Detach();
    bool IsAttached() const { return m_Selector != nullptr; }
    void SetEntityList(cEntityListDialog* list) { m_EntityList = list; }

    // The selection changed: fill now, or at the next paint before the window exists.
    void OnSelectionChanged();
    void Fill();
    void Apply();
    void Rename();
    void ClearRotation();
    void ClearScale();

    const CString& GetNameField() const { return m_Name; }
    float GetPosition(int axis) const { return m_Position[axis]; }
    float GetRotation(int axis) const { return m_Rotation[axis]; }
    float GetScaleField(int axis) const { return m_Scale[axis]; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnKeyDown(UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(UINT key, UINT repeat, UINT flags) override;

private:
    // The selected entities, in selection order.
    std::vector<cEntity*> Selected() const;
    static bool IsLocked(const cEntity& entity);

    bool m_FillAtPaint = false;
    bool m_Filled = false;
    bool m_RefreshAllowed = true;
    cWorldSelector* m_Selector = nullptr;
    cNamedObjectCollection* m_Entities = nullptr;
    cEntityListDialog* m_EntityList = nullptr;
    CString m_Name;
    float m_Position[3] = {0, 0, 0};
    float m_Rotation[3] = {0, 0, 0};
    float m_Scale[3] = {100, 100, 100};
};
