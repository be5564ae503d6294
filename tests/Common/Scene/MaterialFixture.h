// What the material tests share: a recording device (started by SetUp), a
// data tree of the test's own with its log folder, material and shader files
// written into it, and the warning channel's lines.
#pragma once

#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialFile.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/Win32/RecordingFixture.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <memory>
#include <string>

class cMaterialFixture : public cRecordingGfx
{
protected:
    // The smallest vertex shader the device takes: the vs.1.1 version and the end.
    static std::string ShaderBytes()
    {
        static const uint32_t tokens[] = {0xFFFE0101, 0x0000FFFF};
        return std::string(reinterpret_cast<const char*>(tokens), sizeof tokens);
    }

    void SetUp() override
    {
        cRecordingGfx::SetUp();
        StartDevice();
    }

    // Starts the device again with the adapter as `setup` now describes it.
    void RestartDevice(D3DFORMAT depth = D3DFMT_UNKNOWN)
    {
        cGfxApi::Shutdown();
        StartDevice(640, 480, false, D3DFMT_UNKNOWN, depth);
    }

    void WriteFile(const std::string& relative, const std::string& content)
    {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
    }

    // Writes "shaders/materials/<name>" and returns that name; the parsed-file
    // cache forgets an earlier file of the name.
    std::string WriteMaterial(const std::string& name, const std::string& text)
    {
        const std::string path = "shaders/materials/" + name;
        WriteFile(path, text);
        cInfFileCache::Instance()->Remove(cMaterial::kFileGroup, path.c_str());
        return path;
    }

    void WriteShader(const std::string& name) { WriteFile("shaders/vertexshaders/" + name, ShaderBytes()); }

    std::unique_ptr<cMaterial> Load(const std::string& path, const tArray<cTexture*>* textures = nullptr,
                                    const cMaterialOverrides* overrides = nullptr)
    {
        return std::make_unique<cMaterial>(path.c_str(), textures, overrides, false);
    }

    // A material of one pass whose section holds `body`.
    std::unique_ptr<cMaterial> LoadPass(const std::string& body)
    {
        return Load(WriteMaterial("pass.mat", "[Technique]\n{\n[Pass]\n{\n" + body + "\n}\n}\n"));
    }

    std::string Warnings() const { return m_Logs.Read("WarningLog"); }

    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
};
