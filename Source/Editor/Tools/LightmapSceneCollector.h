// What the lightmap generator needs of the edited world: the height map's
// vertices, and the meshes of the static entities and of the grass pieces
// in world space with their colours, normals, texture coordinates and the
// material rules that decide which faces cast shadows. The colours the run
// bakes go back into the meshes, where the level's shade file keeps them.
#pragma once

#include "Editor/Tools/LightmapScene.h"

#include <memory>
#include <vector>

class c3dNode;
class c3dObject;
class cEntityProps;
class cModel;
class cNamedObjectCollection;
class cTexture;
class cVertexBuffer;
class cWorldTerrainMap;

// The map's vertices at their world heights (cell × scale + offset),
// with its cell width as the cell side.
cLightmapHeightField LightmapHeightFieldOf(const cWorldTerrainMap& heightMap);

class cLightmapSceneCollector
{
public:
    // One object per visible mesh, in the collection's order: each grass
    // piece of a grass entity, the model of any other entity whose props are
    // "Static"; meshes are walked children first.
    explicit cLightmapSceneCollector(const cNamedObjectCollection& entities);
    ~cLightmapSceneCollector();
    cLightmapSceneCollector(const cLightmapSceneCollector&) = delete;
    cLightmapSceneCollector& operator=(const cLightmapSceneCollector&) = delete;

    std::vector<cLightmapObject>& GetObjects() { return m_Objects; }

    // Writes every object's colours into its mesh's colour channel, the
    // alpha of each vertex kept.
    void StoreColours();

private:
    struct cMaskEntry;

    void CollectNode(c3dNode& node, const cModel& model, const cEntityProps& props);
    void AddMesh(c3dObject& mesh, const cModel& model, const cEntityProps& props);
    // The mask of the texture, made on its first use in the run; null when
    // its pixels cannot be read (the triangle then blocks wherever it is hit).
    const cLightmapAlphaMask* MaskOf(cTexture& texture);

    std::vector<cLightmapObject> m_Objects;
    // One per object: where its colours go back; null without one.
    std::vector<cVertexBuffer*> m_Channels;
    std::vector<cMaskEntry> m_Masks;
};
