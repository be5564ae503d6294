// The game view's entity pick in the real game: which of the entities whose
// models stand near the ground point under the cursor is picked, in play
// and in the editor. The scene's sector grid and each entity's ray test are
// doubles, so that a case places models and sets ray distances.
#include "InGameFixture.h"
#include "Common/Reflection/Class.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/Hosts/GameEntities.h"
#include "Game/Entities/Trap.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/MainViewport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace
{
// Each entity is its own model, standing where the entity stands.
class cPickSceneEntities : public cGameEntities
{
public:
    void GetModelKeys(const cNamedObject& entity, tArray<const void*>& keys) const override { keys.Add(&entity); }
    // The ray meets an entity at the distance a case gave it, or misses it.
    bool RayIntersect(cNamedObject& entity, cWorldScene&, const line3&, float, float, float& distance) override
    {
        const auto found = distances.find(&entity);
        if (found == distances.end())
            return false;
        distance = found->second;
        return true;
    }

    std::map<const cNamedObject*, float> distances;
};

// The sector grid: the models placed, in the order placed, whose spot lies in the square asked.
class cPickScene : public cStandInScene
{
public:
    void CollectModels(float x0, float y0, float x1, float y1, tArray<const void*>& models) const override
    {
        for (const auto& [model, at] : placed)
            if (at.x >= x0 && at.x <= x1 && at.y >= y0 && at.y <= y1)
                models.Add(model);
    }

    std::vector<std::pair<const void*, tVec2>> placed;
};

class cPickWorldServices : public cStandInWorldServices
{
public:
    cPickWorldServices() : m_PreviousHost(SetEntityHost(&entities)) {}
    ~cPickWorldServices() override { SetEntityHost(m_PreviousHost); }
    cWorldEntities& GetEntities() override { return entities; }
    std::unique_ptr<cWorldScene> CreateScene() override
    {
        auto made = std::make_unique<cPickScene>();
        scene = made.get();
        return made;
    }

    cPickSceneEntities entities;
    cPickScene* scene = nullptr;

private:
    cEntityHost* m_PreviousHost;
};

enum class ePickKind
{
    eUnit,
    eTrap,
    eSquad,
};

struct cPickEntity
{
    ePickKind kind = ePickKind::eUnit;
    // From the ground point.
    float dx = 0, dy = 0;
    // No hit when negative.
    float distance = 1;
    // A unit's UnitStatus or a trap's state.
    int status = cUnit::eEnabled;
    bool hided = false;
};

struct cPickCase
{
    const char* name;
    int gameState;
    std::vector<cPickEntity> entities;
    // The index of the picked one; -1 for none.
    int picked;
};

class MainViewportPickTest : public cInGameFixture, public ::testing::WithParamInterface<cPickCase>
{
protected:
    std::unique_ptr<cWorldServiceFactory> MakeWorldServices() override
    {
        auto made = std::make_unique<cPickWorldServices>();
        services = made.get();
        return made;
    }

    cEntity& Place(const cPickEntity& spec, const tVec2& ground, int index)
    {
        cClass* kind = spec.kind == ePickKind::eTrap    ? cTrap::GetStaticClass()
                       : spec.kind == ePickKind::eSquad ? cSquad::GetStaticClass()
                                                        : cUnit::GetStaticClass();
        auto* entity = static_cast<cEntity*>(kind->CreateObject());
        entity->SetName(("picked_" + std::to_string(index)).c_str());
        entity->SetPos({ground.x + spec.dx, ground.y + spec.dy, 0});
        if (auto* unit = ObjectCast<cUnit>(entity))
            unit->SetUnitStatus(spec.status);
        if (auto* trap = ObjectCast<cTrap>(entity))
            trap->SetStatus(spec.status);
        entity->SetHided(spec.hided);
        World().GetEntities().AddObject(entity);
        services->scene->placed.emplace_back(entity, tVec2{ground.x + spec.dx, ground.y + spec.dy});
        if (spec.distance >= 0)
            services->entities.distances[entity] = spec.distance;
        return *entity;
    }

    cPickWorldServices* services = nullptr;
};

constexpr int kPlay = cGame::ePlay, kEditor = cGame::eEditing;
constexpr int kLiving = cUnit::eEnabled, kDead = cUnit::eEnabled | cUnit::eDead;

TEST_P(MainViewportPickTest, PicksTheNearestPickableEntityAroundTheGroundPoint)
{
    const cPickCase& pick = GetParam();
    const tVec2 ground = {30, 20};
    std::vector<cEntity*> placed;
    for (size_t i = 0; i < pick.entities.size(); ++i)
        placed.push_back(&Place(pick.entities[i], ground, int(i)));
    game->SetState(pick.gameState);
    View().SetPickedPoint({ground.x, ground.y, 0});

    cEntity* expected = pick.picked >= 0 ? placed[size_t(pick.picked)] : nullptr;
    EXPECT_EQ(View().PickEntity(400, 300), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MainViewportPickTest,
    ::testing::Values(
        cPickCase{"AUnitThreeUnitsOffIsOutsideTheSquare", kPlay, {{ePickKind::eUnit, 3, 0}, {ePickKind::eUnit, 0, -3}}, -1},
        cPickCase{"AUnitTwoUnitsOffIsInside", kPlay, {{ePickKind::eUnit, 2, -2}}, 0},
        cPickCase{"TheNearerOfTwoIsPicked", kPlay, {{ePickKind::eUnit, 0.5f, 0, 10}, {ePickKind::eUnit, 1, 0, 5}}, 1},
        cPickCase{"OfEqualDistancesTheFirstStays", kPlay, {{ePickKind::eUnit, 0.5f, 0, 5}, {ePickKind::eUnit, 1, 0, 5}}, 0},
        cPickCase{"AMissedRayPicksNothing", kPlay, {{ePickKind::eUnit, 0, 0, -1}}, -1},
        cPickCase{"ADeadUnitIsNotPickedInPlay", kPlay, {{ePickKind::eUnit, 0, 0, 1, kDead}, {ePickKind::eUnit, 1, 0, 5}}, 1},
        cPickCase{"ADeadUnitIsPickedInTheEditor", kEditor, {{ePickKind::eUnit, 0, 0, 1, kDead}, {ePickKind::eUnit, 1, 0, 5}}, 0},
        cPickCase{"AnInactiveUnitIsNotPickedInPlay", kPlay, {{ePickKind::eUnit, 0, 0, 1, 0}}, -1},
        cPickCase{"AnInactiveUnitIsPickedInTheEditor", kEditor, {{ePickKind::eUnit, 0, 0, 1, 0}}, 0},
        cPickCase{"AHidedUnitIsNotPickedInPlay", kPlay, {{ePickKind::eUnit, 0, 0, 1, kLiving, true}}, -1},
        cPickCase{"AnArmedTrapIsPickedInPlay", kPlay, {{ePickKind::eTrap, 0, 0, 1, cTrap::eArmed}}, 0},
        cPickCase{"ADisarmedTrapIsNotPickedInPlay", kPlay, {{ePickKind::eTrap, 0, 0, 1, cTrap::eDisabled}}, -1},
        cPickCase{"AnExplodedTrapIsNotPickedInPlay", kPlay, {{ePickKind::eTrap, 0, 0, 1, cTrap::eExploded}}, -1},
        cPickCase{"ASquadIsNotPickedInPlay", kPlay, {{ePickKind::eSquad, 0, 0, 1}}, -1},
        cPickCase{"AnyEntityIsPickedInTheEditor", kEditor, {{ePickKind::eSquad, 0, 0, 1}}, 0}),
    [](const ::testing::TestParamInfo<cPickCase>& info) { return std::string(info.param.name); });
} // namespace
