// The line-of-sight filters: distance limit, view cone, sixth sense, the
// entities that may block a line, the body box against the line, and the
// cached verdict between two units.
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/AI/CachedSightTest.h"
#include "Game/AI/LineOfSightFilters.h"
#include "Game/AI/LineOfSightQuery.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "SightTestSubjects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace
{
// Runs each line-of-sight filter against a table of subjects that the tests fill in by hand, so no
// game world is needed. The fixture sets up a unit observer in a squad, a target, and a query that
// ignores both of them and the squad. A test then changes table entries or query fields and calls
// one filter directly. Several tests keep changing the same query from step to step, so the order
// of their checks matters. The last test covers the stored verdict between two units, which stays
// until it is invalidated.
constexpr float kPi = 3.14159265358979f;

class LineOfSightFiltersTest : public ::testing::Test
{
protected:
    LineOfSightFiltersTest()
    {
        observer = Entity(cEntitySOTEnum::eDynamic);
        target = Entity(cEntitySOTEnum::eDynamic);
        squad = Entity(cEntitySOTEnum::eInvisible);
        // The squad keeps the table's default values, and the range tests rely on them: a vision
        // range of 100 and a sixth sense of 5.
        subjects.squads[squad] = {};
        subjects.units[observer].squad = squad;
        subjects.units[target] = {};
        query.observerIsUnit = true;
        query.observer = observer;
        // The order counts: observer and target must be the first two entries, since the obstacle
        // filter looks no further than those.
        query.ignoredEntities.Add(observer);
        query.ignoredEntities.Add(target);
        query.ignoredSquads.Add(squad);
    }
    ~LineOfSightFiltersTest() override
    {
        // The fixture releases whatever its helpers made, so a test must not destruct these
        // objects itself.
        for (cEntity* entity : entities)
            entity->Destruct();
        for (cModel* model : models)
            model->Destruct();
    }

    // The new entity is not in the subjects table. A test that needs it to have a squad adds the
    // entry itself.
    cEntity* Entity(int sightObstacleType)
    {
        auto* entity = static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject());
        entity->GetProps()->SetSightObstacleType(sightObstacleType);
        entities.push_back(entity);
        return entity;
    }
    // A model whose box runs from -1 to 1 on each axis, placed by the transform.
    cModel* Model(const tVec3<float>& position, const tVec3<float>& scale = {1, 1, 1}, float turn = 0.0f)
    {
        cModel* model = CreateModelOfKind(cDynamicModel::GetTag());
        model->CreateDefinition("BOX")->SetBox({-1, -1, -1}, {1, 1, 1});
        model->SetPosition(position);
        model->SetScale(scale);
        // A quaternion about z holds the sine and cosine of half the angle: a quarter turn gives z
        // = w = 0.7071.
        model->SetRotation({0, 0, std::sin(turn / 2), std::cos(turn / 2)});
        models.push_back(model);
        return model;
    }

    cTableSubjects subjects;
    // The query is built from the subjects, so it must be declared after them: members are
    // initialised in order of declaration.
    cLineOfSightQuery query{subjects};
    cEntity* observer = nullptr;
    cEntity* target = nullptr;
    cEntity* squad = nullptr;
    std::vector<cEntity*> entities;
    std::vector<cModel*> models;
};
} // namespace

TEST_F(LineOfSightFiltersTest, TheDistanceLimit)
{
    // A negative limit means the range of the ignored squad is used, while 0 is a real limit that
    // only a distance of 0 meets.
    const struct
    {
        float maxDistance;
        float distance;
        bool within;
    } cases[] = {
        {10.0f, 10.0f, true},   // equality passes
        {10.0f, 10.01f, false},
        {-1.0f, 100.0f, true},  // the squad's RangeOfVision, 100
        {-1.0f, 100.5f, false},
        {0.0f, 0.0f, true},     // 0 is used as it is
        {0.0f, 0.5f, false},
    };
    for (const auto& c : cases)
    {
        query.maxDistance = c.maxDistance;
        EXPECT_EQ(LineOfSightWithinRange(query, {0, 0, 0}, {0, c.distance, 0}), c.within)
            << c.maxDistance << " at " << c.distance;
    }
    // The limit is still 0 from the last case, so a distance of 1000 passes only because the
    // observer is no unit.
    query.observerIsUnit = false;
    EXPECT_TRUE(LineOfSightWithinRange(query, {0, 0, 0}, {1000, 0, 0})) << "no unit observer: no limit";
    query.observerIsUnit = true;
    query.maxDistance = -1.0f;
    // With -1 the limit would come from the squad list. Once that is empty there is nothing to
    // measure against, and the line passes.
    query.ignoredSquads.Clear();
    EXPECT_TRUE(LineOfSightWithinRange(query, {0, 0, 0}, {1000, 0, 0})) << "no squad: no squad range";
}

