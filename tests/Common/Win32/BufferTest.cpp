// Vertex and index buffers over the recording backend: vertex layouts, the
// registry, the lock rule of static and dynamic buffers, and AddWhiteDiffuse.
#include "Common/System/Exception.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Platform/Direct3D/FvfLayout.h"
#include "RecordingFixture.h"
#include "TestSupport/ThrownMessage.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Checks the vertex layout computed from a format code as plain arithmetic, then drives real
// buffers against a device that only records its calls. Each device test starts the device first,
// creates a buffer, locks, writes and unlocks it, and then compares the call log, the buffer's own
// fields or the bytes in the device buffer's memory. The log is shared by everything in a test, so
// it is cleared where only later calls matter. The closing tests build vertices without a colour,
// convert them and read the result back at fixed offsets.
constexpr uint32_t kDynamic = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
constexpr uint32_t kBoth = cVertexBuffer::kWantsSystemCopy | cVertexBuffer::kWantsDeviceBuffer;

using BufferTest = cRecordingGfx;

TEST(VertexFormatIdentifier, LayoutsAreTheDevicesLayouts)
{
    struct cCase
    {
        uint32_t fvf;
        int size, position, blendWeight, matrixIndices, normal, diffuse, texCoord0, texCoord1;
    };
    // Worked through, this code gives position at 0, three weights at 12, the four index bytes at
    // 24, the normal at 28, the first two-float set at 40 and the three-float set at 48, 60 bytes
    // in all. Making set 0 a single float moves set 1 to 44 and shrinks the vertex to 56.
    const uint32_t indexedTwoSizes =
        D3DFVF_XYZB4 | D3DFVF_LASTBETA_UBYTE4 | D3DFVF_NORMAL | D3DFVF_TEX2 | D3DFVF_TEXCOORDSIZE3(1);
    // An offset of -1 means the component is absent. In the last row the only beta holds the
    // matrix indices, so no weight is left and blendWeight is -1 although the format has a blended
    // position.
    const cCase cases[] = {
        {0x152, 36, 0, -1, -1, 12, 24, 28, -1},
        {0x144, 28, 0, -1, -1, -1, 16, 20, -1},
        {0x112, 32, 0, -1, -1, 12, -1, 24, -1},
        {D3DFVF_XYZB3 | D3DFVF_NORMAL, 36, 0, 12, -1, 24, -1, -1, -1},
        {indexedTwoSizes, 60, 0, 12, 24, 28, -1, 40, 48},
        {indexedTwoSizes | D3DFVF_TEXCOORDSIZE1(0), 56, 0, 12, 24, 28, -1, 40, 44},
        {D3DFVF_XYZB1 | D3DFVF_LASTBETA_UBYTE4, 16, 0, -1, 12, -1, -1, -1, -1},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.fvf);
        cVertexFormatIdentifier id;
        // The size argument must lose against a non-zero format code. 99 matches no row, so a
        // vertexSize taken from the argument would fail in every case.
        id.SetFVF(c.fvf, 99);
        EXPECT_EQ(id.vertexSize, uint32_t(c.size));
        EXPECT_EQ(id.position, c.position);
        EXPECT_EQ(id.blendWeight, c.blendWeight);
        EXPECT_EQ(id.matrixIndices, c.matrixIndices);
        EXPECT_EQ(id.normal, c.normal);
        EXPECT_EQ(id.diffuse, c.diffuse);
        EXPECT_EQ(id.texCoord[0], c.texCoord0);
        EXPECT_EQ(id.texCoord[1], c.texCoord1);
        EXPECT_EQ(id.pointSize, -1);
        EXPECT_EQ(id.specular, -1);
        EXPECT_EQ(id.texCoord[8], -1);

        // The same code goes through the backend's layout class, because both sides must agree on
        // stride and offsets for the recording device to read vertices as they were written.
        const cFvfLayout layout(c.fvf);
        EXPECT_EQ(int(id.vertexSize), layout.stride);
        EXPECT_EQ(id.blendWeight, layout.blendWeight);
        EXPECT_EQ(id.matrixIndices, layout.matrixIndices);
        for (int set = 0; set < cFvfLayout::kMaxTexCoordSets; ++set)
            EXPECT_EQ(id.texCoord[set], layout.texCoord[set]) << set;
    }
    cVertexFormatIdentifier declared;
    declared.SetFVF(0, 44);
    EXPECT_EQ(declared.vertexSize, 44u) << "vertices described elsewhere keep the size given";
    EXPECT_EQ(declared.position, -1);
}

