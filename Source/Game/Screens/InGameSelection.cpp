// The in-game screen's selection input: a left click on a unit in the game
// view, a box dragged with the left button, the squad icons and the squads'
// number keys. The selection itself is the world's selector.
#include "Game/Screens/InGameScreen.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Scene/Camera.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/MainViewport.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kSelectionShiftKey = 16;
constexpr int kSelectionCtrlKey = 17;

// Without a game this is false, so the stricter in-game rules apply.
bool IsSelectionEditing()
{
    const cGame* game = cGame::Existing();
    return game && game->GetState() == cGame::eEditing;
}

// Side 0 stands in while no game exists.
int SelectionLocalSide()
{
    const cGame* game = cGame::Existing();
    return game ? game->GetLocalSide() : 0;
}

// True when at least one bit of the flag is set, so a combined mask would ask for any of its bits,
// not for all.
bool HasSquadStatus(const cSquad& squad, int flag) { return (squad.GetStatus() & flag) != 0; }

bool IsCommandable(const cSquad& squad)
{
    // A squad whose control is off still passes when it is set to have control enabled
    // automatically.
    return squad.GetPlayerControlEnabled() || squad.GetAutoEnablePlayerControl();
}

// The squad is the player's, or every squad is while EmperorMode is on.
bool IsPlayersSquad(const cSquad& squad, const cWorld& world)
{
    return squad.GetOwner() == SelectionLocalSide() || world.GetEmperorMode();
}
} // namespace

void cInGameScreen::OnViewLeftButtonDown()
{
    const cPrismCursor cursor = cPrism::GetCursor();
    // Both corners start at the cursor, so a press released without movement measures 0 by 0 and
    // counts as a click.
    m_BoxStart = m_BoxEnd = {cursor.x, cursor.y};
    // With Ctrl held no box begins, as that drag turns the camera; the release then skips the box
    // test.
    if (!IsKeyPressed(kSelectionCtrlKey))
        m_BoxDragActive = true;
    if (!m_Viewport)
        return;
    m_LeftPressPoint = m_Viewport->PickedPointRef();
    m_Viewport->BeginCameraDrag();
}

void cInGameScreen::OnViewLeftButtonUp()
{
    if (m_BoxDragActive)
    {
        m_BoxDragActive = false;
        // Both sides must exceed the slack: a drag from (100, 100) to (300, 103) is 200 wide but
        // only 3 high, so it is still a click. A real box returns here and leaves a pending
        // command's targeting mode as it was.
        if (std::fabs(m_BoxStart.x - m_BoxEnd.x) > kClickSlack && std::fabs(m_BoxStart.y - m_BoxEnd.y) > kClickSlack)
            return SelectInBox(IsKeyPressed(kSelectionShiftKey));
    }
    if (cMouse* mouse = cMouse::Existing())
        mouse->SetCursorSuppressed(false);
    // While a command waits for its target, a left click only cancels the wait; the selection
    // stays as it is.
    if (m_TargetingMode != eNoTarget)
        m_TargetingMode = eNoTarget;
    else
        SelectPickedSquad();
}

// Unlike SelectPickedSquad, this makes no exception for the editor: each condition must hold there
// too.
bool cInGameScreen::IsBoxCandidate(const cSquad& squad) const
{
    const cWorld* world = cGame::ExistingWorld();
    return world && world->GetSquadPlayerControlEnabled() && IsPlayersSquad(squad, *world) && IsCommandable(squad) &&
           !HasSquadStatus(squad, cSquadStatusEnum::eAllMembersDead) && !squad.GetHided() &&
           HasSquadStatus(squad, cSquadStatusEnum::eSomeMemberEnabled);
}

void cInGameScreen::SelectInBox(bool adding)
{
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    cWorldSelector& selector = *world->GetSelector();
    // Clearing comes before the search, so a box around nothing deselects everything.
    if (!adding)
        selector.ClearSelection();
    // The drag may run in any direction: from (300, 200) to (100, 250) gives low (100, 200) and
    // high (300, 250). The range test below needs the corners sorted this way.
    const tVec2 low = {std::min(m_BoxStart.x, m_BoxEnd.x), std::min(m_BoxStart.y, m_BoxEnd.y)};
    const tVec2 high = {std::max(m_BoxStart.x, m_BoxEnd.x), std::max(m_BoxStart.y, m_BoxEnd.y)};
    m_BoxStart = low;
    m_BoxEnd = high;
    cWorldScene* scene = world->GetScene();
    cCamera* camera = scene ? scene->GetCamera() : nullptr;
    if (!camera)
        return;
    std::vector<cSquad*> found;
    const cSquadCollection& squads = world->GetEntities().GetSquads();
    for (int i = 0; i < squads.GetCount(); ++i)
    {
        auto* squad = ObjectCast<cSquad>(squads.GetAt(i));
        tVec2 at;
        // One point, the squad's own position, decides, not its members; the box's edges count as
        // inside. The order matters, because "at" may be read only once the projection has
        // succeeded.
        if (squad && IsBoxCandidate(*squad) && cCamera::ProjectToScreen(squad->GetPos(), *camera, at, true) &&
            at.x >= low.x && at.x <= high.x && at.y >= low.y && at.y <= high.y)
            found.push_back(squad);
    }
    // Squads enter the selector by ascending Order instead of collection order, so after a clear
    // the lowest Order comes first.
    SelectionSort(found, [](const cSquad* squad) { return squad->GetOrder(); });
    for (cSquad* squad : found)
        selector.Select(squad);
}

