// The processor's side of the 2D drawing on a device that records nothing:
// the glyph batches of DrawText for 10,000 placed glyphs (target at least
// 20,000 glyphs a millisecond) and 10,000 screen quads queued and flushed,
// sort included (target at most 150 ns a quad). Memcpy of the same vertex
// bytes runs beside them as the yardstick of the machine's speed.
#include "Common/Math/Matrix.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Common/System/TextFont.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenQuad.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

namespace
{
constexpr int kGlyphs = 10000;
constexpr int kQuads = 10000;

// Takes every call and does nothing with it.
class cQuietDevice : public cRecordingDevice
{
public:
    using cRecordingDevice::cRecordingDevice;
    HRESULT SetMaterial(const D3DMATERIAL8*) override { return D3D_OK; }
    HRESULT SetRenderState(D3DRENDERSTATETYPE, uint32_t) override { return D3D_OK; }
    HRESULT SetTextureStageState(uint32_t, D3DTEXTURESTAGESTATETYPE, uint32_t) override { return D3D_OK; }
    HRESULT SetTexture(uint32_t, IDirect3DBaseTexture8*) override { return D3D_OK; }
    HRESULT SetVertexShader(uint32_t) override { return D3D_OK; }
    HRESULT SetStreamSource(uint32_t, IDirect3DVertexBuffer8*, uint32_t) override { return D3D_OK; }
    HRESULT SetIndices(IDirect3DIndexBuffer8*, uint32_t) override { return D3D_OK; }
    // Vertices and indices arrive by pointer within the call, so dropping it here leaves only the
    // caller's cost of building the batch.
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE, uint32_t, uint32_t, uint32_t, const void*, D3DFORMAT,
                                   const void*, uint32_t) override
    {
        return D3D_OK;
    }
};

class cQuietDirect3D : public cRecordingDirect3D
{
public:
    cQuietDirect3D() : cRecordingDirect3D(cRecordingAdapterSetup(), nullptr) {}
    // The caller receives the new device through the out pointer, made with its own present
    // parameters; the adapter, window and flags are ignored.
    HRESULT CreateDevice(uint32_t, D3DDEVTYPE, cDeviceWindow*, uint32_t, D3DPRESENT_PARAMETERS* parameters,
                         IDirect3DDevice8** device) override
    {
        *device = new cQuietDevice(*parameters, cRecordingAdapterSetup(), nullptr);
        return D3D_OK;
    }
};

// The parent folders are made first because ofstream does not create them. Binary mode keeps the
// bytes as given, and the temporary stream closes at the end of its statement, so the file is
// complete on return.
void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Appends the value's raw bytes in the machine's byte order. The type sets the width, 4 bytes for
// int32_t and 2 for uint16_t, which is why the loops in WriteFont spell out their types.
template <class T>
void Put(std::string& bytes, T value)
{
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// A font of 94 glyphs on one 256 x 256 page, with the font material, in a
// data tree of its own.
void WriteFont(const std::filesystem::path& root)
{
    std::string page(18, '\0');
    // Width and height are stored low byte first, 0 + 1 * 256 = 256 each, and must agree with the
    // 256 * 256 * 4 pixel bytes appended next.
    page[2] = 2, page[12] = 0, page[13] = 1, page[14] = 0, page[15] = 1, page[16] = 32, page[17] = 8;
    page += std::string(256 * 256 * 4, '\x7F');
    WriteFile(root / "fonts/bench_0.tga", page);
    const std::string pageName = "bench_0.tga";
    std::string font;
    // The page name's length, 11, goes before the name, which is written without a terminating
    // zero.
    for (int32_t value : {0x4F464E49, 0, 1, int32_t(pageName.size())})
        Put(font, value);
    font += pageName;
    for (int32_t value : {12, 10, 33, 94})
        Put(font, value);
    // Glyphs sit in cells 8 texels wide and 10 high, 32 to a row, and are 7 wide. Glyph 40 runs
    // from 40 % 32 * 8 = 64 to 71 across and from 40 / 32 * 10 = 10 to 20 down.
    for (uint16_t g = 0; g < 94; ++g)
        for (uint16_t value : {uint16_t(0), uint16_t(g % 32 * 8), uint16_t(g / 32 * 10), uint16_t(g % 32 * 8 + 7),
                               uint16_t(g / 32 * 10 + 10)})
            Put(font, value);
    WriteFile(root / "fonts/bench.fnt", font);
    // File and Sourcedir must keep naming the fonts/bench.fnt written above.
    WriteFile(root / "inf/fonts/bench.inf",
              "[Resolution]\r\n{\r\nXres = 640\r\nFile = \"bench.fnt\"\r\nSourcedir = \"fonts\"\r\n}\r\n");
    WriteFile(root / "shaders/materials/font.mat",
              "[Technique] { [Pass] { AlphaBlendEnable = 1\nSrcBlend = 5\nDestBlend = 6\nZFunc = 8\n"
              "[Layer] { TextureSource = 0\nColorOp = 4\nColorArg1 = 2\nColorArg2 = 0\nFilter = 3 } } }");
}

// The graphics layer over the quiet device, in a data tree of its own.
class cQuietLayer
{
public:
    // The order matters: the files exist before the data root points at them, the old root is
    // saved before it is replaced, and the factory is installed before Init and CreateDevice so
    // that the layer gets the quiet device.
    cQuietLayer()
    {
        // A static initializer runs the registration once per process, however many layers the
        // benchmarks build; the comma expression only supplies the value to store.
        static const bool started = (RunStartupRegistration(), true);
        (void)started;
        m_Root = std::filesystem::temp_directory_path() / "vantrel-drawing-bench";
        WriteFont(m_Root);
        m_PreviousRoot = cPathResolver::Instance().GetDataRoot();
        cPathResolver::Instance().SetDataRoot(m_Root);
        cDirFinder::Forget();
        m_Previous = SetDirect3DFactory([] { return new cQuietDirect3D; });
        cGfxApi::Init();
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 800, 600, D3DFMT_UNKNOWN, 1);
    }
    // Frees the fonts while the graphics layer is still up, then puts back the saved factory and
    // data root. The folder goes last, when the root no longer points at it.
    ~cQuietLayer()
    {
        FreeRegisteredFonts();
        cGfxApi::Shutdown();
        SetDirect3DFactory(m_Previous);
        cPathResolver::Instance().SetDataRoot(m_PreviousRoot);
        cDirFinder::Forget();
        std::filesystem::remove_all(m_Root);
    }

private:
    std::filesystem::path m_Root, m_PreviousRoot;
    tDirect3DFactory m_Previous;
};
} // namespace

