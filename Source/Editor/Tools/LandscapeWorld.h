// The parts of the current world that terrain edits reach: its terrain
// maps, the landscape mesh that follows the height map, the colour coder
// that shows the brush and the painted map, and the world's extent. The
// terrain editing window fills it whenever it rebuilds its tools; any part
// may be missing (a test's world, a world being replaced).
#pragma once

class cLandscapeColorCoder;
class cTerrainMapServer;
class cWorldLandscapeMesh;

struct cLandscapeWorld
{
    cTerrainMapServer* maps = nullptr;
    cWorldLandscapeMesh* mesh = nullptr;
    cLandscapeColorCoder* coder = nullptr;
    float width = 0;
    float length = 0;
};
