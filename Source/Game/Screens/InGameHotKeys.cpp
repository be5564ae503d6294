// The in-game screen's keys that give no orders: camera scrolling and
// jumps, selection groups, select-all and the bottom panel; and the game
// view's camera drags and wheel reached through the screen's background.
#include "Game/Screens/InGameScreen.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Reflection/Event.h"
#include "Game/App/Camera/CameraController.h"
#include "Game/App/Flow/ActiveMissionObjectives.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/MainViewport.h"
#include "Platform/Win32/SystemClock.h"

#include <algorithm>

namespace
{
// BindViewKeys ties named hot keys and mouse events to the handlers below it, passing a number
// where one handler serves several keys. The handlers look up the world and its camera anew at
// each call and do nothing when what they need is missing, so a key pressed without a mission has
// no effect. Camera jumps set a target position on the camera controller, while the selection
// groups live in the world's selector. The screen itself remembers only the last enemy squad
// visited and the last group recalled, which make repeated clicks and double presses work.
constexpr int kHotKeysCtrlKey = 17;
constexpr const char* kBottomPanelGroup = "BottomPanel";
// The four flags are separate bits, so a diagonal is two of them joined: left and up is 1 | 4 = 5.
// Scroll takes them apart again.
constexpr uint32_t kScrollLeftFlag = 1;
constexpr uint32_t kScrollRightFlag = 2;
constexpr uint32_t kScrollUpFlag = 4;
constexpr uint32_t kScrollDownFlag = 8;

// Null when there is no world or when its controller is of another type, so every caller must test
// the result.
cCameraController* HotKeysCamera()
{
    cWorld* world = cGame::ExistingWorld();
    return world ? dynamic_cast<cCameraController*>(world->GetCameraController()) : nullptr;
}

// Besides the squad's own state, at least one member must exist and be enabled; a squad with no
// members is therefore not selectable.
bool IsSelectableForAll(const cSquad& squad, int side)
{
    if (squad.GetOwner() != side || (squad.GetStatus() & cSquadStatusEnum::eAllMembersDead) || squad.GetHided() ||
        !squad.GetPlayerControlEnabled())
        return false;
    for (int i = 0; i < squad.GetMemberCount(); ++i)
    {
        const cUnit* member = squad.GetMember(i);
        if (member && (member->GetUnitStatus() & cUnit::eEnabled))
            return true;
    }
    return false;
}
} // namespace

void cInGameScreen::BindViewKeys()
{
    const struct
    {
        const char* name;
        uint32_t flags;
    } scrolls[] = {
        {"ScrollLeft", kScrollLeftFlag},
        {"ScrollRight", kScrollRightFlag},
        {"ScrollUp", kScrollUpFlag},
        {"ScrollDown", kScrollDownFlag},
        {"ScrollLeftUp", kScrollLeftFlag | kScrollUpFlag},
        {"ScrollRightUp", kScrollRightFlag | kScrollUpFlag},
        {"ScrollLeftDown", kScrollLeftFlag | kScrollDownFlag},
        {"ScrollRightDown", kScrollRightFlag | kScrollDownFlag},
    };
    // Each direction has two key names, such as "ScrollLeft" and "ScrollLeft2", with the same
    // flags. They answer to the held event, because scrolling lasts as long as the key is down.
    for (const auto& scroll : scrolls)
        for (const CString& name : {CString(scroll.name), CString(scroll.name) + "2"})
            BindHotKey(name, MakeEvent(kGuiKeyHeld, this, &cInGameScreen::Scroll, scroll.flags));
    const struct
    {
        const char* format;
        void (cInGameScreen::*handler)(uint32_t);
    } numbered[] = {
        {"GoToSquad%d", &cInGameScreen::GoToSquad},
        {"SaveSelection%d", &cInGameScreen::SaveSelection},
        {"LoadSelection%d", &cInGameScreen::LoadSelection},
        {"GoToSelection%d", &cInGameScreen::GoToSelection},
    };
    for (const auto& keys : numbered)
    {
        // Key names count from 1 but handlers get a number from 0: "GoToSquad1" calls
        // GoToSquad(0).
        for (uint32_t i = 0; i < uint32_t(kIconSlots); ++i)
        {
            CString name;
            name.Format(keys.format, int(i + 1));
            BindHotKey(name, MakeEvent(kGuiKeyReleased, this, keys.handler, i));
        }
    }
    for (const char* name : {"SelectAll", "SelectAll2"})
        BindHotKey(name, MakeEvent(kGuiKeyReleased, this, &cInGameScreen::SelectAll));
    BindHotKey("HideBottomPanel", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::ToggleBottomPanel));
    RequireControlGroup(kBottomPanelGroup);
    BindHotKey("ShowObjectives", MakeEvent(kGuiKeyReleased, this, &cInGameScreen::ShowObjectives));
    SetControlEvent(kBackground, MakeEvent(kGuiLeftHeld, this, &cInGameScreen::OnViewLeftButtonHeld));
    // The events below name the viewport as their receiver, so they can be bound only when it
    // exists; m_Viewport must be set before this method runs for the wheel and the middle button
    // to work.
    if (!m_Viewport)
        return;
    AddScreenEvent(MakeEvent(kGuiWheel, m_Viewport, &cMainViewport::OnWheel));
    // Press, hold and release of the middle button make up one drag in the viewport.
    SetControlEvent(kBackground, MakeEvent(kGuiMiddlePressed, m_Viewport, &cMainViewport::BeginCameraDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiMiddleHeld, m_Viewport, &cMainViewport::RotateDrag));
    SetControlEvent(kBackground, MakeEvent(kGuiMiddleReleased, m_Viewport, &cMainViewport::EndCameraDrag));
}

