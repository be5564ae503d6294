// The level and save-game files of a world.
//
// ".level": the 13 bytes "Vantrel level", int32 version (7), float width
// and length, the 5 bytes "World", then the terrain maps' block; all
// little-endian, no padding. ".sgam": "VGAM", int32 7, float width and
// length, the level's path and one zero byte, then the terrain maps' block as
// play left it (craters lower the heights, and units plan, stand and see on
// them; a save without the block plays on the level's maps). The side files are text .inf
// files beside them, named by the path up to the last '.' of its file name;
// a save game's ".world" ends with the play state of SavedPlayState.h.
#include "Game/App/World/World.h"

#include "Common/Reflection/MessageLog.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/Script/ESGlobalEvents.h"
#include "Common/Script/ESGlobalVariables.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/UnreadFiles.h"
#include "Game/AI/TargetRelinking.h"
#include "Game/App/GameObject/Game.h"
#include "Game/App/GameObject/GameGui.h"
#include "Game/App/GameObject/GameSubsystems.h"
#include "Game/App/World/EntityCollection.h"
#include "Game/App/World/SavedPlayState.h"
#include "Platform/Win32/PathResolver.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr char kLevelMagic[] = "Vantrel level";
constexpr int kLevelMagicLength = 13;
constexpr char kWorldTag[] = "World";
constexpr int kWorldTagLength = 5;
constexpr char kSaveTag[] = "VGAM";
constexpr int kSaveTagLength = 4;
// The version every level and save game is written in.
constexpr int32_t kFileVersion = 7;
// A save game's level path, its zero byte included, is at most this long.
constexpr int kMaxLevelPathLength = 260;
constexpr const char* kDashes = "---------------------------------------------";
constexpr const char* kNoWorldSection = "The file holds no section";
// The loading screen while a level loads: the header read, the entities'
// share, the events read, the shading read.
constexpr float kHeaderProgress = 2.0f;
constexpr float kEntityProgressShare = 40.0f;
constexpr float kEventsProgress = 53.0f;
constexpr float kShadingProgress = 73.0f;

void Log(const CString& text) { MessageLog.Post(text, kMessageInfo); }

// The path up to the last '.' of its file name; the whole path without one.
CString BaseName(const CString& path)
{
    const int dot = path.ReverseFind('.');
    const int separator = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return dot > separator ? path.Left(dot) : path;
}

void WriteInt32(cFile& file, int32_t value) { file.Write(&value, sizeof value); }

int32_t ReadInt32(cFile& file)
{
    int32_t value = 0;
    file.ReadExactly(&value, sizeof value);
    return value;
}

void WriteSize(cFile& file, float width, float length)
{
    const float size[2] = {width, length};
    file.Write(size, sizeof size);
}

void ReadSize(cFile& file, float& width, float& length)
{
    float size[2];
    file.ReadExactly(size, sizeof size);
    width = size[0];
    length = size[1];
}

void SkipBytes(cFile& file, int count)
{
    char bytes[kLevelMagicLength];
    file.ReadExactly(bytes, count);
}

// The save game's level path: at most kMaxLevelPathLength bytes with its
// zero byte, named once as a name read from outside (inside the data tree).
CString ReadLevelPath(cFile& save)
{
    char path[kMaxLevelPathLength];
    for (int length = 0; length < kMaxLevelPathLength; ++length)
    {
        save.ReadExactly(&path[length], 1, "The level path has no end");
        if (path[length] != '\0')
            continue;
        if (length == 0)
            throw cFileException(0, save.GetName(), "The save game names no level");
        const CString levelPath(path, length);
        try
        {
            cPathResolver::Instance().Resolve(levelPath, ePathOrigin::eOutside);
        }
        catch (const cPathError& error)
        {
            throw cFileOpenException(0, levelPath, error.what());
        }
        return levelPath;
    }
    throw cFileException(0, save.GetName(), "The level path is too long");
}

// The world's properties as the section "World" of a text .inf file, then
// the play state a save game keeps; an existing file is kept as its ".back"
// copy.
void WriteWorldFile(const CString& fileName, cWorld& world, const cSavedPlayState* playState = nullptr)
{
    if (cUnreadFiles::KeepsUnwritten(fileName))
        return;
    cInfAnalyzer document;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, document.GetRoot(), true};
    WriteObjectSection(&context, &world, cWorld::kName);
    if (playState)
        playState->Write(*document.GetRoot());
    document.SaveAs(fileName, true);
}
} // namespace

