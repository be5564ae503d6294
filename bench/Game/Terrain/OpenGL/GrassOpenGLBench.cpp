// A frame of 64 grass pieces in view, drawn as the game view draws them:
// through the scene and the Direct3D layer on OpenGL in a real window, each
// piece a generated grass model of 250 blades with the bundled grass
// material (texture x vertex colour, alpha tested, no culling) and its bend
// record at rest, so the device blends every top vertex between its two
// world matrices. The baseline is bare OpenGL in the same window drawing the
// same vertex and index buffers, copied to the GPU side once, with the same
// texture, combine and alpha test, presented and finished the same way.
// "pieces" counts the pieces drawn; "drawnPixels" the pixels of one more
// frame that differ from the clear colour, to show that both draw the same
// picture. Arguments: window width and height. Run under xvfb-run.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Common/System/RuntimeRand.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/Terrain/GrassModel.h"
#include "ModelWorld.h"
#include "OpenGL/OpenGLFrames.h"
#include "TestSupport/ImageFiles.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kGrassPiecesPerRow = 8;
constexpr int kGrassPieces = kGrassPiecesPerRow * kGrassPiecesPerRow;
constexpr float kGrassPieceSize = 8.0f;
constexpr int kBladesPerPiece = 250;
constexpr int kBladeTexels = 16;
constexpr D3DCOLOR kGrassClear = 0xFF203048;
constexpr const char* kBladeTexture = "textures/bench_blades.tga";
// The bundled material's alpha reference, as OpenGL's fraction.
constexpr float kGrassAlphaRef = 128.0f / 255.0f;

// B, G, R, A texels, bottom row first: blades of full alpha every other
// column, cut out between them.
std::string BladeTexels()
{
    std::string texels;
    for (int y = 0; y < kBladeTexels; ++y)
        for (int x = 0; x < kBladeTexels; ++x)
            texels += (x % 4 < 2) ? std::string("\x40\xd0\x60\xff", 4) : std::string("\x00\x00\x00\x00", 4);
    return texels;
}

GrassKind BenchGrassKind()
{
    GrassKind kind{};
    kind.Probability = 1;
    kind.MinHeight = 1.0f;
    kind.HeightRange = 0.6f;
    kind.MinWidth = 0.4f;
    kind.WidthRange = 0.2f;
    kind.LeanRange = 15;
    kind.MaxU = kind.MaxV = 1;
    kind.Triplets = true;
    for (int c = 0; c < 3; ++c)
    {
        kind.TopMin[c] = 0.7f;
        kind.BottomMin[c] = 0.3f;
        kind.TopRange[c] = kind.BottomRange[c] = 0.2f;
    }
    return kind;
}

struct cGrassModelEnd
{
    void operator()(cGrassModel* grass) const { grass->Destruct(); }
};

// The 64 pieces in the window's device, on an 8 x 8 grid seen from above
// and in front; the pieces go before the scene, the scene before the device.
class cGrassField
{
public:
    cGrassField(cTestWindow& window, int width, int height) : m_World(&window)
    {
        std::stringstream material;
        material << std::ifstream(VANTREL_DATA_DIR "/shaders/materials/grass.mat").rdbuf();
        m_World.WriteFile("shaders/materials/grass.mat", material.str());
        m_World.WriteFile(kBladeTexture, image_files::Tga(kBladeTexels, kBladeTexels, 32, BladeTexels()));
        cDirFinder::Forget();
        const float side = kGrassPieceSize * kGrassPiecesPerRow;
        m_Scene.CreateSectorGrid(kGrassPiecesPerRow, kGrassPiecesPerRow, {0, 0, -10}, {side, side, 10});
        m_Camera.Set({0, 0}, {float(width), float(height)}, {width / 2.0f, height / 2.0f});
        m_Camera.SetTargetOffset({0, 0, 0});
        m_Camera.SetEye({side / 2, -side * 0.35f, side * 0.6f});
        m_Camera.SetTarget({side / 2, side * 0.45f, 0});
        m_Scene.SetCamera(&m_Camera);
        for (int i = 0; i < kGrassPieces; ++i)
            m_Pieces.push_back(MakePiece(i));
    }

    ~cGrassField() { m_Pieces.clear(); }

    // The frame before it is presented.
    void Draw()
    {
        cGfxApi::BeginFrame();
        m_Camera.Invalidate();
        m_Scene.Prepare(0);
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kGrassClear, 1.0f, 0);
        m_Scene.Render(false, false, false, 0, 1.0f, 0);
    }

    void Present()
    {
        cGfxApi::EndFrame(false);
        glFinish();
    }

    const std::vector<std::unique_ptr<cGrassModel, cGrassModelEnd>>& GetPieces() const { return m_Pieces; }
    cCamera& GetCamera() { return m_Camera; }

private:
    std::unique_ptr<cGrassModel, cGrassModelEnd> MakePiece(int i)
    {
        std::unique_ptr<cGrassModel, cGrassModelEnd> grass(new cGrassModel);
        grass->SetDefinition(("BenchGrass" + std::to_string(i)).c_str());
        grass->AddKind(BenchGrassKind());
        const float half = kGrassPieceSize / 2;
        grass->SetPosition({(float(i % kGrassPiecesPerRow) + 0.5f) * kGrassPieceSize,
                            (float(i / kGrassPiecesPerRow) + 0.5f) * kGrassPieceSize, 0});
        CrtSrand(uint32_t(i + 1));
        grass->Generate(kBladeTexture, {-half, -half}, {half, half}, kBladesPerPiece, {}, nullptr);
        grass->GetBendTransform() = grass->GetWorldMatrix();
        grass->SetScene(&m_Scene);
        return grass;
    }

    cModelWorld m_World;
    cCamera m_Camera;
    cScene m_Scene;
    std::vector<std::unique_ptr<cGrassModel, cGrassModelEnd>> m_Pieces;
};