TEST_F(LineOfSightFiltersTest, TheSixthSense)
{
    // The sixth sense reaches 5 units and leaves out the limit itself, unlike the distance limit,
    // where equality passes.
    EXPECT_TRUE(IsWithinSixthSenseRange(query, {0, 0, 0}, {0, 4.99f, 0}));
    EXPECT_FALSE(IsWithinSixthSenseRange(query, {0, 0, 0}, {0, 5.0f, 0})) << "equality fails";
    subjects.units[observer].squad = nullptr;
    EXPECT_FALSE(IsWithinSixthSenseRange(query, {0, 0, 0}, {0, 1, 0})) << "a unit outside any squad";
    // The squad entity stands in as an observer without a unit entry, and the null observer
    // follows. Both must give false rather than fail.
    query.observer = squad;
    EXPECT_FALSE(IsWithinSixthSenseRange(query, {0, 0, 0}, {0, 1, 0})) << "no unit";
    query.observer = nullptr;
    EXPECT_FALSE(IsWithinSixthSenseRange(query, {0, 0, 0}, {0, 1, 0}));
}

TEST_F(LineOfSightFiltersTest, TheViewCone)
{
    subjects.units[observer].direction = 0.0f; // facing +x
    subjects.units[observer].losAngle = 90.0f;
    // The angle is the full cone, so half of it lies on each side of the facing: 90 allows less
    // than 45 degrees. The point (10, 9.9) is at 44.7 degrees and (10, 10.1) at 45.3, which fails
    // at 90 but passes at 100, where the half is 50. A view angle of 0 falls back to the unit's
    // own losAngle.
    const struct
    {
        tVec3<float> q;
        float viewAngle;
        bool within;
    } cases[] = {
        {{10, 0, 0}, 0.0f, true},      // dead ahead (a dot product rounding above 1 still passes)
        {{10, 9.9f, 0}, 0.0f, true},   // just inside 45 degrees
        {{10, 10.1f, 0}, 0.0f, false}, // just outside
        {{0, 0, 10}, 0.0f, false},     // straight above: 90 degrees whatever the facing
        {{0, 0, 10}, 181.0f, true},
        {{0, 0, 0}, 180.0f, false},    // p = q: the zero vector, 90 degrees, fails a cone of 180
        {{0, 0, 0}, 181.0f, true},
        {{-10, 0, 0}, 350.0f, false},
        {{10, 10.1f, 0}, 100.0f, true}, // a query's angle replaces the unit's
    };
    for (const auto& c : cases)
    {
        query.viewAngle = c.viewAngle;
        EXPECT_EQ(IsWithinViewAngle(query, {0, 0, 0}, c.q), c.within)
            << c.q.x << "," << c.q.y << "," << c.q.z << " cone " << c.viewAngle;
    }
    // Back to the unit's own cone, now seen from a point other than the origin. The facing is in
    // radians. The target lies exactly along it, where rounding can push the cosine just above 1,
    // and that must not turn into a failure.
    query.viewAngle = 0.0f;
    subjects.units[observer].direction = 0.1f;
    EXPECT_TRUE(IsWithinViewAngle(query, {1, 2, 3}, {1 + 1000 * std::cos(0.1f), 2 + 1000 * std::sin(0.1f), 3}));
    subjects.units[observer].direction = std::nanf("");
    EXPECT_FALSE(IsWithinViewAngle(query, {0, 0, 0}, {10, 0, 0})) << "a facing that is no number";
    // The facing is still no number and the target lies behind, yet without a unit observer the
    // cone is not applied.
    query.observerIsUnit = false;
    EXPECT_TRUE(IsWithinViewAngle(query, {0, 0, 0}, {-10, 0, 0}));
}

