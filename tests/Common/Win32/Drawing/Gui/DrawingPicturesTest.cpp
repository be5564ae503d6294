// What the drawing of this layer puts on the screen, read back from the
// OpenGL device in a real window: rectangles of the reference screen,
// pictures texel for texel, text in the generated "sima", sorted screen
// quads, debug shapes where the camera sees them, sprite groups, and the
// overlays of the game frame. Expected pixels are worked out here from the
// inputs (the font's page file among them), never taken from a run.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Image/Tga.h"
#include "Common/Math/Shapes.h"
#include "Common/Reflection/Profiler.h"
#include "Common/Reflection/ProfilerText.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Scene/Scene.h"
#include "Common/System/DirFinder.h"
#include "Common/System/File.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/Startup.h"
#include "Common/System/Text.h"
#include "Common/Win32/DebugOverlay.h"
#include "Common/Win32/Drawing/Font.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/Image3dServer.h"
#include "Game/App/GameObject/BasicGui.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Opaque black in A8R8G8B8 order. Frames are cleared to it, and the blended colours expected in
// the text test are worked out over it.
constexpr D3DCOLOR kBlack = 0xFF000000;

// The bundled files the pictures need, copied into the test's own tree.
const char* const kBundled[] = {"shaders/materials/font.mat", "shaders/materials/image.mat", "inf/fonts.inf",
                                "inf/fonts/sima.inf", "fonts/sima.fnt", "fonts/sima_0.tga", "inf/fonts/nagy.inf",
                                "fonts/nagy.fnt", "fonts/nagy_0.tga", "inf/fonts/folio.inf", "fonts/folio.fnt",
                                "fonts/folio_0.tga"};

// SetUp only fills the temporary tree. It opens no device, because the tests need different back
// buffer sizes, so each test calls Start before it draws. Files a test adds later go through
// Write, and results are read with the pixel helpers of the base class.
class cDrawingPictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        // The comma expression runs the registration and yields true. As a function-local static
        // it runs once for the whole process, however many tests use the fixture.
        static const bool started = (RunStartupRegistration(), true);
        (void)started;
        for (const char* file : kBundled)
        {
            // Binary mode keeps the bytes of the font pages and the line ends of the text files
            // unchanged in the copy.
            std::ifstream in(std::filesystem::path(VANTREL_DATA_FOLDER) / file, std::ios::binary);
            Write(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }

    void TearDown() override
    {
        // Text and fonts are released before the base class takes the device down. Deleting a null
        // g_Text is harmless, so tests that never create one pass through here too.
        delete g_Text;
        g_Text = nullptr;
        cText::SetFontMaker(nullptr);
        FreeRegisteredFonts();
        // A test whose Start never got a device has nothing for the base class to tear down.
        if (m_Started)
            cGLPictures::TearDown();
        // The window is shared through Instance(), so a size chosen by one test is put back before
        // the next one begins.
        cTestWindow::Instance()->Resize(cTestWindow::kWidth, cTestWindow::kHeight);
        cDirFinder::Forget();
    }

    // A device on the window at that size, one frame begun, cleared to black.
    void Start(int width, int height)
    {
        const testing::AssertionResult started = StartSized(width, height);
        // Set before the assertion, which returns from Start when it fails. A device that was
        // created although StartSized reported failure is therefore still torn down.
        m_Started = cGfxApi::GetDevice() != nullptr;
        ASSERT_TRUE(started);
        cGfxApi::BeginFrame();
        // A count of 0 with a null list clears the whole target. Depth starts at 1, the farthest
        // value, so the first thing drawn is not hidden by leftovers.
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0);
    }

    void Write(const std::string& relative, const std::string& content)
    {
        // The path resolver and the directory finder are told after the file exists, so a test can
        // add files in the middle of its run and load them at once.
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    }

    // Where a world point lands on the back buffer through the camera.
    static void ScreenOf(cCamera& camera, const tVec3<float>& point, int& x, int& y)
    {
        float out[4];
        cGfxApi::ProjectPoint(camera, point, out);
        // Projected coordinates are relative to the camera's centre, in units of half its size. On
        // a 320 wide buffer centred at 160, out[0] = 0 gives x = 160. lround picks the nearest
        // pixel rather than cutting the fraction off.
        x = int(std::lround(out[0] * camera.GetHalfWidth() + camera.GetCentreX()));
        y = int(std::lround(out[1] * camera.GetHalfHeight() + camera.GetCentreY()));
    }

    // The brightest pixel of the 3 x 3 block around (x, y).
    static cRgb Around(int x, int y)
    {
        // Brightness is the sum of the three channels. Thin lines may fall one pixel beside the
        // computed point, and the block allows for that. Starting from black also makes a black
        // result strict: it means that all nine pixels are black.
        cRgb best = {0, 0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
            {
                const cRgb rgb = RgbOf(Pixel(x + dx, y + dy));
                if (rgb[0] + rgb[1] + rgb[2] > best[0] + best[1] + best[2])
                    best = rgb;
            }
        return best;
    }

    // A camera at the origin looking along +y over the whole back buffer.
    static void Aim(cCamera& camera)
    {
        // The size comes from the device's present parameters, so Start must have run before a
        // camera is aimed.
        const float w = float(cGfxApi::GetPresentParameters().BackBufferWidth);
        const float h = float(cGfxApi::GetPresentParameters().BackBufferHeight);
        camera.Set({0, 0}, {w, h}, {w / 2, h / 2});
        camera.SetEye({0, 0, 0});
        camera.SetTarget({0, 1, 0});
        camera.SetTargetOffset({0, 0, 0});
        camera.Invalidate();
    }

    // The two guards below are built from m_Tree.Root(), so the tree has to be declared first.
    // Destruction runs in reverse, and the guards let go before the tree does.
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
    bool m_Started = false;
};

