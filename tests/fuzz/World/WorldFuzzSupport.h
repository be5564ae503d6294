// What the world fuzz target and its replay test share. One input is a file
// for the world's readers: its first byte chooses the reader (even: a level
// ".level", odd: a save game ".sgam"), the rest is the file and, after a
// line kEntityMarker, the file's entities (squads with their command and goal
// managers and task lists, units, ...); without that line the entity file is
// empty. The data tree holds the input's other side files and a level a save
// game may name, with squads. A load either succeeds with a world of a size
// the world accepts, or refuses the file with a cException and leaves the
// game without a world. A world that loads (and names each entity once) is
// saved as a game, which must store the world's values exactly and load and
// save again to the same bytes.
#pragma once

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/StartupData.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/SavedPlayState.h"
#include "Game/App/World/World.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/InfStoredValues.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace WorldFuzz
{
inline constexpr const char* kLevelInput = "fuzz/input.level";
inline constexpr const char* kSaveInput = "fuzz/input.sgam";
inline constexpr const char* kEntityInput = "fuzz/input.entity";
inline constexpr std::string_view kEntityMarker = "\n[[entities]]\n";

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    cFolderWriter{path.parent_path()}.Write(path.filename().string(), bytes);
}

// A valid level header of the size with the terrain maps' tag.
inline std::string LevelBytes(float width, float length)
{
    const float size[2] = {width, length};
    return std::string("Vantrel level\x07\0\0\0", 17) + std::string(reinterpret_cast<const char*>(size), 8) +
           "WorldTerrainMaps";
}

// The prototypes an input's entities may be made from.
inline constexpr const char* kPrototypes = "[FuzzSquad : cSquad]\n{\nName = \"FuzzSquad\"\n}\n"
                                           "[FuzzRifleman : cUnit]\n{\nName = \"FuzzRifleman\"\n}\n";

// The entities of the level "levels/base.level": two squads of those
// prototypes with their members, which a save game naming the level holds.
inline constexpr const char* kBaseEntities = "[Alpha / FuzzSquad]\n{\nPos = \"10,20,0\"\nMovementStyle = 2\n}\n"
                                             "[Bravo / FuzzSquad]\n{\nPos = \"40,20,0\"\n}\n"
                                             "[Alpha1 / FuzzRifleman]\n{\nPos = \"10,21,0\"\nSquadName = \"Alpha\"\n}\n"
                                             "[Alpha2 / FuzzRifleman]\n{\nPos = \"11,21,0\"\nSquadName = \"Alpha\"\n}\n"
                                             "[Bravo1 / FuzzRifleman]\n{\nPos = \"40,21,0\"\nSquadName = \"Bravo\"\n}\n";

// The side files of the inputs, the level "levels/base.level" and the
// prototypes and parameters its units need (read by a game made after this).
inline void WriteTree(const std::filesystem::path& root)
{
    WriteFile(root / "inf/Prototypes/Fuzz.inf", kPrototypes);
    // The parameters units read when they join the world.
    const std::filesystem::path parameters = root / "inf/Gamelogic/GlobalParameters.inf";
    std::ifstream in(parameters, std::ios::binary);
    std::string rows(std::istreambuf_iterator<char>(in), {});
    for (const char* name : {"enemy_hp_mul_0", "enemy_fp_mul_0"})
        rows += GlobalParameterRow(name, "1");
    WriteFile(parameters, rows);
    for (const char* base : {"fuzz/input", "levels/base"})
    {
        WriteFile(root / (std::string(base) + ".world"), "[World : cWorld]\n{\n}\n");
        for (const char* side : {".entity", ".events", ".prevariables", ".shade", ".variables", ".messages"})
            WriteFile(root / (std::string(base) + side), "");
    }
    WriteFile(root / "levels/base.level", LevelBytes(65, 65));
    WriteFile(root / "levels/base.entity", kBaseEntities);
}

