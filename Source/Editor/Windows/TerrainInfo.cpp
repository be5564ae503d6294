/*
 * Reports on the ground point under the mouse and on how the selected unit perceives it or a
 * target there. Each update takes the picked point, measures the unit's distance to it, runs the
 * line of sight tests and then weighs detection against visibility. The steps pass their results
 * on through the page's own properties, so a later step reads what an earlier one has set and
 * their order matters. Without a selected unit the update ends after the point, its terrain name
 * and a zero distance.
 */
#include "Editor/Windows/TerrainInfo.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/TerrainTable.h"
#include "Common/Reflection/UnitActivityTable.h"
#include "Editor/Windows/InfoGame.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/Unit.h"

IMPLEMENT_CLASS(cTerrainInfo);

namespace
{
// The sight's range for the tests: the squad's range of vision.
constexpr float kSquadVisionRange = -1.0f;
} // namespace

void cTerrainInfo::DeclareClass(cClass1& c)
{
    using X = cTerrainInfo;
    c.AddProperty("Pos", &X::GetPos, &X::SetPos);
    c.AddProperty("ValidByVisibility", &X::GetValidByVisibility, &X::SetValidByVisibility);
    c.AddProperty("LOSAngle", &X::GetLOSAngle, &X::SetLOSAngle);
    c.AddProperty("LOSObstacle", &X::GetLOSObstacle, &X::SetLOSObstacle);
    c.AddProperty("LOSDistance", &X::GetLOSDistance, &X::SetLOSDistance);
    c.AddProperty("LOSTerrainHeight", &X::GetLOSTerrainHeight, &X::SetLOSTerrainHeight);
    c.AddProperty("LOSTerrainType", &X::GetLOSTerrainType, &X::SetLOSTerrainType);
    c.AddProperty("LOS", &X::GetLOS, &X::SetLOS);
    c.AddProperty("Distance", &X::GetDistance, &X::SetDistance);
    c.AddProperty("DetectingModifier", &X::GetDetectingModifier, &X::SetDetectingModifier);
    c.AddProperty("OverallDetecting", &X::GetOverallDetecting, &X::SetOverallDetecting);
    c.AddProperty("TargetName", &X::GetTargetName, &X::SetTargetName);
    c.AddProperty("TerrainVisibility", &X::GetTerrainVisibility, &X::SetTerrainVisibility);
    c.AddProperty("ActivityVisibility", &X::GetActivityVisibility, &X::SetActivityVisibility);
    c.AddProperty("WasVisibleModifier", &X::GetWasVisibleModifier, &X::SetWasVisibleModifier);
    c.AddProperty("OverallVisibility", &X::GetOverallVisibility, &X::SetOverallVisibility);
    c.AddProperty("Visible", &X::GetVisible, &X::SetVisible);
}

bool cTerrainInfo::Update()
{
    tVec3<float> point;
    // Without a picked point the page keeps the position of the last one.
    if (const cViewportPick* pick = GetInfoGame().GetPick(); pick && pick->GetPickedPoint(point))
        SetPos(point);
    SetDistance(0.0f);
    if (const cTerrainTable* table = GetEntityHost().GetTerrainTable())
        SetName(table->GetTerrainTextAt(GetPos()));
    cInfoSelection selection;
    // The unit is dereferenced right after this, so a true answer must mean that the selection has
    // one.
    if (!GetInfoSelection(selection))
        return false;
    cUnit& unit = *selection.unit;
    SetValidByVisibility(*unit.IsValidByVisibility());
    SetDistance(Length(unit.GetPos() - GetPos()));
    cUnit* target = TakeTarget();
    TestLineOfSight(unit, target);
    SetDetectingModifier(unit.GetDetecting());
    // Needs the distance set above: a modifier of 0.5 at distance 40 gives 20. Farther points give
    // a larger value, which is harder for a target's visibility to reach.
    SetOverallDetecting(GetDetectingModifier() * GetDistance());
    // Zeroed first, so that without a target the page doesn't show the figures of an earlier one.
    SetTerrainVisibility(0.0f);
    SetActivityVisibility(0.0f);
    SetWasVisibleModifier(0.0f);
    SetOverallVisibility(0.0f);
    SetVisible(false);
    if (target)
        CompareVisibility(*target);
    return false;
}

// The name shown is that of the picked entity, while the tests need a unit: a squad is represented
// by its member 0, and an entity that is neither gives a name but no target.
cUnit* cTerrainInfo::TakeTarget()
{
    const cViewportPick* pick = GetInfoGame().GetPick();
    cNamedObject* entity = pick ? pick->GetPickedEntity() : nullptr;
    if (!entity)
    {
        SetTargetName(kNoTarget);
        return nullptr;
    }
    SetTargetName(entity->GetName());
    if (auto* unit = ObjectCast<cUnit>(entity))
        return unit;
    const auto* squad = ObjectCast<cSquad>(entity);
    return squad ? squad->GetMember(0) : nullptr;
}

void cTerrainInfo::TestLineOfSight(const cUnit& unit, const cUnit* target)
{
    const iSight* sight = GetEntityHost().GetSight();
    const tVec3<float> point = GetPos();
    // With a target the tests run from unit to unit, otherwise from the unit to the picked point.
    // Without a sight object every test counts as failed.
    const auto test = [&](int mask) {
        if (!sight)
            return false;
        return target ? sight->HasLineOfSightBetween(unit, *target, mask, kSquadVisionRange)
                      : sight->HasLineOfSightToPoint(unit, point.x, point.y, point.z, mask, kSquadVisionRange);
    };
    SetLOS(test(kAllTests));
    // The same test is repeated with one part of the mask at a time, which shows which condition
    // blocks the overall line of sight.
    SetLOSAngle(test(kAngleTest));
    SetLOSDistance(test(kDistanceTest));
    SetLOSTerrainHeight(test(kTerrainHeightTest));
    SetLOSTerrainType(test(kTerrainTypeTest));
    SetLOSObstacle(test(kObstacleTests));
}

void cTerrainInfo::CompareVisibility(cUnit& target)
{
    // The terrain is sampled at the picked point, not at the target's own position. A crawling
    // target uses the laying value, any other movement style the standing one.
    if (const cTerrainTable* table = GetEntityHost().GetTerrainTable())
        SetTerrainVisibility(target.GetActualMovementStyle() == cMovementStyleEnum::eCrawl
                                 ? table->GetVisibleInRangeLayingAt(GetPos())
                                 : table->GetVisibleInRangeStandingAt(GetPos()));
    const iSight* sight = GetEntityHost().GetSight();
    // 1 leaves the product below unchanged for a target that no side has seen.
    SetWasVisibleModifier(sight && sight->IsSeenByAnySide(target) ? GetGlobalParameter("unit_seen") : 1.0f);
    SetActivityVisibility(target.GetActivityRow().GetVisibilityModifier());
    // A product, so any factor of 0 hides the target: activity 0.5, seen 1 and terrain 40 give 20.
    SetOverallVisibility(GetActivityVisibility() * GetWasVisibleModifier() * GetTerrainVisibility());
    // Equality counts as visible: detecting 20 against visibility 20 is true, 21 against 20 is
    // not. The detecting value must already be set for this update.
    SetVisible(GetOverallDetecting() <= GetOverallVisibility());
}