void cInGameScreen::SelectPickedSquad()
{
    cWorld* world = cGame::ExistingWorld();
    auto* unit = m_Viewport ? ObjectCast<cUnit>(m_Viewport->PickedEntityRef()) : nullptr;
    const bool editing = IsSelectionEditing();
    if (!world || !unit || (!world->GetSquadPlayerControlEnabled() && !editing) || unit->HasDeadStatus())
        return;
    auto* squad = dynamic_cast<cSquad*>(unit->GetSquad());
    // Ownership and a living member are required even in the editor; only the conditions of the
    // next test are waived there.
    if (!squad || !IsPlayersSquad(*squad, *world) || HasSquadStatus(*squad, cSquadStatusEnum::eAllMembersDead))
        return;
    if (!editing && (!IsCommandable(*squad) || squad->GetHided() ||
                     !HasSquadStatus(*squad, cSquadStatusEnum::eSomeMemberEnabled)))
        return;
    cWorldSelector& selector = *world->GetSelector();
    // A plain click replaces the selection, while Shift toggles the squad in or out of it.
    if (!IsKeyPressed(kSelectionShiftKey))
        selector.SelectOnly(squad);
    else if (selector.IsSelected(squad))
        selector.Deselect(squad);
    else
        selector.Select(squad);
    // The panel follows at once instead of waiting for the next periodic refresh.
    UpdateCommandPanel();
}

void cInGameScreen::SelectSquad(uint32_t index)
{
    cWorld* world = cGame::ExistingWorld();
    if (!world || index >= m_FriendlyIcons.size())
        return;
    cSquad& squad = m_FriendlyIcons[index]->GetSquad();
    // A mounted squad is refused before the time is stored, so such a press does not count towards
    // a double press.
    if (!IsCommandable(squad) || HasSquadStatus(squad, cSquadStatusEnum::eMounted))
        return;
    cWorldSelector& selector = *world->GetSelector();
    const uint32_t now = timeGetTime();
    // One time serves all squads, so the first selected squad must also be this one; quick presses
    // for two different squads do not move the camera. The unsigned difference stays right when
    // the millisecond counter wraps: 100 ms before the wrap to 200 ms after it gives 300.
    if (now - m_LastSquadSelectTime < kDoubleSelectMs && selector.GetSelected(0) == &squad)
    {
        if (auto* camera = dynamic_cast<cCameraController*>(world->GetCameraController()))
            camera->SetPosTarget(squad.GetPos());
    }
    else if (!HasSquadStatus(squad, cSquadStatusEnum::eAllMembersDead))
    {
        // Shift only adds here; a squad already selected is not toggled off as it is by a click in
        // the view.
        if (IsKeyPressed(kSelectionShiftKey))
            selector.Select(&squad);
        else
            selector.SelectOnly(&squad);
    }
    // Stored after a camera move too, so a third press within the limit moves it again.
    m_LastSquadSelectTime = now;
}

void cInGameScreen::OrderOnSquadIcon(uint32_t index)
{
    if (index < m_FriendlyIcons.size())
        OrderAt(&m_FriendlyIcons[index]->GetSquad());
}

void cInGameScreen::OrderOnEnemyIcon(uint32_t index)
{
    // The index is a slot number, not a position in the list: squads with the same picture share a
    // slot, and the first one listed takes the order.
    const auto shown = std::find_if(m_EnemyIcons.begin(), m_EnemyIcons.end(),
                                    [index](const cEnemySquadIcon* icon) { return icon->GetSlot() == int(index); });
    if (shown != m_EnemyIcons.end())
        OrderAt(&(*shown)->GetSquad());
}

// As if the squad's first living member had been right-clicked in the game view.
void cInGameScreen::OrderAt(cSquad* squad)
{
    if (!squad || !m_Viewport || !HasSquadStatus(*squad, cSquadStatusEnum::eSomeMemberEnabled) ||
        HasSquadStatus(*squad, cSquadStatusEnum::eAllMembersDead) || squad->GetHided() ||
        !squad->GetPlayerControlEnabled())
        return;
    for (int i = 0; i < squad->GetMemberCount(); ++i)
    {
        cUnit* member = squad->GetMember(i);
        if (member && member->IsEnabled() && !member->HasDeadStatus())
        {
            // The pick must be in place before the two handlers run, since they stand for a click
            // on this member. Returning after the first living, enabled member keeps it to one
            // order per icon click.
            m_Viewport->SetPickedPoint(member->GetPos());
            m_Viewport->SetPickedEntity(member);
            OnViewRightButtonDown();
            OnViewRightButtonUp();
            return;
        }
    }
}

// Mode and command are set first because the release handler is called directly, with no press
// before it, and acts on the viewport's current picks.
void cInGameScreen::OrderAtCursor(int commandType)
{
    m_TargetingMode = eFireTarget;
    m_CurrentCommand = commandType;
    OnViewRightButtonUp();
}

void cInGameScreen::FireAtCursor() { OrderAtCursor(eOrderFire); }

void cInGameScreen::FireMultipleAtCursor() { OrderAtCursor(eOrderFireMultiple); }

void cInGameScreen::ThrowGrenadeAtCursor() { OrderAtCursor(eOrderThrowGrenade); }
