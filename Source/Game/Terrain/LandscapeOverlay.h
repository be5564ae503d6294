// The landscape overlay on the graphics device, and the view sides the
// landscape culls against, taken from a scene camera.
#pragma once

#include "Game/Terrain/HeightMapMesh.h"

class cCamera;

// The camera's four side planes, inner side positive.
tFrustumSides FrustumSides(cCamera& camera);

// Blended vertex colours over the drawn ground: flat shaded, depth-tested
// without depth writes, so a colour of alpha 0 leaves the ground as drawn.
class cGfxLandscapeOverlayDrawer : public cLandscapeOverlayDrawer
{
public:
    // XYZ | DIFFUSE.
    static constexpr uint32_t kVertexFormat = 0x42;

    void DrawOverlay(const tVec2& origin, const std::vector<cLandscapeColorVertex>& vertices,
                     const std::vector<uint16_t>& indices, int triangleCount) override;
};