// The same pieces in plain fixed-function OpenGL.
class cBareGrass
{
public:
    cBareGrass(const cGrassField& field, cCamera& camera, int width, int height) : m_Width(width), m_Height(height)
    {
        m_View = camera.GetViewMatrix();
        m_Projection = OpenGLProjection(camera);
        for (const auto& piece : field.GetPieces())
            m_Pieces.push_back(Upload(*piece));
        glGenTextures(1, &m_Texture);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const std::string texels = BladeTexels();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kBladeTexels, kBladeTexels, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }

    ~cBareGrass()
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        for (cPieceBuffers& piece : m_Pieces)
            glDeleteBuffers(2, piece.names);
        glDeleteTextures(1, &m_Texture);
    }

    void Draw(cTestWindow& window)
    {
        DrawUnpresented();
        PresentBareFrame(window);
    }

    void DrawUnpresented()
    {
        StartBareFrame(m_Width, m_Height, kGrassClear);
        SetState();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&m_Projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        constexpr GLsizei stride = sizeof(cGrassVertex);
        for (const cPieceBuffers& piece : m_Pieces)
        {
            Matrix4 modelView;
            MatrixMultiply(modelView, m_View, piece.world);
            glLoadMatrixf(&modelView.m[0][0]);
            glBindBuffer(GL_ARRAY_BUFFER, piece.names[0]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, piece.names[1]);
            glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(cGrassVertex, x)));
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride,
                           reinterpret_cast<const void*>(offsetof(cGrassVertex, colour)));
            glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(cGrassVertex, u)));
            glDrawElements(GL_TRIANGLES, piece.indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
    }

private:
    struct cPieceBuffers
    {
        GLuint names[2] = {};
        GLsizei indexCount = 0;
        Matrix4 world;
    };

    // The piece's one mesh, its vertices and indices copied to the GPU side.
    static cPieceBuffers Upload(cGrassModel& grass)
    {
        cPieceBuffers piece;
        piece.world = grass.GetWorldMatrix();
        cBase3dObject& mesh = *static_cast<c3dObject*>(grass.GetChildNodes()[0])->GetMeshDefinition();
        cVertexBuffer& vertices = *mesh.GetStream(0);
        cIndexBuffer& indices = mesh.GetIndexBuffer();
        glGenBuffers(2, piece.names);
        {
            const cVertexView view(vertices);
            glBindBuffer(GL_ARRAY_BUFFER, piece.names[0]);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.GetVertexCount() * sizeof(cGrassVertex)), view.Get(),
                         GL_STATIC_DRAW);
        }
        {
            const cIndexView view(indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, piece.names[1]);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.GetIndexCount() * sizeof(uint16_t)), view.Get(),
                         GL_STATIC_DRAW);
        }
        piece.indexCount = GLsizei(indices.GetIndexCount());
        return piece;
    }

    // The grass material, set each frame as a program of its own would
    // after anyone else's drawing: texture x vertex colour, the texture's
    // alpha tested above the reference, both faces drawn.
    void SetState() const
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, kGrassAlphaRef);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    }

    int m_Width, m_Height;
    Matrix4 m_View;
    Matrix4 m_Projection;
    std::vector<cPieceBuffers> m_Pieces;
    GLuint m_Texture = 0;
};

// A benchmark's window and field, from its arguments.
struct cGrassFrameSetting
{
    explicit cGrassFrameSetting(benchmark::State& state)
        : width(int(state.range(0))), height(int(state.range(1))),
          window(FrameWindow(state, "bench_TerrainOpenGL", width, height)),
          field(window ? std::make_unique<cGrassField>(*window, width, height) : nullptr)
    {
    }

    void Report(benchmark::State& state) const
    {
        state.counters["pieces"] = double(field->GetPieces().size());
        state.counters["drawnPixels"] = DrawnPixels(width, height, kGrassClear);
    }

    int width, height;
    cTestWindow* window;
    std::unique_ptr<cGrassField> field;
};

void BM_GrassFrameOnOpenGL(benchmark::State& state)
{
    cGrassFrameSetting setting(state);
    if (!setting.window)
        return;
    cGrassField& field = *setting.field;
    field.Draw(); // textures and pools warm
    field.Present();
    for (auto _ : state)
    {
        field.Draw();
        field.Present();
    }
    field.Draw();
    setting.Report(state);
    field.Present();
}

void BM_GrassFrameBareOpenGL(benchmark::State& state)
{
    cGrassFrameSetting setting(state);
    if (!setting.window)
        return;
    setting.window->MakeCurrent();
    cBareGrass frame(*setting.field, setting.field->GetCamera(), setting.width, setting.height);
    frame.Draw(*setting.window);
    for (auto _ : state)
        frame.Draw(*setting.window);
    frame.DrawUnpresented();
    setting.Report(state);
}

void GrassSizes(benchmark::internal::Benchmark* benchmark)
{
    for (const auto& [width, height] : {std::pair{160, 120}, std::pair{800, 600}})
        benchmark->Args({width, height});
}
} // namespace

BENCHMARK(BM_GrassFrameOnOpenGL)->Apply(GrassSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GrassFrameBareOpenGL)->Apply(GrassSizes)->Unit(benchmark::kMillisecond)->UseRealTime();
