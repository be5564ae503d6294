// The line-of-sight test over a small world: which checks each flag runs,
// the sixth sense, the ground heights along the line, the "Visibility" map
// and the bodies of squad members in the way.
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/AI/LineOfSight.h"
#include "Game/AI/LineOfSightQuery.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "SightTestSubjects.h"
#include "TestSupport/PathTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
// Ground heights from a function, on cells of one unit.
class cFunctionHeightMap : public cPathTestMap
{
public:
    cFunctionHeightMap() : cPathTestMap(64, 64) {}
    // With no function set the ground is flat at 0, so a test that isn't about terrain can run the
    // terrain check without any setup.
    float GetInterpolatedValue(float x, float y) const override { return height ? height(x, y) : 0.0f; }

    std::function<float(float, float)> height;
};

// The fixture is itself the world the sight functions ask: they read subjects, both maps and the
// squad members through the overrides below. A test changes one of those tables and asks again,
// and nothing has to be rebuilt between two questions.
class LineOfSightTest : public ::testing::Test, public cLineOfSightWorld
{
protected:
    // The observer at (10, 10) and the target at (30, 10) leave a sight line of length 20 along y
    // = 10, with its middle at x = 20. The tests put their walls, ridges and bodies at that
    // middle.
    LineOfSightTest() : visibility(64, 64)
    {
        squad = Entity(cEntitySOTEnum::eInvisible);
        subjects.squads[squad] = {};
        observer = Unit(squad, {10, 10, 0});
        target = Unit(Entity(cEntitySOTEnum::eInvisible), {30, 10, 0});
        // The target gets a squad of its own, since members of the observer's squad don't block
        // its sight. Unit has to run first, because the key is the squad entity it has just
        // stored.
        subjects.squads[subjects.units[target].squad] = {};
    }
    ~LineOfSightTest() override
    {
        // The fixture owns what Entity and Unit create and releases it here. The pointers in
        // subjects.bodies are the same models as in the models list, so they must not be released
        // a second time through that table.
        for (cEntity* entity : entities)
            entity->Destruct();
        for (cModel* model : models)
            model->Destruct();
    }

    const cSightSubjects& GetSubjects() const override { return subjects; }
    const cWorldTerrainMap* GetHeightMap() const override { return &heights; }
    const cWorldTerrainMap* GetVisibilityMap() const override { return &visibility; }
    // Hands over all units made by Unit, including the observer, the target and units outside any
    // squad. Choosing which of them can block is left to the sight code. Entities made by Entity
    // alone are not in the list.
    void CollectSquadMembers(tArray<cEntity*>& out) const override
    {
        for (cEntity* member : members)
            out.Add(member);
    }

    // The returned pointer stays owned by the fixture and is valid until its destructor runs.
    cEntity* Entity(int sightObstacleType, const tVec3<float>& position = {})
    {
        auto* entity = static_cast<cEntity*>(cEntity::GetStaticClass()->CreateObject());
        entity->GetProps()->SetSightObstacleType(sightObstacleType);
        entity->SetPos(position);
        entities.push_back(entity);
        return entity;
    }
    // A squad member with a body: a box 2 wide and 2 high standing on its position.
    cEntity* Unit(cEntity* unitSquad, const tVec3<float>& position)
    {
        // The dynamic type is what lets the body block at all; a unit switched to another obstacle
        // type stops counting.
        cEntity* unit = Entity(cEntitySOTEnum::eDynamic, position);
        subjects.units[unit].squad = unitSquad;
        cModel* model = CreateModelOfKind(cDynamicModel::GetTag());
        // The corners are relative to the model's position. Placed at (20, 10, 0), the box covers
        // x 19 to 21, y 9 to 11 and z 0 to 2, so a line passing there at height 1 goes through it.
        model->CreateDefinition("BOX")->SetBox({-1, -1, 0}, {1, 1, 2});
        // The model is placed separately from the entity. A later SetPos on the unit leaves its
        // body behind, so a test that wants the body elsewhere must move the model as well.
        model->SetPosition(position);
        models.push_back(model);
        subjects.bodies[unit] = model;
        subjects.heights[unit] = 1.5f;
        members.push_back(unit);
        return unit;
    }
    // The default range of -1 and cone of 0 mean no override: the observer's own values then
    // apply, such as its squad's range of 100. Positive values replace them for this one question.
    bool Between(int flags, float range = -1.0f, float fov = 0.0f)
    {
        return HasLineOfSightBetween(*this, *observer, *target, flags, range, fov);
    }

    cTableSubjects subjects;
    cFunctionHeightMap heights;
    cPathTestMap visibility;
    std::vector<cEntity*> members;
    cEntity* squad = nullptr;
    cEntity* observer = nullptr;
    cEntity* target = nullptr;
    std::vector<cEntity*> entities;
    std::vector<cModel*> models;
};
} // namespace