TEST_F(cDrawingPictures, ARectangleOfTheReferenceScreenCoversItsScaledPixels)
{
    Start(1024, 768);
    // The reference screen is 800 x 600, so the factor here is 1024 / 800 = 1.28. The corner (400,
    // 300) lands on (512, 384) and the 100 units of each side become 128 pixels.
    cGfxApi::FillScreenRect(400, 300, 100, 100, 0xFF20C040);
    EXPECT_EQ(LitPixels(512, 384, 640, 512, 0xFF20C040), 128 * 128);
    EXPECT_EQ(LitPixels(0, 0, 1024, 768), 128 * 128) << "and nothing else";
}

TEST_F(cDrawingPictures, APictureIsDrawnTexelForTexel)
{
    Start(800, 600);
    constexpr int kWidth = 40, kHeight = 20;
    std::string pixels;
    // Rows are written from the bottom up, so row is the distance from the top of the picture.
    // Blue reaches 39 * 6 = 234 and green 19 * 12 = 228 without wrapping; only red needs the mask,
    // as 39 * 7 + 19 * 5 = 368 becomes 112.
    for (int row = kHeight - 1; row >= 0; --row)
        for (int x = 0; x < kWidth; ++x)
            pixels += {char(x * 6), char(row * 12), char((x * 7 + row * 5) & 0xFF), char(0xFF)};
    Write("pictures/pattern.tga", image_files::Tga(kWidth, kHeight, 32, pixels));
    // Tiles of 32 cut the 40 pixel wide picture in two. The columns sampled below lie on both
    // sides of the seam at 32, so a shifted second tile would show.
    cImage3d* image = cImage3dServer::Instance()->GetImage("pictures/pattern.tga", 32, 32, D3DFMT_UNKNOWN);
    cGfxApi::DrawImage(image, 100, 50, 0xFFFFFFFF);
    image->DropReference();
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3)
            ExpectPixel(100 + x, 50 + y, {double((x * 7 + y * 5) & 0xFF), double(y * 12), double(x * 6)}, 0.5);
    // Blue is zero only in column 0 and green only in row 0, so just one texel has no colour at
    // all.
    EXPECT_EQ(LitPixels(0, 0, 800, 600), kWidth * kHeight - 1) << "all but the black texel (0, 0)";
    EXPECT_EQ(LitPixels(100 + kWidth, 0, 800, 600) + LitPixels(0, 0, 100, 600), 0);
}

