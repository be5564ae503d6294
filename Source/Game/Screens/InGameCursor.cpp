// The in-game screen's mouse cursor: it tells what a right click on the
// game view would do for the first selected squad (move, fire and how hard
// a hit would be, throw, strike, mount ...), or why nothing would happen
// (unexplored ground, no line of sight, impassable ground).
#include "Game/Screens/InGameScreen.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Reflection/GlobalParameters.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/AI/PFMap.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"
#include "Game/Entities/UnitServices.h"
#include "Game/Entities/Vehicle.h"
#include "Game/Entities/VulnerableEntityCompanions.h"
#include "Game/Entities/Weapon.h"
#include "Game/Entities/WeaponType.h"
#include "Game/Screens/MainViewport.h"

#include <cmath>

namespace
{
// UpdateCursor asks ChooseCursor for a cursor name and hands it to the mouse. The choice is a
// chain of tests in which the first match wins: camera rotation, screen edges, unexplored ground,
// controls lying over the game view, an empty selection, and last the command that would be given.
// That command is the one waiting for a target or, failing that, the squad's own choice for the
// picked entity. The helpers for moving, firing and mounting only read the world, so a refresh
// gives no orders.
constexpr int kCursorCtrlKey = 17;
constexpr int kCursorMiddleButton = 4;
// Fog levels: below this the side does not see the ground now.
constexpr int kCursorSeenFog = 192;
// A passability cell with exactly this value is blocked; every other value counts as open.
constexpr uint8_t kCursorBlocked = 255;

struct cEdgeCursor
{
    // True means the mouse must be at that edge. False means the edge does not matter, not that
    // the mouse must be away from it.
    bool bottom, top, left, right;
    const char* name;
};
// The corners must stand before the single edges: in the bottom left corner "ScrollDown" would
// match as well, and the first match is taken.
constexpr cEdgeCursor kEdgeCursors[] = {
    {true, false, true, false, "ScrollLeftDown"}, {true, false, false, true, "ScrollRightDown"},
    {false, true, true, false, "ScrollLeftUp"},   {false, true, false, true, "ScrollRightUp"},
    {true, false, false, false, "ScrollDown"},    {false, true, false, false, "ScrollUp"},
    {false, false, true, false, "ScrollLeft"},    {false, false, false, true, "ScrollRight"},
};

const char* EdgeCursor(const cMouse& mouse)
{
    const bool bottom = mouse.IsAtBottomEdge(), top = mouse.IsAtTopEdge();
    const bool left = mouse.IsAtLeftEdge(), right = mouse.IsAtRightEdge();
    for (const cEdgeCursor& edge : kEdgeCursors)
    {
        if ((!edge.bottom || bottom) && (!edge.top || top) && (!edge.left || left) && (!edge.right || right))
            return edge.name;
    }
    // Null tells ChooseCursor to go on with its other tests.
    return nullptr;
}

// The fire power levels' bounds. A missing one is raised the first time the
// cursor asks for it (the refresh asks ten times a second); after that it
// keeps the level where it is.
float FirePowerBound(int level)
{
    const cGame* game = cGame::Existing();
    CString name;
    name.Format("FirePowerLevel%d", level);
    try
    {
        return cGlobalParameters::GetValue(game ? game->GetGlobalParameters() : nullptr, name);
    }
    catch (const cItemNotFoundException& missing)
    {
        cDataErrors::PassOnOnce(missing);
        // Every comparison with NaN is false, so a missing bound rules out the level it opens and
        // the one it closes. Without bound 3, neither level 2 nor level 3 can be chosen.
        return NAN;
    }
}

// Gives the highest level whose bounds enclose the power, both ends included. With bounds 1, 2, 3
// and 4, a power of 2 fits levels 1 and 2 and yields 2. A power below the first bound yields 0.
int FirePowerLevel(float power)
{
    int level = 0;
    for (int i = 1; i <= 4; ++i)
    {
        const float low = FirePowerBound(i);
        // The last level has no upper bound, so however large the power is, it stays at level 4.
        const float high = i < 4 ? FirePowerBound(i + 1) : INFINITY;
        if (power >= low && power <= high)
            level = i;
    }
    return level;
}
} // namespace

void cInGameScreen::UpdateCursor()
{
    cWorld* world = m_BoundWorld;
    cMouse* mouse = cMouse::Existing();
    if (!world || !mouse)
        return;
    world->SetSingleSquadTest(false);
    mouse->SetCursor(ChooseCursor(*world, *mouse));
}

CString cInGameScreen::ChooseCursor(cWorld& world, const cMouse& mouse)
{
    // Asked before the edges, so the rotation cursor stays when the mouse reaches the border
    // during a turn.
    if (IsKeyPressed(kCursorCtrlKey) || IsKeyPressed(kCursorMiddleButton))
        return "Rotate";
    if (const char* edge = EdgeCursor(mouse))
        return edge;
    const tVec3<float> at = m_Viewport ? m_Viewport->PickedPointRef() : tVec3<float>{0, 0, 0};
    int explored = 0;
    // Off the map nothing is explored.
    if (world.GetFOWEnabled() && (!ReadWorldMap("StaticFOWMap", at, explored) || explored == 0))
        return "NONE";
    const cPrism* root = cPrism::Instance();
    // The last test matters when the background control is not found: a mouse over nothing would
    // then compare equal to it, null with null.
    if (!root || root->GetMouseOver() != FindControl(kBackground) || !root->GetMouseOver())
        return "NONE";
    const std::vector<cSquad*> selected = SelectedSquads();
    cEntity* picked = m_Viewport ? m_Viewport->PickedEntityRef() : nullptr;
    if (selected.empty())
        return ObjectCast<cSquad>(picked) ? "SELECTION" : "NONE";
    cSquad& squad = *selected.front();
    // A command waiting for its target goes before what the squad would choose by itself.
    const int command = m_TargetingMode != eNoTarget ? m_CurrentCommand : squad.ChooseCommandForTarget(picked);
    switch (command)
    {
    case eOrderPlaceClaymore: return "PlaceClaymore";
    case 15: case 16: return IsUnseenGround(world, at) ? "NONE" : "Strike";
    case eOrderThrowGrenade: return "ThrowGrenade";
    case eOrderMove: return IsPassable(world, squad, at) ? "MOVE" : "NO_MOVEMENT";
    case eOrderFire: case eOrderFireMultiple: return FireCursor(world, squad, picked, at);
    case 22: return CanMount(squad, picked) ? "MOUNT" : "UNABLE_TO_MOUNT";
    // For the remaining commands the cursor bears the command type's own name.
    default: return GetCommandTypeName(command);
    }
}

