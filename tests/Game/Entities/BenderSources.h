// The plant bender as the world makes it, over a scene seen through a view
// of its own and a root collection that files the entities' models; the
// plants always sway.
#pragma once

#include "Game/App/SceneWorldView.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/Terrain/PlantBender.h"

inline cPlantBender::cSources WorldBenderSources(cSceneWorldView& view, cRootEntityCollection& root, float worldSize)
{
    cPlantBender::cSources sources;
    sources.isSwaying = [] { return true; };
    sources.scene = [&view] { return &view; };
    sources.worldArea = [worldSize] { return cPlantBender::tBendArea{0, 0, worldSize, worldSize}; };
    sources.findOwner = [&root](const void* model) { return root.FindByModel(model); };
    sources.hearModelKeys = [&root](iModelKeyListener& listener, bool hear) {
        if (hear)
            root.AddModelKeyListener(listener);
        else
            root.RemoveModelKeyListener(listener);
    };
    return sources;
}
