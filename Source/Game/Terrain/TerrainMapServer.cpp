#include "Game/Terrain/TerrainMapServer.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Event.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/UnreadFiles.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Terrain/TerrainMap.h"

#include <algorithm>
#include <memory>

IMPLEMENT_CLASS(cTerrainMapServer);

namespace
{
constexpr const char* kVisibility = "Visibility";
constexpr const char* kHeightMap = "HeightMap";

std::unique_ptr<cTerrainMap> MakeMap(const cIASection& section, float width, float length, const CString& fileName)
{
    const cIAItem* type = section.GetItem("type");
    if (!type || type->GetValueCount() == 0)
        throw cFileException(0, fileName, "section \"" + section.Name() + "\", key \"type\": missing");
    const CString kind = type->GetString(0);
    if (kind == "BitMap")
        return std::make_unique<cBitTerrainMap>(section, width, length, fileName);
    if (kind == "ByteMap")
        return std::make_unique<cByteTerrainMap>(section, width, length, fileName);
    if (kind == "WordMap")
        return std::make_unique<cWordTerrainMap>(section, width, length, fileName);
    return nullptr;
}

bool IsRequired(const CString& name)
{
    for (const char* required : cTerrainMapServer::kRequiredMaps)
        if (name == required)
            return true;
    return false;
}

// Levels up to version 4 hold no "Visibility" map.
bool IsLeftOutOf(int version, const cTerrainMap& map)
{
    return version <= kTerrainMapsSkipVisibilityUpTo && map.GetName() == kVisibility;
}
} // namespace

cTerrainMapServer::cTerrainMapServer(float worldWidth, float worldLength, std::function<int()> fileVersion,
                                     const CString& fileName)
    : m_FileVersion(std::move(fileVersion))
{
    try
    {
        CreateMaps(worldWidth, worldLength, fileName);
        if (cGfxApi::GetDevice())
            m_InfoDisc = std::make_unique<cInfoDiscMaterial::cHold>();
    }
    catch (...)
    {
        for (cTerrainMap* map : m_Maps)
            delete map;
        throw;
    }
}

cTerrainMapServer::~cTerrainMapServer()
{
    for (cTerrainMap* map : m_Maps)
        delete map;
}

void cTerrainMapServer::CreateMaps(float worldWidth, float worldLength, const CString& fileName)
{
    const cInfErrorCatcher errors;
    const cInfAnalyzer document(fileName, true);
    errors.RaiseFirst(fileName);
    const cIASection& root = *document.GetRoot();
    for (int i = 0; i < root.GetSectionCount(); ++i)
        AddMap(*root.GetSectionAt(i), worldWidth, worldLength, fileName);
    // No world is made without these, in either form.
    for (const char* name : kRequiredMaps)
        if (!FindMap(name))
            throw cFileException(0, fileName, CString("section \"") + name + "\": missing (the game needs this map)");
}

// A broken section is raised in play. In the editor form a map the game
// does without is told once and left out, as a map of an unknown type is;
// a map it needs is raised there too, for no world is made without it.
void cTerrainMapServer::AddMap(const cIASection& section, float worldWidth, float worldLength,
                               const CString& fileName)
{
    std::unique_ptr<cTerrainMap> map;
    try
    {
        map = MakeMap(section, worldWidth, worldLength, fileName);
    }
    catch (const cException& error)
    {
        if (IsRequired(section.Name()))
            throw;
        cUnreadFiles::PassOn(error, fileName);
        if (!m_FirstLeftOut)
            m_FirstLeftOut = m_Maps.count;
        return;
    }
    if (map)
        m_Maps.Add(map.release());
}

cTerrainMap* cTerrainMapServer::FindMap(const CString& name)
{
    for (cTerrainMap* map : m_Maps)
        if (map->GetName() == name)
            return map;
    return nullptr;
}

void cTerrainMapServer::Serialize(cFile& file, bool reading)
{
    Serialize(file, reading, reading && m_FileVersion ? m_FileVersion() : kTerrainMapsCurrentVersion);
}