TEST_F(BufferTest, CreatingListsTheBufferOnceAndDescribesItsDeclaration)
{
    StartDevice();
    // Counts are compared with this starting value, so buffers listed before the test do not
    // matter.
    const int before = cGfxApi::GetVertexBufferList().count;
    {
        cVertexBuffer buffer;
        buffer.Create(kBoth, 0, D3DPOOL_MANAGED, 0x112, 10);
        // Create runs twice on one object, and each run makes a device buffer of count times
        // vertex size: 10 * 32 = 320 bytes, then 20 * 36 = 720. The third number logged is the
        // format in decimal, 0x112 = 274 and 0x152 = 338.
        buffer.Create(kBoth, 0, D3DPOOL_MANAGED, 0x152, 20);
        EXPECT_EQ(cGfxApi::GetVertexBufferList().count, before + 1) << "remaking a buffer lists it once";
        EXPECT_EQ(Calls("CreateVertexBuffer"), (tCallLog{"CreateVertexBuffer 320 0 274 1", "CreateVertexBuffer 720 0 338 1"}));
        const tArray<uint32_t>& tokens = buffer.GetDeclarationTokens();
        ASSERT_GT(tokens.count, 2);
        EXPECT_EQ(tokens[0], D3DVSD_STREAM(0));
        EXPECT_EQ(tokens[tokens.count - 1], D3DVSD_END);
        EXPECT_EQ(buffer.GetVertexCount(), 20u);
    }
    // Leaving the scope destroys the buffer, which must take it off the list again.
    EXPECT_EQ(cGfxApi::GetVertexBufferList().count, before);
}

TEST_F(BufferTest, DynamicBuffersHandOutTheirCopyFromTheStart)
{
    StartDevice();
    cVertexBuffer buffer;
    buffer.Create(kBoth, kDynamic, D3DPOOL_DEFAULT, 0x144, 100);
    EXPECT_TRUE(Calls("CreateVertexBuffer").empty()) << "a dynamic buffer has no device buffer";

    struct cStep
    {
        uint32_t count;
        uint32_t flags;
    };
    const cStep steps[] = {{30, 0x2800}, {30, 0x1800}, {100, 0x2800}, {99, 0x1800}};
    for (const cStep& step : steps)
    {
        EXPECT_EQ(buffer.Lock(step.count), buffer.GetSystemCopy()) << step.count;
        EXPECT_EQ(buffer.GetLockFlags(), step.flags) << step.count;
        // The cursor holds the count of the latest lock and is no running sum: two locks of 30
        // leave it at 30, in step with each lock handing out the start of the copy.
        EXPECT_EQ(buffer.GetAppendCursor(), step.count);
        buffer.Unlock();
        EXPECT_TRUE(buffer.IsLocked()) << "a dynamic buffer keeps its mark until the next lock";
    }
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(ThrownMessage([&] { buffer.Lock(101); }), "cVertexBuffer: Error in Lock operation!")
        << "more vertices than the copy holds";
}

TEST_F(BufferTest, StaticBuffersLockTheirDeviceBufferWhole)
{
    StartDevice();
    cIndexBuffer indices;
    indices.Create(kBoth, 0, D3DPOOL_MANAGED, D3DFMT_INDEX16, 600);
    EXPECT_EQ(Calls("CreateIndexBuffer"), tCallLog{"CreateIndexBuffer 1200 0 101 1"});
    const uint16_t written[3] = {7, 8, 9};
    // For a static buffer the returned pointer leads to the device buffer's memory, which is why
    // the three values are looked for there after Unlock.
    std::memcpy(indices.Lock(3), written, sizeof written);
    EXPECT_EQ(indices.GetLockFlags(), uint32_t(D3DLOCK_NOSYSLOCK));
    indices.Unlock();
    EXPECT_FALSE(indices.IsLocked());
    // The cast relies on the recording backend having made the buffer; its memory class lets the
    // test read the bytes directly.
    auto* device = static_cast<cMemoryIndexBuffer*>(indices.GetDeviceBuffer());
    EXPECT_EQ(std::memcmp(device->GetData(), written, sizeof written), 0);
    EXPECT_EQ(ThrownMessage([&] { indices.Lock(601); }), "cIndexBuffer: Error in Lock operation!");

    cIndexBuffer copyOnly;
    copyOnly.Create(cIndexBuffer::kWantsSystemCopy, 0, D3DPOOL_MANAGED, D3DFMT_INDEX32, 4);
    EXPECT_EQ(copyOnly.GetIndexSize(), 4u);
    EXPECT_EQ(ThrownMessage([&] { copyOnly.Lock(4); }), "cIndexBuffer: Error in Lock operation!")
        << "a static buffer without a device buffer has nothing to lock";

    cIndexBuffer odd;
    odd.Create(kBoth, kDynamic, D3DPOOL_DEFAULT, D3DFMT_D16, 10);
    EXPECT_EQ(odd.GetIndexSize(), 0u) << "other formats give indices of no size";
    EXPECT_EQ(odd.GetLockStart(), 0u);
}

