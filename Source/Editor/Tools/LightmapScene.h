// What the lightmap generator works on: the landscape's heights, the
// shadow-casting objects of the level and the settings of a run. The
// editor fills these from the world (LightmapSceneCollector); tests fill
// them by hand.
#pragma once

#include "Common/Math/Vector.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

// The flags word of a run.
enum eLightmapFlags : int
{
    eLightmapLandscapeCastsShadow = 0x01,
    eLightmapLandscapeReceivesShadow = 0x02,
    eLightmapLandscapeShade = 0x04,
    eLightmapObjectsCastShadow = 0x08,
    eLightmapObjectsReceiveShadow = 0x10,
    eLightmapObjectsShade = 0x20,
};

// The height map's vertices, row-major, and its cell side in world units.
struct cLightmapHeightField
{
    int width = 0;
    int height = 0;
    float cell = 1.0f;
    std::vector<float> z;
};

// Where a texture lets light through: one byte per texel, 1 where its alpha
// is not zero.
struct cLightmapAlphaMask
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;

    // The texel under (u, v), both wrapped into [0, 1).
    bool IsSolidAt(float u, float v) const;
};

struct cLightmapTriangle
{
    int32_t corners[3] = {0, 0, 0};
    float u[3] = {0, 0, 0};
    float v[3] = {0, 0, 0};
    // Drawn without back-face culling: casts a shadow from either side.
    bool unculled = false;
    const cLightmapAlphaMask* mask = nullptr;
};

// One 3D object of a static entity in world space. The generator fills the
// bounds, the shadow triangles, the marks and (for shaded or shadowed
// vertices) the colours; the caller writes the colours back.
struct cLightmapObject
{
    std::vector<tVec3<float>> vertices;
    // World-space normals, one per vertex.
    std::vector<tVec3<float>> normals;
    // ARGB, one per vertex.
    std::vector<uint32_t> colours;
    std::vector<cLightmapTriangle> triangles;
    bool selfShadow = false;
    bool vertexColorShade = false;

    // Filled by the generator.
    tVec3<float> centre = {0, 0, 0};
    float radius = 0;
    tVec3<float> boxMin = {0, 0, 0};
    tVec3<float> boxMax = {0, 0, 0};
    std::vector<int32_t> shadowTriangles;
    // 1 where the vertex faces away from the light.
    std::vector<uint8_t> facingAway;
};

struct cLightmapSettings
{
    // Window of the image to render, in pixels: [x0, x1) × [y0, y1).
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // World units per pixel.
    float unitsX = 1, unitsY = 1;
    // The light's direction (from the light towards the scene).
    tVec3<float> lightDirection = {0, 0, -1};
    float ambient = 0.5f;
    int flags = 0;
    int antialias = 1;
    // Occluders higher than this above the receiver cast nothing (entity
    // map mode); 0: no limit.
    float occluderHeightLimit = 0;
    CString fileName = "Lightmap.tga";
    // Worker threads for rendering; 0: one per core (at most 16).
    int workers = 0;
};

// The progress window of a run, as the generator sees it.
class iLightmapProgress
{
public:
    virtual ~iLightmapProgress() = default;
    virtual void SetTitle(const char* title) = 0;
    virtual void SetPos(int percent) = 0;
    // Runs waiting messages; false when the user cancelled or the program is quitting.
    virtual bool KeepGoing() = 0;
};
