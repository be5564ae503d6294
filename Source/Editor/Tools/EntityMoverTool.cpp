/*
 * Lets the user select, move, turn and duplicate entities in the editor's viewport with the mouse
 * and a few keys. A button press sets up the state of a drag, OnMouseMove picks the action from
 * the buttons and the Alt key, and the release settles the selection. Each mouse move applies just
 * the change since the previous one, so the last cursor position and the last ground point are
 * updated after the action has used them. Selection goes through the entity rows and the host's
 * world selector, and pinned entities are skipped by the moves and turns.
 */
#include "Editor/Tools/EntityMoverTool.h"

#include "Common/Math/Heading.h"
#include "Common/Math/Matrix.h"
#include "Common/Reflection/Class.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/WindowMessages.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr float kMoverFullTurn = 2.0f * std::numbers::pi_v<float>;

float MoverRadians(float degrees) { return degrees * static_cast<float>(kDegreesToRadians); }

// The point turned about the vertical axis the way an orientation of that
// heading turns the entity's model.
tVec3<float> TurnAboutZ(const tVec3<float>& point, const Quaternion& rotation)
{
    Matrix4 matrix;
    return TransformPoint(point, QuaternionToMatrix(matrix, rotation));
}

// The signed heading about z: an orientation stored with a -z axis keeps its sense.
float HeadingOfRotation(const Quaternion& q)
{
    // Gives an angle from minus pi to pi. A quarter turn about -z has w 0.707 and z -0.707, which
    // makes atan2(-1, 0), or -90 degrees.
    return std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

bool IsPinned(const cEntity& entity) { return (entity.GetEditorFlags() & cEntityMoverTool::kPinnedFlag) != 0; }

// The copy's prototype is the original's: a copy linked to a placed entity
// would dangle once that entity is deleted and save a prototype name that
// no library holds. A stand-in blank prototype is owned by its entity, so
// the copy gets a blank of its own.
void LinkCopyToPrototype(cEntity& copy, const cEntity& original)
{
    // A prototype the original does not own, or none at all, is simply shared; an owned one is
    // matched by a new blank of the same name, which the copy then owns.
    cEntity* prototype = original.GetPrototype();
    if (!prototype || !original.OwnsPrototype())
    {
        copy.SetPrototype(prototype);
        return;
    }
    auto* blank = static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject());
    blank->SetName(prototype->GetName());
    blank->Reinit();
    copy.AdoptPrototype(blank);
}
} // namespace

cEntityMoverTool::cEntityMoverTool(cEntityRows& rows, cEntityMoverHost& host) : m_Rows(rows), m_Host(host)
{
    ShowRubberBand(false);
}

void cEntityMoverTool::Activate()
{
    m_Rows.ShowBar(true);
    m_Rows.TakeFocus();
    m_Host.ClearBrush();
}

void cEntityMoverTool::Deactivate() { m_Rows.ShowBar(false); }


// False when there is no viewport pick or it has no point; callers then leave the point unused.
bool cEntityMoverTool::PickedPoint(tVec3<float>& point)
{
    const cViewportPick* pick = GetViewportPick();
    return pick && pick->GetPickedPoint(point);
}

void cEntityMoverTool::OnKeyUp(UINT key)
{
    cWorldSelector* selector = m_Host.GetSelector();
    switch (key)
    {
    case VK_DELETE: m_Rows.DeleteSelected(); break;
    case 'C':
        // The camera needs one definite target, so nothing happens with several entities selected
        // or with a selected object that is not an entity.
        if (selector && selector->GetSelectionCount() == 1)
            if (const auto* entity = dynamic_cast<const cEntity*>(selector->GetSelected(0)))
                m_Host.SetCameraTarget(entity->GetPos());
        break;
    case 'D':
        // The modifiers are read when D is released, so they must still be held then. Left Ctrl
        // wins over left Shift, and D alone does nothing.
        if (m_Host.IsKeyDown(VK_LCONTROL))
            Duplicate();
        else if (m_Host.IsKeyDown(VK_LSHIFT))
            DuplicateSettings();
        break;
    default: break;
    }
}