// Vertices of format 0x112 numbered by their first float.
std::vector<float> PlainVertices(int count)
{
    // Each vertex is eight floats, 32 bytes: position (i, 1, 2), normal (0, 0, 1) and texture
    // coordinates (0.25, 0.75).
    std::vector<float> floats;
    for (int i = 0; i < count; ++i)
        for (float f : {float(i), 1.0f, 2.0f, 0.0f, 0.0f, 1.0f, 0.25f, 0.75f})
            floats.push_back(f);
    return floats;
}

// Reads converted vertices at the 0x152 offsets: stride 36, colour at 24, texture coordinates at
// 28. The position proves that vertices kept their order, and the coordinates prove that they
// moved up by the four bytes of the inserted colour. The expected colour has zero alpha.
void ExpectWhite(const uint8_t* vertices, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t* v = vertices + i * 36;
        float position;
        uint32_t colour;
        float uv[2];
        std::memcpy(&position, v, 4);
        std::memcpy(&colour, v + 24, 4);
        std::memcpy(uv, v + 28, 8);
        EXPECT_EQ(position, float(i));
        EXPECT_EQ(colour, 0x00FFFFFFu);
        EXPECT_EQ(uv[0], 0.25f);
        EXPECT_EQ(uv[1], 0.75f);
    }
}

TEST_F(BufferTest, AddWhiteDiffuseKeepsTheVerticesFromTheCopyOrTheDevice)
{
    StartDevice();
    const std::vector<float> plain = PlainVertices(3);
    // The first pass has a system copy to convert from; the second has only the device buffer, so
    // the old vertices must be read back from there.
    for (uint32_t flags : {kBoth, uint32_t(cVertexBuffer::kWantsDeviceBuffer)})
    {
        SCOPED_TRACE(flags);
        cVertexBuffer buffer;
        buffer.Create(flags, 0, D3DPOOL_MANAGED, 0x112, 3);
        std::memcpy(buffer.Lock(3), plain.data(), plain.size() * 4);
        buffer.Unlock();
        // Locking a static buffer fills only the device buffer, so the copy has to be written
        // separately or the first pass would convert vertices never set.
        if (buffer.GetSystemCopy())
            std::memcpy(buffer.GetSystemCopy(), plain.data(), plain.size() * 4);
        buffer.AddWhiteDiffuse();
        EXPECT_EQ(buffer.fvf, 0x152u);
        EXPECT_EQ(buffer.vertexSize, 36u);
        // Fetched after the conversion, since three vertices grow from 96 to 108 bytes and an
        // earlier pointer need not be the current buffer.
        auto* device = static_cast<cMemoryVertexBuffer*>(buffer.GetDeviceBuffer());
        ASSERT_EQ(device->GetSize(), 3u * 36);
        ExpectWhite(device->GetData(), 3);
        if (buffer.GetSystemCopy())
            ExpectWhite(buffer.GetSystemCopy(), 3);
    }

    cVertexBuffer other, dynamic;
    other.Create(kBoth, 0, D3DPOOL_MANAGED, 0x152, 3);
    dynamic.Create(kBoth, kDynamic, D3DPOOL_DEFAULT, 0x112, 3);
    // Cleared after both Create calls, so an empty log shows that AddWhiteDiffuse made no device
    // call for a buffer already in format 0x152 or for a dynamic one.
    log->clear();
    other.AddWhiteDiffuse();
    dynamic.AddWhiteDiffuse();
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(dynamic.fvf, 0x112u);
}
} // namespace
