// What the world fuzz target and its replay test share. One input is a file
// for the world's readers: its first byte chooses the reader (even: a level
// ".level", odd: a save game ".sgam"), the rest is the file. The data tree
// holds the input's side files and a level a save game may name. A load
// either succeeds with a world of a size the world accepts, or refuses the
// file with a cException and leaves the game without a world. A level that
// loads is saved as a game, which must store the world's values exactly and
// load and save again to the same bytes.
#pragma once

#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Game/App/StartupData.h"
#include "Game/App/Game.h"
#include "Game/App/SavedPlayState.h"
#include "Game/App/World.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/InfStoredValues.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace WorldFuzz
{
inline constexpr const char* kLevelInput = "fuzz/input.level";
inline constexpr const char* kSaveInput = "fuzz/input.sgam";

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

// The side files of the inputs and the level "levels/base.level".
inline void WriteTree(const std::filesystem::path& root)
{
    for (const char* base : {"fuzz/input", "levels/base"})
    {
        WriteFile(root / (std::string(base) + ".world"), "[World : cWorld]\n{\n}\n");
        for (const char* side : {".entity", ".events", ".prevariables", ".shade", ".variables", ".messages"})
            WriteFile(root / (std::string(base) + side), "");
    }
    WriteFile(root / "levels/base.level", LevelBytes(65, 65));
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

// Saves the loaded level as a game, loads that and saves it again: the
// world's file reads back as the values and play state written, and both saves hold the
// same bytes in every file.
inline bool SaveGameRoundTrips(cGame& game)
{
    cInfAnalyzer written;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, written.GetRoot(), true};
    WriteObjectSection(&context, game.GetWorld(), cWorld::kName);
    cSavedPlayState::Take().Write(*written.GetRoot());
    constexpr int kSaveMode = cGame::kLoadMode + 1;
    game.LoadSavegame(kFirstSave, kSaveMode, kLevelInput);
    if (!ReadsBackAs(SavedBytes("fuzz/first", ".world"), written))
        return false;
    game.LoadSavegame(kFirstSave, cGame::kLoadMode, "");
    game.LoadSavegame(kSecondSave, kSaveMode, kLevelInput);
    for (const char* ending : kSaveGameFiles)
    {
        if (SavedBytes("fuzz/first", ending) != SavedBytes("fuzz/second", ending))
            return false;
    }
    return true;
}

// Loads the input through the game; false when the outcome breaks the rule above.
inline bool InputHolds(cGame& game, const uint8_t* data, size_t size)
{
    if (size == 0)
        return true;
    const bool saveGame = (data[0] & 1) != 0;
    const char* name = saveGame ? kSaveInput : kLevelInput;
    WriteFile(cPathResolver::Instance().Resolve(name), std::string(reinterpret_cast<const char*>(data + 1), size - 1));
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
    const cWorld* world = game.GetWorld();
    const auto fits = [](float value) { return value >= cWorld::kMinSize && value <= cWorld::kMaxSize; };
    return world && fits(world->GetWidth()) && fits(world->GetLength()) && (saveGame || SaveGameRoundTrips(game));
}
} // namespace WorldFuzz
