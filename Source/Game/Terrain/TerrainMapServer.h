// The world's terrain map server: makes every map inf/TerrainMaps.inf lists,
// finds them by name, resizes them with the world and writes and reads the
// level file's "TerrainMaps" block.
#pragma once

#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Terrain/InfoDiscMaterial.h"
#include "Game/Terrain/TerrainMap.h"

#include <functional>
#include <memory>
#include <optional>


class cTerrainMapServer : public cObject, public cWorldTerrainMaps
{
    DECLARE_CLASS(cTerrainMapServer, cObject);

public:
    static constexpr const char* kFileName = "Inf\\TerrainMaps.inf";
    // Opens the block in every version.
    static constexpr const char* kTag = "TerrainMaps";
    static constexpr int kTagLength = 11;

    // The maps the game looks up by name; the file must define each.
    static constexpr const char* kRequiredMaps[] = {
        "HeightMap",   "LowResHeightMap", "FOWMap",        "StaticFOWMap",        "TerrainType",
        "Visibility",  "Passability",     "PathfinderMap", "VehiclePathfinderMap",
    };

    // Reads the file and makes its maps for a world of that size; the
    // version source gives the file version of the level being read.
    // Throws cFileException for a broken or incomplete file; in the editor
    // form only for a file without a map the game needs or with such a
    // map's section broken, the other faults told once (cUnreadFiles).
    cTerrainMapServer(float worldWidth, float worldLength, std::function<int()> fileVersion,
                      const CString& fileName = kFileName);
    ~cTerrainMapServer() override;

    cTerrainMap* FindMap(const CString& name) override;
    const tArray<cTerrainMap*>& GetMaps() const { return m_Maps; }

    // Writing always uses the current form; reading that of the level's
    // version. A broken block throws cFileException naming the file and map;
    // a block read only in part keeps its file unwritten (cUnreadFiles).
    void Serialize(cFile& file, bool reading) override;
    void Serialize(cFile& file, bool reading, int version);
    void Resize(float newWidth, float newLength, float offsetX, float offsetY) override;
    void SetHeightMapHandler(std::function<void(const cMapRect&)> handler) override;

private:
    void CreateMaps(float worldWidth, float worldLength, const CString& fileName);
    void AddMap(const cIASection& section, float worldWidth, float worldLength, const CString& fileName);
    void OnHeightMapChanged();
    void WriteBlock(cFile& file);
    void ReadBlock(cFile& file, int version);
    // How many maps, from the first, a block of that version gives cells.
    int ReadableMapCount(int version) const;
    void LogMapsLeftAtDefaults(const cFile& file, int version, int mapsRead) const;

    tArray<cTerrainMap*> m_Maps; // owned
    // Where the first map the editor form left out of the file would stand
    // in m_Maps.
    std::optional<int> m_FirstLeftOut;
    std::function<int()> m_FileVersion;
    std::function<void(const cMapRect&)> m_HeightMapHandler;
    // With a graphics device the maps keep the shared info-disc material
    // loaded for the quads drawn on them.
    std::unique_ptr<cInfoDiscMaterial::cHold> m_InfoDisc;
};
