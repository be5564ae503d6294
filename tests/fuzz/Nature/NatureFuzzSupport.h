// One fuzz input for the nature of a level, shared by the libFuzzer target
// and the test that replays kept inputs: a grass entity's section (read
// into a placed meadow), the bytes of its distribution map, and a ".shade"
// file for a small world of the meadow between two static entities without
// a model.
//
// Layout: section length (16-bit little-endian), the section's text, map
// length (16-bit little-endian), the map's bytes, then the shade file.
//
// The meadow grows from whatever it was given (or grows nothing with a
// warning) and the shade loads whatever it holds (or stops with a warning);
// nothing but the program's own error may be thrown (a file, picture or
// model the input names that does not read raises its error, as a level's
// does), and after any load the world's shade saves, loads and saves again
// byte for byte.
#pragma once

#include "Common/Reflection/Class.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/Reflection/ObjectSerializer.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/GrassEntity.h"
#include "Game/Terrain/TerrainShader.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace NatureFuzz
{
inline constexpr const char* kMapName = "maps/meadow.tga";

inline void WriteBytes(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Once for a data tree: the scene's start-up, a quiet recording device and
// the grass material written. The caller answers the log channels' boxes.
inline void Prepare(const std::filesystem::path& folder)
{
    RunStartupRegistration();
    SetRecordingQuiet(true);
    SetDirect3DFactory([] { return new cRecordingDirect3D({}, nullptr); });
    cGfxApi::Init();
    cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1);
    const std::string material = "[Technique] { [Pass] { [Layer] { TextureSource = 0 } } }";
    WriteBytes(folder / "shaders/materials/grass.mat", reinterpret_cast<const uint8_t*>(material.data()),
               material.size());
    cDirFinder::Forget();
}

// Ends an entity through its Destruct.
struct cEntityEnder
{
    void operator()(cEntity* entity) const { entity->Destruct(); }
};
using tEntity = std::unique_ptr<cEntity, cEntityEnder>;

inline tEntity Make(const char* className, const char* name)
{
    tEntity entity(static_cast<cEntity*>(cClass::FindClass(className)->CreateObject()));
    entity->SetName(name);
    return entity;
}

inline tEntity Place(const cEntity& prototype, const char* name)
{
    tEntity entity(static_cast<cEntity*>(prototype.Clone(&cEntity::kShareCompanions)));
    entity->SetName(name);
    return entity;
}

// The meadow's own section read into it; a value the reader refuses leaves
// the rest as it was.
inline void ReadSection(cEntity& meadow, const std::string& text)
{
    cInfAnalyzer inf;
    inf.ReadImage("meadow.inf", CString(text.data(), int(text.size())));
    cIASection* section = inf.GetRoot()->GetSectionAt(0);
    if (!section)
        return;
    cObjectSerializer serializer;
    cSerializeContext context{&serializer, section, false};
    try
    {
        serializer.ReadObject(&context, &meadow, true);
    }
    catch (const cException&)
    {
    }
}

// False when the input breaks the rules above; `folder` is the data root.
inline bool InputHolds(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    if (size < 4)
        return true;
    const size_t textSize = std::min(size - 2, size_t(data[0] | data[1] << 8));
    const std::string text(reinterpret_cast<const char*>(data + 2), textSize);
    size_t at = 2 + textSize;
    const size_t mapSize = at + 2 <= size ? std::min(size - at - 2, size_t(data[at] | data[at + 1] << 8)) : 0;
    at = std::min(size, at + 2);
    WriteBytes(folder / kMapName, data + at, mapSize);
    at += mapSize;
    WriteBytes(folder / "levels/input.shade", data + at, size - at);
    cDirFinder::Forget();
    try
    {
        cEntity::ResetIdentifiers();
        tEntity grass = Make("cGrassEntity", "Meadow");
        auto& props = static_cast<cGrassProps&>(*grass->GetProps());
        props.InsertPart(static_cast<cGrassPart*>(cClass::FindClass("cGrassPart")->CreateObject()), -1);
        props.InsertPart(static_cast<cGrassPart*>(cClass::FindClass("cGrassPart")->CreateObject()), -1);
        props.GetPart(1)->SetTriplets(false);
        auto& meadowPrototype = static_cast<cGrassEntity&>(*grass);
        meadowPrototype.SetAreaWidth(20);
        meadowPrototype.SetNodeCount(200);
        meadowPrototype.SetDistributionMap(kMapName);
        tEntity box = Make("cEntity", "Box");
        tEntity first = Place(*box, "Box1");
        tEntity meadow = Place(*grass, "Meadow1");
        tEntity second = Place(*box, "Box2");
        ReadSection(*meadow, text);
        cNamedObjectCollection world;
        for (cEntity* entity : {first.get(), meadow.get(), second.get()})
        {
            entity->Reinit();
            world.AddObject(entity);
        }
        meadow->SetPos(meadow->GetPos() + tVec3<float>{1, 2, 0});
        cTerrainShader shader(world);
        shader.Load("levels/input.shade");
        shader.Save("levels/once.shade");
        shader.Load("levels/once.shade");
        shader.Save("levels/twice.shade");
        CloseAllLogChannels();
        return ReadBytes(folder / "levels/once.shade") == ReadBytes(folder / "levels/twice.shade");
    }
    catch (const cException&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}
} // namespace NatureFuzz
