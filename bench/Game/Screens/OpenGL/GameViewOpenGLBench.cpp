// The running game's frame on the demo level at 800 x 600, drawn on the real
// OpenGL device in a window: the GUI's render of the game view (its two
// scene hooks, the world's scene, the map's border and walls, the selection
// discs) and of the in-game screen. The level holds about 200 units (copies
// of its squads) and 10 of the player's squads are selected; it is seen
// through the game's own camera (argument 0) and from high over the whole
// level (argument 1).
// The baseline is bare OpenGL in the same window drawing the mesh passes
// the scene drew (those of mesh definitions with a vertex format) and the
// landscape's colour overlay the game view lays over them (most of the
// frame's triangles at the game camera), each mesh from one vertex and one
// index buffer on the GPU side with the same texture and matrices, unlit,
// and one textured, blended quad for every two other triangles the frame
// drew, presented and finished the same way. "meshTriangles" and "quads"
// tell how much of the frame the baseline took as meshes; "drawnPixels" counts the pixels of one more frame that differ
// from the scene's clear colour, to compare the two pictures.
//
// Also the game view's pick among 2,000 and more entities against testing
// the pick ray on every entity of the world.
// Run under xvfb-run.
#include "../../App/DemoLevelCopies.h"
#include "Common/Math/Matrix.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScene.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/RenderPass.h"
#include "Common/Scene/Scene.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/App/GameGraphics.h"
#include "Game/App/PrismGui.h"
#include "Game/App/Recorder.h"
#include "Game/App/WorldServices.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Entities/Unit.h"
#include "Game/Screens/Dialog.h"
#include "Game/Screens/LevelStart.h"
#include "Game/Screens/MainViewport.h"
#include "Game/Screens/ScreenNames.h"
#include "Game/Screens/UserInterface.h"
#include "Game/Terrain/HeightMapMesh.h"
#include "Game/Terrain/LandscapeOverlay.h"
#include "OpenGL/OpenGLFrames.h"
#include "Platform/Direct3D/FvfLayout.h"
#include "Platform/Direct3D/MemoryResources.h"
#include "Platform/Direct3D/OpenGL/GLResources.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace
{
constexpr int kViewWidth = 800, kViewHeight = 600;
constexpr int kFrameUnits = 200;
constexpr int kPickEntities = 2000;
constexpr int kSelectedSquads = 10;
constexpr int kViewFrameMs = 40;
// Four seconds of play: the level's black veil has lifted, the discs have grown.
constexpr int kViewWarmUpFrames = 100;
// Copies for the pick stand closer, so that the level holds them all.
constexpr float kFrameCopySpacing = 6.0f, kPickCopySpacing = 1.5f;
constexpr D3DCOLOR kViewClearColour = cPrismScene::kClearColor;
constexpr float kBareQuadSide = 16.0f;

// The game's frames on the device the benchmark made in its window.
class cWindowGraphics : public cGameGraphics
{
public:
    bool Init() override { return true; }
    void GetVideoModes(tArray<D3DDISPLAYMODE>& modes) override
    {
        modes.Add({kViewWidth, kViewHeight, 60, D3DFMT_X8R8G8B8});
    }
    void CreateDevice(const D3DDISPLAYMODE&, bool) override {}
    void BeginFrame() override { cGfxApi::BeginFrame(); }
    void LockBackBuffer() override {}
    void UnlockBackBuffer() override {}
    void EndFrame(bool) override
    {
        cGfxApi::EndFrame(false);
        glFinish();
    }
    void Resize(int, int) override {}
    void ResetToMode(const D3DDISPLAYMODE&) override {}
    int GetBackBufferWidth() const override { return kViewWidth; }
    int GetBackBufferHeight() const override { return kViewHeight; }
    void Shutdown() override {}
};

cPrismCursor s_ViewCursor;
cPrismCursor ReadViewCursor() { return s_ViewCursor; }

// The demo level played in the window's device, the program's GUI drawing
// it, the clock stepped by hand; the opening cut scene is left out, as it
// hides the interface for its first seconds.
class cPlayedDemo
{
public:
    cPlayedDemo(cTestWindow& window, int units, float spacing) : m_Device(window)
    {
        std::ofstream(m_Tree.root / "levels/demo.events", std::ios::trunc);
        m_Game = std::make_unique<cGame>(Services());
        cEffectServerCollection::Instance().Load(cEffectServerCollection::kFileName);
        if (cPrismScreen* legal = cDialog::FindGuiScreen(ScreenNames::kLegalScreen))
            legal->Deactivate();
        ok = StartLevelPlay(kDemoLevel, [&] {
            const int have = std::max(1, UnitCount(World()));
            AddSquadCopies(*m_Game, (units + have - 1) / have - 1, spacing);
        });
        if (!ok)
            return;
        for (int frame = 0; frame < kViewWarmUpFrames; ++frame)
            Step();
        ok = cDialog::IsGuiScreenActive(ScreenNames::kGameViewport) &&
             cDialog::IsGuiScreenActive(ScreenNames::kInGameScreen);
    }
    ~cPlayedDemo()
    {
        if (m_Game)
            cEffectServerCollection::Instance().ReleaseAllLive();
        m_Game.reset();
        cModelServer::Instance()->RemoveAllModels();
    }

    void Step()
    {
        m_Now += kViewFrameMs;
        m_Game->Update();
    }

    // The GUI's frame, not yet presented.
    void Draw()
    {
        cGfxApi::BeginFrame();
        m_Game->GetGui().Render();
    }
    void Present() { m_Graphics->EndFrame(false); }

    cWorld& World() { return *m_Game->GetWorld(); }
    cScene& Scene() { return *World().GetScene()->GetScene(); }
    cCamera& Camera() { return *World().GetScene()->GetCamera(); }
    cMainViewport& View()
    {
        return *dynamic_cast<cMainViewport*>(m_Game->GetUserInterface()->FindDialog(cMainViewport::kName));
    }

    // The player's first squads, up to `count`.
    int SelectOwnSquads(int count)
    {
        cWorldSelector& selector = *World().GetSelector();
        selector.ClearSelection();
        for (cSquad* squad : DemoSquads(World()))
            if (selector.GetSelectionCount() < count && squad->GetOwner() == m_Game->GetLocalSide())
                selector.Select(squad);
        return selector.GetSelectionCount();
    }

    // The camera high over the middle of the level, seeing all of it.
    void SeeWholeLevel()
    {
        const float width = World().GetWidth(), length = World().GetLength();
        Camera().SetEye({width / 2, -length * 0.2f, std::max(width, length) * 0.8f});
        Camera().SetTarget({width / 2, length / 2, 0});
        Camera().Invalidate();
    }

    bool ok = false;

private:
    struct cDevice
    {
        explicit cDevice(cTestWindow& window)
        {
            cGfxApi::Init();
            cGfxApi::CreateDevice(D3DFMT_UNKNOWN, &window, false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1);
        }
        ~cDevice() { cGfxApi::Shutdown(); }
    };

    cGame::cServices Services()
    {
        cGame::cServices services = ClockedRecordingServices(m_Trace, m_Now);
        auto graphics = std::make_unique<cWindowGraphics>();
        m_Graphics = graphics.get();
        services.graphics = std::move(graphics);
        services.gui = std::make_unique<cPrismGui>();
        services.fontMaker = &MakeTextFont;
        return services;
    }

    cDevice m_Device;
    cDemoDataTree m_Tree;
    cTrace m_Trace;
    int32_t m_Now = 0;
    cWindowGraphics* m_Graphics = nullptr;
    std::unique_ptr<cGame> m_Game;
};

// ---------------------------------------------------------------- the bare frame

// One drawn section of a mesh as the scene drew it.
struct cBareDraw
{
    size_t mesh = 0;
    Matrix4 view, world, projection;
    GLuint texture = 0;
    GLenum mode = GL_TRIANGLES;
    GLsizei count = 0;
    size_t firstByte = 0;
    bool blended = false, alphaTested = false;
};

// A mesh's vertices and indices on the GPU side, with where the parts of a vertex lie.
struct cBareMesh
{
    GLuint buffers[2] = {};
    cFvfLayout layout{0};
    GLsizei stride = 0;
    GLenum indexType = GL_UNSIGNED_SHORT;
};

// A buffer's bytes: its system copy, or else the device's memory of it.
template <class tMemory, class tBuffer>
const uint8_t* BufferBytes(const tBuffer& buffer)
{
    if (buffer.GetSystemCopy())
        return buffer.GetSystemCopy();
    const auto* memory = dynamic_cast<const tMemory*>(buffer.GetDeviceBuffer());
    return memory ? memory->GetData() : nullptr;
}

GLuint TextureName(const cMaterialPass& pass)
{
    cTexture* texture = pass.GetLayerCount() > 0 ? pass.GetLayer(0).GetTexture() : nullptr;
    const auto* device = texture ? dynamic_cast<cGLTexture*>(texture->GetDeviceTexture()) : nullptr;
    return device ? device->GetName() : 0;
}

Matrix4 OpenGLDepth(const D3DMATRIX& projection)
{
    const Matrix4 depth = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 0, 0, -1, 1};
    Matrix4 result;
    MatrixMultiply(result, depth, std::bit_cast<Matrix4>(projection));
    return result;
}