void cInGameScreen::Scroll(uint32_t flags)
{
    cCameraController* camera = HotKeysCamera();
    if (!camera || !m_Viewport)
        return;
    // Speed grows with the camera's distance, so scrolling keeps pace with the wider view: a
    // setting of 0.5 gives 20 at distance 40 and 40 at distance 80.
    const float speed = m_Viewport->EdgeScrollSpeedRef() * *camera->GetDistance();
    // Up is negative on the forward axis, as left is on the lateral one. If both opposite flags
    // were set, up would win over down, and left over right.
    const float forward = flags & kScrollUpFlag ? -speed : flags & kScrollDownFlag ? speed : 0.0f;
    const float lateral = flags & kScrollLeftFlag ? -speed : flags & kScrollRightFlag ? speed : 0.0f;
    camera->SetScrollVelocity(forward, lateral, 0);
}

void cInGameScreen::GoToSquad(uint32_t slot)
{
    cCameraController* camera = HotKeysCamera();
    // A key for a slot beyond the present icons does nothing.
    if (camera && slot < m_FriendlyIcons.size())
        camera->SetPosTarget(m_FriendlyIcons[slot]->GetSquad().GetPos());
}

// Several enemy squads can share a slot: each click moves on to the next of them, round.
void cInGameScreen::GoToEnemyIcon(uint32_t slot)
{
    if (slot >= m_EnemyIcons.size())
        return;
    // The remembered squad is only compared by address and not used otherwise, so one whose icon
    // has gone is simply not found and the search starts from the front.
    const auto last = std::find_if(m_EnemyIcons.begin(), m_EnemyIcons.end(),
                                   [&](const cEnemySquadIcon* icon) { return &icon->GetSquad() == m_LastEnemyIconSquad; });
    // Starts just behind the last squad visited. With icons in slots 2, 0, 2 and the first one
    // visited, a click on slot 2 starts at index 1 and finds index 2; the next click starts at 3,
    // finds nothing and goes round to index 0.
    const size_t start = m_LastEnemyIconSquad && last != m_EnemyIcons.end() ? size_t(last - m_EnemyIcons.begin()) + 1 : 0;
    const auto inSlot = [&](size_t from) -> cSquad* {
        for (size_t i = from; i < m_EnemyIcons.size(); ++i)
            if (m_EnemyIcons[i]->GetSlot() == int(slot))
                return &m_EnemyIcons[i]->GetSquad();
        return nullptr;
    };
    cSquad* squad = inSlot(start);
    // When start is 0 the whole list has already been searched, so a second pass could find
    // nothing more.
    if (!squad && start > 0)
        squad = inSlot(0);
    // An empty slot stores null, and the next click begins at the front again.
    m_LastEnemyIconSquad = squad;
    cCameraController* camera = HotKeysCamera();
    if (squad && camera)
        camera->SetPosTarget(squad->GetPos());
}