TEST_F(LineOfSightTest, TheSixthSenseSeesThroughWallsAndBeyondRange)
{
    // The wall cell at x = 12 lies between the observer at 10 and both target places used below.
    // With a range of vision of 1 as well, the full check can pass only through the sixth sense of
    // 5.
    visibility.SetCell(12, 10, 1);
    target->SetPos({14.9f, 10, 0});
    subjects.squads[squad].sixthSense = 5.0f;
    subjects.squads[squad].rangeOfVision = 1.0f;
    EXPECT_TRUE(Between(eLOSAll)) << "4.9 apart, within the sixth sense";
    target->SetPos({15.1f, 10, 0});
    // At 5.1 the sixth sense no longer reaches, so the ordinary checks run, and both the range of
    // 1 and the wall fail.
    EXPECT_FALSE(Between(eLOSAll));
    EXPECT_FALSE(Between(eLOSMap)) << "the wall alone blocks beyond the sixth sense";
    EXPECT_TRUE(Between(0)) << "flags 0 check nothing";
}

TEST_F(LineOfSightTest, RangeViewAndVisibilityApplyOnlyToAUnitObserver)
{
    // Directions are in radians and 0 looks along +x, towards the target. Half a turn puts the
    // target straight behind, outside the unit's own cone, while a cone above 360 degrees takes in
    // even that.
    subjects.units[observer].direction = 3.14159f; // facing away
    EXPECT_FALSE(Between(eLOSViewAngle));
    EXPECT_TRUE(Between(eLOSViewAngle, -1.0f, 361.0f)) << "a cone override";
    subjects.units[observer].direction = 0.0f;
    EXPECT_TRUE(Between(eLOSViewAngle));
    EXPECT_TRUE(Between(eLOSRange)) << "20 within the squad's 100";
    EXPECT_FALSE(Between(eLOSRange, 19.0f));
    subjects.units[target].visibility = 19.0f; // below 1 x 20
    EXPECT_FALSE(Between(eLOSVisibility));
    // Equality is enough: visibility 20 at distance 20 is seen, 19 is not.
    subjects.units[target].visibility = 20.0f;
    EXPECT_TRUE(Between(eLOSVisibility));
    // Set back to a failing value, so that the next check would be false if visibility were
    // applied to an observer that is no unit. Its range of 1 against a distance of 20 would fail
    // in the same way.
    subjects.units[target].visibility = 19.0f;

    cEntity* post = Entity(cEntitySOTEnum::eInvisible, {10, 10, 0});
    EXPECT_TRUE(HasLineOfSightBetween(*this, *post, *target, eLOSRange | eLOSViewAngle | eLOSVisibility, 1.0f, 1.0f))
        << "an observer that is no unit gets none of the three";

    subjects.units[observer].squad = nullptr;
    EXPECT_TRUE(Between(eLOSRange)) << "outside any squad: no squad range";
    // At distance 2 the target is close enough for the squad's sixth sense. Taking the squad away
    // and giving it back therefore changes the result, with the visibility still too low.
    target->SetPos({12, 10, 0});
    subjects.units[target].visibility = 1.0f; // below 1 x 2
    EXPECT_FALSE(Between(eLOSVisibility)) << "and no sixth sense";
    subjects.units[observer].squad = squad;
    EXPECT_TRUE(Between(eLOSVisibility)) << "in its squad, 2 lies within its sixth sense";
}

TEST_F(LineOfSightTest, VisibilityMapValuesOneAndThreeBlock)
{
    // Of these values only 1 and 3 block, the two with the lowest bit set. No body stands between
    // the ends, so a blocked answer for eLOSBodies can come only from the map.
    const struct
    {
        int value;
        bool clear;
    } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}};
    for (const auto& c : cases)
    {
        visibility.SetCell(20, 10, c.value);
        EXPECT_EQ(Between(eLOSMap), c.clear) << c.value;
        EXPECT_EQ(Between(eLOSBodies), c.clear) << "either bit reads the map, value " << c.value;
    }
    visibility.SetCell(20, 11, 1);
    visibility.SetCell(20, 10, 0);
    EXPECT_TRUE(Between(eLOSMap)) << "a wall beside the line";
}

TEST_F(LineOfSightTest, GroundAboveTheSightLineBlocks)
{
    // Eye at 1.5 (the observer's height), the target aimed at 1.5 / 3 = 0.5:
    // at x = 20 the line is at 1.0.
    const struct
    {
        float ridge;
        bool clear;
    } cases[] = {{0.9f, true}, {1.0f, true}, {1.1f, false}};
    for (const auto& c : cases)
    {
        // The ridge exists only where x is exactly 20, so the test also relies on the line being
        // sampled at whole x values.
        heights.height = [&](float x, float) { return x == 20.0f ? c.ridge : 0.0f; };
        EXPECT_EQ(Between(eLOSTerrain), c.clear) << c.ridge;
    }
    // Ground at 100 would block at any sample taken, so a clear answer proves that none was.
    // Ending at x = 11.9 instead of 10.9 reaches the next cell, and the sample taken there blocks.
    heights.height = [](float, float) { return 100.0f; };
    EXPECT_TRUE(LineOfSightBetweenPoints(*this, eLOSTerrain, {10.2f, 10.2f, 0}, {10.9f, 10.8f, 0}, -1.0f, 0.0f))
        << "two points in one cell: nothing lies between";
    EXPECT_FALSE(LineOfSightBetweenPoints(*this, eLOSTerrain, {10.2f, 10.2f, 0}, {11.9f, 10.8f, 0}, -1.0f, 0.0f));
}