// The meshes of one frame of the scene and of the landscape's overlay,
// uploaded once, and the frame's other triangles as blended quads over the
// screen.
class cBareGameView : private cLandscapeOverlayDrawer
{
public:
    cBareGameView(cScene& scene, cHeightMapMeshServer* landscape, cCamera& camera, int otherTriangles)
    {
        scene.Prepare(0);
        for (int list = 0; list < cScene::kRenderListCount; ++list)
        {
            const tArray<cRenderPass*>* passes = scene.GetRenderList(list);
            for (int i = 0; passes && i < passes->count; ++i)
                if (const auto* pass = dynamic_cast<const cRenderPassObj*>((*passes)[i]); pass && pass->GetGeometry())
                    Capture(*pass);
        }
        scene.Render(false, false, false, 0, 1.0f, 0);
        if (landscape)
        {
            m_OverlayView = std::bit_cast<Matrix4>(camera.GetViewMatrix());
            m_OverlayProjection = OpenGLDepth(std::bit_cast<D3DMATRIX>(camera.GetProjectionMatrix()));
            landscape->DrawOverlay(FrustumSides(camera), *this);
        }
        MakeQuads(std::max(0, otherTriangles - triangles) / 2);
    }

    ~cBareGameView()
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        for (cBareMesh& mesh : m_Meshes)
            glDeleteBuffers(2, mesh.buffers);
    }

    void Draw(cTestWindow& window)
    {
        DrawUnpresented();
        PresentBareFrame(window);
    }

    void DrawUnpresented()
    {
        StartBareFrame(kViewWidth, kViewHeight, kViewClearColour);
        SetState();
        for (const cBareDraw& draw : m_Draws)
            DrawSection(draw);
        DrawQuads();
    }

    int triangles = 0;
    int quads = 0;

