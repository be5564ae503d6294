// The retreat and waypoint calls on real squads: the nearest panic point,
// the ground's hiding by squad and by target (truncated), the ranged
// waypoint's strict range, the neutral answers and the printed forms.
#include "Common/Reflection/TerrainTable.h"
#include "Game/Entities/Waypoint.h"
#include "Game/ScriptFunctions/RetreatCalls.h"
#include "SquadCallScene.h"

#include <memory>

namespace
{
// The object is created through the class's own reflection entry, which is what makes the
// static_cast to T valid. Tests keep the result in a local and pass on only the raw pointer from
// get().
template <class T>
tEntityOf<T> WaypointAt(const tVec3<float>& position)
{
    tEntityOf<T> waypoint(static_cast<T*>(T::GetStaticClass()->CreateObject()));
    waypoint->SetPos(position);
    return waypoint;
}

// A fixed target: an entity, or a point without one.
class cRetreatTarget : public cCommandTargetReturn
{
public:
    // The constructor chosen decides what the target is: an entity pointer gives an entity target,
    // a vector gives a bare point, even when that point is a member's position.
    explicit cRetreatTarget(cNamedObject* entity) : m_Target(entity) {}
    explicit cRetreatTarget(const tVec3<float>& point) : m_Target(point) {}
    cCommandTarget GetCommandTarget(cESContext*) override { return m_Target; }

private:
    cCommandTarget m_Target;
};

// Ground by cell: the first column (x below 10) defends 2.9, the rest -0.5.
class cHidingGround : public cTerrainTypeMap
{
public:
    float GetCellWidth() const override { return 10; }
    float GetCellHeight() const override { return 10; }
    // The values returned are the IDs of the terrain table rows loaded in the hiding test. With
    // cells 10 wide, x = 5 falls in column 0 and gives ID 0, and x = 50 falls in column 5 and
    // gives ID 1.
    int GetValue(int x, int) const override { return x == 0 ? 0 : 1; }
};
// Lives at namespace scope because the map source is a plain function, which can't capture a
// local.
cHidingGround g_HidingGround;
const cTerrainTypeMap* HidingGround() { return &g_HidingGround; }
} // namespace

TEST_F(SquadCallTest, TheNearestPanicPointIsTheFirstOfTheNearest)
{
    cESContext context = WorldContext();
    const tVec3<float> at = alpha.GetPos();
    auto far = WaypointAt<cPanicpoint>(at + tVec3<float>{40, 0, 0});
    // At distance 1 this is the closest waypoint of all, so it would win if the search did not
    // look for panic points only. Of the others, far is 40 away and near and tie are both 25 away.
    auto plain = WaypointAt<cWaypoint>(at + tVec3<float>{1, 0, 0});
    auto near = WaypointAt<cPanicpoint>(at + tVec3<float>{0, 25, 0});
    auto tie = WaypointAt<cPanicpoint>(at + tVec3<float>{0, -25, 0});
    cGetNearestPanicPoint nearest;
    nearest.SetSquad(SquadNamed("Alpha"));
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty) << "no panic point";
    // The order decides the draw: near stands before tie in the list and must be the one found.
    scene.host.waypoints = {far.get(), plain.get(), near.get(), tie.get()};
    for (cEntity* waypoint : scene.host.waypoints)
        scene.host.AddToWorld(*waypoint); // targets find their entities in the world
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetEntity(), near.get());
    nearest.SetSquad(nullptr);
    EXPECT_EQ(nearest.GetCommandTarget(&context).GetType(), cCommandTarget::eEmpty) << "no squad";
    // The host holds raw pointers to the local waypoints, so they are taken out of the world and
    // the list before the locals are destroyed.
    for (cEntity* waypoint : scene.host.waypoints)
        scene.host.RemoveFromWorld(*waypoint);
    scene.host.waypoints.clear();
}