void cEntityMoverTool::OnLButtonDown(UINT flags, int x, int y)
{
    m_LastX = x;
    m_LastY = y;
    // The anchor is the ground point the next move is measured from; m_Anchored stays false while
    // the cursor is off the ground.
    m_Anchored = PickedPoint(m_Anchor);
    m_AxisMode = eFree;
    m_Accumulated = {0, 0, 0};
    ShowRubberBand(false);
    // OnLButtonUp reads this flag to tell a drag that selected something from a plain click.
    m_RubberBandAdded = false;
    if (!(flags & MK_RBUTTON))
    {
        if (!m_Host.IsKeyDown(VK_MENU))
        {
            // Off the ground there is no corner to start from.
            if (m_Anchored)
            {
                ShowRubberBand(true);
                m_RubberStart = m_Anchor;
            }
        }
        else if (m_Host.IsShiftDown())
            m_AxisMode = eUndecided;
    }
    m_Host.CaptureMouse();
}

void cEntityMoverTool::OnMouseMove(UINT flags, int x, int y)
{
    // The status text follows the cursor whether or not a button is down.
    cNamedObject* under = m_Host.PickEntityAt(x, y);
    m_Host.SetStatusText(under ? under->GetName() : CString(kNoEntity));
    const bool left = (flags & MK_LBUTTON) != 0;
    const bool right = (flags & MK_RBUTTON) != 0;
    const bool alt = m_Host.IsKeyDown(VK_MENU);
    if (left && !right)
    {
        if (alt)
            MoveSelection();
        else if (m_RubberBandShown)
            UpdateRubberBand();
    }
    else if (right && !left)
    {
        if (alt)
            TurnEach(x);
        else
            TurnAround(x);
    }
    tVec3<float> point;
    // The anchor moves on only after MoveSelection has measured from the old one. Off the ground
    // it keeps the last good point, so the next move on the ground covers the whole gap. A drag
    // begun off the ground gets its first anchor here.
    if (PickedPoint(point))
    {
        m_Anchor = point;
        m_Anchored = true;
    }
    m_LastX = x;
    m_LastY = y;
}

void cEntityMoverTool::OnLButtonUp(UINT flags, int x, int y)
{
    m_Host.RefreshInfo();
    if (!(flags & MK_RBUTTON))
    {
        // A rubber band that caught nothing counts as a click at the release point. With Alt held
        // the drag was a move, so the selection stays.
        if (m_RubberBandAdded)
            SyncListFromSelection();
        else if (!m_Host.IsKeyDown(VK_MENU))
            ClickSelect(x, y);
    }
    ShowRubberBand(false);
    m_Host.ReleaseMouse();
}

void cEntityMoverTool::ClickSelect(int x, int y)
{
    // What the frame drew at the cursor comes before what the world picks there.
    auto* entity = dynamic_cast<cEntity*>(m_Host.FindOnScreenAt(x, y));
    if (!entity)
        entity = dynamic_cast<cEntity*>(m_Host.PickEntityAt(x, y));
    // Shift toggles the entity and leaves the rest alone, even on empty ground; a plain click on
    // empty ground clears the selection.
    if (m_Host.IsShiftDown())
    {
        if (entity)
            m_Rows.ToggleEntity(*entity);
        return;
    }
    m_Rows.ClearSelection();
    if (entity)
        m_Rows.SelectEntity(*entity);
}

void cEntityMoverTool::OnRButtonDown(UINT, int, int)
{
    // Snapping is decided at the press and holds for the whole drag, whatever Shift does later.
    m_RotationSnap = m_Host.IsShiftDown();
    m_TurnX = 0;
    m_Host.CaptureMouse();
}

void cEntityMoverTool::OnRButtonUp(UINT, int, int)
{
    m_Host.RefreshInfo();
    m_Host.ReleaseMouse();
}

