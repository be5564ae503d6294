// The landscape's frame as the game view draws it, through the scene and the
// Direct3D layer on OpenGL in a real window: the marked meshes refreshed,
// the scene prepared, cleared and rendered, the colour coder's overlay
// walked (it has nothing to show), the frame presented and finished. The
// landscape is a 513 x 513 height map of rolling ground at the finest
// detail (256 meshes of 33 x 33 vertices), each 64-unit tile its own
// texture file, seen through the game camera (60 units up, looking 60
// degrees down) and through one that sees the whole level.
// The baseline is bare OpenGL in the same window drawing the meshes the
// scene drew, each from a vertex and an index buffer on the GPU side, with
// one tile texture and the detail texture bound once and the landscape
// material's combine (tile x vertex colour, then x detail), presented and
// finished the same way. "meshes" counts the meshes drawn; "drawnPixels"
// the pixels of one more frame, read back before it is presented, that
// differ from the clear colour, to show that both draw the same picture.
// Arguments: window width and height, and 0 for the game camera or 1 for
// the whole level. Run under xvfb-run.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/LandscapeColorCoder.h"
#include "Game/Terrain/LandscapeModel.h"
#include "Game/Terrain/LandscapeOverlay.h"
#include "Game/Terrain/TerrainMap.h"
#include "Game/Terrain/TerrainMapServer.h"
#include "Game/Terrain/TerrainTextures.h"
#include "LevelCameras.h"
#include "ModelWorld.h"
#include "OpenGL/OpenGLFrames.h"
#include "TerrainTestSupport.h"
#include "TestSupport/ImageFiles.h"

#include <cmath>
#include <cstddef>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kSide = 513;
constexpr int kFinestStep = 1;
constexpr int kTileTexels = 256;
constexpr int kDetailTexels = 128;
constexpr D3DCOLOR kClearColour = 0xFF102040;
constexpr const char* kTileName = "GFX/TERRAIN/BENCH_000_000.tga";
constexpr const char* kDetailName = "GFX/TERRAIN/BENCH_DETAIL.tga";
constexpr int kFullLight = 255;

// Texels stored B, G, R, bottom row first: a checker of two earth colours
// for the tiles, a fine grey grain for the detail texture.
std::string TileTexels()
{
    std::string texels;
    for (int y = 0; y < kTileTexels; ++y)
        for (int x = 0; x < kTileTexels; ++x)
            texels += ((x / 16 + y / 16) % 2) ? std::string("\x30\x70\x90", 3) : std::string("\x40\xa0\x60", 3);
    return texels;
}

std::string DetailTexels()
{
    std::string texels;
    for (int y = 0; y < kDetailTexels; ++y)
        for (int x = 0; x < kDetailTexels; ++x)
            texels += std::string(3, char(0xC0 + (x * 7 + y * 13) % 64));
    return texels;
}

// B, G, R texels as R5G6B5, the form terrain textures reach the device in.
std::vector<uint16_t> ToR5G6B5(const std::string& texels)
{
    std::vector<uint16_t> narrow(texels.size() / 3);
    for (size_t i = 0; i < narrow.size(); ++i)
    {
        const auto channel = [&](size_t c) { return unsigned(uint8_t(texels[3 * i + c])); };
        narrow[i] = uint16_t((channel(2) >> 3) << 11 | (channel(1) >> 2) << 5 | channel(0) >> 3);
    }
    return narrow;
}

// Every mesh of the landscape's tree.
void CollectMeshes(const cHeightMapSector& node, std::vector<const cHeightMapMesh*>& meshes)
{
    if (const auto* mesh = dynamic_cast<const cHeightMapMesh*>(&node))
        meshes.push_back(mesh);
    for (const auto& child : node.GetChildren())
        CollectMeshes(*child, meshes);
}

// The level in the window's device: data tree, maps, scene and landscape.
// The landscape goes before the scene, the scene before the device.
class cLandscapeLevel
{
public:
    cLandscapeLevel(cTestWindow& window, bool wholeLevel) : m_World(&window)
    {
        WriteData();
        m_Maps = std::make_unique<cTerrainMapServer>(float(kSide), float(kSide), nullptr);
        cTerrainMap& heights = *m_Maps->FindMap("HeightMap");
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                heights.SetValue(x, y, unsigned(20 + 16 * std::sin(x * 0.05) * std::cos(y * 0.07)));
        cTerrainMap& fog = *m_Maps->FindMap("FOWMap");
        for (int y = 0; y < fog.GetHeight(); ++y)
            for (int x = 0; x < fog.GetWidth(); ++x)
                fog.SetValue(x, y, kFullLight);
        m_Coder = std::make_unique<cLandscapeColorCoder>(*m_Maps);
        m_Scene.CreateSectorGrid(kCells, kCells, {0, 0, 0.1f}, {kLevel, kLevel, 30});
        Aim(m_Camera, wholeLevel);
        m_Scene.SetCamera(&m_Camera);
        m_Landscape = std::make_unique<cHeightMapMeshServer>(heights, &fog, m_Coder.get(), kFinestStep,
                                                             cTerrainTextureNames(kTileName, kDetailName, false),
                                                             &m_Scene);
    }