TEST_F(LineOfSightTest, TheGroundIsMeasuredOnTheLineNotBesideItOnAHillside)
{
    // A hillside falling 2 per unit across the line y = 10.75; on the line
    // the ground lies at 0.5, under the eye at 2.0 and the aim at 1.0. A
    // sample on whole cells (y = 10) would read 2.0 there and block.
    observer->SetPos({10, 10.75f, 0.5f});
    target->SetPos({30, 10.75f, 0.5f});
    const struct
    {
        float knoll; // added on the line at x = 20, where the sight line is at 1.5
        bool clear;
    } cases[] = {{0.0f, true}, {0.9f, true}, {1.1f, false}};
    for (const auto& c : cases)
    {
        // At y = 10.75 the slope gives 2 x 0.25 = 0.5. A knoll of 0.9 makes 1.4, below the line's
        // 1.5, and one of 1.1 makes 1.6, above it.
        heights.height = [&](float x, float y) { return 2.0f * (11.0f - y) + (x == 20.0f ? c.knoll : 0.0f); };
        EXPECT_EQ(Between(eLOSTerrain), c.clear) << c.knoll;
    }
}

TEST_F(LineOfSightTest, OnlyABodyBetweenTheEndsBlocks)
{
    cEntity* between = Unit(Entity(cEntitySOTEnum::eInvisible), {20, 10, 0});
    EXPECT_FALSE(Between(eLOSBodies));
    between->SetPos({40, 10, 0});
    subjects.bodies[between]->SetPosition({40, 10, 0});
    EXPECT_TRUE(Between(eLOSBodies)) << "a unit beyond the target on the same line";

    // Only the body returns to the middle; the entity stays at x = 40. The unit blocks again once
    // it has no squad, so the place of the body decides, not that of the entity.
    subjects.bodies[between]->SetPosition({20, 10, 0});
    subjects.units[between].squad = subjects.units[target].squad;
    EXPECT_TRUE(Between(eLOSBodies)) << "a mate of the target";
    subjects.units[between].squad = squad;
    EXPECT_TRUE(Between(eLOSBodies)) << "a mate of the observer";
    subjects.units[between].squad = nullptr;
    EXPECT_FALSE(Between(eLOSBodies)) << "a unit outside any squad";
    // The unit is still outside any squad and was blocking a moment ago, so the obstacle type
    // alone makes the difference.
    between->GetProps()->SetSightObstacleType(cEntitySOTEnum::eLarge);
    EXPECT_TRUE(Between(eLOSBodies)) << "only dynamic obstacles";
    EXPECT_FALSE(LineOfSightBetweenPoints(*this, eLOSBodies, {10, 10, 0}, {30, 10, 0}, -1.0f, 0.0f))
        << "between two points the observer's and target's bodies block too";
}

TEST_F(LineOfSightTest, ATargetAtTheObserversPlaceHasNoDirection)
{
    // With the sixth sense left on, a distance of 0 would pass before the view angle mattered.
    subjects.squads[squad].sixthSense = 0.0f;
    const tVec3<float> here = observer->GetPos();
    // The results fit a missing direction counting as 90 degrees off: half of 180 does not exceed
    // that, while half of 181 is 90.5 and does.
    EXPECT_FALSE(HasLineOfSightToPoint(*this, *observer, here, eLOSViewAngle, -1.0f, 180.0f));
    EXPECT_TRUE(HasLineOfSightToPoint(*this, *observer, here, eLOSViewAngle, -1.0f, 181.0f));
}

TEST_F(LineOfSightTest, FromAPointToAnEntity)
{
    EXPECT_FALSE(HasLineOfSightToEntity(*this, {0, 10, 0}, *target, eLOSBodies, -1.0f, 0.0f))
        << "the unit at (10, 10) lies on the line";
    // At y = 0 the observer's body covers y from -1 to 1, well off the line at y = 10. The range
    // of 1 passed next would fail over the 30 units if it were applied.
    subjects.bodies[observer]->SetPosition({10, 0, 0});
    EXPECT_TRUE(HasLineOfSightToEntity(*this, {0, 10, 0}, *target, eLOSBodies | eLOSRange, 1.0f, 0.0f))
        << "the target's body never blocks, and no unit observes";
}