private:
    void Capture(const cRenderPassObj& pass)
    {
        cBase3dObject& definition = *pass.GetGeometry();
        const auto known = m_MeshOf.find(&definition);
        const size_t mesh = known != m_MeshOf.end() ? known->second : Upload(definition);
        if (mesh == kNoMesh)
            return;
        cBareDraw draw;
        draw.mesh = mesh;
        draw.view = std::bit_cast<Matrix4>(pass.view);
        draw.world = pass.instance->GetWorldMatrix();
        draw.projection = OpenGLDepth(pass.projection);
        draw.texture = TextureName(*pass.materialPass);
        draw.blended = pass.materialPass->AlphaBlendEnable != 0;
        draw.alphaTested = pass.materialPass->AlphaTestEnable != 0;
        const cFaceSection& section = *pass.section;
        const bool strip = section.primitiveType == kTriangleStrip;
        draw.mode = strip ? GL_TRIANGLE_STRIP : GL_TRIANGLES;
        draw.count = GLsizei(strip ? section.primitiveCount + 2 : 3 * section.primitiveCount);
        draw.firstByte = size_t(section.firstIndex) * definition.GetIndexBuffer().GetIndexSize();
        triangles += section.primitiveCount;
        m_Draws.push_back(draw);
    }

    static constexpr size_t kNoMesh = std::numeric_limits<size_t>::max();

    // One mesh of the overlay, as the game view draws it: blended vertex
    // colours, untextured, placed at the mesh's origin.
    void DrawOverlay(const tVec2& origin, const std::vector<cLandscapeColorVertex>& vertices,
                     const std::vector<uint16_t>& indices, int triangleCount) override
    {
        if (vertices.empty() || triangleCount <= 0 || indices.size() < size_t(3 * triangleCount))
            return;
        cBareMesh mesh;
        mesh.layout = cFvfLayout(cGfxLandscapeOverlayDrawer::kVertexFormat);
        mesh.stride = GLsizei(sizeof(cLandscapeColorVertex));
        glGenBuffers(2, mesh.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(cLandscapeColorVertex)), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(3 * size_t(triangleCount) * sizeof(uint16_t)), indices.data(),
                     GL_STATIC_DRAW);
        m_Meshes.push_back(mesh);
        cBareDraw draw;
        draw.mesh = m_Meshes.size() - 1;
        draw.view = m_OverlayView;
        draw.world = IdentityMatrix4;
        draw.world.m[3][0] = origin.x;
        draw.world.m[3][1] = origin.y;
        draw.projection = m_OverlayProjection;
        draw.count = GLsizei(3 * triangleCount);
        draw.blended = true;
        triangles += triangleCount;
        m_Draws.push_back(draw);
    }

    size_t Upload(cBase3dObject& definition)
    {
        cVertexBuffer& vertices = *definition.GetStream(0);
        cIndexBuffer& indices = definition.GetIndexBuffer();
        const uint8_t* vertexBytes = BufferBytes<cMemoryVertexBuffer>(vertices);
        const uint8_t* indexBytes = BufferBytes<cMemoryIndexBuffer>(indices);
        if (!vertexBytes || !indexBytes || cFvfLayout(vertices.fvf).position < 0)
            return m_MeshOf[&definition] = kNoMesh;
        cBareMesh mesh;
        mesh.layout = cFvfLayout(vertices.fvf);
        mesh.stride = GLsizei(vertices.vertexSize);
        mesh.indexType = indices.GetIndexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        glGenBuffers(2, mesh.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.GetVertexCount()) * vertices.vertexSize, vertexBytes,
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.GetIndexCount()) * indices.GetIndexSize(),
                     indexBytes, GL_STATIC_DRAW);
        m_Meshes.push_back(mesh);
        return m_MeshOf[&definition] = m_Meshes.size() - 1;
    }

    // Quads of kBareQuadSide pixels in rows over the screen, each with the
    // whole of the first texture the meshes used.
    void MakeQuads(int count)
    {
        quads = count;
        const int perRow = int(kViewWidth / kBareQuadSide);
        for (int i = 0; i < count; ++i)
        {
            const float x = float(i % perRow) * kBareQuadSide;
            const float y = float(i / perRow % int(kViewHeight / kBareQuadSide)) * kBareQuadSide;
            const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (const auto& corner : corners)
                m_QuadVertices.insert(m_QuadVertices.end(), {x + corner[0] * kBareQuadSide,
                                                             y + corner[1] * kBareQuadSide, corner[0], corner[1]});
        }
        for (const cBareDraw& draw : m_Draws)
            if (draw.texture)
            {
                m_QuadTexture = draw.texture;
                break;
            }
    }

    void DrawSection(const cBareDraw& draw)
    {
        const cBareMesh& mesh = m_Meshes[draw.mesh];
        if (&mesh != m_Bound)
            Bind(mesh);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&draw.projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        Matrix4 modelView;
        MatrixMultiply(modelView, draw.view, draw.world);
        glLoadMatrixf(&modelView.m[0][0]);
        if (draw.texture)
        {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, draw.texture);
        }
        else
        {
            glDisable(GL_TEXTURE_2D);
        }
        Switch(GL_BLEND, draw.blended);
        Switch(GL_ALPHA_TEST, draw.alphaTested);
        glDrawElements(draw.mode, draw.count, mesh.indexType, reinterpret_cast<const void*>(draw.firstByte));
    }

    static void Switch(GLenum capability, bool on)
    {
        if (on)
            glEnable(capability);
        else
            glDisable(capability);
    }

    void Bind(const cBareMesh& mesh)
    {
        m_Bound = &mesh;
        const cFvfLayout& layout = mesh.layout;
        glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.buffers[1]);
        const auto at = [](int offset) { return reinterpret_cast<const void*>(size_t(offset)); };
        glVertexPointer(3, GL_FLOAT, mesh.stride, at(layout.position));
        if (layout.diffuse >= 0)
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, mesh.stride, at(layout.diffuse));
        }
        else
        {
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(1, 1, 1, 1);
        }
        if (layout.texCoordSets > 0)
        {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(layout.texCoordSize[0], GL_FLOAT, mesh.stride, at(layout.texCoord[0]));
        }
        else
        {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
    }

    void DrawQuads()
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_Bound = nullptr;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kViewWidth, kViewHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_QuadTexture);
        glDisableClientState(GL_COLOR_ARRAY);
        glColor4f(1, 1, 1, 0.5f);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        constexpr GLsizei stride = 4 * sizeof(float);
        glVertexPointer(2, GL_FLOAT, stride, m_QuadVertices.data());
        glTexCoordPointer(2, GL_FLOAT, stride, m_QuadVertices.data() + 2);
        glDrawArrays(GL_QUADS, 0, GLsizei(4 * quads));
    }

    // What the frame relies on, set each frame as a program of its own
    // would after anyone else's drawing.
    void SetState()
    {
        m_Bound = nullptr;
        glBindVertexArray(0);
        for (GLuint attribute = 0; attribute < 16; ++attribute)
            glDisableVertexAttribArray(attribute);
        for (int unit = 3; unit >= 0; --unit)
        {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glClientActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glAlphaFunc(GL_GREATER, 0.5f);
        glEnableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
    }

    std::vector<cBareMesh> m_Meshes;
    std::map<const cBase3dObject*, size_t> m_MeshOf;
    Matrix4 m_OverlayView = IdentityMatrix4, m_OverlayProjection = IdentityMatrix4;
    std::vector<cBareDraw> m_Draws;
    std::vector<float> m_QuadVertices;
    GLuint m_QuadTexture = 0;
    const cBareMesh* m_Bound = nullptr;
};

