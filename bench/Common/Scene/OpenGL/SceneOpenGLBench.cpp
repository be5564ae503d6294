// One frame of 400 instances of a 500-triangle lit, textured model in a
// 640 x 480 window, through the scene and the Direct3D layer on OpenGL:
// camera applied, models rendered, render lists sorted, drawn and released,
// the frame presented and finished. The baseline is bare OpenGL in the same
// window drawing the same triangles from buffers on the GPU side, with the
// same matrices, light and texture, presented and finished the same way.
// "perInstance" is the frame's time per instance; "drawnPixels" counts the
// pixels of one more frame, read back before it is presented, that differ
// from the clear colour, to show that both draw the same picture. Run
// under xvfb-run.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Light.h"
#include "ModelWorld.h"
#include "OpenGL/OpenGLFrames.h"

#include <cstddef>
#include <string>
#include <vector>

namespace
{
constexpr int kWidth = 640, kHeight = 480;
constexpr int kTextureSize = 64;
constexpr D3DCOLOR kClearColour = 0xFF102040;
// The sun falls on the models' faces at N.L = 0.6.
constexpr tVec3<float> kSunDirection = {0, 0.6f, -0.8f};

// A checker of two colours, 4 bytes a texel stored B, G, R, A.
std::string TextureTexels()
{
    std::string texels;
    for (int y = 0; y < kTextureSize; ++y)
    {
        for (int x = 0; x < kTextureSize; ++x)
            texels += ((x / 8 + y / 8) % 2) ? std::string("\x30\x90\xe0\xff", 4) : std::string("\xe0\xc0\x40\xff", 4);
    }
    return texels;
}

std::string Tga(const std::string& texels)
{
    std::string header(18, '\0');
    header[2] = 2;
    header[12] = char(kTextureSize), header[14] = char(kTextureSize);
    header[16] = 32;
    header[17] = 8;
    return header + texels;
}

void SetPerInstance(benchmark::State& state)
{
    state.counters["perInstance"] = benchmark::Counter(double(state.iterations()) * kInstances,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SceneFrameOnOpenGL(benchmark::State& state)
{
    cTestWindow* window = FrameWindow(state, "bench_SceneOpenGL", kWidth, kHeight);
    if (!window)
        return;
    cModelWorld world(window);
    world.WriteFile("models/grid.tga", Tga(TextureTexels()));
    world.WriteFile("shaders/materials/lit.mat", R"([Technique] { [Pass] {
        LightingEnable = 1
        ColorVertexEnable = 0
        DiffuseColor = 1, 1, 1, 1
        AmbientColor = 0.2, 0.2, 0.2, 1
        [Layer] { TextureSource = 0
                  ColorOp = 4
                  ColorArg1 = 2
                  ColorArg2 = 0
                  AlphaOp = 1 } } })");
    {
        cInstanceGrid grid(world, "lit.mat", "grid.tga");
        auto* sun = new cDirectionalLight("SUN");
        sun->direction = kSunDirection;
        sun->SetDiffuse({1, 1, 1, 1});
        sun->SetScene(&grid.GetScene());
        auto draw = [&] {
            cGfxApi::BeginFrame();
            cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
            grid.Frame();
        };
        auto frame = [&] {
            draw();
            cGfxApi::EndFrame(false);
            glFinish();
        };
        frame(); // textures and pools warm
        for (auto _ : state)
            frame();
        draw();
        state.counters["drawnPixels"] = DrawnPixels(kWidth, kHeight, kClearColour);
        cGfxApi::EndFrame(false);
        sun->Destruct();
    }
    SetPerInstance(state);
}
BENCHMARK(BM_SceneFrameOnOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame in plain fixed-function OpenGL.
class cBareFrame
{
public:
    cBareFrame()
    {
        cCamera* camera = new cCamera;
        cInstanceGrid::Aim(*camera);
        m_View = camera->GetViewMatrix();
        m_Projection = OpenGLProjection(*camera);
        camera->Destruct();

        const std::vector<cLitTexturedVertex> vertices = LitTexturedVertices();
        const std::vector<uint16_t> indices = LitTexturedIndices();
        glGenBuffers(2, m_Buffers);
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof vertices[0]), vertices.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);

        const std::string texels = TextureTexels();
        glGenTextures(1, &m_Texture);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTextureSize, kTextureSize, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }

    ~cBareFrame()
    {
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        glDeleteBuffers(2, m_Buffers);
        glDeleteTextures(1, &m_Texture);
    }

    void Draw(cTestWindow& window)
    {
        DrawUnpresented();
        PresentBareFrame(window);
    }

    void DrawUnpresented()
    {
        StartBareFrame(kWidth, kHeight, kClearColour);
        SetState();
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&m_Projection.m[0][0]);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&m_View.m[0][0]);
        const GLfloat towardSun[4] = {-kSunDirection.x, -kSunDirection.y, -kSunDirection.z, 0};
        glLightfv(GL_LIGHT0, GL_POSITION, towardSun);
        for (int i = 0; i < kInstances; ++i)
        {
            const tVec3<float> at = cInstanceGrid::Place(i);
            const Matrix4 placed = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, at.x, at.y, at.z, 1};
            Matrix4 modelView;
            MatrixMultiply(modelView, m_View, placed);
            glLoadMatrixf(&modelView.m[0][0]);
            glDrawElements(GL_TRIANGLES, 3 * kTriangles, GL_UNSIGNED_SHORT, nullptr);
        }
    }

private:
    // The rest of what the frame relies on, set each frame as a program of
    // its own would after anyone else's drawing.
    void SetState() const
    {
        // Direct3D's default culls what turns anticlockwise on its y-down
        // screen: clockwise in OpenGL's y-up window, the back faces.
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        glCullFace(GL_BACK);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat white[4] = {1, 1, 1, 1}, ambient[4] = {0.2f, 0.2f, 0.2f, 1}, none[4] = {0, 0, 0, 1};
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, none);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_Texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glBindBuffer(GL_ARRAY_BUFFER, m_Buffers[0]);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Buffers[1]);
        constexpr GLsizei stride = sizeof(cLitTexturedVertex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(cLitTexturedVertex, x)));
        glNormalPointer(GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(cLitTexturedVertex, nx)));
        glTexCoordPointer(2, GL_FLOAT, stride, reinterpret_cast<const void*>(offsetof(cLitTexturedVertex, u)));
    }

    Matrix4 m_View;
    Matrix4 m_Projection;
    GLuint m_Buffers[2] = {};
    GLuint m_Texture = 0;
};

void BM_SceneFrameBareOpenGL(benchmark::State& state)
{
    cTestWindow* window = FrameWindow(state, "bench_SceneOpenGL", kWidth, kHeight);
    if (!window)
        return;
    window->MakeCurrent();
    cBareFrame frame;
    frame.Draw(*window);
    for (auto _ : state)
        frame.Draw(*window);
    frame.DrawUnpresented();
    state.counters["drawnPixels"] = DrawnPixels(kWidth, kHeight, kClearColour);
    SetPerInstance(state);
}
BENCHMARK(BM_SceneFrameBareOpenGL)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