TEST_F(SquadCallTest, HidingIsTheGroundsDefenceTruncated)
{
    scene.host.terrainTable = scene.host.LoadTable<cTerrainTable>(
        TableRow("Wood", "cTerrainTableEntry", "ID = 0\r\nDefenceModifier = 2.9\r\n") +
        TableRow("Marsh", "cTerrainTableEntry", "ID = 1\r\nDefenceModifier = -0.5\r\n"));
    cTerrainTable::SetTerrainTypeMapSource(&HidingGround);
    cESContext context = WorldContext();
    const auto at = [&](float x) {
        cGetHidingModifier hiding;
        hiding.SetEntity(new cRetreatTarget(tVec3<float>{x, 0, 0}));
        return hiding.GetInt(&context);
    };
    // 2.9 is cut to 2, and -0.5 is cut toward zero to 0, where rounding down would give -1.
    EXPECT_EQ(at(5), 2);
    EXPECT_EQ(at(50), 0);
    EXPECT_EQ(cGetHidingModifier().GetInt(&context), 0) << "no Entity";

    cGetSquadHidingModifier squad;
    squad.SetSquad(SquadNamed("Alpha"));
    EXPECT_EQ(squad.GetInt(&context), 2) << "both members in the wood";
    // Moves one of the two members to column 2, where the ground gives -0.5. The mean is 2.4 / 2 =
    // 1.2, which is cut to 1.
    alpha.GetMember(1)->SetPos({20, 0, 0});
    EXPECT_EQ(squad.GetInt(&context), 1) << "(2.9 - 0.5) / 2";
    EXPECT_EQ(cGetSquadHidingModifier().GetInt(&context), 0);
    // A squad without members has nothing to average, and the answer must be 0 and not a division
    // by zero.
    scene.Add("Echo", 1, {0, 0, 0}, 0);
    squad.SetSquad(SquadNamed("Echo"));
    EXPECT_EQ(squad.GetInt(&context), 0) << "no members: 0";
    // The source is set through a static call and would outlast this test, so it is cleared for
    // the tests that follow.
    cTerrainTable::SetTerrainTypeMapSource(nullptr);
}

TEST_F(SquadCallTest, AnEntityIsInRangeStrictlyWithinARangedWaypoint)
{
    cESContext context = WorldContext();
    const tVec3<float> member = alpha.GetMember(0)->GetPos();
    // The offset (3, 4) puts the waypoint exactly 5 from the member, so 5.01 is in range and 5.0
    // is not.
    auto ranged = WaypointAt<cRangedWaypoint>(member + tVec3<float>{3, 4, 0});
    auto plain = WaypointAt<cWaypoint>(member);
    scene.host.AddToWorld(*ranged); // targets find their entities in the world
    scene.host.AddToWorld(*plain);
    // The range is set on the ranged waypoint at each call, whichever waypoint is tested, so no
    // case depends on the one before.
    const auto inRange = [&](cNamedObject* waypoint, cCommandTargetReturn* entity, float range) {
        ranged->SetRange(range);
        cWIsInRange test;
        test.SetWaypoint(new cRetreatTarget(waypoint));
        test.SetEntity(entity);
        return test.Evaluate(&context);
    };
    EXPECT_TRUE(inRange(ranged.get(), new cRetreatTarget(alpha.GetMember(0)), 5.01f));
    EXPECT_FALSE(inRange(ranged.get(), new cRetreatTarget(alpha.GetMember(0)), 5.0f)) << "exactly Range away";
    // The plain waypoint stands on the member itself, so distance can't be the reason for the
    // refusal. In the next case the point is only 5 away with a range of 100, so again only the
    // kind of target decides.
    EXPECT_FALSE(inRange(plain.get(), new cRetreatTarget(alpha.GetMember(0)), 100)) << "a waypoint without Range";
    EXPECT_FALSE(inRange(ranged.get(), new cRetreatTarget(member), 100)) << "a point is no entity";
    EXPECT_FALSE(inRange(ranged.get(), nullptr, 100));
    scene.host.RemoveFromWorld(*ranged);
    scene.host.RemoveFromWorld(*plain);

    cWIsInRange empty;
    // The literals are split because two question marks followed by a closing parenthesis form a
    // trigraph, which a compiler that honours trigraphs would turn into a bracket.
    EXPECT_EQ(PrintedForm(empty), "Waypoint.IsInRange(Waypoint:?" "?, Entity:?" "?)");
    EXPECT_EQ(PrintedForm(cGetHidingModifier()), "Retreat.GetHidingModifier(??" "?)");
    cGetSquadHidingModifier squad;
    squad.SetSquad(SquadNamed("Alpha"));
    EXPECT_EQ(PrintedForm(squad), "Retreat.GetSquadHidingModifier(Alpha)");
    EXPECT_EQ(PrintedForm(cGetNearestPanicPoint()), "Retreat.GetNearestPanicPoint()");
}