void cEntityMoverTool::MoveSelection()
{
    tVec3<float> point;
    if (!m_Anchored || !PickedPoint(point))
        return;
    tVec3<float> delta = point - m_Anchor + m_SnapRemainder;
    m_Accumulated += delta;
    // The axis with the larger total movement wins and stays fixed until the next left press.
    // Until then the zeroed delta below holds the entities back.
    if (m_AxisMode == eUndecided &&
        (std::fabs(m_Accumulated.x) > kAxisDecision || std::fabs(m_Accumulated.y) > kAxisDecision))
        m_AxisMode = std::fabs(m_Accumulated.x) > std::fabs(m_Accumulated.y) ? eAlongX : eAlongY;
    if (m_AxisMode == eAlongX)
        delta.y = 0;
    else if (m_AxisMode == eAlongY)
        delta.x = 0;
    else if (m_AxisMode == eUndecided)
        delta = {0, 0, 0};
    const bool snap = m_Host.IsSnapOn();
    for (cEntity* entity : m_Rows.GetSelectedEntities())
    {
        if (IsPinned(*entity))
            continue;
        tVec3<float> target = entity->GetPos() + delta;
        m_SnapRemainder = {0, 0, 0};
        if (snap)
        {
            const tVec3<float> cut = target;
            // Snapping goes to the middle of a unit cell, and what it cut off joins the next
            // delta, so slow drags are not lost. A single entity at target x 3.9 lands on 3.5 and
            // leaves 0.4; a further 0.3 makes 4.2, which lands on 4.5 and leaves -0.3.
            target.x = std::floor(target.x) + 0.5f;
            target.y = std::floor(target.y) + 0.5f;
            m_SnapRemainder = {cut.x - target.x, cut.y - target.y, 0};
        }
        // The height is taken after snapping, so it belongs to the place where the entity really
        // ends up.
        target.z = m_Host.GetGroundHeight(target.x, target.y);
        entity->SetPos(target);
    }
    m_Host.RefreshInfo();
}

void cEntityMoverTool::UpdateRubberBand()
{
    cWorldSelector* selector = m_Host.GetSelector();
    tVec3<float> point;
    if (!PickedPoint(point))
        return;
    // The drag may run in any direction: from (8, 2) to (3, 5) the corners become (3, 2) and (8,
    // 5).
    const tVec2 low{std::fmin(m_RubberStart.x, point.x), std::fmin(m_RubberStart.y, point.y)};
    const tVec2 high{std::fmax(m_RubberStart.x, point.x), std::fmax(m_RubberStart.y, point.y)};
    m_Host.SetRubberBandCorners(low, high);
    if (!selector)
        return;
    // Entities are only added here; one that the shrinking rectangle no longer covers is not
    // deselected.
    for (cNamedObject* entity : m_Host.CollectEntities(low.x, low.y, high.x, high.y))
    {
        selector->Select(entity);
        m_RubberBandAdded = true;
    }
}

void cEntityMoverTool::SyncListFromSelection()
{
    cWorldSelector* selector = m_Host.GetSelector();
    if (!selector)
        return;
    // A copy: the list's selection may be the world's own.
    std::vector<cEntity*> selected;
    for (int i = 0; i < selector->GetSelectionCount(); ++i)
        if (auto* entity = dynamic_cast<cEntity*>(selector->GetSelected(i)))
            selected.push_back(entity);
    m_Rows.ClearSelection();
    m_Rows.SuspendRedraw(true);
    for (cEntity* entity : selected)
        m_Rows.SelectEntity(*entity);
    m_Rows.SuspendRedraw(false);
}

void cEntityMoverTool::TurnHeading(cEntity& entity, float angle)
{
    // fmod keeps the sign, so a negative result gets a full turn added: 10 degrees turned by -30
    // gives -20, stored as 340. Just the heading is written back, so a tilt in the old rotation is
    // not kept.
    float heading = std::fmod(HeadingOfRotation(entity.GetRot()) + angle, kMoverFullTurn);
    if (heading < 0)
        heading += kMoverFullTurn;
    entity.SetRot(HeadingRotation(heading));
}

