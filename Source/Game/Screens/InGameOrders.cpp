// The in-game screen's orders: what a right click on the game view means for
// the selected squads, the right-button facing drag, the double click that
// makes moving squads run, the formation menu, the movement style button
// and keys, the stop key and the head button. Every order is a player
// command through CommandSubmit; the squads answer by voice and a marker.
#include "Game/Screens/InGameScreen.h"

#include "Common/Network/Commands.h"
#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Reflection/Event.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Game/AI/Formation.h"
#include "Game/AI/Knowledge.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/CommandSubmit.h"
#include "Game/Screens/MainViewport.h"
#include "Platform/Win32/SystemClock.h"

#include <cmath>

namespace
{
// These are Win32 virtual-key codes, VK_SHIFT and VK_CONTROL, as IsKeyPressed takes them.
constexpr int kOrderShiftKey = 16;
constexpr int kOrderCtrlKey = 17;
constexpr const char* kOrderMarkerImage = "Marker";
constexpr const char* kOrderFormationMenu = "FormationSelectorMenu";
constexpr const char* kOrderStyleButton = "MOVEMENT_STYLE_Button";
constexpr const char* kOrderHeadButton = "HeadButton";
// The squads' movement styles.
constexpr int kStyleCrawl = 1;
// The style numbers are compared with GetMovementStyle and sent as a byte in
// cMovementStyleCommand, so they must stay in step with the squad's own numbering.
constexpr int kStyleWalk = 2;
constexpr int kStyleRun = 3;

// A squad without knowledge can do nothing. Orders ask this per squad, so a mixed selection obeys
// only where the command is known.
bool Knows(const cSquad& squad, int commandType)
{
    return squad.GetKnowledge() && squad.GetKnowledge()->CanDo(commandType);
}

// Without a game or a speech manager the squad stays silent and the order still goes out.
void Speak(cSquad& squad, const char* code)
{
    const cGame* game = cGame::Existing();
    if (cSpeechManager* speech = game ? game->GetSpeechManager() : nullptr)
        speech->PlaySquadSpeech(ParseSpeechType(code), &squad);
}

// The heading from one point to another in the ground plane: the arc
// cosine of the normalised y difference, negative towards smaller x.
float HeadingBetween(const tVec3<float>& from, const tVec3<float>& to)
{
    // Height is ignored. From (0,0), the point (0,5) gives 0, (5,0) gives +pi/2 and (-5,0) gives
    // -pi/2. Two equal points give 0 instead of a division by zero, and the clamp keeps a rounding
    // error past 1 from making acos return NaN.
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    const float heading = length > 0.0f ? std::acos(std::clamp(dy / length, -1.0f, 1.0f)) : 0.0f;
    return dx < 0.0f ? -heading : heading;
}

// Each axis is tested by itself, so the slack is a square, not a circle: with a reach of 2 an
// offset of (1.9, 1.9) still counts as near.
bool FartherThan(float dx, float dy, float reach) { return std::fabs(dx) > reach || std::fabs(dy) > reach; }

// The command types of the movement styles.
int StyleCommand(int style)
{
    // Any style other than crawl and run counts as walk.
    switch (style)
    {
    case kStyleCrawl: return cInGameScreen::eOrderCrawl;
    case kStyleRun: return cInGameScreen::eOrderRun;
    default: return cInGameScreen::eOrderWalk;
    }
}
} // namespace