// ---------------------------------------------------------------- the benchmarks

// The window and the played level of one benchmark, with its counters.
struct cViewSetting
{
    cViewSetting(benchmark::State& state, int units, float spacing)
        : window(FrameWindow(state, "bench_ScreensOpenGL", kViewWidth, kViewHeight))
    {
        if (!window)
            return;
        demo = std::make_unique<cPlayedDemo>(*window, units, spacing);
        if (!demo->ok)
            state.SkipWithError("the demo level did not reach the game view");
    }

    bool Ready() const { return demo && demo->ok; }

    cTestWindow* window;
    std::unique_ptr<cPlayedDemo> demo;
};

// The level at its game camera or seen whole, 10 squads selected, a frame drawn.
cViewSetting& FrameScene(benchmark::State& state, cViewSetting& setting)
{
    if (!setting.Ready())
        return setting;
    cPlayedDemo& demo = *setting.demo;
    state.counters["units"] = UnitCount(demo.World());
    state.counters["selected"] = demo.SelectOwnSquads(kSelectedSquads);
    if (state.range(0) != 0)
        demo.SeeWholeLevel();
    return setting;
}

void BM_GameViewFrameOnOpenGL(benchmark::State& state)
{
    cViewSetting setting(state, kFrameUnits, kFrameCopySpacing);
    if (!FrameScene(state, setting).Ready())
        return;
    cPlayedDemo& demo = *setting.demo;
    demo.Draw(); // textures and pools warm
    demo.Present();
    for (auto _ : state)
    {
        demo.Draw();
        demo.Present();
    }
    demo.Draw();
    state.counters["triangles"] = cGfxApi::GetFrameCounters().primitives;
    state.counters["drawnPixels"] = DrawnPixels(kViewWidth, kViewHeight, kViewClearColour);
    demo.Present();
}

