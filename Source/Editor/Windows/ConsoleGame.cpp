/*
 * Answers the console's commands from the game running at that moment. Each call looks up the game
 * or world afresh and keeps no pointer, so a world change between commands does no harm. From
 * there it follows null checks down to the service it needs, and a missing link gives false, -1,
 * no value or no action.
 */
#include "Editor/Windows/ConsoleGame.h"

#include "Game/App/GameObject/Game.h"
#include "Game/App/World/World.h"
#include "Game/App/World/WorldServices.h"
#include "Game/AI/LineOfSight.h"
#include "Game/AI/SightServer.h"
#include "Game/Audio/Messages.h"

namespace
{
constexpr const char* kConsoleHeightMap = "HeightMap";
constexpr float kOutsideHeight = -1.0f;
constexpr float kConsoleSightRange = -1.0f;
} // namespace

bool cRunningConsoleGame::HasEntity(const CString& name) const
{
    const cWorld* world = cGame::ExistingWorld();
    return world && world->FindEntityByName(name);
}

float cRunningConsoleGame::GroundHeight(float x, float y) const
{
    const cWorld* world = cGame::ExistingWorld();
    cWorldTerrainMaps* maps = world ? world->GetTerrainMaps() : nullptr;
    const cWorldTerrainMap* map = maps ? maps->FindMap(kConsoleHeightMap) : nullptr;
    // A map can come only from a world, so testing `map` first also covers the world used after
    // it. The far edges count as inside: in a world 100 wide, x = 100 is read and 100.5 gives -1.
    if (!map || x < 0 || y < 0 || x > world->GetWidth() || y > world->GetLength())
        return kOutsideHeight;
    return map->GetInterpolatedValue(x, y);
}

std::optional<bool> cRunningConsoleGame::HasLineOfSight(const tVec3<float>& from, const tVec3<float>& to) const
{
    const cWorld* world = cGame::ExistingWorld();
    const cSightServer* sight = world ? world->GetSightServer() : nullptr;
    if (!sight)
        return std::nullopt;
    // Every check, no observing unit: the range and view cone of none.
    return LineOfSightBetweenPoints(sight->GetLineOfSightWorld(), eLOSAll, from, to, kConsoleSightRange, 0.0f);
}

void cRunningConsoleGame::PlayConversation(const CString& name)
{
    cGame* game = cGame::Existing();
    if (cMessages* messages = game ? game->GetMessages() : nullptr)
        messages->PlayConversation(name, 0);
}