TEST_F(cDrawingPictures, AScaledPictureCoversItsOwnNumberOfPixels)
{
    Start(1200, 900);
    Write("pictures/white.tga", image_files::Tga(64, 64, 32, std::string(64 * 64 * 4, '\xFF')));
    cImage3d* image = cImage3dServer::Instance()->GetImage("pictures/white.tga", 128, 128, D3DFMT_UNKNOWN);
    // The position follows the screen but the size does not: the square stays 64 pixels wide and
    // ends at 214, where plain scaling would make it 96.
    cGfxApi::DrawImageScaled(image, 100, 100, 0xFFFFFFFF);
    image->DropReference();
    // (100, 100) of the reference screen is pixel (150, 150) at 1.5 times its size.
    EXPECT_EQ(LitPixels(150, 150, 214, 214, 0xFFFFFFFF), 64 * 64);
    EXPECT_EQ(LitPixels(0, 0, 1200, 900), 64 * 64) << "and nothing else";
}

TEST_F(cDrawingPictures, TextInSimaShowsItsPageTexels)
{
    Start(800, 600);
    const cFont font("inf/fonts/sima.inf");
    const cBaseFont& base = *font.GetBaseFont();
    // The comparison below reads a single page file, so the font must not have a second page.
    ASSERT_EQ(base.GetPages().count, 1);
    const FontGlyph* glyph = base.FindGlyph('W');
    ASSERT_NE(glyph, nullptr);
    cGfxApi::DrawString(font, "W", 100, 100, 0xFFFFFFFF);

    // The page as the font file's texture holds it.
    cFile page("fonts/sima_0.tga", kFileMemoryImageMode);
    const cTgaHeader header = ReadTga(page);
    std::vector<uint8_t> texels(size_t(header.GetImageBytes()));
    TgaReadRows(header, page, texels.data());
    // Glyph edges are stored as fractions of the page, which is 256 texels wide and high;
    // multiplying by 256 and rounding gives whole texels.
    const int left = int(std::lround(glyph->left * 256)), top = int(std::lround(glyph->top * 256));
    const int width = int(std::lround((glyph->right - glyph->left) * 256));
    int covered = 0;
    // The glyph's quad starts half a pixel in: pixel 101 + k shows texel left + k.
    for (int j = 0; j < base.GetLineHeight(); ++j)
        for (int k = 0; k < width; ++k)
        {
            // Four bytes per texel, with alpha as the last of them.
            const int alpha = texels[(size_t(top + j) * 256 + size_t(left + k)) * 4 + 3];
            // The low four bits are lost and the rest is spread over 0 to 255: alpha 200 becomes
            // 12 * 17 = 204, and 255 stays 255.
            const double shown = double((alpha >> 4) * 17); // white over black, 4 bits of alpha
            // Alpha below 16 shifts to zero and shows as black, so only texels that leave a mark
            // count. Without this count an empty glyph would match an empty screen and pass.
            covered += alpha >= 16;
            ExpectPixel(101 + k, 101 + j, {shown, shown, shown}, kColourSteps + 0.5);
        }
    EXPECT_GT(covered, 10) << "a W covers pixels";
}

TEST_F(cDrawingPictures, ScreenQuadsAreDrawnBackToFront)
{
    Start(320, 240);
    cCamera camera;
    Aim(camera);
    Matrix4 identity = IdentityMatrix4;
    // The nearer quad first; the flush sorts it last, so it covers the other.
    cGfxApi::AddScreenQuad({0, 0, 0.2f}, identity, camera, 0.5f, 0xFF00FF00, 0, 1, 1, 0);
    cGfxApi::AddScreenQuad({0.2f, 0, 0.8f}, identity, camera, 0.5f, 0xFFFF0000, 0, 1, 1, 0);
    // Adding a quad only queues it. The pass is applied before the flush, which is where the
    // drawing happens.
    PredefinedPass(ePredefinedScreen).Apply();
    cGfxApi::FlushScreenQuads();
    ExpectPixel(165, 120, {0, 255, 0}, 0.5);  // both quads: the nearer one
    ExpectPixel(210, 120, {255, 0, 0}, 0.5);  // the farther one alone
}