// Ties orders to the background's right button, the style and formation controls, the hot keys and
// the icons. On the style button the left click steps the squads faster and the right click
// slower. The three style keys share one handler, which learns the wanted command from the bound
// argument.
void cInGameScreen::BindOrders()
{
    SetControlEvent(kBackground, MakeEvent(kGuiRightHeld, this, &cInGameScreen::OnViewRightButtonHeld));
    SetControlEvent(kBackground, MakeEvent(kGuiRightReleased, this, &cInGameScreen::OnViewRightButtonUp));
    SetControlEvent(kBackground, MakeEvent(kGuiRightPressed, this, &cInGameScreen::OnViewRightButtonDown));
    SetControlEvent(kOrderStyleButton, MakeEvent(kGuiLeftReleased, this, &cInGameScreen::MovementStyleUp));
    SetControlEvent(kOrderStyleButton, MakeEvent(kGuiRightReleased, this, &cInGameScreen::MovementStyleDown));
    SetControlEvent(kOrderFormationMenu, MakeEvent(kGuiButtonPressed, this, &cInGameScreen::OnFormationMenuSelect));
    BindHotKey("StopSquad", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::StopSquads));
    BindHotKey("FireMultiSquad", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::FireMultipleAtCursor));
    BindHotKey("FireSquad", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::FireAtCursor));
    BindHotKey("ThrowGrenadeSquad", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::ThrowGrenadeAtCursor));
    BindHotKey("Crawl", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::SetMovementStyleByKey, uint32_t(eOrderCrawl)));
    BindHotKey("Walk", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::SetMovementStyleByKey, uint32_t(eOrderWalk)));
    BindHotKey("Run", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::SetMovementStyleByKey, uint32_t(eOrderRun)));
    for (uint32_t slot = 0; slot < uint32_t(kIconSlots); ++slot)
    {
        CString enemy, squad;
        // Control names count from 1 and the handler's slot from 0: slot 0 belongs to
        // EnemyIcon01Button.
        enemy.Format("EnemyIcon%02dButton", slot + 1);
        squad.Format("SquadIcon%02dButton", slot + 1);
        SetControlEvent(enemy, MakeEvent(kGuiRightReleased, this, &cInGameScreen::OrderOnEnemyIcon, slot));
        SetControlEvent(squad, MakeEvent(kGuiRightReleased, this, &cInGameScreen::OrderOnSquadIcon, slot));
    }
    SetControlEvent(kOrderHeadButton, MakeEvent(kGuiLeftReleased, this, &cInGameScreen::OnHeadButton));
}

// Reads the map cell under a world point, one cell per world unit, so (3.7, 8.2) reads column 3,
// row 8. When it returns false, value is left as the caller set it.
bool cInGameScreen::ReadWorldMap(const char* name, const tVec3<float>& at, int& value)
{
    const cWorld* world = cGame::ExistingWorld();
    cWorldTerrainMaps* maps = world ? world->GetTerrainMaps() : nullptr;
    const cWorldTerrainMap* map = maps ? maps->FindMap(name) : nullptr;
    // The sign is tested before the cast because int(-0.5) is 0 and would pass for the first cell.
    // Written as a negated comparison, the test also turns away NaN.
    if (!map || !(at.x >= 0.0f) || !(at.y >= 0.0f))
        return false;
    const int column = int(at.x);
    const int row = int(at.y);
    if (column >= map->GetColumns() || row >= map->GetRows())
        return false;
    value = map->GetCell(column, row);
    return true;
}

void cInGameScreen::PlaceOrderMarker(const tVec3<float>& at) const
{
    if (cWorld* world = cGame::ExistingWorld())
        world->GetSelector()->AddMarker(at.x, at.y, at.z, true, kOrderMarkerImage, 0.0f);
}

// Starts every right-button gesture. The ground point is stored twice: as the target of the coming
// order, and as the place the release is measured against after a camera drag.
void cInGameScreen::OnViewRightButtonDown()
{
    if (!m_Viewport)
        return;
    m_Viewport->BeginCameraDrag();
    const tVec3<float> picked = m_Viewport->PickedPointRef();
    // The target stays where the button went down. Moving the cursor afterwards changes the
    // facing, not the destination.
    m_CommandTargetPoint = picked;
    m_RightPressPoint = {picked.x, picked.y};
    const cWorld* world = cGame::ExistingWorld();
    // With Ctrl the button belongs to the camera, so no facing drag begins.
    if (IsKeyPressed(kOrderCtrlKey) || !world || !world->GetSquadPlayerControlEnabled())
        return;
    // A facing makes sense only for an order to bare ground: nothing under the cursor, and either
    // no command waiting or one that wants a position.
    const bool free = !m_Viewport->PickedEntityRef() &&
                      (m_TargetingMode == eNoTarget || m_TargetingMode == ePositionTarget);
    for (const cSquad* squad : SelectedSquads())
    {
        // One squad under player control is enough to start the drag.
        if (free && squad->GetPlayerControlEnabled())
        {
            m_FacingDrag = true;
            m_FacingOffset = 0.0f;
        }
    }
}