void BM_GameViewFrameBareOpenGL(benchmark::State& state)
{
    cViewSetting setting(state, kFrameUnits, kFrameCopySpacing);
    if (!FrameScene(state, setting).Ready())
        return;
    cPlayedDemo& demo = *setting.demo;
    demo.Draw();
    const int frameTriangles = cGfxApi::GetFrameCounters().primitives;
    demo.Present();
    demo.Draw();
    cBareGameView frame(demo.Scene(), dynamic_cast<cHeightMapMeshServer*>(demo.World().GetLandscapeMesh()),
                        demo.Camera(), frameTriangles);
    demo.Present();
    frame.Draw(*setting.window);
    for (auto _ : state)
        frame.Draw(*setting.window);
    frame.DrawUnpresented();
    state.counters["meshTriangles"] = frame.triangles;
    state.counters["quads"] = frame.quads;
    state.counters["drawnPixels"] = DrawnPixels(kViewWidth, kViewHeight, kViewClearColour);
    PresentBareFrame(*setting.window);
}

// The cursor over the first unit the game camera sees.
bool AimAtAUnit(cPlayedDemo& demo)
{
    for (cSquad* squad : DemoSquads(demo.World()))
    {
        tVec2 at{};
        if (squad->GetMemberCount() > 0 &&
            cCamera::ProjectToScreen(squad->GetMember(0)->GetPos(), demo.Camera(), at, true))
        {
            s_ViewCursor = {at.x, at.y};
            cPrism::SetCursorReader(&ReadViewCursor);
            return true;
        }
    }
    return false;
}