TEST_F(cDrawingPictures, LinesCirclesAndBoxesLieWhereTheCameraSeesThem)
{
    Start(320, 240);
    cCamera camera;
    Aim(camera);
    // The camera looks along +y with z upwards, so the line crosses the view above its centre and
    // its middle is (0, 5, 1).
    cGfxApi::DrawCameraLine(camera, {-1, 5, 1}, {1, 5, 1}, 0xFFFFFF00);
    int x, y;
    ScreenOf(camera, {0, 5, 1}, x, y);
    const cRgb yellow = {255, 255, 0};
    EXPECT_EQ(Around(x, y), yellow) << "the middle of the line";

    // The normal points back at the camera, so the circle is seen face on. With radius 0.5 around
    // z = -1, its top is at z = -0.5.
    tVec3<float> normal = {0, -1, 0};
    cGfxApi::DrawCircle(normal, {0, 5, -1}, camera, 0.5f, 0xFF00FFFF, 0);
    int cx, cy, tx, ty;
    ScreenOf(camera, {0, 5, -1}, cx, cy);
    ScreenOf(camera, {0, 5, -0.5f}, tx, ty);
    EXPECT_EQ(Around(tx, ty), (cRgb{0, 255, 255})) << "the top of the circle";
    EXPECT_EQ(Around(cx, cy), (cRgb{0, 0, 0})) << "nothing inside";

    // DrawBox takes no camera, unlike the two calls above. The camera's transforms and an identity
    // world matrix must already be on the device.
    camera.ApplyToDevice();
    cGfxApi::SetTransform(D3DTS_WORLDMATRIX(0), std::bit_cast<D3DMATRIX>(IdentityMatrix4));
    PredefinedPass(ePredefinedLine).Apply();
    // Set after the pass, so that nothing the pass applies can override it.
    cGfxApi::SetRenderState(D3DRS_LIGHTING, false);
    cGfxApi::DrawBox(Box3{{1.5f, 4, -0.5f}, {2.5f, 6, 0.5f}});
    int bx, by;
    ScreenOf(camera, {1.5f, 4, -0.5f}, bx, by);
    // The box is given no colour here, so the test asks only for some light at the corner.
    EXPECT_GT(Around(bx, by)[0] + Around(bx, by)[1] + Around(bx, by)[2], 0.0) << "a corner of the box";
}

