// A small world for terrain edits: every map the game needs in a temporary
// data tree (heights at Scale 1, one-unit cells), a recording mesh, a
// colour coder, and a viewport pick the test moves by hand.
#pragma once

#include "Editor/Tools/LandscapeWorld.h"
#include "Game/App/Input/ViewportPick.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <memory>
#include <string>
#include <vector>

// Writes one block per map. heightScale is pasted in as text and reaches the exact name
// "HeightMap" only, so LowResHeightMap gets no Scale line.
inline std::string LandscapeTestMaps(const char* heightScale)
{
    std::string text;
    const char* const kMaps[][2] = {
        {"HeightMap", "WordMap"},  {"LowResHeightMap", "WordMap"}, {"FOWMap", "ByteMap"},
        {"StaticFOWMap", "BitMap"}, {"TerrainType", "ByteMap"},    {"Visibility", "ByteMap"},
        {"Passability", "ByteMap"}, {"PathfinderMap", "ByteMap"},  {"VehiclePathfinderMap", "ByteMap"},
    };
    for (const auto& map : kMaps)
    {
        text += std::string("[") + map[0] + "]\n{\ntype = " + map[1] + "\nBlockSize = 1, 1\n";
        if (std::string(map[0]) == "HeightMap")
            text += std::string("Scale = ") + heightScale + "\n";
        if (std::string(map[0]) == "TerrainType")
            text += "[Values]\n{\n[Open]\n{\nValue = 0\nColor = 255, 0, 0, 128\n}\n[Road]\n{\nValue = 1\n"
                    "Color = 0, 255, 0, 64\n}\n}\n";
        text += "}\n";
    }
    return text;
}

// Keeps the rebuild requests in call order and builds nothing, so a test can count them and read
// their areas, clearing the list to look at later ones only.
class cRecordingLandscapeMesh : public cWorldLandscapeMesh
{
public:
    void Rebuild(float x, float y, float width, float height) override { rebuilds.push_back({x, y, width, height}); }
    const cWorldTerrainMap* GetHeightMap() const override { return nullptr; }

    struct cArea
    {
        float x, y, width, height;
    };
    std::vector<cArea> rebuilds;
};

class cHandPick : public cViewportPick
{
public:
    // point and onGround are declared before m_Previous, so they hold their values by the time
    // this swap makes the object the current pick. Nested picks must end in reverse order, since
    // each puts back the one it found.
    cHandPick() : m_Previous(SetViewportPick(this)) {}
    ~cHandPick() override { SetViewportPick(m_Previous); }
    bool GetPickedPoint(tVec3<float>& out) const override
    {
        out = point;
        return onGround;
    }
    void SetPickedPoint(const tVec3<float>& to) override { point = to; }
    cNamedObject* GetPickedEntity() const override { return nullptr; }

    tVec3<float> point{0, 0, 0};
    bool onGround = true;

private:
    cViewportPick* m_Previous;
};

class cLandscapeTestWorld
{
public:
    explicit cLandscapeTestWorld(const char* heightScale = "1", float side = 16) : m_Guard(m_Tree.Root())
    {
        // The order is fixed: the map file is written first, then the server is built under the
        // guard, then the coder, which needs the server.
        m_Tree.Write("Inf/TerrainMaps.inf", LandscapeTestMaps(heightScale));
        maps = std::make_unique<cTerrainMapServer>(side, side, [] { return kTerrainMapsCurrentVersion; });
        coder = std::make_unique<cLandscapeColorCoder>(*maps);
        world = {maps.get(), &mesh, coder.get(), side, side};
    }

    cTerrainMap& Heights() { return *maps->FindMap("HeightMap"); }

    // world holds bare pointers to maps, mesh and coder, so the object must stay where it was
    // built. Declaring maps before coder destroys the coder first.
    std::unique_ptr<cTerrainMapServer> maps;
    std::unique_ptr<cLandscapeColorCoder> coder;
    cRecordingLandscapeMesh mesh;
    cLandscapeWorld world;

private:
    // Must come before m_Guard, which is built from this tree's root and has to be gone before the
    // tree is.
    cTempTree m_Tree;
    cDataRootGuard m_Guard;
};
