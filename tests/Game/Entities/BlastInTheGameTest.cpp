// The game's answer to "which entities of the world stand near this point"
// (what a blast reads): the grid of positions sorted back into the root
// collection's own order, which must follow the root as entities are
// renamed (which moves them in its order), end and join.
#include "Common/Reflection/Class.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/Unit.h"

#include "GameOnDataCopy.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<cEntity*> Within(const tArray<cEntity*>& from, const tVec3<float>& centre, float radius)
{
    std::vector<cEntity*> inside;
    for (cEntity* entity : from)
        if (LengthSquared(entity->GetPos() - centre) < radius * radius)
            inside.push_back(entity);
    return inside;
}

// Every question answered as a walk over the root answers it.
void ExpectNearAsTheWalk(const char* when)
{
    const cEntityHost& host = GetEntityHost();
    const tVec3<float> centres[] = {{0, 0, 0}, {10, 6, 0}, {21, 21, 0}};
    const float radii[] = {4.0f, 12.0f, 1e5f};
    for (const tVec3<float>& centre : centres)
        for (float radius : radii)
        {
            tArray<cEntity*> all, near;
            host.GetWorldEntities(all);
            host.GetWorldEntitiesNear(centre, radius, near);
            EXPECT_EQ(Within(near, centre, radius), Within(all, centre, radius))
                << when << ": at (" << centre.x << ", " << centre.y << ") within " << radius;
        }
}
} // namespace

TEST(BlastInTheGame, NearbyEntitiesComeInTheRootsOrderAsItsContentChanges)
{
    cGameOnDataCopy played(65);
    played.game.StartGame();
    tEntityOf<cUnit> prototype(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
    std::vector<tEntityOf<cUnit>> units;
    const auto place = [&](const std::string& name, const tVec3<float>& position) {
        units.emplace_back(static_cast<cUnit*>(prototype->Clone(&cEntity::kShareCompanions)));
        units.back()->SetName(name.c_str());
        units.back()->SetPos(position);
        units.back()->OnLinked();
    };
    for (int i = 0; i < 40; ++i)
        place("Unit" + std::to_string(i), {float(i % 8) * 3.0f, float(i / 8) * 3.0f, 0});
    ExpectNearAsTheWalk("placed");

    cRootEntityCollection& entities = played.game.GetWorld()->GetEntities();
    entities.Rename(units[3].get(), "Zed");
    entities.Rename(units[17].get(), "Alpha");
    ExpectNearAsTheWalk("renamed");
    units[5].reset();
    units[22].reset();
    ExpectNearAsTheWalk("ended");
    place("Late", {9, 6, 0});
    units[30]->SetPos({-2, -2, 0});
    ExpectNearAsTheWalk("joined and moved");
}