// Ground off the map counts as unseen. A fog value of 191 is unseen, 192 is seen; without fog of
// war nothing is unseen.
bool cInGameScreen::IsUnseenGround(const cWorld& world, const tVec3<float>& at)
{
    int seen = 0;
    return world.GetFOWEnabled() && (!ReadWorldMap("FOWMap", at, seen) || seen < kCursorSeenFog);
}

bool cInGameScreen::IsPassable(const cWorld& world, const cSquad& squad, const tVec3<float>& at)
{
    cWorldPathFinder* finder = world.GetPathFinder();
    const cPFMap* map = finder ? finder->GetPathMap() : nullptr;
    // A world without a passability grid blocks nothing; off the grid is no ground.
    if (!map)
        return true;
    // The test comes before the conversion to int, which cuts towards zero: x = -0.5 would become
    // cell 0 and pass as ground. Written with a negation, it also turns away NaN.
    if (!(at.x >= 0.0f) || !(at.y >= 0.0f) || !map->Contains(int(at.x), int(at.y)))
        return false;
    // Vehicles and squads on foot have separate grids, so the same point can be open to one and
    // closed to the other.
    const cPFMap::tGrid& grid = squad.HasVehicle() ? map->GetStaticVehicleGrid() : map->GetStaticGrid();
    const size_t cell = map->CellIndex(int(at.x), int(at.y));
    return cell < grid.size() && grid[cell] != kCursorBlocked;
}

CString cInGameScreen::FireCursor(const cWorld& world, cSquad& squad, cEntity* target, const tVec3<float>& at)
{
    const tVec3<float> from = squad.GetPos();
    const float distance = std::sqrt((at.x - from.x) * (at.x - from.x) + (at.y - from.y) * (at.y - from.y) +
                                     (at.z - from.z) * (at.z - from.z));
    // Too close to fire: with a minimum range of 30, a point at distance 20 is refused. This
    // stands before the kinds of weapon are told apart, so it holds for both.
    if (float(squad.GetMaxPrimaryMinRange()) > distance)
        return "NO_MOVEMENT";
    // Such a weapon is aimed at ground, so it needs no victim and no line of sight, only ground
    // the side sees now.
    if (squad.HasPositionTargetWeapon(eOrderFire))
        return IsUnseenGround(world, at) ? "NONE" : "Blast";
    auto* victim = ObjectCast<cUnit>(target);
    const iSight* sight = GetEntityHost().GetSight();
    bool seen = false;
    // One member who sees the victim is enough. Without a unit as target the loop does not run and
    // seen stays false, so past the next test victim is not null.
    for (int i = 0; victim && sight && !seen && i < squad.GetMemberCount(); ++i)
        seen = squad.GetMember(i) && sight->Sees(*squad.GetMember(i), *victim);
    if (!seen)
        return "NoLOS";
    // The estimate rests on the first member alone, whichever member saw the victim.
    cUnit* shooter = squad.GetMember(0);
    cWeapon* weapon = shooter ? shooter->GetWeaponByStyle(eOrderFire) : nullptr;
    cWeaponType* type = weapon ? weapon->GetWeaponType() : nullptr;
    // A first member without a fire weapon cannot hurt anything.
    if (!type)
        return "CantDamage";
    const cVulnerableEntityStats* stats = victim->GetStats();
    if (type->GetLevel() == 1 && stats && stats->GetDamageLevel() == 2)
        return "CantDamage";
    // A weapon without a minimum fire power gives the lowest level.
    const int minimum = type->GetFirePowerMin();
    // The damage is measured in multiples of the weapon's minimum: damage 30 with minimum 20 gives
    // 1.5, which FirePowerLevel turns into a level from 0 to 4. The test for zero also avoids the
    // division.
    const int level = minimum != 0 ? FirePowerLevel(weapon->ComputeDamage(*victim, *shooter) / float(minimum)) : 0;
    CString name;
    name.Format("%s%d", "FIRE", level);
    return name;
}

bool cInGameScreen::CanMount(const cSquad& squad, cEntity* target)
{
    auto* vehicle = ObjectCast<cVehicle>(target);
    const auto* props = vehicle ? dynamic_cast<const cVehicleProps*>(vehicle->GetProps()) : nullptr;
    // Props are null when the target is no vehicle, and testing them first keeps vehicle from
    // being used then. With 3 aboard and 8 places, a squad of 5 active members fits and one of 6
    // does not. Only vehicles of the squad's own side qualify.
    return props && vehicle->GetPassengersNum() + squad.CountActiveMembers() <= props->GetMaxPassengersNum() &&
           vehicle->GetOwner() == squad.GetOwner();
}
