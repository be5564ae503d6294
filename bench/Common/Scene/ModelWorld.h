// What the scene benchmarks share: a data tree of their own with the graphics
// layer over the recording backend (or the OpenGL one in a window), static
// meshes written by the BMOD writer, and a scene of 400 placed instances of
// a 500-triangle lit, textured mesh.
#pragma once

#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Scene.h"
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
// recording backend, or over OpenGL in `window`, for the life of one
// benchmark.
class cModelWorld
{
public:
    // Draws into `window` on the real device, or else on the recording
    // backend, which logs its calls into `log`; without one it keeps quiet.
    explicit cModelWorld(cDeviceWindow* window = nullptr, std::shared_ptr<tCallLog> log = std::make_shared<tCallLog>())
    {
        std::string folder = (std::filesystem::temp_directory_path() / "vantrel-model-bench-XXXXXX").string();
        if (!mkdtemp(folder.data()))
            throw std::runtime_error("no temporary folder");
        m_Root = folder;
        m_PreviousRoot = cPathResolver::Instance().GetDataRoot();
        cPathResolver::Instance().SetDataRoot(m_Root);
        RunStartupRegistration();
        if (!window)
            m_Previous = SetDirect3DFactory([log] { return new cRecordingDirect3D(cRecordingAdapterSetup(), log); });
        cGfxApi::Init();
        if (!cGfxApi::CreateDevice(D3DFMT_UNKNOWN, window, false, 0, 0, window ? 0 : 640, window ? 0 : 480,
                                   D3DFMT_UNKNOWN, 1))
            throw std::runtime_error("no device");
    }
    ~cModelWorld()
    {
        cModelServer::Instance()->RemoveAllModels();
        cGfxApi::Shutdown();
        if (m_Previous)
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

    // A node of a model written by WriteNodeModel: its name and rest position.
    struct cNode
    {
        const char* name;
        tVec3<float> at;
    };
    // A box "Body" with a small box for each of `nodes`, all drawn with the
    // unlit material "plain.mat"; returns the model's name under "models/".
    std::string WriteNodeModel(const std::string& name, const std::vector<cNode>& nodes) const
    {
        WriteFile("shaders/materials/plain.mat", "[Technique] { [Pass] { LightingEnable = 0 } }");
        cBmodWriter writer(bmod::kVersionVertexExtras);
        cBmodMaterial material; // material 0 of every mesh
        material.file = "plain.mat";
        writer.Material(material);
        bmod_pieces::BoxObject(writer, 0, "Body");
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            cBmodTransform place;
            place.position = nodes[i].at;
            bmod_pieces::BoxObject(writer, int(i) + 1, nodes[i].name, 0, place);
        }
        const cBmodFile file = writer.Finish();
        WriteFile("models/" + name, std::string(file.bytes.begin(), file.bytes.end()));
        return "models/" + name;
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


inline constexpr int kInstances = 400;
// A 500-triangle list: 1500 vertices of position, normal and one texture set.
inline constexpr int kTriangles = 500;
inline constexpr uint32_t kLitTexturedFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

// 500 triangles spread over a unit box: position, a normal toward the
// camera and texture coordinates per vertex.
struct cLitTexturedVertex
{
    float x, y, z, nx, ny, nz, u, v;
};
inline std::vector<cLitTexturedVertex> LitTexturedVertices()
{
    std::vector<cLitTexturedVertex> vertices;
    for (int v = 0; v < 3 * kTriangles; ++v)
    {
        const float t = float(v) / (3 * kTriangles);
        vertices.push_back({t - 0.5f, float(v % 3) * 0.5f - 0.5f, float(v % 7) / 7 - 0.5f, 0, -1, 0, t, 1 - t});
    }
    return vertices;
}
inline std::vector<uint16_t> LitTexturedIndices()
{
    std::vector<uint16_t> indices(3 * kTriangles);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i);
    return indices;
}

// One static mesh of kTriangles listed triangles, drawing with material 0.
inline void LitTexturedMesh(cBmodWriter& writer)
{
    writer.BeginNode(bmod::kTagStaticObject, 0, "MESH", cBmodTransform());
    writer.BeginMesh();
    const std::vector<cLitTexturedVertex> vertices = LitTexturedVertices();
    const auto* raw = reinterpret_cast<const uint8_t*>(vertices.data());
    writer.Vertices(kLitTexturedFormat, 3 * kTriangles,
                    tBmodBytes(raw, raw + vertices.size() * sizeof(cLitTexturedVertex)));
    writer.Indices(LitTexturedIndices());
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    writer.Section({0, bmod::kSectionList, 0, 3 * kTriangles, 3 * kTriangles, 0});
    writer.End();
    writer.End();
    writer.End();
    writer.End();
}

// The scene of 400 placed instances of the lit, textured mesh in a 20 x 20
// grid in front of a 640 x 480 camera, drawing with the material file
// `material` (and the texture `texture`, when named) of the world's tree;
// the models are in light group 0, so the scene's lights reach them.
class cInstanceGrid
{
public:
    cInstanceGrid(const cModelWorld& world, const std::string& material, const std::string& texture = "")
    {
        cBmodWriter writer;
        cBmodMaterial record;
        record.file = material;
        if (!texture.empty())
        {
            writer.Texture(texture);
            record.bindings.push_back(cBmodBinding());
        }
        writer.Material(record);
        LitTexturedMesh(writer);
        const std::string path = world.Write("grid.bmod", writer.Finish());
        m_Camera = new cCamera;
        Aim(*m_Camera);
        m_Scene.SetCamera(m_Camera);
        cBMODLoader loader;
        for (int i = 0; i < kInstances; ++i)
        {
            m_Models.emplace_back(
                loader.Load(cDynamicModel::GetTag(), path.c_str(), 0, 42, cModelServer::kBufferUsage));
            m_Models.back()->SetPosition(Place(i));
            m_Models.back()->SetScene(&m_Scene);
            m_Models.back()->SetGroup(0);
        }
    }

    ~cInstanceGrid()
    {
        m_Models.clear();
        m_Camera->Destruct();
        FreeRenderPassPools();
    }

    // The grid's view: from 40 units in front, on a 640 x 480 screen.
    static void Aim(cCamera& camera)
    {
        camera.Set({0, 0}, {640, 480}, {320, 240});
        camera.SetEye({0, -40, 0});
        camera.SetTarget({0, 0, 0});
        camera.Invalidate();
    }
    // Where instance i stands.
    static tVec3<float> Place(int i) { return {float(i % 20) - 10, 0, float(i / 20) - 10}; }

    // Camera applied, every model rendered, the lists sorted, drawn and
    // released.
    void Frame()
    {
        m_Scene.AdvanceFrameStamp();
        m_Camera->ApplyToDevice();
        for (const auto& model : m_Models)
            model->Render(m_Camera, 1);
        ResetRenderPassCache();
        m_Scene.DrawRenderLists();
    }

    cScene& GetScene() { return m_Scene; }
    cCamera& GetCamera() { return *m_Camera; }

private:
    struct cModelDelete
    {
        void operator()(cModel* model) const { model->Destruct(); }
    };

    cScene m_Scene;
    cCamera* m_Camera = nullptr;
    std::vector<std::unique_ptr<cModel, cModelDelete>> m_Models;
};
