// What the flare and light-grid fuzz targets do with one input, shared by
// the libFuzzer executables and by the normal test that replays the kept
// inputs.
//
// A flare input is a flare file: it is read into a definition, and a flare
// made from it is projected, faded, built into quads and drawn on the
// recording device from several places. A grid input is a light-grid file:
// it is read into a grid that already holds cells, sampled, and written
// back. Neither may read or write out of bounds or fail other than by the
// cException family; a refused grid file leaves the grid as it was.
#pragma once

#include "Common/Scene/AmbientLightGrid.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/System/Exception.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/LogChannel.h"
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Win32/PathResolver.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace render_fuzz
{
inline constexpr const char* kFlareName = "FUZZ.FLR";
inline constexpr const char* kFlareFile = "effects/flares/FUZZ.FLR";
inline constexpr const char* kGridFile = "fuzz.grid";

inline void WriteFile(const std::filesystem::path& root, const std::string& relative, const void* data,
                      std::size_t size)
{
    std::filesystem::create_directories((root / relative).parent_path());
    std::ofstream(root / relative, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(size));
    cPathResolver::Instance().NotifyChanged(root / relative);
}

// The start-up registrations (the predefined passes the markers draw
// with), the glow texture and material the seeds name, and a program.inf
// that keeps the error channel from ending the program over a missing
// texture.
inline void PrepareWorld(const std::filesystem::path& root)
{
    RunStartupRegistration();
    std::string tga(18, '\0');
    tga[2] = 2;
    tga[12] = tga[14] = 2;
    tga[16] = 32;
    tga[17] = 8;
    tga += std::string(16, '\x7f');
    const std::string material = "[Technique] { [Pass] { AlphaBlendEnable = 1\n[Layer] { TextureSource = 0 } } }";
    const std::string program = "[Log]\r\n{\r\n\tErrorLogRelease = 0\r\n}\r\n";
    WriteFile(root, "gfx/textures/flare/glow.tga", tga.data(), tga.size());
    WriteFile(root, "shaders/materials/glow.mat", material.data(), material.size());
    WriteFile(root, "inf/program.inf", program.data(), program.size());
    cPathResolver::Instance().ClearCache();
    ReadLogChannelSwitches();
}

struct cFlareDelete
{
    void operator()(c3dRoot* root) const { root->Destruct(); }
};

inline void DrawFlare(cBaseFlare& definition)
{
    cCamera camera;
    camera.Set({0, 0}, {640, 480}, {320, 240});
    camera.SetEye({0, -10, 0});
    camera.SetTarget({0, 0, 0});
    camera.Invalidate();
    std::unique_ptr<cFlare, cFlareDelete> flare(new cFlare);
    flare->SetDefinition(&definition);
    flare->InitFromBase(&definition);
    for (const tVec3<float>& place : {tVec3<float>{0, 0, 0}, tVec3<float>{3, 0, 2}, tVec3<float>{0, -20, 0}})
    {
        flare->Settings().position = place;
        flare->SetOcclusionSeen(true);
        flare->Project(IdentityMatrix4, camera);
        flare->BuildQuads(camera);
        flare->RegisterMarker(camera);
        cFlare::DrawPlainGroups();
        cFlare::DrawMarkers();
        cFlare::ClearMarkers();
        cFlare::DrawFadedGroups();
    }
}

inline void FuzzFlareFile(const std::uint8_t* data, std::size_t size)
{
    WriteFile(cPathResolver::Instance().GetDataRoot(), kFlareFile, data, size);
    cInfFileCache::Instance()->Remove("BaseFlare", kFlareFile);
    cInfErrorCatcher syntaxErrors;
    auto* definition = new cBaseFlare(kFlareName);
    try
    {
        definition->ReadFile(kFlareName);
        DrawFlare(*definition);
    }
    catch (const cException&)
    {
    }
    definition->DropReference();
}

inline void FuzzLightGrid(const std::uint8_t* data, std::size_t size)
{
    const std::filesystem::path root = cPathResolver::Instance().GetDataRoot();
    WriteFile(root, kGridFile, data, size);
    cAmbientLightGrid grid;
    grid.SetUp(2, 2, 2, {0, 0, 0}, {2, 2, 2});
    grid.Rebuild();
    try
    {
        grid.Read(kGridFile);
    }
    catch (const cException&)
    {
        if (grid.GetCount(0) != 2 || grid.GetCount(2) != 2)
            std::abort(); // a refused file must leave the grid alone
    }
    for (float t : {-1e30f, -1.0f, 0.0f, 0.5f, 3.7f, 1e30f})
        grid.Sample({t, t * 0.5f, -t});
    grid.AddLight({1, 1, 1}, 0xFFFFFFFF, 2);
    grid.Rebuild();
    grid.Write(kGridFile);
}
} // namespace render_fuzz
