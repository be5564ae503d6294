// Closing with textures, buffers and shaders still alive: the device takes
// their OpenGL objects with it while its window's context is there, and
// nothing touches OpenGL once the window is gone; no OpenGL error either
// way, and the leak checker of the test program finds nothing at exit.
#include "GLPictures.h"

#include "Platform/Direct3D/OpenGL/GLDevice.h"
#include "VertexShaderAssembler/Assembler.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <vector>

namespace
{
// A device window that can be closed: its context can no longer be made
// current.
class cClosableWindow : public cDeviceWindow
{
public:
    bool MakeCurrent() override { return m_Open && cTestWindow::Instance()->MakeCurrent(); }
    void SwapBuffers() override { cTestWindow::Instance()->SwapBuffers(); }
    void GetClientSize(int& width, int& height) const override
    {
        cTestWindow::Instance()->GetClientSize(width, height);
    }
    void Close() { m_Open = false; }

private:
    bool m_Open = true;
};

// What a drawing program holds: a texture drawn with (so it has an OpenGL
// name), vertex and index buffers, a vs.1.1 shader and a fragment program.
struct cLiveResources
{
    IDirect3DTexture8* texture = nullptr;
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    uint32_t shader = 0;

    void Make(IDirect3DDevice8* device)
    {
        ASSERT_EQ(device->CreateTexture(4, 4, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3D_OK);
        ASSERT_EQ(device->CreateVertexBuffer(3 * 12, 0, D3DFVF_XYZ, D3DPOOL_MANAGED, &vertices), D3D_OK);
        ASSERT_EQ(device->CreateIndexBuffer(3 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
        const float triangle[9] = {-1, -1, 0.5f, 0, 1, 0.5f, 1, -1, 0.5f};
        const uint16_t order[3] = {0, 1, 2};
        Fill(vertices, triangle, sizeof triangle);
        Fill(indices, order, sizeof order);
        std::vector<uint32_t> tokens;
        cAssemblyError error;
        ASSERT_TRUE(AssembleVertexShader("vs.1.1\nmov oPos, v0\nmov oD0, c0\nmov oT0, v0\n", tokens, error));
        const uint32_t declaration[] = {D3DVSD_STREAM(0), D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3), D3DVSD_END};
        ASSERT_EQ(device->CreateVertexShader(declaration, tokens.data(), &shader, 0, uint32_t(tokens.size() * 4)),
                  D3D_OK);

        // One draw through the vertex program and a fragment program (the
        // temporary register), sampling the texture.
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
        device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEMP);
        device->SetStreamSource(0, vertices, 12);
        device->SetIndices(indices, 0);
        device->SetVertexShader(shader);
        ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 3, 0, 1), D3D_OK);
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0);
        device->SetIndices(nullptr, 0);
    }

    void Release()
    {
        texture->Release();
        vertices->Release();
        indices->Release();
    }
};

void ClearOpenGLErrors()
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
}

class cClosing : public cGLPictures
{
};

TEST_F(cClosing, TheDeviceTakesTheOpenGLNamesOfTexturesAndBuffersThatOutliveIt)
{
    ClearOpenGLErrors();
    cLiveResources live;
    ASSERT_NO_FATAL_FAILURE(live.Make(cGfxApi::GetDevice()));
    const unsigned name = dynamic_cast<cGLTexture*>(live.texture)->GetName();
    const unsigned buffers[2] = {dynamic_cast<cGLBufferObject*>(live.vertices)->GetName(),
                                 dynamic_cast<cGLBufferObject*>(live.indices)->GetName()};
    ASSERT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name));
    for (unsigned buffer : buffers)
        EXPECT_TRUE(glIsBuffer(buffer));

    cGfxApi::EndFrame(false);
    cGfxApi::Shutdown();
    ASSERT_TRUE(cTestWindow::Instance()->MakeCurrent());
    EXPECT_FALSE(glIsTexture(name));
    for (unsigned buffer : buffers)
        EXPECT_FALSE(glIsBuffer(buffer));
    live.Release();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    SetUp();
}

