// Generates the demo landscape of the data tree from value noise with a
// fixed seed: a 257 x 257 level of hills and a winding valley, its terrain
// types and passability following the slope, the 4 x 4 tiles painted from
// the same heights, a detail texture, the editor's grid raster and the
// textures a new world starts with; on it the village, both sides' squads,
// a minefield and the mission's script.
#include "Common/Image/Tga.h"
#include "Common/Math/Noise.h"
#include "Common/System/File.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Platform/Win32/PathResolver.h"
#include "Terrain/DemoLandscape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <fstream>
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
constexpr const char* kPreviewName = "levels/demo_preview.tga";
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

void WriteTiles(const std::filesystem::path& data, const std::vector<float>& h, const std::vector<uint8_t>& types)
{
    const float unitsPerPixel = 64.0f / kTilePixels;
    for (int row = 0; row < kTiles; ++row)
        for (int column = 0; column < kTiles; ++column)
        {
            char name[64];
            std::snprintf(name, sizeof name, "Gfx/Terrain/demo/demo_%03d_%03d.tga", column, row);
            WriteTga(data, name, kTilePixels, kTilePixels,
                     PaintGround(h, types, column * 64, row * 64, kTilePixels, unitsPerPixel));
        }
}

// The multiplayer lobby's picture of the level: the whole ground from above.
void WritePreview(const std::filesystem::path& data, const std::vector<float>& h, const std::vector<uint8_t>& types)
{
    WriteTga(data, kPreviewName, kPreviewPixels, kPreviewPixels,
             PaintGround(h, types, 0, 0, kPreviewPixels, float(kSide - 1) / float(kPreviewPixels)));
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
// side's prefix, and their members' unit prototypes (as the squad prototypes
// list them: a level keeps a squad's members as units of their own).
struct cSquadKind
{
    const char* name;
    std::vector<const char*> members;
};
const cSquadKind kSquadKinds[] = {
    {"Riflemen", {"Rifleman", "Rifleman", "Rifleman", "Medic"}},
    {"Snipers", {"Sniper", "Sniper"}},
    {"HeavyWeapons", {"HeavySoldier", "HeavySoldier"}},
    {"TankCrew", {"Tank"}},
    {"TruckCrew", {"Truck"}},
    {"HelicopterCrew", {"Helicopter"}},
    {"CannonCrew", {"Cannon"}},
};
const char* const kSideNames[] = {"Insurgent", "Allied"}; // sides 1 and 2
constexpr float kMemberSpacing = 3.0f; // between a squad's members in their row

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
std::string ScenarioText()
{
    return "[ScenarioProps : cScenarioProps]\n{\nIsMultiplayer = 1\nTotalMoney = 100\n"
           "Description = \"A wooded valley: a stream between the hills, a village on the southern "
           "slope, each side's headquarters at one end.\"\n"
           "ImageName = \"" + std::string(kPreviewName) + "\"\nAvailableSquads = \"" + AvailableSquads() +
           "\"\nLevelName = \"Demo valley\"\n}\n";
}

// The world: the camera glides to the middle of the landscape (its own
// starting point lies outside a level this small), rain and lightning are
// on, fog and fade off; the in-game map shows the level's top view, the
// picture the scenario screen shows too.
std::string WorldText()
{
    const std::string middle = std::to_string(kSide / 2);
    return "[World : cWorld]\n{\nLevelID = \"Demo\"\n"
           "StartingMissionObjectives = \"DEMO_DESTROY|DEMO_ARMOUR|DEMO_KEEP\"\n"
           "TextureName = \"Gfx/Terrain/demo/demo_000_000.tga\"\n"
           "DetailName = \"Gfx/Terrain/demo_detail.tga\"\n"
           "MapName = \"" + std::string(kPreviewName) + "\"\n"
           "[CameraController : cCameraController]\n{\nPosTarget = \"" +
           middle + ", " + middle + ", 0\"\n}\n"
           "[Weather : cWeather]\n{\n"
           "[Rain : cWeatherRain]\n{\nEnable = 1\nNumber = 1500\n"
           "TextureName = \"textures/nature/rain_streak.tga\"\n"
           "MaterialName = \"shaders/materials/rain.mat\"\n"
           "SoundName = \"sounds/nature/rain_loop.wav\"\nVolume = 70\n}\n"
           "[Flash : cWeatherFlash]\n{\nEnable = 1\nMinDelay = 3\nMaxDelay = 8\nMaxSoundDelay = 2\n"
           "SoundName = \"sounds/nature/thunder_1.wav\"\n}\n"
           "}\n" +
           ScenarioText() + "}\n";
}

std::string Vector3Text(float x, float y, float z)
{
    return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z);
}