static void BM_DrawTextGlyphs(benchmark::State& state)
{
    const cQuietLayer layer;
    // Declared after the layer, so it is built once the files and the device exist, and destroyed
    // before the layer shuts down.
    const cFont font("inf/fonts/bench.inf");
    // Without this check a font that failed to load would give a meaningless time for drawing
    // nothing.
    if (font.GetBaseFont()->GetPages().count != 1 || !font.GetBaseFont()->FindGlyph(33))
    {
        state.SkipWithError("the bench font did not load");
        return;
    }
    std::vector<cTextGlyph> glyphs(kGlyphs);
    // Codes cycle through the font's 94 glyphs, 100 to a row. Glyph 250 gets code 33 + 62 = 95 at
    // x = 50 * 8 = 400, y = 2 * 6 = 12; the last starts at 792, 594, still inside the 800 x 600
    // screen.
    for (int i = 0; i < kGlyphs; ++i)
        glyphs[size_t(i)] = {uint16_t(33 + i % 94), 0xFFFFFFFF, 0, float(i % 100 * 8), float(i / 100 * 6)};
    for (auto _ : state)
        cGfxApi::DrawText(font, glyphs.data(), kGlyphs, 0);
    state.SetItemsProcessed(int64_t(state.iterations()) * kGlyphs);
}
BENCHMARK(BM_DrawTextGlyphs)->Unit(benchmark::kMicrosecond);

static void BM_ScreenQuadsAddAndFlush(benchmark::State& state)
{
    const cQuietLayer layer;
    cCamera camera;
    camera.Set({0, 0}, {800, 600}, {400, 300});
    // The fixed seed gives the same points on every run, so times can be compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f), depth(0.1f, 0.9f);
    std::vector<tVec3<float>> points(kQuads);
    for (tVec3<float>& point : points)
        point = {spread(random), spread(random), depth(random)};
    const Matrix4 viewProjection = IdentityMatrix4;
    for (auto _ : state)
    {
        // The points keep their random order in the vector, so each pass queues the same unsorted
        // input for the flush to sort.
        for (const tVec3<float>& point : points)
            cGfxApi::AddScreenQuad(point, viewProjection, camera, 0.05f, 0xFFFFFFFF, 0.3f, 1, 1, 0);
        cGfxApi::FlushScreenQuads();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_ScreenQuadsAddAndFlush)->Unit(benchmark::kMicrosecond);

// The yardstick: copying the vertex bytes of 10,000 quads once.
static void BM_CopyQuadVertices(benchmark::State& state)
{
    // Four vertices a quad make 40,000 in each vector. Both are filled on construction, so their
    // memory is already touched before the timing starts.
    std::vector<ScreenQuadVertex> from(size_t(4 * kQuads)), to(size_t(4 * kQuads));
    for (auto _ : state)
    {
        std::memcpy(to.data(), from.data(), from.size() * sizeof from[0]);
        benchmark::DoNotOptimize(to.data());
    }
    // Counts quads, not vertices, so the rate stands directly beside that of
    // BM_ScreenQuadsAddAndFlush.
    state.SetItemsProcessed(int64_t(state.iterations()) * kQuads);
}
BENCHMARK(BM_CopyQuadVertices)->Unit(benchmark::kMicrosecond);