TEST_F(LineOfSightFiltersTest, WhichEntitiesMayBlockTheLine)
{
    // The mate belongs to the squad the query ignores, so the line passes it. The stranger's squad
    // is a different one, so it blocks.
    cEntity* mate = Entity(cEntitySOTEnum::eDynamic);
    subjects.units[mate].squad = squad;
    cEntity* stranger = Entity(cEntitySOTEnum::eDynamic);
    subjects.units[stranger].squad = Entity(cEntitySOTEnum::eInvisible);
    cEntity* third = Entity(cEntitySOTEnum::eDynamic);
    // This entry comes after observer and target, at index 2, so being listed does not exempt it.
    query.ignoredEntities.Add(third);
    const struct
    {
        const cEntity* entity;
        bool obstacle;
    } cases[] = {
        {Entity(cEntitySOTEnum::eInvisible), false}, {Entity(cEntitySOTEnum::eSmall), false},
        {Entity(cEntitySOTEnum::eLarge), false},     {Entity(cEntitySOTEnum::eDynamic), true},
        {observer, false},                           {target, false},
        {mate, false},                               {stranger, true},
        {third, true},                               // only the first two entries count
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSightObstacle(query, *c.entity), c.obstacle);
}

TEST_F(LineOfSightFiltersTest, TheLineAgainstATransformedBodyBox)
{
    // A box stretched to 4 x 2 x 2 around (10, 0, 0) and turned a quarter about z:
    // its shrunk body reaches 0.9 along x and 1.8 along y.
    cModel& body = *Model({10, 0, 0}, {2, 1, 1}, kPi / 2);
    // The second vector is the whole step from the start, not a direction: from the origin, (5, 0,
    // 0) ends at x = 5, short of the near face at 9.1. A zero step tests the start point alone.
    const struct
    {
        tVec3<float> s, d;
        bool hit;
    } cases[] = {
        {{0, 0, 0}, {20, 0, 0}, true},
        {{0, 1.7f, 0}, {20, 0, 0}, true},    // within the turned long side
        {{0, 1.9f, 0}, {20, 0, 0}, false},
        {{10, -10, 0}, {0, 20, 0}, true},
        {{10.95f, -10, 0}, {0, 20, 0}, false}, // the short side, shrunk to 0.9
        {{0, 0, 0}, {5, 0, 0}, false},        // the body lies beyond the end
        {{20, 0, 0}, {5, 0, 0}, false},       // and behind the start
        {{10, 0, 0}, {0, 0, 0}, true},        // starting inside
        {{5.85f, 6.75f, 0}, {10, -10, 0}, true}, // across the corner (10.85, 1.75)
        {{5.95f, 6.85f, 0}, {10, -10, 0}, false}, // just past it
        {{0, 40, 0}, {20, 0, 0}, false},      // far off the body
    };
    // In the two corner cases x + y stays constant along the line: 12.6 and 12.8. The shrunk
    // corner at (10.9, 1.8) sums to 12.7, so the first line cuts it and the second misses.
    // Comparing the extents on x and y alone would call both a hit.
    for (const auto& c : cases)
        EXPECT_EQ(RayHitsEntityBox(body, c.s, c.d), c.hit)
            << c.s.x << "," << c.s.y << " + " << c.d.x << "," << c.d.y;

    // Scaling x by 0 flattens the box, so the line cannot be taken into the box's own space. That
    // counts as no hit, even though the line runs through its centre.
    cModel& flat = *Model({0, 0, 0}, {0, 1, 1});
    EXPECT_FALSE(RayHitsEntityBox(flat, {-5, 0, 0}, {10, 0, 0})) << "a matrix without inverse";
}

TEST_F(LineOfSightFiltersTest, TheCachedVerdictIsComputedOnceUntilInvalidated)
{
    // The table lets only the target hit the observer, the reverse of the order in the record, so
    // the verdict must consider both directions.
    subjects.firingAt[target] = observer;
    cCachedSightTest record(observer, target);
    EXPECT_FALSE(record.valid);
    EXPECT_TRUE(record.Get(subjects)) << "the second unit could hit the first";
    // The second call must be answered from the record, which the count of one line-of-fire call
    // confirms.
    EXPECT_TRUE(record.Get(subjects));
    EXPECT_EQ(subjects.lineOfFireCalls, 1);
    record.Invalidate();
    // The count stays at 1 after the recomputation, so death is checked before the line of fire is
    // asked for.
    subjects.units[target].dead = true;
    EXPECT_FALSE(record.Get(subjects));
    EXPECT_EQ(subjects.lineOfFireCalls, 1) << "a dead unit hits nothing";
    subjects.units[target].dead = false;
    target->SetHided(true);
    // Each change needs its own invalidation. Without it the false kept from the step before would
    // be returned, and the check would pass without testing the hidden or inactive state.
    record.Invalidate();
    EXPECT_FALSE(record.Get(subjects));
    target->SetHided(false);
    subjects.units[target].active = false;
    record.Invalidate();
    EXPECT_FALSE(record.Get(subjects));
}