void cInGameScreen::ShowObjectives()
{
    cWorld* world = cGame::ExistingWorld();
    // Nothing is drawn here: the key only marks the objectives as changed.
    if (cActiveMissionObjectives* objectives = world ? world->GetMissionObjectives() : nullptr)
        objectives->SetChanged(true);
}

void cInGameScreen::GoToSelection(uint32_t row)
{
    cWorld* world = cGame::ExistingWorld();
    cCameraController* camera = HotKeysCamera();
    if (!world || !camera)
        return;
    const tArray<cNamedObject*>& group = world->GetSelector()->GetGroup(int(row));
    // An empty group has no middle, and the division below would be by zero.
    if (group.count == 0)
        return;
    const cWorldEntities& entities = world->GetServices().GetEntities();
    tVec3<float> sum = {0, 0, 0};
    for (cNamedObject* entity : group)
        sum += entities.GetPosition(*entity);
    // Aims at the average of the positions: members at x = 10 and x = 30 bring the camera to x =
    // 20.
    camera->SetPosTarget(sum * (1.0f / float(group.count)));
}

void cInGameScreen::SaveSelection(uint32_t row)
{
    if (cWorld* world = cGame::ExistingWorld())
        world->GetSelector()->StoreGroup(int(row));
}

void cInGameScreen::LoadSelection(uint32_t row)
{
    cWorld* world = cGame::ExistingWorld();
    if (!world)
        return;
    world->GetSelector()->RecallGroup(int(row));
    const uint32_t now = timeGetTime();
    // The group is recalled on every press, and a second press of the same row soon enough also
    // moves the camera to it. The unsigned difference stays right when the clock wraps: from
    // 0xFFFFFFFB to 5 it gives 10.
    if (int(row) == m_LastLoadSelectionRow && now - m_LastLoadSelectionTime < kDoubleSelectMs)
        GoToSelection(row);
    // Stored after the comparison, which needs the values of the press before. A press that jumped
    // counts as the first of a new pair too.
    m_LastLoadSelectionRow = int(row);
    m_LastLoadSelectionTime = now;
}

void cInGameScreen::SelectAll()
{
    cWorld* world = cGame::ExistingWorld();
    const cGame* game = cGame::Existing();
    if (!world || !game)
        return;
    cWorldSelector& selector = *world->GetSelector();
    // The old selection is dropped even if no squad then qualifies, so the key can leave nothing
    // selected.
    selector.ClearSelection();
    std::vector<cSquad*> squads;
    const cSquadCollection& collection = world->GetEntities().GetSquads();
    for (int i = 0; i < collection.GetCount(); ++i)
    {
        auto* squad = ObjectCast<cSquad>(collection.GetAt(i));
        if (squad && IsSelectableForAll(*squad, game->GetLocalSide()))
            squads.push_back(squad);
    }
    // The squads are gathered first and selected afterwards, so that the selector receives them
    // sorted by GetOrder and not in the order of the collection.
    SelectionSort(squads, [](const cSquad* squad) { return squad->GetOrder(); });
    for (cSquad* squad : squads)
        selector.Select(squad);
}

void cInGameScreen::ToggleBottomPanel()
{
    cPrism* prism = cPrism::Instance();
    if (!prism)
        return;
    // Enabled and active are two separate states of the group, and each is flipped from its own
    // present value.
    prism->EnableControlGroup(kBottomPanelGroup, !prism->IsControlGroupEnabled(kBottomPanelGroup));
    prism->ActivateControlGroup(kBottomPanelGroup, !prism->IsControlGroupActive(kBottomPanelGroup));
}

void cInGameScreen::OnViewLeftButtonHeld()
{
    // Holding the left button with Ctrl turns the camera as holding the middle button does. The
    // key is read at every held event, so letting go of Ctrl stops the turn while the button is
    // still down. The viewport is tested here because this event is bound even without one.
    if (m_Viewport && IsKeyPressed(kHotKeysCtrlKey))
        m_Viewport->RotateDrag();
}
