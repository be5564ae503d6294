// What the lightmap generator needs of the edited world: the height map's
// vertices and the triangles of the static entities' visible meshes in
// world space.
#pragma once

#include "Editor/Tools/LightmapScene.h"

class cNamedObjectCollection;
class cWorldTerrainMap;

// The map's vertices at their world heights (cell × scale + offset),
// with its cell width as the cell side.
cLightmapHeightField LightmapHeightFieldOf(const cWorldTerrainMap& heightMap);

// One object per visible mesh of every entity whose props are "Static", in
// the collection's order; meshes are walked children first.
std::vector<cLightmapObject> CollectLightmapObjects(const cNamedObjectCollection& entities);
