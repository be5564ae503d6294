// Resources may outlive the device: the game shuts the graphics layer down
// before the last holders give their textures, buffers and shaders back.
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/Shader.h"
#include "Common/Win32/Texture.h"
#include "Common/Win32/VertexBuffer.h"
#include "RecordingFixture.h"

#include <memory>

namespace
{
using DeviceLifetimeTest = cRecordingGfx;

// Makes one texture, vertex buffer, index buffer and vertex shader on a live device, shuts the
// layer down and only then releases them. The log is emptied between shutdown and release, so a
// call made by a release shows up. Afterwards it creates a texture and a shader with no device and
// checks that they fail softly.
TEST_F(DeviceLifetimeTest, ResourcesLeftAfterShutdownAreFreedWithoutTheDevice)
{
    StartDevice();
    auto* texture = new cTexture;
    texture->Create(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cGfxApiBuffer::kHasSystemCopies);
    cTexture::Upload(*texture, cGfxApiBuffer::kHasDeviceObject);
    cGfxApi::SetTexture(0, texture);
    auto vertices = std::make_unique<cVertexBuffer>();
    vertices->Create(cVertexBuffer::kWantsDeviceBuffer, 0, D3DPOOL_MANAGED, 0x112, 8);
    // The buffer stays locked and the texture stays bound to stage 0, so release is also tested
    // for resources still in use at shutdown.
    vertices->Lock(8);
    auto indices = std::make_unique<cIndexBuffer>();
    indices->Create(cIndexBuffer::kWantsDeviceBuffer, 0, D3DPOOL_MANAGED, D3DFMT_INDEX16, 6);
    const uint32_t declaration[] = {D3DVSD_STREAM(0), D3DVSD_END};
    auto shader = std::make_unique<cVertexShader>(declaration, "");
    ASSERT_NE(shader->GetHandle(), 0u);

    cGfxApi::Shutdown();
    log->clear();
    cGfxApiResource::GiveBack(texture);
    vertices.reset();
    indices.reset();
    shader.reset();
    EXPECT_TRUE(log->empty()) << "nothing reaches a device that is gone";

    cTexture late;
    late.Create(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cGfxApiBuffer::kHasSystemCopies);
    EXPECT_TRUE(FAILED(cTexture::Upload(late, cGfxApiBuffer::kHasDeviceObject)));
    EXPECT_EQ(late.GetFlags(), cGfxApiBuffer::kHasSystemCopies) << "without a device the copies stay";
    // Construction does not throw here; a zero handle is the only sign of failure.
    EXPECT_EQ(cVertexShader(declaration, "").GetHandle(), 0u);
}
} // namespace
