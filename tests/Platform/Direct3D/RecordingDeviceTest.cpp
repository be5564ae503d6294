// The recording backend's test controls: formats the adapter refuses,
// texture creations that fail, and the calls it writes down.
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Drives the recording adapter and device through Direct3D calls and checks what they answer and
// what they log. A test that needs refused formats puts them into `setup` first, since MakeDevice
// hands it to the adapter together with the shared log. After that the tests try small textures
// through Create, or set shader constants, and compare the results and the log. TearDown releases
// the device before the adapter that made it.
class cRecordingDeviceTest : public ::testing::Test
{
protected:
    // A failed ASSERT returns from this method only, so the tests call it within
    // ASSERT_NO_FATAL_FAILURE; otherwise they would go on with a null `device`.
    void MakeDevice()
    {
        adapter = new cRecordingDirect3D(setup, log);
        D3DPRESENT_PARAMETERS parameters = {};
        parameters.BackBufferWidth = 64;
        parameters.BackBufferHeight = 32;
        parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
        parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
        IDirect3DDevice8* made = nullptr;
        ASSERT_EQ(adapter->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &parameters,
                                        &made),
                  D3D_OK);
        // The concrete type is needed for the test controls, such as QueueCreateTextureResult,
        // which the Direct3D interface does not have.
        device = static_cast<cRecordingDevice*>(made);
        // Whatever creating the device logged is dropped, so tests can compare the whole log or
        // its size with their own calls alone.
        log->clear();
    }

    void TearDown() override
    {
        // TearDown also runs after a MakeDevice that failed half way, when either pointer may
        // still be null.
        if (device)
            device->Release();
        if (adapter)
            adapter->Release();
    }

    HRESULT Create(D3DFORMAT format, D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture8* texture = nullptr;
        const HRESULT result = device->CreateTexture(4, 4, 1, 0, format, pool, &texture);
        // Only the result matters to the callers, so a texture that was made is given back at
        // once; a failed creation leaves the pointer null.
        if (texture)
            texture->Release();
        return result;
    }

    cRecordingAdapterSetup setup;
    std::shared_ptr<tCallLog> log = std::make_shared<tCallLog>();
    cRecordingDirect3D* adapter = nullptr;
    cRecordingDevice* device = nullptr;
};

TEST_F(cRecordingDeviceTest, ARefusedFormatLivesOnlyInTheScratchPool)
{
    setup.refusedTextureFormats = {D3DFMT_DXT1};
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    auto check = [&](D3DFORMAT format) {
        return adapter->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, format);
    };
    EXPECT_EQ(check(D3DFMT_DXT1), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(check(D3DFMT_DXT5), D3D_OK);
    EXPECT_EQ(check(D3DFMT_X8L8V8U8), D3D_OK);
    EXPECT_EQ(Create(D3DFMT_DXT1), D3DERR_INVALIDCALL);
    // The refusal concerns what the device can draw with; the scratch pool still takes the format.
    EXPECT_EQ(Create(D3DFMT_DXT1, D3DPOOL_SCRATCH), D3D_OK);
    EXPECT_EQ(Create(D3DFMT_A1R5G5B5), D3D_OK);
}

TEST_F(cRecordingDeviceTest, TextureCreationAnswersQueuedThenStandingResults)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    // Each creation uses up one queued result, in the order they were queued, so the third one
    // below succeeds again.
    device->QueueCreateTextureResult(E_OUTOFMEMORY);
    device->QueueCreateTextureResult(D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(D3DFMT_A8R8G8B8), E_OUTOFMEMORY);
    EXPECT_EQ(Create(D3DFMT_A8R8G8B8), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(Create(D3DFMT_A8R8G8B8), D3D_OK);

    // Unlike a queued result, this one answers every creation until it is set back to D3D_OK.
    device->SetCreateTextureResult(D3DERR_INVALIDCALL);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Create(D3DFMT_A8R8G8B8), D3DERR_INVALIDCALL);
    device->SetCreateTextureResult(D3D_OK);
    EXPECT_EQ(Create(D3DFMT_A8R8G8B8), D3D_OK);
    // Three creations met the queue, three the standing failure and one came after it: 3 + 3 + 1 =
    // 7, failed ones included.
    EXPECT_EQ(log->size(), 7u) << "every attempt is written down";
}

TEST_F(cRecordingDeviceTest, ConstantsAreLoggedWithTheirFloats)
{
    ASSERT_NO_FATAL_FAILURE(MakeDevice());
    const float constants[8] = {1, 0.5f, -2, 0, 0.25f, 0, 0, 1};
    EXPECT_EQ(device->SetVertexShaderConstant(4, constants, 2), D3D_OK);
    EXPECT_EQ(device->SetVertexShaderConstant(95, constants, 2), D3DERR_INVALIDCALL) << "past c95";
    EXPECT_EQ(device->ResourceManagerDiscardBytes(0), D3D_OK);
    // An entry holds the first register, the count and then four floats a register. The refused
    // call is logged too, but without its floats.
    EXPECT_EQ(*log, (tCallLog{"SetVertexShaderConstant 4 2 1 0.5 -2 0 0.25 0 0 1", "SetVertexShaderConstant 95 2",
                              "ResourceManagerDiscardBytes 0"}));
}
} // namespace