// Loaded models and their textures are kept from one game to the next, each
// game drawing on a device of its own: what outlives a device is drawn by
// each later one, and the device that drew it last deletes its names.
TEST_F(cClosing, TexturesAndBuffersOutlivingTheirDeviceAreDrawnByEachLaterOne)
{
    cTestTexture* texture = nullptr;
    ASSERT_NO_FATAL_FAILURE(BindRedGreenTexture(texture));
    IDirect3DVertexBuffer8* quad = nullptr;
    ASSERT_EQ(cGfxApi::GetDevice()->CreateVertexBuffer(4 * sizeof(cTexturedScreenVertex), 0, kTexturedScreenFvf,
                                                       D3DPOOL_MANAGED, &quad),
              D3D_OK);
    const float w = float(W), h = float(H);
    const cTexturedScreenVertex corners[4] = {{0, 0, 0.5f, 1, 0xFFFFFFFF, 0, 0},
                                              {w, 0, 0.5f, 1, 0xFFFFFFFF, 1, 0},
                                              {0, h, 0.5f, 1, 0xFFFFFFFF, 0, 1},
                                              {w, h, 0.5f, 1, 0xFFFFFFFF, 1, 1}};
    Fill(quad, corners, sizeof corners);
    const auto& texels = dynamic_cast<cGLTexture&>(*texture->GetDeviceObject());
    const auto& vertices = dynamic_cast<cGLBufferObject&>(*quad);

    for (int device = 1; device <= 3; ++device)
    {
        SCOPED_TRACE(device);
        IDirect3DDevice8* drawing = cGfxApi::GetDevice();
        drawing->SetTexture(0, texture->GetDeviceObject());
        drawing->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        drawing->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        drawing->SetStreamSource(0, quad, sizeof(cTexturedScreenVertex));
        drawing->SetVertexShader(kTexturedScreenFvf);
        ASSERT_EQ(drawing->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
        drawing->SetTexture(0, nullptr);
        drawing->SetStreamSource(0, nullptr, 0);
        EXPECT_TRUE(Near(Pixel(W / 4, H / 2), 0xFFFF0000));
        EXPECT_TRUE(Near(Pixel(3 * W / 4, H / 2), 0xFF00FF00));
        const unsigned names[2] = {texels.GetName(), vertices.GetName()};
        ASSERT_NE(names[0], 0u);
        ASSERT_NE(names[1], 0u);

        cGfxApi::EndFrame(false);
        cGfxApi::Shutdown();
        ASSERT_TRUE(cTestWindow::Instance()->MakeCurrent());
        EXPECT_FALSE(glIsTexture(names[0])) << "the device's end deletes the names it made";
        EXPECT_FALSE(glIsBuffer(names[1]));
        EXPECT_EQ(texels.GetName(), 0u);
        SetUp();
    }
    delete texture;
    quad->Release();
}

TEST_F(cClosing, NothingTouchesOpenGLOnceTheWindowIsGone)
{
    cGfxApi::EndFrame(false);
    cGfxApi::Shutdown();
    ClearOpenGLErrors();

    cClosableWindow window;
    cGfxApi::Init();
    ASSERT_TRUE(cGfxApi::CreateDevice(D3DFMT_UNKNOWN, &window, false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1));
    cGfxApi::BeginFrame();
    cLiveResources live;
    ASSERT_NO_FATAL_FAILURE(live.Make(cGfxApi::GetDevice()));
    cGfxApi::EndFrame(false);

    // The view goes first, then the device, then what outlived both.
    window.Close();
    cGfxApi::Shutdown();
    live.Release();
    ASSERT_TRUE(cTestWindow::Instance()->MakeCurrent());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    SetUp();
}
} // namespace