inline constexpr const char* kFirstSave = "fuzz/first.sgam";
inline constexpr const char* kSecondSave = "fuzz/second.sgam";
// The files of a save game, by the ending that follows its base name.
inline const char* const kSaveGameFiles[] = {".sgam", ".world", ".entity", ".variables", ".messages"};

inline std::string SavedBytes(const char* base, const char* ending)
{
    std::ifstream file(cPathResolver::Instance().GetDataRoot() / (std::string(base) + ending), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The level a save game's file names, after its header (magic, version, size).
inline std::string SavedLevelPath(std::string_view file)
{
    constexpr size_t kHeaderBytes = 16;
    if (file.size() <= kHeaderBytes)
        return std::string();
    const std::string_view path = file.substr(kHeaderBytes);
    return std::string(path.substr(0, path.find('\0')));
}

// Saves the loaded world as a game of the level, loads that and saves it
// again: the world's file reads back as the values and play state written,
// and both saves hold the same bytes in every file.
inline bool SaveGameRoundTrips(cGame& game, const CString& levelPath)
{
    cInfAnalyzer written;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, written.GetRoot(), true};
    WriteObjectSection(&context, game.GetWorld(), cWorld::kName);
    cSavedPlayState::Take().Write(*written.GetRoot());
    constexpr int kSaveMode = cGame::kLoadMode + 1;
    game.LoadSavegame(kFirstSave, kSaveMode, levelPath);
    if (!ReadsBackAs(SavedBytes("fuzz/first", ".world"), written))
        return false;
    game.LoadSavegame(kFirstSave, cGame::kLoadMode, "");
    game.LoadSavegame(kSecondSave, kSaveMode, levelPath);
    for (const char* ending : kSaveGameFiles)
    {
        if (SavedBytes("fuzz/first", ending) != SavedBytes("fuzz/second", ending))
            return false;
    }
    return true;
}

// Save games find the world's entities by name, so a save of a world that
// holds two entities of one name cannot load back into both of them: the
// round trip is asked of worlds whose entities' names differ.
inline bool HasRepeatedEntityNames(cWorld& world)
{
    std::set<std::string> names;
    cRootEntityCollection& entities = world.GetEntities();
    for (int i = 0; i < entities.GetCount(); ++i)
        if (const cNamedObject* entity = entities.GetAt(i); entity && !names.insert(entity->GetName().GetString()).second)
            return true;
    return false;
}

// Loads the input through the game; false when the outcome breaks the rule above.
inline bool InputHolds(cGame& game, const uint8_t* data, size_t size)
{
    if (size == 0)
        return true;
    const bool saveGame = (data[0] & 1) != 0;
    const char* name = saveGame ? kSaveInput : kLevelInput;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t marker = bytes.find(kEntityMarker);
    const std::string_view file = bytes.substr(0, marker);
    WriteFile(cPathResolver::Instance().Resolve(name), std::string(file));
    WriteFile(cPathResolver::Instance().Resolve(kEntityInput),
              marker == std::string_view::npos ? std::string() : std::string(bytes.substr(marker + kEntityMarker.size())));
    try
    {
        if (saveGame)
            game.LoadSavegame(name, cGame::kLoadMode, "");
        else
            game.LoadOrSaveLevel(name, cGame::kLoadMode);
    }
    catch (const cException&)
    {
        return game.GetWorld() == nullptr && cWorld::GetCurrent() == nullptr;
    }
    cWorld* world = game.GetWorld();
    const auto fits = [](float value) { return value >= cWorld::kMinSize && value <= cWorld::kMaxSize; };
    const CString level = saveGame ? CString(SavedLevelPath(file).c_str()) : CString(kLevelInput);
    return world && fits(world->GetWidth()) && fits(world->GetLength()) &&
           (HasRepeatedEntityNames(*world) || SaveGameRoundTrips(game, level));
}
} // namespace WorldFuzz