void cTerrainMapServer::Serialize(cFile& file, bool reading, int version)
{
    if (reading)
        ReadBlock(file, version);
    else
        WriteBlock(file);
}

void cTerrainMapServer::WriteBlock(cFile& file)
{
    file.Write(kTag, kTagLength);
    for (cTerrainMap* map : m_Maps)
        map->Serialize(file, false, kTerrainMapsCurrentVersion);
}

// A block holding more than the maps read from it could not be read whole:
// what its maps after an unknown one hold (for the editor form, one it left
// out of the map file) is lost if the file is written again, so it is kept
// unwritten until a later read takes all of it.
void cTerrainMapServer::ReadBlock(cFile& file, int version)
{
    const cUnreadFiles::cReading reading(file.GetName());
    char tag[kTagLength];
    file.ReadExactly(tag, kTagLength);
    const int mapsRead = ReadableMapCount(version);
    for (int i = 0; i < mapsRead; ++i)
        if (!IsLeftOutOf(version, *m_Maps[i]))
            m_Maps[i]->Serialize(file, true, version);
    LogMapsLeftAtDefaults(file, version, mapsRead);
    if (file.Tell() < file.GetLength())
        cUnreadFiles::Add(file.GetName());
}

// A block without names gives no map's cells a mark of their owner: past a
// map the editor form left out, the cells it stored would be read into the
// maps after it. Those keep their defaults instead.
int cTerrainMapServer::ReadableMapCount(int version) const
{
    return version < kTerrainMapsNamesFrom && m_FirstLeftOut ? *m_FirstLeftOut : m_Maps.count;
}

// A level written by another set of maps, or by an older version without
// some of them, loads as it is: a map it lacks or holds at another size
// keeps its defaults. That is no fault of the level and shows no box; the
// release log keeps a line for whoever looks for a map's cells.
void cTerrainMapServer::LogMapsLeftAtDefaults(const cFile& file, int version, int mapsRead) const
{
    for (int i = 0; i < mapsRead; ++i)
    {
        const cTerrainMap* map = m_Maps[i];
        const bool stored = map->GetTransfer() != 0 && !map->IsA<cBitTerrainMap>() && !IsLeftOutOf(version, *map);
        if (stored && !map->IsPresent())
            ReleaseLog.Print((file.GetName() + ": terrain map \"" + map->GetName() + "\" not stored, left at defaults")
                                 .GetString());
    }
    if (mapsRead < m_Maps.count)
        ReleaseLog.Print((file.GetName() + ": terrain maps from \"" + m_Maps[mapsRead]->GetName() +
                          "\" on not read past a map left out, left at defaults")
                             .GetString());
    if (file.Tell() < file.GetLength())
        ReleaseLog.Print((file.GetName() + ": bytes after the last terrain map were not read").GetString());
}

void cTerrainMapServer::Resize(float newWidth, float newLength, float offsetX, float offsetY)
{
    for (cTerrainMap* map : m_Maps)
    {
        // Cells are whole world units or more; a finer map still scales by one.
        const float bx = float(std::max(1, int(map->GetBlockSize().x)));
        const float by = float(std::max(1, int(map->GetBlockSize().y)));
        const float inverseX = 1 / bx, inverseY = 1 / by;
        map->Resize(int(newWidth * inverseX), int(newLength * inverseY), int(offsetX * inverseX),
                    int(offsetY * inverseY));
    }
}

void cTerrainMapServer::SetHeightMapHandler(std::function<void(const cMapRect&)> handler)
{
    m_HeightMapHandler = std::move(handler);
    if (cTerrainMap* heights = FindMap(kHeightMap))
    {
        heights->GetChangeEvent().RemoveEvent(cTerrainMap::kChanged, this);
        heights->GetChangeEvent().SetEvent(MakeEvent(cTerrainMap::kChanged, this, &cTerrainMapServer::OnHeightMapChanged),
                                           -1);
    }
}

void cTerrainMapServer::OnHeightMapChanged()
{
    if (const cTerrainMap* heights = FindMap(kHeightMap); heights && m_HeightMapHandler)
        m_HeightMapHandler(heights->GetChangedArea());
}