TEST_F(cDrawingPictures, SpriteSquaresLieAtTheirProjectedCentresOpaqueGroupsFirst)
{
    Start(320, 240);
    // 2 x 2 opaque textures: B, G, R, A per texel.
    auto solid = [](uint32_t bgra) { return image_files::Tga(2, 2, 32, std::string(reinterpret_cast<const char*>(&bgra), 4) + std::string(reinterpret_cast<const char*>(&bgra), 4) + std::string(reinterpret_cast<const char*>(&bgra), 4) + std::string(reinterpret_cast<const char*>(&bgra), 4)); };
    Write("clouds/red.tga", solid(0xFFFF0000));
    Write("clouds/green.tga", solid(0xFF00FF00));
    // This half opens the technique and the pass, and the layer text closes them, so half.mat can
    // slip its blending states in between. With depth writes off neither sprite can hide the other
    // by depth, and the order of drawing decides the overlap.
    const std::string pass = "[Technique] { [Pass] { LightingEnable = 0\nZFunc = 8\nZWriteEnable = 0\n";
    const std::string layer = "[Layer] { TextureSource = 0\nColorOp = 4\nColorArg1 = 2\nColorArg2 = 0\nAlphaOp = 4\n"
                              "AlphaArg1 = 2\nAlphaArg2 = 0\nFilter = 0 } } }";
    Write("shaders/materials/opaque.mat", pass + layer);
    Write("shaders/materials/half.mat", pass + "AlphaBlendEnable = 1\nSrcBlend = 5\nDestBlend = 6\n" + layer);
    Write("opaque.inf", "[MATERIAL] { TEXTURE = \"clouds/red.tga\"\nMaterial = \"shaders/materials/opaque.mat\" }\n"
                        "[SPRITE] { Pos = 0, 10, 0\nSize = 1 }\n");
    Write("half.inf", "[MATERIAL] { TEXTURE = \"clouds/green.tga\"\nMaterial = \"shaders/materials/half.mat\" }\n"
                      "[SPRITE] { Pos = 0.5, 10, 0\nSize = 1\nColor = 255, 255, 255, 128 }\n");
    auto* opaque = new cBaseSpriteGroup(CString("opaque.inf"));
    auto* half = new cBaseSpriteGroup(CString("half.inf"));
    cScene scene;
    cCamera camera;
    Aim(camera);
    std::vector<cSpriteGroup*> groups;
    std::vector<cDynamicModel*> models;
    // The blended group comes first in the scene's list, the opaque one last.
    for (cBaseSpriteGroup* definition : {half, opaque})
    {
        auto* model = new cDynamicModel;
        auto* group = static_cast<cSpriteGroup*>(cBase3dRoot::CreateInstance(*definition));
        // The instance is filled from its definition and hung under its model before that model
        // enters the scene, whose list of sprite groups is what gets drawn.
        group->InitFromBase(definition);
        group->SetParent(model);
        model->SetScene(&scene);
        models.push_back(model);
        groups.push_back(group);
    }
    scene.AdvanceFrameStamp();
    DrawSpriteGroups(scene.GetSpriteGroups(), camera);

    int x, y, overlapX, overlapY;
    // x = -1.5 lies on the red square only, while 0.25 is halfway between the centres 0 and 0.5
    // and so lies on both.
    ScreenOf(camera, {-1.5f, 10, 0}, x, y);
    ScreenOf(camera, {0.25f, 10, 0}, overlapX, overlapY);
    ExpectPixel(x, y, {255, 0, 0}, 0.5);                    // the opaque square alone
    // Alpha 128 leaves 255 * 128 / 255 = 128 of green and about 127 of red. Had the opaque group
    // been drawn last, as the list has it, this pixel would be plain red.
    ExpectPixel(overlapX, overlapY, {127.5, 128, 0}, 2.5);  // half green over red: drawn after it
    // The models and the groups under them go while the scene still exists and before the
    // definitions they were made from are released.
    for (cDynamicModel* model : models)
        model->Destruct();
    for (cBaseSpriteGroup* definition : {half, opaque})
        definition->DropReference();
}

TEST_F(cDrawingPictures, TheGameFramesOverlaysAreWrittenInSima)
{
    Start(800, 600);
    // The font maker and the screen size are in place before the text object is built. Both the
    // object and the maker are global, and TearDown clears them.
    cText::SetFontMaker(&MakeTextFont);
    cText::SetScreenSize(800, 600);
    g_Text = new cText("inf/fonts.inf");
    cBasicGui gui;
    tArray<cDebugOverlayLine> lines;
    lines.Add({30, 0, "#aNONE#Polygons: 12 #to125#Tchg: 3"});
    lines.Add({330, 30, "#aNONE#| GOD Mode |"});
    gui.DrawDebugOverlay(lines);
    EXPECT_GT(LitPixels(30, 0, 120, 12, 0xFFFFFFFF), 20) << "the first line, white";
    EXPECT_GT(LitPixels(330, 30, 400, 42, 0xFFFFFFFF), 10) << "the status line";
    // The band between the two lines' heights stays black, so the first line has not run on below
    // its own row.
    EXPECT_EQ(LitPixels(30, 20, 120, 28), 0);

    // Only the colour is cleared. The overlay's pixels must go, or they would be counted with the
    // profiler's.
    cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    cProfiler profiler;
    cProfilerGroup* render = profiler.AddGroup("Render");
    profiler.AddGroup("Sound");
    profiler.AddNode("Terrain", "", true, render);
    // The second group is selected, not the first, so red on the second row shows that the
    // selection was followed and not just the default.
    profiler.SelectGroup("Sound");
    profiler.SplitFrame();
    cProfilerText output(*g_Text);
    profiler.Draw(output);
    EXPECT_EQ(LitPixels(0, 0, 200, 10, 0xFFFF0000), 0) << "the first group is not selected";
    EXPECT_GT(LitPixels(0, 10, 200, 30, 0xFFFF0000), 10) << "the selected group in red";
    EXPECT_GT(LitPixels(0, 0, 200, 10, 0xFFFFFFC8), 20) << "the others in yellow";
}
} // namespace