void cWorld::SaveLevel(const CString& path)
{
    Log(kDashes);
    Log("Saving world:" + path);
    // A level whose maps could not all be read keeps its file; the side
    // files, read whole, take the designer's other work.
    if (!cUnreadFiles::KeepsUnwritten(path))
        WriteLevelFile(path);
    SetFrameLevelPath(path);

    const CString base = BaseName(path);
    WriteWorldFile(base + ".world", *this);
    m_Entities->SaveToFile(base + ".entity", cRootEntityCollection::eLevel);
    cESGlobalEvents::SaveEvents(m_ScriptEvents.get(), base + ".events");
    m_ScriptEvents->SavePredefinedVariables(base + ".prevariables");
    m_TerrainShader->Save(base + ".shade");
    Log("World:" + path + " saved.");
    Log(kDashes);
}

void cWorld::WriteLevelFile(const CString& path)
{
    cFile file(path, kFileWrite, true);
    file.Write(kLevelMagic, kLevelMagicLength);
    WriteInt32(file, kFileVersion);
    WriteSize(file, m_Width, m_Length);
    file.Write(kWorldTag, kWorldTagLength);
    // Every map is written in the current layout, whatever layout it was read in.
    m_Game.SetFileVersion(kFileVersion);
    m_TerrainMaps->Serialize(file, false);
    file.Close();
}

void cWorld::ReadLevelHeader(cFile& file, cWorld& world)
{
    SkipBytes(file, kLevelMagicLength);
    world.m_Game.SetFileVersion(ReadInt32(file));
    float width = 0;
    float length = 0;
    ReadSize(file, width, length);
    try
    {
        CheckSize(width, length, "Level");
    }
    catch (const cException& error)
    {
        throw cFileException(0, file.GetName(), error.GetMessage());
    }
    world.m_Width = width;
    world.m_Length = length;
    SkipBytes(file, kWorldTagLength);
    world.Init();
    world.m_TerrainMaps->Serialize(file, true);
}

namespace
{
// The parsed ".world" file. Played, a syntax error fails the load; the
// editor form goes on with what could be read and leaves the file unwritten.
std::unique_ptr<cInfAnalyzer> ParseWorldFile(const CString& fileName)
{
    const cInfErrorCatcher errors;
    auto document = std::make_unique<cInfAnalyzer>(fileName, true);
    errors.RaiseFirst(fileName);
    return document;
}

// Reads the first section of a ".world" file into the world; the parts it
// names are read into the world's own. A file without a section is broken
// like one with a syntax error: the editor form goes on with the world's
// defaults and leaves the file unwritten, lest they replace it. The reading
// lasts while the world takes its properties: a picture the file names that
// cannot be read keeps it unwritten too.
void ReadWorldFile(const CString& fileName, cWorld& world)
{
    const cUnreadFiles::cReading reading(fileName);
    const std::unique_ptr<cInfAnalyzer> document = ParseWorldFile(fileName);
    cIASection* section = document->GetRoot()->GetSectionAt(0);
    if (!section)
        return cUnreadFiles::Raise(cFileException(0, fileName, kNoWorldSection), fileName);
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, section, false};
    serializer.ReadObject(&context, &world, true);
}

// Aims the command targets the entities hold at the entities they name
// again, now that every entity of the save game is in the world.
void RelinkEntityTargets(cRootEntityCollection& entities)
{
    const auto findByName = [&entities](const CString& name) { return entities.Find(name); };
    for (int i = 0; i < entities.GetCount(); ++i)
        if (cNamedObject* entity = entities.GetAt(i))
            RelinkCommandTargets(*entity, findByName);
}

// Lets the entities initialise, the loading screen advancing by its share.
void ReinitEntities(cGameGui& gui, cRootEntityCollection& entities)
{
    gui.SetLoadingRange(kEntityProgressShare, entities.GetCount());
    entities.ReinitAll();
}
} // namespace