void cInGameScreen::OnViewRightButtonHeld()
{
    // With Ctrl the button zooms the camera, and its release gives no order
    // once the ground under the cursor has moved.
    if (!IsKeyPressed(kOrderCtrlKey))
        return;
    if (m_Viewport)
        m_Viewport->ZoomDrag();
    m_RightDragMoved = true;
}

// Runs after each render while the facing drag lasts. It works out the facing from the cursor and
// marks where the members would stand, and it leaves the turn in m_FacingOffset for
// IssuePositionCommand to add on release.
void cInGameScreen::PreviewFacing()
{
    if (!m_Viewport)
        return;
    const tVec3<float> picked = m_Viewport->PickedPointRef();
    for (cSquad* squad : SelectedSquads())
    {
        // The squad is turned only while its members' offsets are read, and gets its old rotation
        // back at the end of the loop, so the preview leaves no lasting turn.
        const float remembered = squad->GetRotation();
        const float toTarget = HeadingBetween(squad->GetPos(), m_CommandTargetPoint);
        m_FacingOffset = 0.0f;
        // Within the slack the offset stays 0 and the squad faces the way it travels. Beyond it
        // the offset is the drag's heading less the travel heading: squad at (0,0), target (0,10),
        // cursor far enough to the right at the same y gives pi/2 - 0.
        if (FartherThan(picked.x - m_CommandTargetPoint.x, picked.y - m_CommandTargetPoint.y, kOrderDragSlack))
            m_FacingOffset = HeadingBetween(m_CommandTargetPoint, picked) - toTarget;
        squad->SetRotation(toTarget + m_FacingOffset);
        for (int i = 0; i < squad->GetMemberCount(); ++i)
        {
            cUnit* member = squad->GetMember(i);
            const int place = member ? squad->GetMemberIndex(*member) : -1;
            // Members who are dead, disabled, hidden or without a place in the formation get no
            // marker.
            if (!member || !member->IsEnabled() || member->HasDeadStatus() || member->GetHided() || place < 0)
                continue;
            const tVec3<float> at = m_CommandTargetPoint + squad->GetMemberFormationOffset(place);
            if (cWorld* world = cGame::ExistingWorld())
                world->GetSelector()->AddMarker(at.x, at.y, at.z, false, kOrderMarkerImage, 0.0f);
        }
        squad->SetRotation(remembered);
    }
}

// Turns the release into orders. A camera drag ends here without one, Shift gives a turn order,
// and otherwise each selected squad gets the waiting command or one it chooses for the target
// under the cursor.
void cInGameScreen::OnViewRightButtonUp()
{
    cWorld* world = cGame::ExistingWorld();
    if (!world || !m_Viewport)
        return;
    world->SetSingleSquadTest(true);
    const tVec3<float> picked = m_Viewport->PickedPointRef();
    if (m_RightDragMoved)
    {
        if (cMouse* mouse = cMouse::Existing())
            mouse->SetCursorSuppressed(false);
        m_RightDragMoved = false;
        m_FacingDrag = false;
        // If the ground under the cursor has hardly moved since the press, the release still
        // counts as a click and goes on to give orders.
        if (FartherThan(picked.x - m_RightPressPoint.x, picked.y - m_RightPressPoint.y, kOrderDragSlack))
            return;
    }
    if (cGame* game = cGame::Existing())
        game->SetClickCounter(game->GetClickCounter() + 1);
    const std::vector<cSquad*> selected = SelectedSquads();
    if (IsKeyPressed(kOrderShiftKey) && !selected.empty())
    {
        for (cSquad* squad : selected)
        {
            // The turn order aims at the point under the cursor now, not at the press point, and
            // ignores what lies there.
            CommandSubmit::Submit(new cPosTargetCommand(int32_t(squad->GetID()), eOrderTurnTo, picked.x, picked.y,
                                                        picked.z));
            PlaceOrderMarker(picked);
        }
        m_FacingDrag = false;
        return;
    }
    m_FacingDrag = false;
    bool runChanged = false;
    cEntity* target = m_Viewport->PickedEntityRef();
    for (cSquad* squad : selected)
    {
        if (!world->GetSquadPlayerControlEnabled() || !squad->GetPlayerControlEnabled())
        {
            m_TargetingMode = eNoTarget;
            continue;
        }
        // With no command waiting, each squad picks its own for the target, so one click can mean
        // different things to different squads. The mode is cleared again after the squad, or the
        // next one would inherit the choice.
        const bool chooses = m_TargetingMode == eNoTarget;
        if (chooses)
        {
            if (const int chosen = squad->ChooseCommandForTarget(target))
                SelectCommand(uint32_t(chosen));
        }
        if (!Knows(*squad, m_CurrentCommand))
            continue;
        switch (m_TargetingMode)
        {
        case ePositionTarget:
            // A trap under the cursor blocks a position order, so the squad is not sent onto it.
            if (!ObjectCast<cTrap>(target))
            {
                // RunsInstead clears m_RunArmed for the first squad that runs. Putting the value
                // back lets the next squad see the same double click, while runChanged remembers
                // that one was used up.
                const bool armed = m_RunArmed;
                IssuePositionCommand(*squad);
                runChanged = runChanged || m_RunArmed != armed;
                m_RunArmed = armed;
            }
            break;
        case eFireTarget: IssueFireCommand(*squad, target); break;
        case eHealTarget: IssueHealCommand(*squad, target); break;
        case eMountTarget: IssueMountCommand(*squad, target); break;
        case eTrapTarget: IssueRemoveTrapCommand(*squad, target); break;
        default: break;
        }
        if (chooses)
            m_TargetingMode = eNoTarget;
    }
    // Arms the double click for the next release. The first click moves and arms, a quick second
    // one runs and disarms, and a third is a plain move again.
    m_RunArmed = (m_CurrentCommand == eOrderMove || m_CurrentCommand == eOrderPlaceClaymore) && !runChanged;
    m_TargetingMode = eNoTarget;
}