// The played level with 2,000 and more entities and the cursor over a unit.
cViewSetting& PickScene(benchmark::State& state, cViewSetting& setting)
{
    if (setting.Ready() && !AimAtAUnit(*setting.demo))
        state.SkipWithError("no unit in view");
    if (setting.Ready())
        state.counters["entities"] = setting.demo->World().GetEntities().GetCount();
    return setting;
}

void BM_GameViewUpdatePick(benchmark::State& state)
{
    cViewSetting setting(state, kPickEntities, kPickCopySpacing);
    if (!PickScene(state, setting).Ready())
        return;
    cMainViewport& view = setting.demo->View();
    for (auto _ : state)
    {
        view.UpdatePick(cMainViewport::kPickSlot);
        benchmark::DoNotOptimize(view.GetPickedEntity());
    }
    state.counters["picked"] = view.GetPickedEntity() != nullptr;
}

void BM_PickRayOnEveryEntity(benchmark::State& state)
{
    cViewSetting setting(state, kPickEntities, kPickCopySpacing);
    if (!PickScene(state, setting).Ready())
        return;
    cWorld& world = setting.demo->World();
    cWorldScene& scene = *world.GetScene();
    cWorldEntities& services = world.GetServices().GetEntities();
    const cRootEntityCollection& entities = world.GetEntities();
    const line3 ray = scene.GetPickRay(s_ViewCursor.x, s_ViewCursor.y);
    cNamedObject* best = nullptr;
    for (auto _ : state)
    {
        best = nullptr;
        float bestDistance = std::numeric_limits<float>::max();
        for (int i = 0; i < entities.GetCount(); ++i)
        {
            float distance = 0;
            cNamedObject& entity = *entities.GetAt(i);
            if (services.RayIntersect(entity, scene, ray, s_ViewCursor.x, s_ViewCursor.y, distance) &&
                distance < bestDistance)
            {
                best = &entity;
                bestDistance = distance;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.counters["picked"] = best != nullptr;
}
} // namespace

BENCHMARK(BM_GameViewFrameOnOpenGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameViewFrameBareOpenGL)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GameViewUpdatePick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PickRayOnEveryEntity)->Unit(benchmark::kMicrosecond);