void cWorld::LoadLevel(const CString& path)
{
    Log(kDashes);
    Log("Loading world:" + path);
    cGameGui& gui = m_Game.GetGui();
    cFile file(path, kFileRead);
    SetFrameLevelPath(path);
    ReadLevelHeader(file, *this);
    gui.SetLoadingProgress(kHeaderProgress);
    file.Close();

    const CString base = BaseName(path);
    ReadWorldFile(base + ".world", *this);
    m_Entities->LoadFromFile(base + ".entity", cRootEntityCollection::eLevel, true);
    ReinitEntities(gui, *m_Entities);
    m_ScriptEvents->LoadEvents(base + ".events");
    m_ScriptEvents->LoadPredefinedVariables(base + ".prevariables");
    gui.SetLoadingProgress(kEventsProgress);
    m_TerrainShader->Load(base + ".shade");
    gui.SetLoadingProgress(kShadingProgress);
    cESGlobalVariables::DeleteInstance();
    RebuildHeightAndPaths();
    Log("World:" + path + " loaded.");
    Log(kDashes);
}

void cWorld::SaveGame(const CString& path, const CString& levelPath)
{
    Log(kDashes);
    Log("Saving game:" + path);
    cFile file(path, kFileWrite, true);
    file.Write(kSaveTag, kSaveTagLength);
    WriteInt32(file, kFileVersion);
    WriteSize(file, m_Width, m_Length);
    file.Write(levelPath.GetString(), levelPath.GetLength() + 1);
    m_TerrainMaps->Serialize(file, false);
    file.Close();

    const CString base = BaseName(path);
    const cSavedPlayState playState = cSavedPlayState::Take();
    WriteWorldFile(base + ".world", *this, &playState);
    m_Entities->SaveToFile(base + ".entity", cRootEntityCollection::eSaveGame);
    cGameSubsystems& subsystems = m_Game.GetSubsystems();
    cESGlobalVariables::Instance()->Save(base + ".variables");
    subsystems.SaveConversationState(base + ".messages");
    Log("Savegame:" + path + " saved.");
    Log(kDashes);
}

void cWorld::LoadGame(const CString& path)
{
    Log(kDashes);
    Log("Loading savegame:" + path);
    cFile save(path, kFileMemoryImageMode);
    SkipBytes(save, kSaveTagLength);
    const int32_t saveVersion = ReadInt32(save);
    float savedWidth = 0, savedLength = 0;
    ReadSize(save, savedWidth, savedLength);
    m_Width = savedWidth;
    m_Length = savedLength;
    const CString levelPath = ReadLevelPath(save);
    SetFrameLevelPath(levelPath);
    {
        cFile level(levelPath, kFileRead);
        ReadLevelHeader(level, *this);
    }
    ReadSavedTerrainMaps(save, saveVersion, savedWidth, savedLength);
    const CString saveBase = BaseName(path);
    const CString levelBase = BaseName(levelPath);
    save.Close();

    ReadWorldFile(saveBase + ".world", *this);
    m_Entities->LoadFromFile(levelBase + ".entity", cRootEntityCollection::eLevel, true);
    m_Entities->LoadFromFile(saveBase + ".entity", cRootEntityCollection::eSaveGame, false);
    RelinkEntityTargets(*m_Entities);
    ReinitEntities(m_Game.GetGui(), *m_Entities);
    m_ScriptEvents->LoadEvents(levelBase + ".events");
    cGameSubsystems& subsystems = m_Game.GetSubsystems();
    cESGlobalVariables::Load(saveBase + ".variables");
    subsystems.LoadConversationState(saveBase + ".messages");
    RebuildHeightAndPaths();
    m_Weather->Resume();
    Log("Savegame:" + path + " loaded.");
    Log(kDashes);
}

void cWorld::ReadSavedTerrainMaps(cFile& save, int32_t saveVersion, float savedWidth, float savedLength)
{
    if (save.Tell() >= save.GetLength())
        return;
    // Maps of another size would be read as garbage: the level's stay.
    if (savedWidth != m_Width || savedLength != m_Length)
    {
        WarningLog.Print((save.GetName() + ": the level's size changed since the save; its terrain as saved is not read")
                             .GetString());
        return;
    }
    // The maps are read by the save's version; the level's is back after,
    // whether they read or threw.
    struct cVersionRestore
    {
        cGame& game;
        const int version;
        ~cVersionRestore() { game.SetFileVersion(version); }
    } const restore{m_Game, m_Game.GetFileVersion()};
    m_Game.SetFileVersion(saveVersion);
    m_TerrainMaps->Serialize(save, true);
}

std::optional<cSavedPlayState> cWorld::ReadSavedPlayState(const CString& path)
{
    const CString fileName = BaseName(path) + ".world";
    if (!FileExists(fileName))
        return std::nullopt;
    const cUnreadFiles::cReading reading(fileName);
    return cSavedPlayState::Read(*ParseWorldFile(fileName)->GetRoot(), fileName);
}