// Returns true when the click was the second of a pair and the run order has been sent, in which
// case the caller must not send its own. Otherwise it restarts the clock, making this click a
// possible first one.
bool cInGameScreen::RunsInstead(cSquad& squad, bool needsArming)
{
    const uint32_t now = timeGetTime();
    // Unsigned subtraction stays right when the millisecond counter wraps: a last order at
    // 0xFFFFFF00 and a click at 0x00000064 are 356 ms apart.
    const uint32_t since = now - m_LastOrderTime;
    // Both bounds are exclusive. The lower one keeps several squads ordered by a single release,
    // with gaps near 0 ms, from looking like a double click. Callers that need no arming go by the
    // time alone.
    if (Knows(squad, eOrderRun) && since > kRunClickMinMs && since < kRunClickMs && (!needsArming || m_RunArmed))
    {
        Speak(squad, "r");
        m_RunArmed = false;
        IssueMovementStyleCommand(kStyleRun, squad);
        return true;
    }
    m_LastOrderTime = now;
    return false;
}

void cInGameScreen::IssueSimpleCommand(int commandType)
{
    const std::vector<cSquad*> selected = SelectedSquads();
    // One voice answers for the whole selection, though the command goes to each squad.
    if (commandType == eOrderDetonateClaymore && !selected.empty())
        Speak(*selected.front(), "detc");
    for (cSquad* squad : selected)
        CommandSubmit::Submit(new cSimpleCommand(int32_t(squad->GetID()), uint8_t(commandType)));
}

void cInGameScreen::IssueMovementStyleCommand(int style, cSquad& squad)
{
    CommandSubmit::Submit(new cMovementStyleCommand(int32_t(squad.GetID()), uint8_t(style)));
}

// Sends the squad to the stored target with a final facing, unless the click completes a double
// click, which changes its style to run and leaves the earlier destination alone.
void cInGameScreen::IssuePositionCommand(cSquad& squad)
{
    const bool claymore = m_CurrentCommand == eOrderPlaceClaymore;
    Speak(squad, claymore ? "placec" : "m");
    if (m_CurrentCommand == eOrderMove || claymore)
    {
        // The arming is tested here first, so an unarmed click does not go through RunsInstead at
        // all and simply restarts the clock further down.
        if (m_RunArmed && Knows(squad, eOrderRun))
        {
            if (RunsInstead(squad, true))
                return;
        }
        m_ClaymorePlaced = false;
    }
    m_LastOrderTime = timeGetTime();
    // SetRotationTowards serves as a calculator: the squad is turned, the heading read and the old
    // rotation put back. The real turn comes with the command. A heading of 0.5 and a dragged
    // offset of 1.0 send 1.5.
    const float remembered = squad.GetRotation();
    squad.SetRotationTowards(m_CommandTargetPoint);
    const float heading = squad.GetRotation();
    squad.SetRotation(remembered);
    if (!m_ClaymorePlaced)
        CommandSubmit::Submit(new cPosRotCommand(int32_t(squad.GetID()), uint8_t(m_CurrentCommand),
                                                 m_CommandTargetPoint.x, m_CommandTargetPoint.y,
                                                 m_CommandTargetPoint.z, heading + m_FacingOffset));
    if (claymore)
        m_ClaymorePlaced = true;
}

