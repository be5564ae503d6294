// What the scene benchmarks share: a data tree of their own with the graphics
// layer over the recording backend, and a static mesh written by the BMOD
// writer.
#pragma once

#include "BmodWriter/BmodWriter.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/Startup.h"
#include "Common/Win32/GfxApi.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Win32/PathResolver.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <stdlib.h>
#include <string>
#include <vector>

// A data tree of the benchmark's own and the graphics layer over the
// recording backend, for the life of one benchmark.
class cModelWorld
{
public:
    // The device logs its calls into `log`; without one it keeps quiet.
    explicit cModelWorld(std::shared_ptr<tCallLog> log = std::make_shared<tCallLog>())
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-model-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("no temporary folder");
        m_Root = folder;
        m_PreviousRoot = cPathResolver::Instance().GetDataRoot();
        cPathResolver::Instance().SetDataRoot(m_Root);
        RunStartupRegistration();
        m_Previous = SetDirect3DFactory([log] { return new cRecordingDirect3D(cRecordingAdapterSetup(), log); });
        cGfxApi::Init();
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 640, 480, D3DFMT_UNKNOWN, 1);
    }
    ~cModelWorld()
    {
        cModelServer::Instance()->RemoveAllModels();
        cGfxApi::Shutdown();
        SetDirect3DFactory(m_Previous);
        cPathResolver::Instance().SetDataRoot(m_PreviousRoot);
        std::filesystem::remove_all(m_Root);
    }

    // Writes the file under "models/" and returns its name.
    std::string Write(const std::string& name, const cBmodFile& file) const
    {
        file.Save(m_Root / "models" / name);
        return "models/" + name;
    }
    void WriteFile(const std::string& relative, const std::string& content) const
    {
        std::filesystem::create_directories((m_Root / relative).parent_path());
        std::ofstream(m_Root / relative, std::ios::binary) << content;
    }

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_PreviousRoot;
    tDirect3DFactory m_Previous;
};

// A static mesh of `vertices` vertices and one section of `material`.
inline void Mesh(cBmodWriter& writer, int node, uint32_t format, int vertices, int vertexSize, uint8_t material)
{
    writer.BeginNode(bmod::kTagStaticObject, node, "MESH" + std::to_string(node), cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(format, uint32_t(vertices), tBmodBytes(size_t(vertices) * size_t(vertexSize), 0x3F));
    std::vector<uint16_t> indices(3);
    writer.Indices(indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    writer.Section({material, bmod::kSectionList, 0, vertices, 3, 0});
    writer.End();
    writer.End();
    writer.End();
    writer.End();
}