void cEntityMoverTool::TurnAround(int x)
{
    const std::vector<cEntity*> entities = m_Rows.GetSelectedEntities();
    if (entities.empty())
        return;
    // One pixel is one degree, and moving left turns by a positive angle. The snap of TurnEach
    // plays no part here.
    const float angle = MoverRadians(static_cast<float>(m_LastX - x));
    tVec3<float> centre{0, 0, 0};
    // The centre is the mean of all selected positions, pinned ones included, and is fixed before
    // any entity moves.
    for (const cEntity* entity : entities)
        centre += entity->GetPos();
    centre = centre * (1.0f / static_cast<float>(entities.size()));
    const Quaternion rotation = HeadingRotation(angle);
    for (cEntity* entity : entities)
    {
        if (IsPinned(*entity))
            continue;
        // Heading and position turn by the same angle, so the entities that move keep their
        // arrangement.
        TurnHeading(*entity, angle);
        entity->SetPos(centre + TurnAboutZ(entity->GetPos() - centre, rotation));
        entity->OnEditorMoved();
    }
    m_Host.RefreshInfo();
}

void cEntityMoverTool::TurnEach(int x)
{
    const float pixels = static_cast<float>(m_LastX - x);
    m_TurnX += pixels;
    float step = pixels;
    if (m_RotationSnap)
    {
        // Pixels gather in m_TurnX until they make whole steps, and the rest is kept for later
        // moves. If kSnapPixels were 10, 25 pixels would give 2 steps and leave 5; trunc treats
        // left and right alike.
        const float steps = std::trunc(m_TurnX / kSnapPixels);
        m_TurnX -= kSnapPixels * steps;
        step = steps * m_RotationStep;
    }
    const float angle = MoverRadians(step);
    for (cEntity* entity : m_Rows.GetSelectedEntities())
    {
        if (IsPinned(*entity))
            continue;
        TurnHeading(*entity, angle);
        entity->OnEditorMoved();
    }
    m_Host.RefreshInfo();
}

void cEntityMoverTool::Duplicate()
{
    cWorldSelector* selector = m_Host.GetSelector();
    if (!selector || selector->GetSelectionCount() == 0)
        return;
    if (selector->GetSelectionCount() > 1)
    {
        m_Host.ShowWarning(kDuplicateWarning, kWarningCaption);
        return;
    }
    auto* entity = dynamic_cast<cEntity*>(selector->GetSelected(0));
    if (!entity)
        return;
    auto* copy = static_cast<cEntity*>(entity->Clone(&cEntity::kShareCompanions));
    LinkCopyToPrototype(*copy, *entity);
    copy->SetName(m_Host.MakeUniqueName(*entity));
    const tVec2 size = m_Host.GetModelFootprint(*entity);
    // The percentages scale the model's footprint: a width of 4 at 150 percent shifts the copy by
    // 6 units. Turning the offset by the entity's rotation lays the copy along the model's own
    // sides, not the world's axes.
    const tVec3<float> offset{size.x * m_XAddPercent * 0.01f, size.y * m_YAddPercent * 0.01f, 0};
    copy->SetPos(entity->GetPos() + TurnAboutZ(offset, entity->GetRot()));
    copy->SetRot(entity->GetRot());
    copy->SetScale(entity->GetScale());
    // Init runs once prototype, name, place and scale are set, and the rows receive the finished
    // copy last.
    copy->Init();
    copy->OnEditorMoved();
    m_Rows.AddEntity(*copy);
}

void cEntityMoverTool::DuplicateSettings()
{
    // The dialog works on local copies, so a refusal leaves the settings as they were.
    float x = m_XAddPercent;
    float y = m_YAddPercent;
    float angle = m_RotationStep;
    if (!m_Host.EditDuplicateSettings(x, y, angle))
        return;
    m_XAddPercent = x;
    m_YAddPercent = y;
    m_RotationStep = angle;
}

void cEntityMoverTool::ShowRubberBand(bool show)
{
    m_RubberBandShown = show;
    m_Host.SetRubberBandVisible(show);
    // Hiding also empties the rectangle, so the next band does not start out with the old corners.
    if (!show)
        m_Host.SetRubberBandCorners({0, 0}, {0, 0});
}