// Fires at a unit or squad by its ID and at anything else as a point on the ground. Without a
// target the squad needs a weapon that can aim at a position, and for fire-multiple that question
// is asked as plain fire.
void cInGameScreen::IssueFireCommand(cSquad& squad, cEntity* target)
{
    if (target)
    {
        auto* unit = ObjectCast<cUnit>(target);
        const auto* owned = ObjectCast<cOwnedEntity>(target);
        // A squad does not fire on itself, on its own members or on anything with the same owner.
        if (target == &squad || (unit && unit->GetSquad() == &squad) || (owned && owned->GetOwner() == squad.GetOwner()))
            return;
    }
    else if (!squad.HasPositionTargetWeapon(m_CurrentCommand == eOrderFireMultiple ? eOrderFire : m_CurrentCommand))
        return;
    if (!Knows(squad, m_CurrentCommand))
        return;
    const int32_t id = int32_t(squad.GetID());
    if (ObjectCast<cUnit>(target) || ObjectCast<cSquad>(target))
        return CommandSubmit::Submit(new cEntityTargetCommand(id, uint8_t(m_CurrentCommand), int32_t(target->GetID())));
    const tVec3<float> at = m_Viewport ? m_Viewport->PickedPointRef() : tVec3<float>{0, 0, 0};
    const cWorld* world = cGame::ExistingWorld();
    // With fog on, a point may be fired at only if its cell is above the seen level. With fog off,
    // even a point outside the map passes.
    int seen = 0;
    // Ground off the map counts as never seen.
    if (world && world->GetFOWEnabled() && (!ReadWorldMap("FOWMap", at, seen) || seen <= kSeenFogLevel))
        return;
    CommandSubmit::Submit(new cPosTargetCommand(id, uint8_t(m_CurrentCommand), at.x, at.y, at.z));
}

void cInGameScreen::IssueHealCommand(cSquad& squad, cEntity* target)
{
    Speak(squad, "m");
    // The missing target is tested first, so a click on nothing neither restarts the double-click
    // clock nor makes the squad run.
    if (!target || RunsInstead(squad, false))
        return;
    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(squad.GetID()), uint8_t(m_CurrentCommand),
                                                   int32_t(target->GetID())));
    PlaceOrderMarker(target->GetPos());
}

// Only an entity with the squad's own owner can be mounted. That is settled before the voice, so a
// refused click stays silent.
void cInGameScreen::IssueMountCommand(cSquad& squad, cEntity* target)
{
    const auto* owned = ObjectCast<cOwnedEntity>(target);
    if (!owned || owned->GetOwner() != squad.GetOwner())
        return;
    Speak(squad, "mount");
    if (RunsInstead(squad, false))
        return;
    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(squad.GetID()), uint8_t(m_CurrentCommand),
                                                   int32_t(target->GetID())));
    PlaceOrderMarker(target->GetPos());
}

void cInGameScreen::IssueRemoveTrapCommand(cSquad& squad, cEntity* target)
{
    Speak(squad, "m");
    // Anything but a trap ends here before RunsInstead is asked, so the double-click clock is left
    // alone.
    if (!ObjectCast<cTrap>(target) || RunsInstead(squad, false))
        return;
    CommandSubmit::Submit(new cEntityTargetCommand(int32_t(squad.GetID()), uint8_t(m_CurrentCommand),
                                                   int32_t(target->GetID())));
    PlaceOrderMarker(target->GetPos());
}

