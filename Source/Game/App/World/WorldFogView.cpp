/*
 * Answers the fog of war's questions by asking the world or the running game afresh at each call;
 * the one member is the reference to the world. A part that may be absent gives a neutral answer:
 * no terrain maps means no map, no game means side 0 and fog not disabled, no sight server means
 * unseen. Models to fog come either from the grid cells under given rectangles or from a walk over
 * the root collection, and both ways expand an entity with AddFOWModels.
 */
#include "Game/App/World/WorldFogView.h"

#include "Game/AI/SightServer.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/World.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/Squad.h"
#include "Game/Terrain/HeightMapMesh.h"

#include <unordered_set>

cWorldTerrainMap* cWorldFogView::FindMap(const char* name)
{
    cWorldTerrainMaps* maps = m_World.GetTerrainMaps();
    return maps ? maps->FindMap(name) : nullptr;
}

int cWorldFogView::GetTime() const { return m_World.GetGameTime(); }

bool cWorldFogView::IsFOWDisabled() const
{
    const cGame* game = cGame::Existing();
    return game && game->GetDisableFOW();
}

bool cWorldFogView::HasFogOfWar() const { return m_World.GetFOWEnabled(); }

int cWorldFogView::GetLocalSide() const
{
    const cGame* game = cGame::Existing();
    return game ? game->GetLocalSide() : 0;
}

int cWorldFogView::GetSquadCount() const { return m_World.GetEntities().GetSquads().GetCount(); }

cSquad* cWorldFogView::GetSquad(int index) const
{
    return ObjectCast<cSquad>(m_World.GetEntities().GetSquads().GetAt(index));
}

void cWorldFogView::GetBeacons(tArray<cFOWBeacon*>& beacons) const
{
    const cFOWBeaconCollection& collection = m_World.GetEntities().GetFOWBeacons();
    for (int i = 0; i < collection.GetCount(); ++i)
        if (auto* beacon = ObjectCast<cFOWBeacon>(collection.GetAt(i)))
            beacons.Add(beacon);
}

void cWorldFogView::CollectModels(const tArray<cWorldArea>& rects, tArray<cFOWModel>& models) const
{
    cWorldScene* scene = m_World.GetScene();
    if (!scene)
        return;
    tArray<const void*> keys;
    scene->CollectCellModels(rects, keys);
    // Each entity once, then those of its models the pass found.
    const std::unordered_set<const void*> found(keys.begin(), keys.end());
    std::unordered_set<const cEntity*> owners;
    // An entity with several models turns up under several keys, and insert reports false from its
    // second key on: keys A1, B1, A2 handle A, then B, and skip A2.
    for (const void* key : keys)
    {
        auto* entity = ObjectCast<cEntity>(m_World.GetEntities().FindByModel(key));
        if (!entity || !owners.insert(entity).second)
            continue;
        // AddFOWModels lists the whole entity, so the list is filtered by the keys found: of three
        // parts with two inside the cells, two are added.
        tArray<cFOWModel> own;
        AddFOWModels(*entity, own);
        for (const cFOWModel& model : own)
            if (found.contains(model.model))
                models.Add(model);
    }
}

void cWorldFogView::CollectAllModels(tArray<cFOWModel>& models) const
{
    const cRootEntityCollection& root = m_World.GetEntities();
    for (int i = 0; i < root.GetCount(); ++i)
        if (auto* entity = ObjectCast<cEntity>(root.GetAt(i)))
            AddFOWModels(*entity, models);
}

void cWorldFogView::RefreshLandscape(float x, float y, float width, float height)
{
    if (auto* mesh = dynamic_cast<cHeightMapMeshServer*>(m_World.GetLandscapeMesh()))
        mesh->MarkFog(x, y, width, height);
}

bool cWorldFogView::IsSeenBySide(const cUnit& unit, int side) const
{
    const cSightServer* server = m_World.GetSightServer();
    return server && server->IsSeenBySide(unit, side);
}