// An entity `name` of `prototype` standing on the ground at (x, y), with
// `extra` lines of its own.
std::string Placed(const std::string& name, const std::string& prototype, float x, float y,
                   const std::string& extra = "")
{
    return "[" + name + " / " + prototype + "]\n{\nPos = \"" + Vector3Text(x, y, Height(x, y)) + "\"\n" + extra +
           "}\n";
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

// The village on the hills south of the valley, where the camera looks first: a wired house, its poles,
// a shed whose door opens, trees and bushes, the smoke of the chimney and
// a signal post; the two sides' flags at the valley's ends, waypoints,
// river points along the stream, a music area and a beacon.
std::string VillageText()
{
    std::string text = Placed("House1", "House", 160, 223, Wiring({"Pole1"})) +
                       Placed("Pole1", "Pole", 174, 226, Wiring({"Pole2"})) + Placed("Pole2", "Pole", 188, 229) +
                       Placed("Shed1", "Shed", 146, 219);
    const float trees[][2] = {{120, 225}, {126, 217}, {134, 211}, {156, 209}, {170, 213}, {182, 217}};
    for (size_t i = 0; i < std::size(trees); ++i)
        text += Placed("Tree" + std::to_string(i + 1), "Tree", trees[i][0], trees[i][1]);
    const float bushes[][2] = {{140, 227}, {152, 229}, {178, 221}};
    for (size_t i = 0; i < std::size(bushes); ++i)
        text += Placed("Bush" + std::to_string(i + 1), "Bush", bushes[i][0], bushes[i][1],
                       "BendingStrengthMultiplier = 1.5\n");
    text += "[Smoke1 / Smoke]\n{\nPos = \"" + Vector3Text(163, 221, Height(160, 223) + 9) + "\"\n}\n";
    text += Placed("Signal1", "Signal", 194, 225) + Placed("HQFlag1", "HQFlag1", 24, 60) +
            Placed("HQFlag2", "HQFlag2", 232, 200) + Placed("Waypoint1", "Waypoint", 110, 233) +
            Placed("Waypoint2", "Waypoint", 200, 235) + Placed("Panicpoint1", "Panicpoint", 150, 201) +
            Placed("MusicArea1", "MusicArea", 160, 225, "Activated = 1\nRunOnce = 1\n") + Placed("FOWBeacon1", "FOWBeacon", 170, 221);
    // The stream runs along the valley's line.
    for (int i = 0; i < 6; ++i)
    {
        const float x = 90.0f + 16.0f * float(i);
        text += "[Riverpoint" + std::to_string(i + 1) + " / Riverpoint]\n{\nPos = \"" +
                Vector3Text(x, ValleyLineY(x), 0.5f) + "\"\n}\n";
    }
    return text;
}

// Ground a squad is set down on: out of the marsh and gentle.
constexpr float kFirmSlope = 0.45f;
constexpr float kFirmHeight = 4.5f;
constexpr int kFirmSearch = 24; // cells searched each way

bool IsFirmGround(float x, float y)
{
    const float slope = std::hypot(Height(x + 1, y) - Height(x - 1, y), Height(x, y + 1) - Height(x, y - 1)) / 2.0f;
    return slope <= kFirmSlope && Height(x, y) >= kFirmHeight;
}

// The first firm cell met walking out from (x, y) ring by ring; (x, y)
// itself when none lies near.
std::pair<float, float> FirmGroundNear(float x, float y)
{
    for (int ring = 0; ring <= kFirmSearch; ++ring)
        for (int dy = -ring; dy <= ring; ++dy)
            for (int dx = -ring; dx <= ring; ++dx)
                if ((std::abs(dx) == ring || std::abs(dy) == ring) && IsFirmGround(x + float(dx), y + float(dy)))
                    return {x + float(dx), y + float(dy)};
    return {x, y};
}

// The placed squad of a side's kind: the side's prefix, the kind, "1".
std::string SquadName(const char* side, const char* kind) { return std::string(side) + kind + "1"; }

// Each side's squads in a row along the valley, alternately north and
// south of the stream: the insurgents (side 1) at the western end, the
// allies (side 2, the player's) at the eastern end, some 150 units apart.
// Each squad's members follow it in a row of their own, named as a squad
// names the members it makes.
std::string SquadsText()
{
    std::string text;
    const float firstX[] = {82.0f, 186.0f}, stepX[] = {-7.0f, 7.0f};
    for (int side = 0; side < 2; ++side)
        for (size_t k = 0; k < std::size(kSquadKinds); ++k)
        {
            const cSquadKind& kind = kSquadKinds[k];
            const float x = firstX[side] + stepX[side] * float(k);
            const auto [px, py] = FirmGroundNear(x, ValleyLineY(x) + (k % 2 ? 14.0f : -14.0f));
            const std::string squad = SquadName(kSideNames[side], kind.name);
            text += Placed(squad, std::string(kSideNames[side]) + kind.name, px, py);
            for (size_t m = 0; m < kind.members.size(); ++m)
                text += Placed(squad + "_" + std::to_string(m), kind.members[m], px + kMemberSpacing * float(m), py,
                               "SquadName = " + squad + "\nOwner = " + std::to_string(side + 1) + "\n");
        }
    return text;
}

// The insurgents' minefield across the valley half way between the sides.
std::string MinefieldText()
{
    std::string text;
    int number = 0;
    for (float x : {134.0f, 139.0f, 144.0f})
        for (float dy : {-3.0f, 3.0f})
            text += Placed("Mine" + std::to_string(++number), "Mine", x, ValleyLineY(x) + dy, "Owner = 1\n");
    return text;
}

// A section of the game's object files: its header, then its values and parts.
std::string Section(const std::string& header, const std::string& body)
{
    return "[" + header + "]\n{\n" + body + "}\n";
}

std::string RunOnce(const std::string& id, const std::string& procedures)
{
    return Section(": cESCRunOnce", "RunID = " + id + "\nDelay = 0\n" + Section("Procedures *", procedures));
}

std::string SetObjectiveState(const std::string& id, const std::string& state)
{
    return Section(": cSSetObjectiveState", "ID = " + id + "\nState = " + state + "\n");
}

std::string SquadIsDead(const std::string& header, const std::string& squad)
{
    return Section((header.empty() ? "" : header + " ") + ": cSIsDead",
                   Section("Squad : cSGetByName", "SquadName = " + squad + "\n"));
}

// True when every placed squad of the side is dead.
std::string SideIsDead(const char* side)
{
    std::string dead;
    for (const cSquadKind& kind : kSquadKinds)
        dead += SquadIsDead("", SquadName(side, kind.name));
    return Section("Condition : cESCAnd", Section("AndConditions *", dead));
}

std::string If(const std::string& condition, const std::string& then)
{
    return Section(": cESIf", condition + Section("Then *", then));
}

// The mission, run by the world ten times a second: the starting objectives
// once; the enemy's tank knocked out completes its objective; every enemy
// squad destroyed wins, every squad of the player's lost loses.
std::string EventsText()
{
    const std::string procedures =
        RunOnce("Demo.Start", Section(": cESAddStartingMissionObjectives", "")) +
        If(SquadIsDead("Condition", SquadName("Insurgent", "TankCrew")),
           RunOnce("Demo.Armour", SetObjectiveState("DEMO_ARMOUR", "COMPLETED"))) +
        If(SideIsDead("Insurgent"),
           SetObjectiveState("DEMO_DESTROY", "COMPLETED") + Section(": cSSetGlobalState", "State = COMPLETED\n")) +
        If(SideIsDead("Allied"),
           SetObjectiveState("DEMO_KEEP", "FAILED") + Section(": cSSetGlobalState", "State = FAILED\n"));
    return Section("Demo.Mission : cESEvent",
                   "Name = Demo.Mission\nEnabled = 1\nType = 8\n" + Section("Procedures *", procedures));
}

// The valley's nature (the meadow on the slope, the pond in the marsh), the
// village, both sides' squads and the minefield.
std::string EntityText()
{
    return "[Meadow1 / Meadow]\n{\nPos = \"" + Vector3Text(kMeadowX, kMeadowY, Height(kMeadowX, kMeadowY)) +
           "\"\nWidth = " + std::to_string(kMeadowWidth) + "\nHeight = " + std::to_string(kMeadowHeight) +
           "\n}\n[Pond1 / Pond]\n{\nPos = \"" + Vector3Text(kPondX, kPondY, kPondZ) + "\"\n}\n" + VillageText() +
           SquadsText() + MinefieldText();
}

void WriteLevel(const std::vector<float>& h, const std::vector<uint8_t>& types)
{
    cTerrainMapServer maps{float(kSide), float(kSide), [] { return kLevelVersion; }};
    cTerrainMap& heights = *maps.FindMap("HeightMap");
    cTerrainMap& terrain = *maps.FindMap("TerrainType");
    cTerrainMap& passability = *maps.FindMap("Passability");
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            heights.SetValue(x, y, unsigned(std::lround(h[size_t(y) * kSide + x] / kHeightScale)));
            terrain.SetValue(x, y, types[size_t(y) * kSide + x]);
            passability.SetValue(x, y, Slope(h, x, y) > kSteepSlope ? kPaintedBlocked : 0);
        }
    cFile file("levels/demo.level", kFileWrite);
    file.Write("Vantrel level", 13);
    file.Write(&kLevelVersion, sizeof kLevelVersion);
    const float extent[2] = {float(kSide), float(kSide)};
    file.Write(extent, sizeof extent);
    file.Write("World", 5);
    maps.Serialize(file, false);
    file.Close();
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

    const std::vector<float> h = Heights();
    const std::vector<uint8_t> types = Types(h);

    WriteLevel(h, types);
    WriteText(data / "levels/demo.world", WorldText());
    WriteText(data / "levels/demo.entity", EntityText());
    WriteText(data / "levels/demo.events", EventsText());
    for (const char* side : {"prevariables", "shade"})
        WriteText(data / (std::string("levels/demo.") + side), "");
    WriteTiles(data, h, types);
    WritePreview(data, h, types);
    WriteTga(data, "Gfx/Terrain/demo_detail.tga", kDetailPixels, kDetailPixels, DetailPixels());
    WriteDds565(data / "Gfx/Terrain/Editor_raster.dds", kDetailPixels, kDetailPixels, RasterPixels());
    // The textures a new world starts with (names are found whatever their case).
    WriteDds565(data / "Gfx/Terrain/level_01/m1_000_000.dds", kDetailPixels, kDetailPixels,
                std::vector<cColour>(size_t(kDetailPixels) * kDetailPixels, cColour{96, 140, 60}));
    WriteTga(data, "Gfx/Terrain/vegyesdetail.tga", kDetailPixels, kDetailPixels, DetailPixels());
    return 0;
}