    // The frame before it is presented.
    void Draw()
    {
        cGfxApi::BeginFrame();
        m_Landscape->RefreshMarked();
        m_Scene.Prepare(0);
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
        m_Scene.Render(false, false, false, 0, 1.0f, 0);
        cGfxLandscapeOverlayDrawer overlay;
        m_Landscape->DrawOverlay(FrustumSides(m_Camera), overlay);
    }

    void Present()
    {
        cGfxApi::EndFrame(false);
        glFinish();
    }

    // The meshes the scene submits for drawing.
    std::vector<const cHeightMapMesh*> VisibleMeshes()
    {
        std::vector<const cHeightMapMesh*> meshes, visible;
        CollectMeshes(*m_Landscape->GetRoot(), meshes);
        m_Scene.Prepare(0);
        for (int list = 0; list < cScene::kRenderListCount; ++list)
        {
            const tArray<cRenderPass*>* passes = m_Scene.GetRenderList(list);
            for (int i = 0; passes && i < passes->count; ++i)
                if (const auto* pass = dynamic_cast<const cRenderPassObj*>((*passes)[i]))
                    for (const cHeightMapMesh* mesh : meshes)
                        if (&mesh->GetModel()->GetModel() == pass->model)
                            visible.push_back(mesh);
        }
        m_Scene.Render(false, false, false, 0, 1.0f, 0);
        return visible;
    }

    cCamera& GetCamera() { return m_Camera; }

private:
    void WriteData()
    {
        m_World.WriteFile("Inf/TerrainMaps.inf", kFixtureMaps);
        std::stringstream material;
        material << std::ifstream(VANTREL_DATA_DIR "/shaders/materials/landscape.mat").rdbuf();
        m_World.WriteFile("shaders/materials/landscape.mat", material.str());
        const std::string tile = image_files::Tga(kTileTexels, kTileTexels, 24, TileTexels());
        const cTerrainTextureNames names(kTileName, kDetailName, false);
        const float tileSize = float(cTerrainTextureNames::kTileSize);
        for (float y = 0; y < kLevel; y += tileSize)
            for (float x = 0; x < kLevel; x += tileSize)
                m_World.WriteFile(names.TileFileName(x, y).GetString(), tile);
        m_World.WriteFile(kDetailName, image_files::Tga(kDetailTexels, kDetailTexels, 24, DetailTexels()));
        cPathResolver::Instance().ClearCache();
        cDirFinder::Forget();
    }

    cModelWorld m_World;
    std::unique_ptr<cTerrainMapServer> m_Maps;
    std::unique_ptr<cLandscapeColorCoder> m_Coder;
    cCamera m_Camera;
    cScene m_Scene;
    std::unique_ptr<cHeightMapMeshServer> m_Landscape;
};

// A benchmark's window and level, from its arguments.
struct cFrameSetting
{
    explicit cFrameSetting(benchmark::State& state)
        : width(int(state.range(0))), height(int(state.range(1))),
          window(FrameWindow(state, "bench_TerrainOpenGL", width, height)),
          level(window ? std::make_unique<cLandscapeLevel>(*window, state.range(2) != 0) : nullptr)
    {
    }

    void Report(benchmark::State& state, int meshes) const
    {
        state.counters["meshes"] = meshes;
        state.counters["drawnPixels"] = DrawnPixels(width, height, kClearColour);
    }

    int width, height;
    cTestWindow* window;
    std::unique_ptr<cLandscapeLevel> level;
};

void BM_LandscapeFrameOnOpenGL(benchmark::State& state)
{
    cFrameSetting setting(state);
    if (!setting.window)
        return;
    cLandscapeLevel& level = *setting.level;
    const int meshes = int(level.VisibleMeshes().size());
    level.Draw(); // textures and pools warm
    level.Present();
    for (auto _ : state)
    {
        level.Draw();
        level.Present();
    }
    level.Draw();
    setting.Report(state, meshes);
    level.Present();
}

