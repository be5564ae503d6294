/*
 * Shows the selected entities' name, position, rotation and scale in edit boxes and writes changes
 * back when a box loses focus. Attach subscribes to the selector, and a selection change leads to
 * Fill, at once or at the first paint if there is no window yet. OnCommand sends focus losses to
 * Rename or Apply and button clicks to the lock and clear actions. With one entity selected the
 * boxes hold its own values; with several they hold an offset and a scale factor for all. Locked
 * entities are skipped by the value edits.
 */
#include "Editor/Windows/EntityInfoDlg.h"

#include "Common/Math/Heading.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Editor/Windows/EntityListDialog.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Framework/WinApp.h"
#include "Platform/Framework/WindowMessages.h"

#include <cmath>

namespace
{
using tInfo = cEntityInfoDlg;
// Boxes show degrees and the math uses radians: multiply by this on the way in, divide on the way
// out.
constexpr float kInfoRadians = float(kDegreesToRadians);
// The selector's change event.
constexpr int kSelectionChanged = 0;

const cDialogItemTemplate kEntityInfoItems[] = {
    {-1, eDialogItem::eStatic, "Selected", {4, 6, 30, 8}, 0},
    {tInfo::kNameId, eDialogItem::eEdit, "", {36, 4, 110, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Pos", {4, 22, 30, 8}, 0},
    {tInfo::kPositionIds[0], eDialogItem::eEdit, "", {36, 20, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kPositionIds[1], eDialogItem::eEdit, "", {74, 20, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kPositionIds[2], eDialogItem::eEdit, "", {112, 20, 34, 12}, ES_AUTOHSCROLL},
    {-1, eDialogItem::eStatic, "Rot", {4, 38, 30, 8}, 0},
    {tInfo::kRotationIds[0], eDialogItem::eEdit, "", {36, 36, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kRotationIds[1], eDialogItem::eEdit, "", {74, 36, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kRotationIds[2], eDialogItem::eEdit, "", {112, 36, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kClearRotationId, eDialogItem::eButton, "CLR", {150, 36, 24, 12}, 0},
    {-1, eDialogItem::eStatic, "Scale", {4, 54, 30, 8}, 0},
    {tInfo::kScaleIds[0], eDialogItem::eEdit, "", {36, 52, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kScaleIds[1], eDialogItem::eEdit, "", {74, 52, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kScaleIds[2], eDialogItem::eEdit, "", {112, 52, 34, 12}, ES_AUTOHSCROLL},
    {tInfo::kClearScaleId, eDialogItem::eButton, "CLR", {150, 52, 24, 12}, 0},
    {tInfo::kLockId, eDialogItem::eButton, "Lock", {36, 70, 50, 14}, 0},
    {tInfo::kUnlockId, eDialogItem::eButton, "Unlock", {90, 70, 50, 14}, 0},
};
const cDialogTemplate kEntityInfoTemplate(tInfo::kTemplateId, "", {0, 0, 180, 90}, 0, kEntityInfoItems);

// The name box is left out on purpose, since losing focus there renames instead of applying
// values.
bool IsValueEdit(int id)
{
    for (int axis = 0; axis < 3; ++axis)
        if (id == tInfo::kPositionIds[axis] || id == tInfo::kRotationIds[axis] || id == tInfo::kScaleIds[axis])
            return true;
    return false;
}

void ForwardKey(UINT message, UINT key)
{
    const CWinApp* app = AfxGetApp();
    // Without an application or main window the key is simply not forwarded.
    if (CWnd* main = app ? app->GetMainWnd() : nullptr)
        main->SendMessage(message, key);
}
} // namespace

cEntityInfoDlg::cEntityInfoDlg(CWnd* parent) : cToolWindow(kTemplateId, parent) {}

cEntityInfoDlg::~cEntityInfoDlg()
{
    // The selector holds an event bound to this object, so it is removed before the window and the
    // object go.
    Detach();
    DestroyWindow();
}

void cEntityInfoDlg::Attach(cWorldSelector* selector, cNamedObjectCollection* entities)
{
    // Leaves the former selector first, so its event cannot reach this dialog after the switch. A
    // null selector is allowed and means an empty selection.
    Detach();
    m_Selector = selector;
    m_Entities = entities;
    if (m_Selector)
        m_Selector->GetEvents().AddEvent(MakeEvent(kSelectionChanged, this, &cEntityInfoDlg::OnSelectionChanged));
}

void cEntityInfoDlg::Detach()
{
    if (m_Selector)
        m_Selector->GetEvents().RemoveEvent(kSelectionChanged, this);
    m_Selector = nullptr;
    m_Entities = nullptr;
}

std::vector<cEntity*> cEntityInfoDlg::Selected() const
{
    std::vector<cEntity*> entities;
    // Selected objects that are not entities are left out, so the result can be shorter than the
    // selector's count.
    for (int i = 0; m_Selector && i < m_Selector->GetSelectionCount(); ++i)
        if (auto* entity = ObjectCast<cEntity>(m_Selector->GetSelected(i)))
            entities.push_back(entity);
    return entities;
}

bool cEntityInfoDlg::IsLocked(const cEntity& entity)
{
    return (entity.GetEditorFlags() & cEntityListDialog::kLockedFlag) != 0;
}

void cEntityInfoDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Text(dx, kNameId, m_Name);
    for (int axis = 0; axis < 3; ++axis)
    {
        DDX_Text(dx, kPositionIds[axis], m_Position[axis]);
        DDX_Text(dx, kRotationIds[axis], m_Rotation[axis]);
        DDX_Text(dx, kScaleIds[axis], m_Scale[axis]);
    }
}

void cEntityInfoDlg::OnSelectionChanged()
{
    if (!m_RefreshAllowed)
        return;
    if (IsCreated())
    {
        Fill();
        return;
    }
    // Before the window exists: once, at its first paint.
    m_FillAtPaint = true;
    // Further changes are ignored until OnPaint. Nothing is lost, because Fill then reads the
    // selection as it is at that time.
    m_RefreshAllowed = false;
}

void cEntityInfoDlg::OnPaint()
{
    if (!m_FillAtPaint)
        return;
    m_FillAtPaint = false;
    m_RefreshAllowed = true;
    Fill();
}

void cEntityInfoDlg::Fill()
{
    // From here on the boxes hold real content; Apply and Rename do nothing before this.
    m_Filled = true;
    const std::vector<cEntity*> selected = Selected();
    if (selected.size() == 1)
    {
        const cEntity& entity = *selected.front();
        m_Name = entity.GetName();
        const tVec3<float> position = entity.GetPos();
        const float components[3] = {position.x, position.y, position.z};
        tVec3<float> angles;
        QuaternionToEuler(angles, entity.GetRot());
        // The boxes show the angles in the order y, z, x. Apply puts them back as x, y, z by
        // taking boxes 2, 0, 1, so the two orders must change together.
        const float degrees[3] = {angles.y, angles.z, angles.x};
        const tVec3<float> scale = entity.GetScale();
        const float scales[3] = {scale.x, scale.y, scale.z};
        for (int axis = 0; axis < 3; ++axis)
        {
            // Positions are cut down to hundredths, so 1.239 shows as about 1.23 and -1.231 as
            // about -1.24. Angles round to the nearest degree, 44.6 giving 45, and a scale of 1.5
            // shows as 150.
            m_Position[axis] = std::floor(components[axis] * 100.0f) * 0.01f;
            m_Rotation[axis] = std::floor(degrees[axis] / kInfoRadians + 0.5f);
            m_Scale[axis] = scales[axis] * 100.0f;
        }
    }
    else
    {
        if (selected.empty())
            m_Name = kNoEntity;
        else
            m_Name.Format("%d entities", int(selected.size()));
        for (int axis = 0; axis < 3; ++axis)
        {
            // These are the neutral values for several entities: an offset of 0 and a scale of 100
            // percent change nothing when applied.
            m_Position[axis] = 0;
            m_Rotation[axis] = 0;
            m_Scale[axis] = 100;
        }
    }
    if (IsCreated())
        UpdateData(FALSE);
}

void cEntityInfoDlg::Apply()
{
    // UpdateData fails when a box cannot be read, and then no entity is touched.
    if (!m_Filled || !UpdateData(TRUE))
        return;
    const std::vector<cEntity*> selected = Selected();
    const tVec3<float> position{m_Position[0], m_Position[1], m_Position[2]};
    const tVec3<float> scale{m_Scale[0] * 0.01f, m_Scale[1] * 0.01f, m_Scale[2] * 0.01f};
    Quaternion rotation;
    QuaternionFromEuler(rotation, tVec3<float>{m_Rotation[2], m_Rotation[0], m_Rotation[1]} * kInfoRadians);
    for (cEntity* entity : selected)
    {
        if (IsLocked(*entity))
            continue;
        if (selected.size() == 1)
        {
            entity->SetPos(position);
            entity->SetRot(rotation);
            entity->SetScale(scale);
        }
        else
        {
            // For several entities the position is added and the scale multiplied: with 200 in a
            // scale box, an old scale of 1.5 becomes 3. The rotation boxes are not used here.
            const tVec3<float> old = entity->GetScale();
            entity->SetPos(entity->GetPos() + position);
            entity->SetScale({old.x * scale.x, old.y * scale.y, old.z * scale.z});
        }
        entity->OnEditorMoved();
    }
    // Besides showing the stored values, this puts the boxes back to neutral after a group edit,
    // so the next focus loss does not add the offset again.
    Fill();
}

void cEntityInfoDlg::Rename()
{
    if (!m_Filled || !UpdateData(TRUE))
        return;
    const std::vector<cEntity*> selected = Selected();
    // With several entities the box holds a text such as "3 entities", which must not become a
    // name.
    if (selected.size() != 1)
    {
        MessageBox(kSingleRename, kCaption, MB_OK);
        return;
    }
    cEntity& entity = *selected.front();
    // The unchanged name is sorted out before the lookup below, which would otherwise find the
    // entity itself as a duplicate.
    if (m_Name == entity.GetName() || !m_Entities)
        return;
    if (m_Entities->Contains(m_Name))
    {
        CString text;
        text.Format("%s already exists", m_Name.GetString());
        MessageBox(text, kCaption, MB_OK);
        return;
    }
    m_Entities->Rename(&entity, m_Name);
    // Reselected only after the rename, so whoever reads the name on selection gets the new one.
    // The selector cannot be null here, as it supplied the entity.
    m_Selector->Deselect(&entity);
    m_Selector->Select(&entity);
    if (m_EntityList)
    {
        m_EntityList->SetCurrentName(m_Name);
        m_EntityList->SetFocus();
    }
}

void cEntityInfoDlg::ClearRotation()
{
    for (cEntity* entity : Selected())
    {
        if (IsLocked(*entity))
            continue;
        // The identity quaternion, which is no rotation.
        entity->SetRot({0, 0, 0, 1});
        entity->OnEditorMoved();
    }
    Fill();
}

void cEntityInfoDlg::ClearScale()
{
    for (cEntity* entity : Selected())
        if (!IsLocked(*entity))
            entity->SetScale({1, 1, 1});
    Fill();
}

BOOL cEntityInfoDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word carries the control's id and the high word its notification code. Anything not
    // matched below goes to the base class, including the lock buttons while no entity list is
    // set.
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == EN_KILLFOCUS && id == kNameId)
        Rename();
    else if (code == EN_KILLFOCUS && IsValueEdit(id))
        Apply();
    else if (code == BN_CLICKED && (id == kLockId || id == kUnlockId) && m_EntityList)
        m_EntityList->LockSelection(id == kLockId);
    else if (code == BN_CLICKED && id == kClearRotationId)
        ClearRotation();
    else if (code == BN_CLICKED && id == kClearScaleId)
        ClearScale();
    else
        return cToolWindow::OnCommand(wParam, lParam);
    return TRUE;
}

void cEntityInfoDlg::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    // The main window gets the key as well, so its key handling goes on while this window has the
    // focus.
    ForwardKey(WM_KEYDOWN, key);
    cToolWindow::OnKeyDown(key, repeat, flags);
}

void cEntityInfoDlg::OnKeyUp(UINT key, UINT repeat, UINT flags)
{
    ForwardKey(WM_KEYUP, key);
    cToolWindow::OnKeyUp(key, repeat, flags);
}
