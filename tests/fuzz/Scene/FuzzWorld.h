// What the scene fuzz targets set up once: a data tree of their own with a
// log folder, boxes answered at once, and the graphics layer over the
// recording backend (its calls going to `log`).
#pragma once

#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

// The data tree's root, a new temporary folder named after `name`.
inline std::filesystem::path PrepareFuzzWorld(const char* name, std::shared_ptr<tCallLog> log)
{
    std::string folder = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(folder.data()))
        std::abort();
    cPathResolver::Instance().SetDataRoot(folder);
    cPathResolver::Instance().SetLogFolder(std::filesystem::path(folder) / "log");
    SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    SetDirect3DFactory([log] { return new cRecordingDirect3D(cRecordingAdapterSetup(), log); });
    cGfxApi::Init();
    if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1))
        std::abort();
    std::atexit([] { cGfxApi::Shutdown(); });
    return folder;
}