// The same meshes in plain fixed-function OpenGL.
class cBareLandscape
{
public:
    cBareLandscape(const std::vector<const cHeightMapMesh*>& meshes, cCamera& camera, int width, int height)
        : m_Width(width), m_Height(height)
    {
        m_View = camera.GetViewMatrix();
        m_Projection = OpenGLProjection(camera);
        const std::vector<uint16_t>& indices = *cHeightMapMeshServer::GetSharedIndices();
        m_IndexCount = GLsizei(indices.size());
        for (const cHeightMapMesh* mesh : meshes)
        {
            cMeshBuffers buffers;
            buffers.origin = mesh->GetOrigin();
            glGenBuffers(2, buffers.names);
            glBindBuffer(GL_ARRAY_BUFFER, buffers.names[0]);
            const std::vector<cLandscapeVertex>& vertices = mesh->GetVertices();
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof vertices[0]), vertices.data(),
                         GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.names[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof indices[0]), indices.data(),
                         GL_STATIC_DRAW);
            m_Meshes.push_back(buffers);
        }
        glGenTextures(2, m_Textures);
        Upload(m_Textures[0], kTileTexels, ToR5G6B5(TileTexels()), false);
        Upload(m_Textures[1], kDetailTexels, ToR5G6B5(DetailTexels()), true);
    }

    ~cBareLandscape()
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        for (cMeshBuffers& buffers : m_Meshes)
            glDeleteBuffers(2, buffers.names);
        glDeleteTextures(2, m_Textures);
    }

    void Draw(cTestWindow& window)
    {
        DrawUnpresented();
        PresentBareFrame(window);
    }

    void DrawUnpresented()
    {
        StartBareFrame(m_Width, m_Height, kClearColour);
        SetState();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&m_Projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        constexpr GLsizei stride = sizeof(cLandscapeVertex);
        for (const cMeshBuffers& buffers : m_Meshes)
        {
            const Matrix4 placed = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, buffers.origin.x, buffers.origin.y, 0, 1};
            Matrix4 modelView;
            MatrixMultiply(modelView, m_View, placed);
            glLoadMatrixf(&modelView.m[0][0]);
            glBindBuffer(GL_ARRAY_BUFFER, buffers.names[0]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.names[1]);
            glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(cLandscapeVertex, position)));
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride,
                           reinterpret_cast<const void*>(offsetof(cLandscapeVertex, diffuse)));
            for (int unit = 0; unit < 2; ++unit)
            {
                glClientActiveTexture(GL_TEXTURE0 + unit);
                glTexCoordPointer(2, GL_FLOAT, stride,
                                  reinterpret_cast<const void*>(unit == 0 ? offsetof(cLandscapeVertex, tileUV)
                                                                          : offsetof(cLandscapeVertex, detailUV)));
            }
            glDrawElements(GL_TRIANGLES, m_IndexCount, GL_UNSIGNED_SHORT, nullptr);
        }
    }

private:
    struct cMeshBuffers
    {
        GLuint names[2] = {};
        tVec2 origin;
    };

    // A square R5G6B5 texture, with its box-filtered mip chain when asked.
    static void Upload(GLuint name, int size, const std::vector<uint16_t>& texels, bool mipLevels)
    {
        glBindTexture(GL_TEXTURE_2D, name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB565, size, size, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, texels.data());
        if (mipLevels)
            glGenerateMipmap(GL_TEXTURE_2D);
        else
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }

    // One texture unit: its texture, addressing and the combine of its
    // stage, colour = texture x `colourSource`, alpha = `alphaSource`.
    void SetUnit(int unit, GLenum wrap, GLenum colourSource, GLenum alphaSource) const
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_Textures[unit]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(wrap));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GLint(wrap));
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GLint(colourSource));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GLint(alphaSource));
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }

    // The rest of what the frame relies on, set each frame as a program of
    // its own would after anyone else's drawing.
    void SetState() const
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        // The landscape material: tile x vertex colour, then x detail.
        SetUnit(0, GL_CLAMP_TO_EDGE, GL_PRIMARY_COLOR, GL_PRIMARY_COLOR);
        SetUnit(1, GL_REPEAT, GL_PREVIOUS, GL_PREVIOUS);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    }

    int m_Width, m_Height;
    Matrix4 m_View;
    Matrix4 m_Projection;
    GLsizei m_IndexCount = 0;
    std::vector<cMeshBuffers> m_Meshes;
    GLuint m_Textures[2] = {};
};

void BM_LandscapeFrameBareOpenGL(benchmark::State& state)
{
    cFrameSetting setting(state);
    if (!setting.window)
        return;
    const std::vector<const cHeightMapMesh*> meshes = setting.level->VisibleMeshes();
    setting.window->MakeCurrent();
    cBareLandscape frame(meshes, setting.level->GetCamera(), setting.width, setting.height);
    frame.Draw(*setting.window);
    for (auto _ : state)
        frame.Draw(*setting.window);
    frame.DrawUnpresented();
    setting.Report(state, int(meshes.size()));
}

void Sizes(benchmark::internal::Benchmark* benchmark)
{
    for (int wholeLevel : {0, 1})
        for (const auto& [width, height] : {std::pair{160, 120}, std::pair{800, 600}})
            benchmark->Args({width, height, wholeLevel});
}
} // namespace

BENCHMARK(BM_LandscapeFrameOnOpenGL)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LandscapeFrameBareOpenGL)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
