// Generates the demo landscapes of the data tree from value noise with fixed
// seeds: 257 x 257 levels of hills and a winding valley, their terrain
// types and passability following the slope, the 4 x 4 tiles painted from
// the same heights, a detail texture, the editor's grid raster and the
// textures a new world starts with. The demo valley holds the village, both
// sides' squads, a minefield and the first mission's script; the crossing,
// a second valley with a ford, the campaign's second mission. The valley is
// also the network game's field, as a level of its own without the
// mission's script. The tutorial, a valley of its own, holds the player's
// riflemen, a marker to reach and two enemy riflemen to defeat.
#include "Common/Image/Tga.h"
#include "Common/Math/Noise.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Platform/Win32/PathResolver.h"
#include "Terrain/DemoLandscape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace demo_landscape;

namespace
{
constexpr int kTiles = 4;               // terrain texture tiles a side
constexpr int kTilePixels = 128;        // pixels a tile side (64 world units)
constexpr int kDetailPixels = 64;
constexpr int kPreviewPixels = 128;
constexpr int32_t kLevelVersion = 7;
constexpr float kHeightScale = 1.0f / 128.0f; // "HeightMap" Scale
constexpr unsigned kPaintedBlocked = 2;   // "Passability": blocked whatever the terrain

struct cColour
{
    uint8_t r, g, b;
};

cColour GroundColour(uint8_t type, float height, float shade)
{
    cColour base{96, 140, 60};
    if (type == eRoad)
        base = {150, 128, 96};
    else if (type == eMarsh)
        base = {70, 96, 80};
    else if (type == eRough)
        base = {128, 118, 100};
    else if (type == eBushes)
        base = {60, 110, 45};
    const float light = std::clamp(0.75f + height / 120.0f + shade, 0.4f, 1.2f);
    const auto scaled = [&](uint8_t c) { return uint8_t(std::clamp(c * light, 0.0f, 255.0f)); };
    return {scaled(base.r), scaled(base.g), scaled(base.b)};
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// A 24-bit TGA of the data tree through the program's own writer; `pixels` top row first.
void WriteTga(const std::filesystem::path& data, const std::string& name, int width, int height,
              const std::vector<cColour>& pixels)
{
    std::filesystem::create_directories((data / name).parent_path());
    std::vector<uint8_t> bgr;
    for (const cColour& c : pixels)
        bgr.insert(bgr.end(), {c.b, c.g, c.r});
    const cTgaHeader header = MakeTgaHeader(width, height, 24);
    cFile file(name.c_str(), kFileWrite);
    file.Write(&header, sizeof header);
    TgaWriteRows(header, file, bgr.data());
    file.Close();
}

// An uncompressed R5G6B5 DDS without mipmaps.
void WriteDds565(const std::filesystem::path& path, int width, int height, const std::vector<cColour>& pixels)
{
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    Put32(out, 124);
    Put32(out, 0x100F); // caps, height, width, pitch, pixel format
    Put32(out, uint32_t(height));
    Put32(out, uint32_t(width));
    Put32(out, uint32_t(width * 2));
    for (int i = 0; i < 13; ++i) // depth, mip count, 11 reserved
        Put32(out, 0);
    Put32(out, 32);   // pixel format size
    Put32(out, 0x40); // RGB
    Put32(out, 0);
    Put32(out, 16);
    Put32(out, 0xF800);
    Put32(out, 0x07E0);
    Put32(out, 0x001F);
    Put32(out, 0);
    Put32(out, 0x1000); // texture
    for (int i = 0; i < 4; ++i)
        Put32(out, 0);
    for (const cColour& c : pixels)
        Put16(out, uint32_t(c.r >> 3) << 11 | uint32_t(c.g >> 2) << 5 | uint32_t(c.b >> 3));
    WriteBytes(path, out);
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

// The ground's colours over a square of the level from (x0, y0), `pixels` a
// side, each pixel `unitsPerPixel` world units.
std::vector<cColour> PaintGround(const std::vector<float>& h, const std::vector<uint8_t>& types, int x0, int y0,
                                 int pixels, float unitsPerPixel)
{
    std::vector<cColour> colours;
    for (int py = 0; py < pixels; ++py)
        for (int px = 0; px < pixels; ++px)
        {
            const int x = std::min(kSide - 1, int(float(x0) + float(px) * unitsPerPixel));
            const int y = std::min(kSide - 1, int(float(y0) + float(py) * unitsPerPixel));
            const float shade = 0.08f * ValueNoiseLinear(x * 0.7f + kSeedOffset, y * 0.7f);
            colours.push_back(GroundColour(types[size_t(y) * kSide + x], h[size_t(y) * kSide + x], shade));
        }
    return colours;
}

// The level's name (its files' stem: levels/<name>.level and its side
// files, its tiles under Gfx/Terrain/<name>/) and the ground it stands on.
struct cLevelGround
{
    std::string name;
    const cLandscapeShape& shape;
    std::vector<float> heights;
    std::vector<uint8_t> types;

    cLevelGround(std::string levelName, const cLandscapeShape& landscape)
        : name(std::move(levelName)), shape(landscape), heights(Heights(landscape)),
          types(Types(heights, landscape.roadX))
    {
    }
    std::string PreviewName() const { return "levels/" + name + "_preview.tga"; }
    std::string TileName(int column, int row) const
    {
        char tile[32];
        std::snprintf(tile, sizeof tile, "_%03d_%03d.tga", column, row);
        return "Gfx/Terrain/" + name + "/" + name + tile;
    }
    float HeightAt(float x, float y) const { return Height(x, y, shape); }
    float ValleyAt(float x) const { return ValleyLineY(x, shape); }
};

void WriteTiles(const std::filesystem::path& data, const cLevelGround& ground)
{
    const float unitsPerPixel = 64.0f / kTilePixels;
    for (int row = 0; row < kTiles; ++row)
        for (int column = 0; column < kTiles; ++column)
            WriteTga(data, ground.TileName(column, row), kTilePixels, kTilePixels,
                     PaintGround(ground.heights, ground.types, column * 64, row * 64, kTilePixels, unitsPerPixel));
}

// The multiplayer lobby's picture of the level: the whole ground from above.
void WritePreview(const std::filesystem::path& data, const cLevelGround& ground)
{
    WriteTga(data, ground.PreviewName(), kPreviewPixels, kPreviewPixels,
             PaintGround(ground.heights, ground.types, 0, 0, kPreviewPixels, float(kSide - 1) / float(kPreviewPixels)));
}

std::vector<cColour> DetailPixels()
{
    std::vector<cColour> pixels;
    for (int y = 0; y < kDetailPixels; ++y)
        for (int x = 0; x < kDetailPixels; ++x)
        {
            const uint8_t v = uint8_t(200 + 55 * (0.5f + 0.5f * ValueNoiseLinear(x * 0.4f + kSeedOffset, y * 0.4f)));
            pixels.push_back({v, v, v});
        }
    return pixels;
}

// White with a darker line every 16 pixels: one detail repeat, 16 units.
std::vector<cColour> RasterPixels()
{
    std::vector<cColour> pixels;
    for (int y = 0; y < kDetailPixels; ++y)
        for (int x = 0; x < kDetailPixels; ++x)
            pixels.push_back(x % 16 == 0 || y % 16 == 0 ? cColour{64, 64, 64} : cColour{255, 255, 255});
    return pixels;
}

// The squad kinds each side fields: the name of their prototypes after the
// side's prefix, their members' unit prototypes (as the squad prototypes
// list them: a level keeps a squad's members as units of their own), and
// whether they can move: a gun that cannot be brought into the fight does
// not hold the field on its own.
struct cSquadKind
{
    const char* name;
    std::vector<const char*> members;
    bool vehicle = false; // its member finds its way on the vehicles' grid
    bool moves = true;
};
const cSquadKind kSquadKinds[] = {
    {"Riflemen", {"Rifleman", "Rifleman", "Rifleman", "Medic"}},
    {"Snipers", {"Sniper", "Sniper"}},
    {"HeavyWeapons", {"HeavySoldier", "HeavySoldier"}},
    {"TankCrew", {"Tank"}, true},
    {"TruckCrew", {"Truck"}, true},
    {"HelicopterCrew", {"Helicopter"}, true},
    {"CannonCrew", {"Cannon"}, true, false},
};
const char* const kSideNames[] = {"Insurgent", "Allied"}; // sides 1 and 2
constexpr float kMemberSpacing = 3.0f; // between a squad's members in their row

const cSquadKind& KindNamed(const char* name)
{
    for (const cSquadKind& kind : kSquadKinds)
        if (std::string(kind.name) == name)
            return kind;
    throw std::invalid_argument(std::string("no squad kind ") + name);
}

// A squad kind set down at a place of its own rather than its place in
// the row: `x` along the valley, `dy` off its line.
struct cPlaceApart
{
    const char* kind;
    float x, dy;
};

// One side's squads in a row along the valley, alternately north and south
// of the stream, from `firstX` on, `stepX` apart, but for those set apart.
struct cSquadRow
{
    int side; // 0 the insurgents (owner 1), 1 the allies (owner 2, the player's)
    std::vector<const char*> kinds;
    float firstX, stepX;
    std::vector<cPlaceApart> apart = {};
    size_t strength = 0; // the members each squad is set down with; 0 for its kind's full strength

    // Where the row's k-th squad is sought: x along the valley, the offset off its line.
    std::pair<float, float> Place(size_t k) const
    {
        for (const cPlaceApart& place : apart)
            if (std::string(place.kind) == kinds[k])
                return {place.x, place.dy};
        return {firstX + stepX * float(k), k % 2 ? 14.0f : -14.0f};
    }
};

// The mission a level's script runs: its objectives' prefix ("<prefix>_DESTROY",
// "_KEEP" and the one the named enemy squad kind's end completes), and the
// statements its opening adds and those it runs every time after.
struct cMissionPlan
{
    std::string prefix;       // of the objectives; the script's names use it in title case
    std::string eventPrefix;  // "Demo": the event "Demo.Mission", its run-once "Demo.Start"...
    const char* targetKind;   // the enemy squad kind whose end completes...
    std::string targetObjective; // ...this objective
    std::string targetRunId;
};

// Every squad prototype of both sides, "|" between them.
std::string AvailableSquads()
{
    std::string names;
    for (const char* side : kSideNames)
        for (const cSquadKind& kind : kSquadKinds)
            names += (names.empty() ? "" : "|") + std::string(side) + kind.name;
    return names;
}

// The level as a network game's field: both sides buy their squads.
std::string ScenarioText(const cLevelGround& ground)
{
    return "[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = 1\nTotalMoney = 100\n"
           "Description = \"A wooded valley: a stream between the hills, a village on the southern "
           "slope, each side's headquarters at one end.\"\n"
           "ImageName = \"" + ground.PreviewName() + "\"\nAvailableSquads = \"" + AvailableSquads() +
           "\"\nLevelName = \"Valley skirmish\"\n}\n";
}

// The rain and lightning of the demo valley.
std::string StormText()
{
    return "[Weather : cWeather]\n{\n"
           "[Rain : cWeatherRain]\n{\nEnable = 1\nNumber = 1500\n"
           "TextureName = \"textures/nature/rain_streak.tga\"\n"
           "MaterialName = \"shaders/materials/rain.mat\"\n"
           "SoundName = \"sounds/nature/rain_loop.wav\"\nVolume = 70\n}\n"
           "[Flash : cWeatherFlash]\n{\nEnable = 1\nMinDelay = 3\nMaxDelay = 8\nMaxSoundDelay = 2\n"
           "SoundName = \"sounds/nature/thunder_1.wav\"\n}\n"
           "}\n";
}

std::string Vector3Text(float x, float y, float z)
{
    return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z);
}

// The world: the level's identifier and starting objectives, the camera
// gliding to `look` (its own starting point lies outside a level this
// small), the weather and the scenario given; fog and fade off; the in-game
// map shows the level's top view, the picture the scenario screen shows too.
// The levels ship with their waypoint markers hidden, as players should see
// them (the editor's Debug > Show waypoints brings them back), but for a
// level whose markers show the player where to go.
std::string WorldText(const cLevelGround& ground, const std::string& levelId, const std::string& objectives,
                      float lookX, float lookY, const std::string& extra, bool showMarkers = false)
{
    return "[World : cWorld]\n{\nLevelID = \"" + levelId + "\"\n"
           "StartingMissionObjectives = \"" + objectives + "\"\n"
           "ShowWaypoints = " + (showMarkers ? "1" : "0") + "\n"
           "TextureName = \"" + ground.TileName(0, 0) + "\"\n"
           "DetailName = \"Gfx/Terrain/demo_detail.tga\"\n"
           "MapName = \"" + ground.PreviewName() + "\"\n"
           "[CameraController : cCameraController]\n{\nPosTarget = \"" +
           std::to_string(int(lookX)) + ", " + std::to_string(int(lookY)) + ", 0\"\n}\n" + extra + "}\n";
}

// An entity `name` of `prototype` standing on the ground at (x, y), with
// `extra` lines of its own.
std::string Placed(const cLevelGround& ground, const std::string& name, const std::string& prototype, float x,
                   float y, const std::string& extra = "")
{
    return "[" + name + " / " + prototype + "]\n{\nPos = \"" + Vector3Text(x, y, ground.HeightAt(x, y)) + "\"\n" +
           extra + "}\n";
}

// The wiring section of a structure: one wire from its node to each named
// structure's node.
std::string Wiring(const std::vector<std::string>& ends)
{
    std::string text = "[Wiring : cWiring]\n{\n[Wires *]\n{\n";
    for (const std::string& end : ends)
        text += "[: cWire]\n{\nStartingNode = Wire\nEndingEntity = " + end +
                "\nEndingNode = Wire\nColor = \"32,32,32,255\"\nWidth = 0.15\n}\n";
    return text + "}\n}\n";
}

// Entities of a prototype at the points, numbered from 1 after its name.
std::string PlacedRow(const cLevelGround& ground, const std::string& prototype,
                      const std::vector<std::pair<float, float>>& points, const std::string& extra = "")
{
    std::string text;
    for (size_t i = 0; i < points.size(); ++i)
        text += Placed(ground, prototype + std::to_string(i + 1), prototype, points[i].first, points[i].second, extra);
    return text;
}

// River points along the stream, which runs along the valley's line.
std::string StreamText(const cLevelGround& ground, float fromX)
{
    std::string text;
    for (int i = 0; i < 6; ++i)
    {
        const float x = fromX + 16.0f * float(i);
        text += "[Riverpoint" + std::to_string(i + 1) + " / Riverpoint]\n{\nPos = \"" +
                Vector3Text(x, ground.ValleyAt(x), 0.5f) + "\"\n}\n";
    }
    return text;
}

// The village on the hills south of the valley, where the camera looks first: a wired house, its poles,
// a shed whose door opens, trees and bushes, the smoke of the chimney and
// a signal post; the two sides' flags at the valley's ends, waypoints,
// river points along the stream, a music area and a beacon.
std::string VillageText(const cLevelGround& ground)
{
    std::string text = Placed(ground, "House1", "House", 160, 223, Wiring({"Pole1"})) +
                       Placed(ground, "Pole1", "Pole", 174, 226, Wiring({"Pole2"})) +
                       Placed(ground, "Pole2", "Pole", 188, 229) + Placed(ground, "Shed1", "Shed", 146, 219);
    text += PlacedRow(ground, "Tree", {{120, 225}, {126, 217}, {134, 211}, {156, 209}, {170, 213}, {182, 217}});
    text += PlacedRow(ground, "Bush", {{140, 227}, {152, 229}, {178, 221}}, "BendingStrengthMultiplier = 1.5\n");
    text += "[Smoke1 / Smoke]\n{\nPos = \"" + Vector3Text(163, 221, ground.HeightAt(160, 223) + 9) + "\"\n}\n";
    text += Placed(ground, "Signal1", "Signal", 194, 225) + Placed(ground, "HQFlag1", "HQFlag1", 24, 60) +
            Placed(ground, "HQFlag2", "HQFlag2", 232, 200) + Placed(ground, "Waypoint1", "Waypoint", 110, 233) +
            Placed(ground, "Waypoint2", "Waypoint", 200, 235) + Placed(ground, "Panicpoint1", "Panicpoint", 150, 201) +
            Placed(ground, "MusicArea1", "MusicArea", 160, 225, "Activated = 1\nRunOnce = 1\n") +
            Placed(ground, "FOWBeacon1", "FOWBeacon", 170, 221);
    return text + StreamText(ground, 90.0f);
}

// Ground a squad is set down on: out of the marsh and gentle.
constexpr float kFirmSlope = 0.45f;
constexpr float kFirmHeight = 4.5f;
constexpr int kFirmSearch = 24; // cells searched each way

bool IsFirmGround(const cLevelGround& ground, float x, float y)
{
    const float slope = std::hypot(ground.HeightAt(x + 1, y) - ground.HeightAt(x - 1, y),
                                   ground.HeightAt(x, y + 1) - ground.HeightAt(x, y - 1)) /
                        2.0f;
    return slope <= kFirmSlope && ground.HeightAt(x, y) >= kFirmHeight;
}

// The ground units can leave, as the path finder sees it: it closes a cell
// painted impassable (steep) or one whose step to a side neighbour is
// higher than "pathmap_max_heightdiff" (1.5), and the vehicles' grid grows
// every closed cell by three. Only the largest open region joins the
// valley's ends; a squad set down on an island of open cells never leaves it.
class cOpenGround
{
public:
    static constexpr float kClimb = 1.5f;
    static constexpr int kVehicleGrowth = 3;

    cOpenGround(const cLevelGround& ground, int growth) : m_Region(ClosedCells(ground, growth))
    {
        KeepLargestRegion();
    }
    // The cell and those within kMargin of it lie in the largest region: the
    // game's grids round where this reckoning does not.
    bool IsOpen(float x, float y) const
    {
        for (int dy = -kMargin; dy <= kMargin; ++dy)
            for (int dx = -kMargin; dx <= kMargin; ++dx)
            {
                const int cx = int(x) + dx, cy = int(y) + dy;
                if (cx < 0 || cy < 0 || cx >= kSide || cy >= kSide || m_Region[Cell(cx, cy)] != kLargest)
                    return false;
            }
        return true;
    }

private:
    static constexpr int kClosed = -1, kUnvisited = 0, kLargest = 1;
    static constexpr int kMargin = 2;
    static size_t Cell(int x, int y) { return size_t(y) * kSide + size_t(x); }

    static bool IsSteep(const cLevelGround& ground, int x, int y)
    {
        const float here = ground.heights[Cell(x, y)];
        if (Slope(ground.heights, x, y) > kSteepSlope)
            return true;
        for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        {
            const int nx = std::clamp(x + dx, 0, kSide - 1), ny = std::clamp(y + dy, 0, kSide - 1);
            if (std::abs(here - ground.heights[Cell(nx, ny)]) > kClimb)
                return true;
        }
        return false;
    }

    // The demo valley's pond, which does not let units through.
    static bool IsPond(const cLevelGround& ground, int x, int y)
    {
        return ground.name == "demo" && std::abs(float(x) - kPondX) <= kPondHalf &&
               std::abs(float(y) - kPondY) <= kPondHalf;
    }

    // kClosed for a closed cell (grown by `growth`), kUnvisited for an open one.
    static std::vector<int> ClosedCells(const cLevelGround& ground, int growth)
    {
        std::vector<int> cells(size_t(kSide) * kSide, kUnvisited);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (IsSteep(ground, x, y) || IsPond(ground, x, y))
                    for (int gy = std::max(0, y - growth); gy <= std::min(kSide - 1, y + growth); ++gy)
                        for (int gx = std::max(0, x - growth); gx <= std::min(kSide - 1, x + growth); ++gx)
                            cells[Cell(gx, gy)] = kClosed;
        return cells;
    }

    // Numbers the open regions from 2 by flood fill, then marks the largest kLargest.
    void KeepLargestRegion()
    {
        int next = kLargest + 1, largest = kClosed;
        size_t largestSize = 0;
        std::vector<size_t> open;
        for (size_t start = 0; start < m_Region.size(); ++start)
        {
            if (m_Region[start] != kUnvisited)
                continue;
            const int region = next++;
            size_t size = 0;
            m_Region[start] = region;
            open.assign(1, start);
            while (!open.empty())
            {
                const size_t cell = open.back();
                open.pop_back();
                ++size;
                const int x = int(cell % kSide), y = int(cell / kSide);
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (x + dx >= 0 && y + dy >= 0 && x + dx < kSide && y + dy < kSide &&
                        m_Region[Cell(x + dx, y + dy)] == kUnvisited)
                    {
                        m_Region[Cell(x + dx, y + dy)] = region;
                        open.push_back(Cell(x + dx, y + dy));
                    }
            }
            if (size > largestSize)
            {
                largestSize = size;
                largest = region;
            }
        }
        for (int& region : m_Region)
            region = region == largest ? kLargest : kClosed;
    }

    std::vector<int> m_Region;
};

// The nearest cell to (x, y), ring by ring, that passes `fits`; none when
// none lies near.
template <class tFits>
std::optional<std::pair<float, float>> NearestFitting(float x, float y, tFits fits)
{
    for (int ring = 0; ring <= kFirmSearch; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if ((std::abs(dx) == ring || std::abs(dy) == ring) && fits(x + float(dx), y + float(dy)))
                    return std::pair{x + float(dx), y + float(dy)};
    return std::nullopt;
}

// Where a squad is set down near (x, y): on open ground, firm ground first
// (the valley's floor, where vehicles find their way, is marsh), and
// kSquadRoom from every squad set down before it; (x, y) itself when no
// such ground lies near.
constexpr float kSquadRoom = 10.0f; // a standing vehicle closes 16 x 16 units to other vehicles

std::pair<float, float> SquadGroundNear(const cLevelGround& ground, const cOpenGround& open, float x, float y,
                                        const std::vector<std::pair<float, float>>& taken)
{
    const auto free = [&](float px, float py) {
        return open.IsOpen(px, py) && std::none_of(taken.begin(), taken.end(), [&](const auto& other) {
                   return std::hypot(other.first - px, other.second - py) < kSquadRoom;
               });
    };
    if (const auto firm = NearestFitting(x, y, [&](float px, float py) {
            return free(px, py) && IsFirmGround(ground, px, py);
        }))
        return *firm;
    return NearestFitting(x, y, free).value_or(std::pair{x, y});
}

// The first firm cell met walking out from (x, y) ring by ring; (x, y)
// itself when none lies near.
std::pair<float, float> FirmGroundNear(const cLevelGround& ground, float x, float y)
{
    return NearestFitting(x, y, [&](float px, float py) { return IsFirmGround(ground, px, py); })
        .value_or(std::pair{x, y});
}

// The placed squad of a side's kind: the side's prefix, the kind, "1".
std::string SquadName(const char* side, const char* kind) { return std::string(side) + kind + "1"; }

// Each squad of the rows on firm ground near its place, where its members
// can leave; they follow it in a row of their own (all its kind's members,
// or as many as the row's strength), named as a squad names the members it
// makes.
std::string SquadsText(const cLevelGround& ground, const std::vector<cSquadRow>& rows)
{
    const cOpenGround soldiers(ground, 0), vehicles(ground, cOpenGround::kVehicleGrowth);
    std::vector<std::pair<float, float>> taken;
    std::string text;
    for (const cSquadRow& row : rows)
        for (size_t k = 0; k < row.kinds.size(); ++k)
        {
            const cSquadKind& kind = KindNamed(row.kinds[k]);
            const auto [x, dy] = row.Place(k);
            const auto [px, py] =
                SquadGroundNear(ground, kind.vehicle ? vehicles : soldiers, x, ground.ValleyAt(x) + dy, taken);
            taken.emplace_back(px, py);
            const std::string squad = SquadName(kSideNames[row.side], kind.name);
            text += Placed(ground, squad, std::string(kSideNames[row.side]) + kind.name, px, py);
            const size_t members = row.strength ? std::min(row.strength, kind.members.size()) : kind.members.size();
            for (size_t m = 0; m < members; ++m)
                text += Placed(ground, squad + "_" + std::to_string(m), kind.members[m],
                               px + kMemberSpacing * float(m), py,
                               "SquadName = " + squad + "\nOwner = " + std::to_string(row.side + 1) + "\n");
        }
    return text;
}

// The insurgents' mines, across the valley at each x, `dy` off its line.
std::string MinefieldText(const cLevelGround& ground, const std::vector<float>& xs, const std::vector<float>& dys)
{
    std::string text;
    int number = 0;
    for (float x : xs)
        for (float dy : dys)
            text += Placed(ground, "Mine" + std::to_string(++number), "Mine", x, ground.ValleyAt(x) + dy,
                           "Owner = 1\n");
    return text;
}

// A section of the game's object files: its header, then its values and parts.
std::string Section(const std::string& header, const std::string& body)
{
    return "[" + header + "]\n{\n" + body + "}\n";
}

// The valley's ambient sound sources, each playing one loop of
// sounds/ambient/ to a listener within its range: water lapping at the
// pond, birds over the meadow and in the village's trees, wind on the hill
// west of the village. The water and the wind play on while the listener
// stays near, starting within a second of its coming; the birds sing now
// and then, after the prototype's pauses.
struct cAmbientSource
{
    const char* loop;
    float x, y, range;
    bool looping;
};
const cAmbientSource kAmbientSources[] = {
    {"water", kPondX, kPondY, 30.0f, true},
    {"birds", kMeadowX, kMeadowY, 50.0f, false},
    {"birds", 150.0f, 215.0f, 50.0f, false},
    {"wind", 84.0f, 214.0f, 60.0f, true},
};

std::string AmbientSoundsText(const cLevelGround& ground)
{
    std::string text;
    int number = 0;
    for (const cAmbientSource& source : kAmbientSources)
    {
        std::string extra = "Range = " + std::to_string(source.range) + "\n";
        if (source.looping)
            extra += "Looping = 1\nMinDelay = 0\nMaxDelay = 10\n";
        extra += Section("Sounds *", Section(": cSound", "Filename = \"sounds/ambient/" + std::string(source.loop) +
                                                             ".wav\"\n"));
        text += Placed(ground, "SoundSource" + std::to_string(++number), "SoundSource", source.x, source.y, extra);
    }
    return text;
}

std::string RunOnce(const std::string& id, const std::string& procedures)
{
    return Section(": cESCRunOnce", "RunID = " + id + "\nDelay = 0\n" + Section("Procedures *", procedures));
}

std::string SetObjectiveState(const std::string& id, const std::string& state)
{
    return Section(": cSSetObjectiveState", "ID = " + id + "\nState = " + state + "\n");
}

std::string SetGlobalState(const std::string& state)
{
    return Section(": cSSetGlobalState", "State = " + state + "\n");
}

std::string SquadIsDead(const std::string& header, const std::string& squad)
{
    return Section((header.empty() ? "" : header + " ") + ": cSIsDead",
                   Section("Squad : cSGetByName", "SquadName = " + squad + "\n"));
}

// True when every placed squad of the side's row is dead; with `movingOnly`,
// every one that can move.
std::string SideIsDead(const cSquadRow& row, bool movingOnly = false)
{
    std::string dead;
    for (const char* kind : row.kinds)
        if (!movingOnly || KindNamed(kind).moves)
            dead += SquadIsDead("", SquadName(kSideNames[row.side], kind));
    return Section("Condition : cESCAnd", Section("AndConditions *", dead));
}

std::string If(const std::string& condition, const std::string& then)
{
    return Section(": cESIf", condition + Section("Then *", then));
}

// True while the centre of the squad's living members stands less than
// `range` from the named entity.
std::string SquadWithin(const std::string& squad, const std::string& entity, int range)
{
    const std::string distance = Section("Source : cSGetByName", "SquadName = " + squad + "\n") +
                                 Section("Dest : cEGetByName", "EntityName = " + entity + "\n");
    return Section("Condition : cESCNumLess",
                   Section("Value1 : cEGetDistance", distance) +
                       Section("Value2 : cESFIntConst", "Value = " + std::to_string(range) + "\n"));
}

// The script's state kept in a global variable: set, and tested.
std::string SetState(const std::string& variable, const std::string& state)
{
    return Section(": cSSetState", "Variable = " + variable + "\nState = " + state + "\n");
}

std::string IsInState(const std::string& variable, const std::string& state)
{
    return Section(": cSIsInState", "Variable = " + variable + "\nState = " + state + "\n");
}

// A camera state queued behind the others: the camera glides to the squad
// in `time` tenths of a second and looks at it from `distance`.
std::string CameraState(const std::string& squad, int distance, int time)
{
    return Section(": cSSetCameraState",
                   "AddToQueue = 1\n" + Section("Target : cSGetByName", "SquadName = " + squad + "\n") +
                       Section("Distance : cESFFloatConst", "Value = " + std::to_string(distance) + "\n") +
                       Section("Time : cESFIntConst", "Value = " + std::to_string(time) + "\n"));
}

// A conversation of the message kit, queued to start `delay` tenths of a
// second after the one before it ends.
std::string Say(const std::string& id, int delay)
{
    return Section(": cESSayMessage", "MessageID = " + id + "\nDelayTime = " + std::to_string(delay) + "\n");
}

// The demo's opening cut scene: the interface gives way to letterbox bars,
// the camera crosses the valley to the enemy tank at its western end, then
// comes back to the player's riflemen at the eastern end, where play
// starts, while command briefs the squads over the radio.
std::string DemoOpening()
{
    return Section(": cSUserInterfaceSwitchOff", "WideScreenMode = 1\n") +
           CameraState(SquadName("Insurgent", "TankCrew"), 55, 50) +
           CameraState(SquadName("Allied", "Riflemen"), 40, 50) +
           Say("DemoBrief1", 0) + Say("DemoBrief2", 5) + Say("DemoBrief3", 5);
}

// The cut scene ends, once its first two seconds are over and the camera
// has arrived, with the interface coming back.
std::string DemoOpeningEnd()
{
    const std::string over = Section("Condition : cESCAnd",
                                     Section("AndConditions *", Section(": cSDelay", "DelayInSec = 20\n") +
                                                                    Section(": cESIsTargetReached", "")));
    return If(over, RunOnce("Demo.CutEnd", Section(": cSUserInterfaceSwitchOn", "")));
}

// The level's script: one event, run by the world ten times a second.
std::string MissionEvent(const std::string& eventPrefix, const std::string& procedures)
{
    const std::string event = eventPrefix + ".Mission";
    return Section(event + " : cESEvent",
                   "Name = " + event + "\nEnabled = 1\nType = 8\n" + Section("Procedures *", procedures));
}

// The mission, run by the world ten times a second: the starting objectives
// (and the opening's statements) once; the target enemy squad's end
// completes its objective; every enemy squad destroyed wins, every squad of
// the player's that can move lost loses. `insurgents` and `allies` are the
// placed rows.
std::string EventsText(const cMissionPlan& mission, const cSquadRow& insurgents, const cSquadRow& allies,
                       const std::string& opening = "", const std::string& afterOpening = "")
{
    const std::string procedures =
        RunOnce(mission.eventPrefix + ".Start", Section(": cESAddStartingMissionObjectives", "") + opening) +
        afterOpening +
        If(SquadIsDead("Condition", SquadName("Insurgent", mission.targetKind)),
           RunOnce(mission.targetRunId, SetObjectiveState(mission.targetObjective, "COMPLETED"))) +
        If(SideIsDead(insurgents),
           SetObjectiveState(mission.prefix + "_DESTROY", "COMPLETED") + SetGlobalState("COMPLETED")) +
        If(SideIsDead(allies, true), SetObjectiveState(mission.prefix + "_KEEP", "FAILED") + SetGlobalState("FAILED"));
    return MissionEvent(mission.eventPrefix, procedures);
}

std::string ObjectivesOf(const cMissionPlan& mission)
{
    return mission.prefix + "_DESTROY|" + mission.targetObjective + "|" + mission.prefix + "_KEEP";
}

void WriteLevelFile(const cLevelGround& ground, const std::string& stem)
{
    cTerrainMapServer maps{float(kSide), float(kSide), [] { return kLevelVersion; }};
    cTerrainMap& heights = *maps.FindMap("HeightMap");
    cTerrainMap& terrain = *maps.FindMap("TerrainType");
    cTerrainMap& passability = *maps.FindMap("Passability");
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            const size_t cell = size_t(y) * kSide + x;
            heights.SetValue(x, y, unsigned(std::lround(ground.heights[cell] / kHeightScale)));
            terrain.SetValue(x, y, ground.types[cell]);
            passability.SetValue(x, y, Slope(ground.heights, x, y) > kSteepSlope ? kPaintedBlocked : 0);
        }
    cFile file(("levels/" + stem + ".level").c_str(), kFileWrite);
    file.Write("Vantrel level", 13);
    file.Write(&kLevelVersion, sizeof kLevelVersion);
    const float extent[2] = {float(kSide), float(kSide)};
    file.Write(extent, sizeof extent);
    file.Write("World", 5);
    maps.Serialize(file, false);
    file.Close();
}

// A side file in the .inf form that holds nothing, as the editor saves an
// empty list: the program's own writer makes it, so it is a well-formed
// document (a file of no bytes at all is one the reader cannot load).
void WriteEmptyInf(const std::string& stem, const char* side)
{
    cInfAnalyzer().SaveAs(("levels/" + stem + side).c_str(), false);
}

// A variable a level's script keeps, which the editor's lists offer the
// designer: its name and what it holds.
struct cPredefinedVariable
{
    std::string name, comment;
};

// The level's predefined variables, each a variable rather than a timer;
// with none, an empty document.
void WritePredefinedVariables(const std::string& stem, const std::vector<cPredefinedVariable>& variables)
{
    cInfAnalyzer inf;
    for (const cPredefinedVariable& variable : variables)
    {
        cIASection* section = inf.GetRoot()->AddSection(variable.name.c_str());
        section->AddItem("VarType")->AddNumber(float(ePredefVariable));
        section->AddItem("Comment")->AddString(variable.comment.c_str());
    }
    inf.SaveAs(("levels/" + stem + ".prevariables").c_str(), false);
}

// A level on the ground, named `stem`, with its side files; a level without
// a script (`events` empty) has no events. The shading, a binary file of
// records, starts with none.
void WriteLevelFiles(const std::filesystem::path& data, const cLevelGround& ground, const std::string& stem,
                     const std::string& world, const std::string& entities, const std::string& events,
                     const std::vector<cPredefinedVariable>& variables = {})
{
    WriteLevelFile(ground, stem);
    const std::filesystem::path path = data / "levels" / stem;
    WriteText(path.string() + ".world", world);
    WriteText(path.string() + ".entity", entities);
    if (events.empty())
        WriteEmptyInf(stem, ".events");
    else
        WriteText(path.string() + ".events", events);
    WritePredefinedVariables(stem, variables);
    WriteText(path.string() + ".shade", "");
}

// A level named after its ground, with its side files, tiles and preview.
void WriteLevel(const std::filesystem::path& data, const cLevelGround& ground, const std::string& world,
                const std::string& entities, const std::string& events,
                const std::vector<cPredefinedVariable>& variables = {})
{
    WriteLevelFiles(data, ground, ground.name, world, entities, events, variables);
    WriteTiles(data, ground);
    WritePreview(data, ground);
}

// The demo valley: its nature (the meadow on the slope, the pond in the
// marsh), the village, all seven squad kinds a side some 150 units apart
// (the insurgents at the western end, the allies at the eastern end, their
// truck a little ahead of their row) and the insurgents' minefield half way
// between them, and the ambient sounds of water, birds and wind; the mission
// opens on a cut scene and a radio briefing. The network game plays the
// same valley as "valley": two players expect to command their sides from
// the first moment, so it has no script (no cut scene that takes the
// interface away, no briefing, no mission objectives: the game ends when a
// side is wiped out) and sells the squads of both sides in the lobby.
void WriteDemoValley(const std::filesystem::path& data)
{
    const cLevelGround ground("demo", kDemoShape);
    std::vector<const char*> every;
    for (const cSquadKind& kind : kSquadKinds)
        every.push_back(kind.name);
    const cSquadRow insurgents{0, every, 82.0f, -7.0f};
    // In the row the allies' truck stood between the helicopter and the
    // cannon, each closing a 16-unit block to vehicles round it, and could
    // not leave; it waits at the head of the row, north of the stream,
    // where its way out is open and it stands clear of the tank's way west.
    const cSquadRow allies{1, every, 186.0f, 7.0f, {{"TruckCrew", 186.0f, 14.0f}}};
    const cMissionPlan mission{"DEMO", "Demo", "TankCrew", "DEMO_ARMOUR", "Demo.Armour"};
    const std::string entities =
        "[Meadow1 / Meadow]\n{\nPos = \"" + Vector3Text(kMeadowX, kMeadowY, ground.HeightAt(kMeadowX, kMeadowY)) +
        "\"\nWidth = " + std::to_string(kMeadowWidth) + "\nHeight = " + std::to_string(kMeadowHeight) +
        "\n}\n[Pond1 / Pond]\n{\nPos = \"" + Vector3Text(kPondX, kPondY, kPondZ) + "\"\n}\n" + VillageText(ground) +
        SquadsText(ground, {insurgents, allies}) + MinefieldText(ground, {134.0f, 139.0f, 144.0f}, {-3.0f, 3.0f}) +
        AmbientSoundsText(ground);
    const float middle = float(kSide / 2);
    WriteLevel(data, ground, WorldText(ground, "Demo", ObjectivesOf(mission), middle, middle, StormText()), entities,
               EventsText(mission, insurgents, allies, DemoOpening(), DemoOpeningEnd()));
    WriteLevelFiles(data, ground, "valley",
                    WorldText(ground, "Valley", "", middle, middle, StormText() + ScenarioText(ground)), entities, "");
}

// The crossing: a second valley whose road fords the stream half way; the
// insurgents hold the eastern bank behind mines on the western approach,
// with their field gun, and the player's squads come from the west.
constexpr cLandscapeShape kCrossingShape{4321.25f, 120.0f, 30.0f, 60.0f, 128};

void WriteCrossing(const std::filesystem::path& data)
{
    const cLevelGround ground("crossing", kCrossingShape);
    const cSquadRow insurgents{0, {"Riflemen", "HeavyWeapons", "CannonCrew", "Snipers"}, 150.0f, 12.0f};
    const cSquadRow allies{1, {"Riflemen", "HeavyWeapons", "Snipers", "TankCrew"}, 30.0f, 9.0f};
    const cMissionPlan mission{"CROSSING", "Crossing", "CannonCrew", "CROSSING_GUNS", "Crossing.Guns"};
    std::vector<std::pair<float, float>> trees, bushes;
    for (int i = 0; i < 10; ++i)
    {
        const float x = 14.0f + 25.0f * float(i);
        trees.push_back(FirmGroundNear(ground, x, ground.ValleyAt(x) + (i % 2 ? 34.0f : -34.0f)));
    }
    for (float dx : {-14.0f, -8.0f, 8.0f, 14.0f})
        bushes.push_back(FirmGroundNear(ground, 128.0f + dx, ground.ValleyAt(128.0f + dx) + 9.0f));
    const std::string entities =
        PlacedRow(ground, "Tree", trees) + PlacedRow(ground, "Bush", bushes, "BendingStrengthMultiplier = 1.5\n") +
        Placed(ground, "HQFlag1", "HQFlag1", 236, ground.ValleyAt(236) - 30) +
        Placed(ground, "HQFlag2", "HQFlag2", 16, ground.ValleyAt(16) + 30) + StreamText(ground, 88.0f) +
        SquadsText(ground, {insurgents, allies}) + MinefieldText(ground, {118.0f}, {-4.0f, 0.0f, 4.0f});
    WriteLevel(data, ground, WorldText(ground, "Crossing", ObjectivesOf(mission), 40.0f, ground.ValleyAt(40.0f), ""),
               entities, EventsText(mission, insurgents, allies));
}

// The tutorial: a quiet valley of its own. The player's riflemen stand in
// its western part, a marker shows the place they are first sent to, and
// two enemy riflemen wait further east. The radio
// tells the player to select the squad and send it to the marker; once it
// is there, to attack the enemy. Beating him after reaching the marker wins
// the mission; losing the riflemen loses it.
constexpr cLandscapeShape kTutorialShape{2468.5f, 128.0f, 20.0f, 70.0f, 220};
constexpr float kTutorialStartX = 55.0f;
constexpr float kTutorialMarkerX = 95.0f;
constexpr float kTutorialEnemyX = 150.0f;
constexpr size_t kTutorialEnemyStrength = 2;
constexpr int kMarkerReach = 10; // units from the marker at which the riflemen are there
constexpr int kTutorialViewDistance = 40;
constexpr int kTutorialViewTime = 20; // tenths of a second the view takes to glide to the riflemen
constexpr const char* kTutorialMarker = "Waypoint1";
constexpr const char* kTutorialStage = "Tutorial.Stage";
constexpr const char* kAttackStage = "Attack";

// The tutorial's script: the objectives, the view brought to the riflemen
// and the first two radio messages at the start; the marker reached
// completes its objective, moves the lesson on to the attack and says so;
// the enemy's end completes its objective, and wins once the marker has been
// reached; the riflemen's end loses.
std::string TutorialEventsText()
{
    const std::string recruits = SquadName("Allied", "Riflemen"), enemy = SquadName("Insurgent", "Riflemen");
    const std::string won =
        Section("Condition : cESCAnd", Section("AndConditions *", IsInState(kTutorialStage, kAttackStage) +
                                                                      SquadIsDead("", enemy)));
    const std::string procedures =
        RunOnce("Tutorial.Start", Section(": cESAddStartingMissionObjectives", "") +
                                      CameraState(recruits, kTutorialViewDistance, kTutorialViewTime) +
                                      Say("TutorialWelcome", 0) + Say("TutorialMove", 5)) +
        If(SquadWithin(recruits, kTutorialMarker, kMarkerReach),
           RunOnce("Tutorial.Marker", SetObjectiveState("TUTORIAL_MOVE", "COMPLETED") +
                                          SetState(kTutorialStage, kAttackStage) + Say("TutorialAttack", 0))) +
        If(SquadIsDead("Condition", enemy),
           RunOnce("Tutorial.Enemy", SetObjectiveState("TUTORIAL_DESTROY", "COMPLETED"))) +
        If(won, SetGlobalState("COMPLETED")) +
        If(SquadIsDead("Condition", recruits),
           SetObjectiveState("TUTORIAL_DESTROY", "FAILED") + SetGlobalState("FAILED"));
    return MissionEvent("Tutorial", procedures);
}

void WriteTutorial(const std::filesystem::path& data)
{
    const cLevelGround ground("tutorial", kTutorialShape);
    const cSquadRow enemy{0, {"Riflemen"}, kTutorialEnemyX, 0.0f, {{"Riflemen", kTutorialEnemyX, 0.0f}},
                          kTutorialEnemyStrength};
    const cSquadRow recruits{1, {"Riflemen"}, kTutorialStartX, 0.0f, {{"Riflemen", kTutorialStartX, 0.0f}}};
    const cOpenGround open(ground, 0);
    const auto [markerX, markerY] =
        SquadGroundNear(ground, open, kTutorialMarkerX, ground.ValleyAt(kTutorialMarkerX), {});
    // A few trees along the slopes, alternately north and south of the stream.
    constexpr int kTrees = 8;
    constexpr float kFirstTreeX = 30.0f, kTreeStepX = 25.0f, kTreeOffset = 30.0f;
    std::vector<std::pair<float, float>> trees;
    for (int i = 0; i < kTrees; ++i)
    {
        const float x = kFirstTreeX + kTreeStepX * float(i);
        trees.push_back(FirmGroundNear(ground, x, ground.ValleyAt(x) + (i % 2 ? kTreeOffset : -kTreeOffset)));
    }
    const std::string entities = PlacedRow(ground, "Tree", trees) +
                                 Placed(ground, kTutorialMarker, "Waypoint", markerX, markerY) +
                                 SquadsText(ground, {enemy, recruits});
    WriteLevel(data, ground,
               WorldText(ground, "Tutorial", "TUTORIAL_MOVE|TUTORIAL_DESTROY", kTutorialStartX,
                         ground.ValleyAt(kTutorialStartX), "", true),
               entities, TutorialEventsText(),
               {{kTutorialStage, "The lesson under way: Attack once the riflemen have reached the marker"}});
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_demo_level <data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    cPathResolver::Instance().SetDataRoot(data);
    std::filesystem::create_directories(data / "levels");

    WriteDemoValley(data);
    WriteCrossing(data);
    WriteTutorial(data);
    WriteTga(data, "Gfx/Terrain/demo_detail.tga", kDetailPixels, kDetailPixels, DetailPixels());
    WriteDds565(data / "Gfx/Terrain/Editor_raster.dds", kDetailPixels, kDetailPixels, RasterPixels());
    // The textures a new world starts with (names are found whatever their case).
    WriteDds565(data / "Gfx/Terrain/level_01/m1_000_000.dds", kDetailPixels, kDetailPixels,
                std::vector<cColour>(size_t(kDetailPixels) * kDetailPixels, cColour{96, 140, 60}));
    WriteTga(data, "Gfx/Terrain/vegyesdetail.tga", kDetailPixels, kDetailPixels, DetailPixels());
    return 0;
}