void cInGameScreen::OnFormationMenuSelect()
{
    const auto* menu = FindControlAs<cPrismPopupMenu>(kOrderFormationMenu);
    const cGame* game = cGame::Existing();
    const cFormations* formations = game ? game->GetFormations() : nullptr;
    if (!menu || !formations)
        return;
    // The menu lists only the formations the player may use: count those.
    // Without any the order names none (-1), which the peers refuse.
    int formation = -1;
    int available = 0;
    // Turns the menu row into an index among all formations. With usable flags yes, no, yes, yes
    // and row 1 selected, index 0 is taken first, then 2, and index 3 comes too late, so 2 is
    // sent. A row past the end gives the last usable one. The filter and order must match the
    // filling of the menu in OnActivateTrack.
    for (int i = 0; i < formations->GetCount(); ++i)
    {
        if (!formations->GetAt(i)->GetUsableByPlayer())
            continue;
        if (available <= menu->selected)
            formation = i;
        ++available;
    }
    for (cSquad* squad : SelectedSquads())
        CommandSubmit::Submit(new cSetFormationCommand(int32_t(squad->GetID()), uint8_t(m_CurrentCommand), formation));
}

// Steps one style faster, judged by the first selected squad, and then offers the result to the
// whole selection. Walk is skipped if that squad does not know it: a crawler that knows only run
// goes straight to running.
void cInGameScreen::MovementStyleUp()
{
    const std::vector<cSquad*> selected = SelectedSquads();
    if (selected.empty())
        return;
    cSquad& first = *selected.front();
    int style = first.GetMovementStyle();
    if (style == kStyleWalk && Knows(first, eOrderRun))
        style = kStyleRun;
    else if (style == kStyleCrawl && Knows(first, eOrderWalk))
        style = kStyleWalk;
    else if (style == kStyleCrawl && !Knows(first, eOrderRun))
        Speak(first, "c");
    else if (style == kStyleCrawl)
        style = kStyleRun;
    if (style == kStyleRun)
        Speak(first, "r");
    ApplyMovementStyle(style);
}

// The mirror of MovementStyleUp: run goes to walk, or to crawl where walk is unknown, and walk
// goes to crawl.
void cInGameScreen::MovementStyleDown()
{
    const std::vector<cSquad*> selected = SelectedSquads();
    if (selected.empty())
        return;
    cSquad& first = *selected.front();
    int style = first.GetMovementStyle();
    if (style == kStyleWalk && Knows(first, eOrderCrawl))
        style = kStyleCrawl;
    else if (style == kStyleRun && Knows(first, eOrderWalk))
        style = kStyleWalk;
    else if (style == kStyleRun && !Knows(first, eOrderCrawl))
        Speak(first, "r");
    else if (style == kStyleRun)
        style = kStyleCrawl;
    if (style == kStyleCrawl)
        Speak(first, "c");
    ApplyMovementStyle(style);
}

void cInGameScreen::ApplyMovementStyle(int style)
{
    for (cSquad* squad : SelectedSquads())
    {
        // The style was chosen from the first squad, so each of the others is asked whether it
        // knows it. Those that don't keep their own.
        if (Knows(*squad, StyleCommand(style)))
            IssueMovementStyleCommand(style, *squad);
    }
}

// Sets the style outright instead of stepping. The first squad answers for crawl and run, while
// walk has no voice line here.
void cInGameScreen::SetMovementStyleByKey(uint32_t commandType)
{
    const std::vector<cSquad*> selected = SelectedSquads();
    if (selected.empty())
        return;
    const int type = int(commandType);
    if (type == eOrderCrawl || type == eOrderRun)
        Speak(*selected.front(), type == eOrderCrawl ? "c" : "r");
    const int style = type == eOrderCrawl ? kStyleCrawl : type == eOrderRun ? kStyleRun : kStyleWalk;
    for (cSquad* squad : selected)
    {
        if (Knows(*squad, type))
            IssueMovementStyleCommand(style, *squad);
    }
}

void cInGameScreen::StopSquads() { IssueSimpleCommand(eOrderStop); }

void cInGameScreen::OnHeadButton()
{
    const std::vector<cSquad*> selected = SelectedSquads();
    // The head stands for one squad, so nobody speaks when none or several are selected.
    if (selected.size() == 1)
        Speak(*selected.front(), "fun");
}
