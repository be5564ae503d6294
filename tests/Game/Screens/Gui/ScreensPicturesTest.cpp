// The front-end screens as a player sees them, read back from a real
// window at two sizes: the full-screen fade over a known frame with its
// message in "nagy", the letterbox bars, the main menu's version banner
// over its shadow, the menu background seen from its camera marker, the
// credits' bars and the diary's picture.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "BmodWriter/BmodWriter.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Font.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/Diary.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/MainMenu.h"
#include "Game/Screens/WideScreenCover.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
// Halving each channel gives the whole numbers 100, 50 and 25, which the half-fade test looks for.
constexpr D3DCOLOR kFrameColour = 0xFFC86432; // R 200, G 100, B 50
constexpr D3DCOLOR kBoxColour = 0xFF20E040;

// SetUp copies these into the test's own tree. A screen under test that starts using another
// bundled font or material needs its file added here.
const char* const kBundled[] = {"shaders/materials/font.mat", "shaders/materials/image.mat", "inf/fonts.inf",
                                "inf/fonts/sima.inf", "fonts/sima.fnt", "fonts/sima_0.tga", "inf/fonts/nagy.inf",
                                "fonts/nagy.fnt", "fonts/nagy_0.tga", "inf/fonts/folio.inf", "fonts/folio.fnt",
                                "fonts/folio_0.tga", "shaders/materials/vertexcolour.mat"};

// The three dialogs get empty sections, so the tests draw them without controls from a GUI file.
// Only the background screen has a control, the scene that shows the model.
constexpr const char* kGuiFile = "[MainMenu] {}\n[Credits] {}\n[Diary] {}\n[BackgroundScreen] { [Stage] { type = \"Scene\" Render_Screen_Model = 1 "
                                 "DeleteBackground = 1 DeleteZBuffer = 1 } }\n";

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A start scene: a green box of half size 20 at (0, 200, 0), the camera
// marker at the origin and its target at the box, the light from above.
std::string StartScene()
{
    cBmodWriter writer;
    cBmodMaterial material;
    material.file = "VERTEXCOLOUR.MAT";
    material.lighting = 0;
    writer.Material(material);
    tBmodBytes box;
    // Each face has four vertices of its own, 24 in all, because corners shared between faces
    // could not carry a separate normal for each face.
    for (int face = 0; face < 6; ++face)
        for (int corner = 0; corner < 4; ++corner)
        {
            // Two faces share an axis, and the odd one lies on its positive side. Bits 0 and 1 of
            // the corner number pick the signs along the other two axes. Face 3, corner 1 gives
            // axis 1, u 2, v 0, so p is (-20, 20, 20), stored as (-20, 220, 20) with the normal
            // (0, 1, 0).
            const int axis = face / 2, u = (axis + 1) % 3, v = (axis + 2) % 3;
            float p[3], n[3] = {0, 0, 0};
            p[axis] = face % 2 ? 20.0f : -20.0f;
            p[u] = corner & 1 ? 20.0f : -20.0f;
            p[v] = corner & 2 ? 20.0f : -20.0f;
            n[axis] = face % 2 ? 1.0f : -1.0f;
            // The bytes of a vertex go in as position and normal (24), colour (4) and texture
            // coordinates (8), 36 in all. This order and size must agree with the format passed to
            // Vertices below.
            const float values[] = {p[0], p[1] + 200.0f, p[2], n[0], n[1], n[2]};
            const auto* raw = reinterpret_cast<const uint8_t*>(values);
            box.insert(box.end(), raw, raw + sizeof values);
            const auto* colour = reinterpret_cast<const uint8_t*>(&kBoxColour);
            box.insert(box.end(), colour, colour + 4);
            const float uv[2] = {0, 0};
            box.insert(box.end(), reinterpret_cast<const uint8_t*>(uv), reinterpret_cast<const uint8_t*>(uv) + 8);
        }
    std::vector<uint16_t> indices;
    // Two triangles a face, sharing the diagonal from corner 0 to corner 3. Face 1 adds 4, 5, 7,
    // 4, 7, 6. Six faces make the 36 indices that the section below names beside its 24 vertices.
    for (uint16_t face = 0; face < 6; ++face)
        for (uint16_t k : {0, 1, 3, 0, 3, 2})
            indices.push_back(uint16_t(face * 4 + k));
    writer.BeginNode(bmod::kTagStaticObject, 0, "BOX", cBmodTransform());
    writer.BeginMesh();
    writer.Vertices(0x152, 24, box);
    writer.Indices(indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    writer.Section({0, bmod::kSectionList, 0, 24, 36, 0});
    // One End for each open Begin: level, faces, mesh and node. The markers that follow are thus
    // siblings of the box and not its children.
    for (int open = 0; open < 4; ++open)
        writer.End();
    const std::pair<const char*, tVec3<float>> markers[] = {
        {"CAMPOS", {0, 0, 0}}, {"CAMTARGET", {0, 200, 0}}, {"LIGHTPOS", {0, 0, 100}}, {"LIGHTTARGET", {0, 0, 0}}};
    // The box took number 0, so the markers run from 1 to 4.
    int node = 1;
    for (const auto& [name, place] : markers)
    {
        cBmodTransform at;
        at.position = place;
        writer.BeginNode(bmod::kTagDummy, node++, name, at);
        writer.End();
    }
    writer.Markers({{1000, "TRACK"}});
    const tBmodBytes bytes = writer.Finish().bytes;
    return std::string(bytes.begin(), bytes.end());
}

// Runs the screens against a private data tree. SetUp writes the files, Start brings up the
// device, text and GUI at a size, Frame draws one frame for the pixel checks, and Stop takes it
// all down so that a test can start again at the next size.
class cScreensPictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        // The static makes the registration run once in the process, however many tests use the
        // fixture.
        static const bool started = (RunStartupRegistration(), true);
        (void)started;
        for (const char* file : kBundled)
            Write(file, ReadWhole(std::filesystem::path(VANTREL_DATA_FOLDER) / file));
        // These files must be in place before Start, which loads the fonts and the GUI from them.
        Write("inf/prism/prism.inf", kGuiFile);
        Write("Gfx/Interface/BackgroundScreen/start/START.BMOD", StartScene());
        // The menu's bindings of controls this GUI file leaves out are logged;
        // their warning boxes must not wait for a player.
        m_PreviousBoxes = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
    }

    void TearDown() override
    {
        // A test may end with its device still up, after a failed assertion or because it never
        // calls Stop. The dialogs, text and device go first, then the models and fonts.
        Stop();
        cModelServer::Instance()->RemoveAllModels();
        cText::SetFontMaker(nullptr);
        FreeRegisteredFonts();
        // The window is shared by the tests, so one that made it 1024 x 768 must hand it back at
        // its usual size.
        cTestWindow::Instance()->Resize(cTestWindow::kWidth, cTestWindow::kHeight);
        cDirFinder::Forget();
        SetMessageBoxHandler(std::move(m_PreviousBoxes));
    }

    void Start(int width, int height)
    {
        // The result is kept and asserted only after m_Started is set, since a failed assertion
        // returns at once. A device that came up in spite of a failure is then still shut down by
        // Stop.
        const testing::AssertionResult started = StartSized(width, height);
        m_Started = cGfxApi::GetDevice() != nullptr;
        ASSERT_TRUE(started);
        m_Width = width;
        m_Height = height;
        // The font maker and the screen size are set before the text object is made from the font
        // list. Stop deletes that object.
        cText::SetFontMaker(&MakeTextFont);
        cText::SetScreenSize(width, height);
        g_Text = new cText("inf/fonts.inf");
        cPrism::Create("inf/prism/prism.inf");
    }

    // Back to no device, as before Start.
    void Stop()
    {
        // A second call finds the flags cleared, no dialogs and a null g_Text, so TearDown can
        // call this after a test already has.
        if (m_InFrame)
            cGfxApi::EndFrame(false);
        m_InFrame = false;
        // Taken down in the reverse of the order of making: dialogs, GUI, text and last the
        // device.
        m_Dialogs.clear();
        cPrism::DeleteInstance();
        delete g_Text;
        g_Text = nullptr;
        if (m_Started)
            cGfxApi::Shutdown();
        m_Started = false;
    }

    // A frame cleared to the known colour; what `draw` adds stays readable until the next one.
    template <class tDraw>
    void Frame(tDraw draw)
    {
        // The previous frame is ended only now, not after its drawing, so that a test can read
        // pixels in between. Stop ends the last one.
        if (m_InFrame)
            cGfxApi::EndFrame(false);
        // The clock is moved on by hand, 16 a frame, so the step does not depend on how fast the
        // test runs.
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + 16);
        VisualTimerServer.Update();
        cGfxApi::BeginFrame();
        m_InFrame = true;
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kFrameColour, 1.0f, 0);
        draw();
    }

    // Rows [y0, y1) whose every pixel of the column span is near `colour`.
    int RowsOf(D3DCOLOR colour, int y0, int y1) const
    {
        // The comparison adds 1 only for a row that matches across the whole width: 799 matching
        // pixels of 800 add nothing.
        int rows = 0;
        for (int y = y0; y < y1; ++y)
            rows += CountWhere(0, y, m_Width, y + 1, [&](D3DCOLOR p) { return Near(p, colour); }) == m_Width;
        return rows;
    }

    // The fixture owns the dialog. The reference is good only until Stop, which destroys it, so
    // each pass of a size loop makes its own.
    template <class T>
    T& Make()
    {
        m_Dialogs.push_back(std::make_unique<T>());
        return static_cast<T&>(*m_Dialogs.back());
    }

    int m_Width = 0, m_Height = 0;
    // True from the first Frame after a Start until Stop.
    bool m_InFrame = false;
    bool m_Started = false;

    // Tests also call this after SetUp to add files of their own, so the path lookup is told of
    // the new file and made to forget each time.
    void Write(const std::string& relative, const std::string& content)
    {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    }

private:
    std::vector<std::unique_ptr<cDialog>> m_Dialogs;
    tMessageBoxHandler m_PreviousBoxes;
    // The tree must stay declared before the two guards. They are built from its root, and being
    // destroyed in reverse order they let go of it before it goes.
    cTempTree m_Tree;
    cDataRootGuard m_DataRoot{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
};

struct cSize
{
    int width, height;
};
// The first size equals the 800 x 600 GUI space. The second scales it by 1.28, which shows up
// positions left unscaled.
constexpr cSize kSizes[] = {{800, 600}, {1024, 768}};
} // namespace

TEST_F(cScreensPictures, TheHalfFadeHalvesTheFrameAndCentresItsMessageIn40PercentDown)
{
    for (const cSize& size : kSizes)
    {
        SCOPED_TRACE(size.width);
        Start(size.width, size.height);
        cFullScreenCover veil(VisualTimerServer);
        // At rest at half: the frame's timer update steps the cover towards its target.
        veil.SetFadeState(0.5f);
        veil.SetTarget(0.5f);
        veil.SetMessage("PLEASE WAIT");
        Frame([&] { veil.Draw(); });
        ExpectPixel(5, 5, {100, 50, 25}, 3.0);
        ExpectPixel(m_Width - 5, m_Height - 5, {100, 50, 25}, 3.0);
        // The message: lit pixels only in a band from 240 GUI units down, centred.
        const int top = int(240.0f * float(m_Height) / 600.0f);
        // The faded frame has a red of 100, so a threshold of 130 counts the message and not the
        // ground.
        const auto lit = [](D3DCOLOR p) { return ((p >> 16) & 0xFF) > 130; };
        EXPECT_EQ(CountWhere(0, 0, m_Width, top - 2, lit), 0);
        // At 768 rows the message starts at row 307 and the band is 51 high. The two rows above
        // the top are allowed for soft letter edges.
        const int band = int(40.0f * float(m_Height) / 600.0f);
        const int left = CountWhere(0, top - 2, m_Width / 2, top + band, lit);
        const int right = CountWhere(m_Width / 2, top - 2, m_Width, top + band, lit);
        EXPECT_GT(left + right, 50) << "the message shows";
        EXPECT_NEAR(double(left) / double(left + right), 0.5, 0.15) << "centred";
        EXPECT_EQ(CountWhere(0, top + band, m_Width, m_Height, lit), 0);
        Stop();
    }
}

TEST_F(cScreensPictures, TheFullLetterboxCoversATenthAtTopAndBottom)
{
    for (const cSize& size : kSizes)
    {
        SCOPED_TRACE(size.width);
        Start(size.width, size.height);
        cWideScreenCover bars(VisualTimerServer);
        bars.SetFadeState(1.0f);
        bars.SetTarget(1.0f);
        Frame([&] { bars.Draw(); });
        // 60 rows at 600, and 76 at 768, where the exact tenth is 76.8.
        const int bar = m_Height / 10;
        EXPECT_EQ(RowsOf(0xFF000000, 0, bar), bar);
        EXPECT_EQ(RowsOf(0xFF000000, m_Height - bar, m_Height), bar);
        // The row beside each bar is left out, as a bar's edge may fall within it. At 768 that
        // leaves 768 - 152 - 2 = 614 rows that must be untouched.
        EXPECT_EQ(RowsOf(kFrameColour, bar + 1, m_Height - bar - 1), m_Height - 2 * bar - 2);
        Stop();
    }
}

TEST_F(cScreensPictures, TheBannerShowsInGoldOverItsBlackShadow)
{
    // One size only, so the pixel positions below can be written directly in GUI units. TearDown
    // does the stopping.
    Start(800, 600);
    cMainMenu& menu = Make<cMainMenu>();
    Frame([&] { menu.DrawBanner(); });
    const auto gold = [](D3DCOLOR p) { return Near(p, cMainMenu::kBannerColour); };
    const auto shadow = [](D3DCOLOR p) { return Near(p, 0xFF000000); };
    // "v1.12" centred on the bottom line of the 800 x 600 space: five small
    // letters, about ten of whose pixels are fully inked.
    EXPECT_GT(CountWhere(370, 556, 430, 580, gold), 6);
    // The area reaches 4 pixels further right and down than the one for the gold, to take in the
    // offset shadow.
    EXPECT_GT(CountWhere(370, 556, 434, 584, shadow), 5) << "the shadow shows beside the text";
    EXPECT_EQ(CountWhere(0, 0, 800, 550, gold), 0);
    EXPECT_EQ(CountWhere(0, 556, 300, 600, gold), 0);
}

TEST_F(cScreensPictures, TheBackgroundIsSeenFromItsCameraMarker)
{
    for (const cSize& size : kSizes)
    {
        SCOPED_TRACE(size.width);
        Start(size.width, size.height);
        cBackgroundScreen& background = Make<cBackgroundScreen>();
        background.Show(cLegalScreen::kMenuBackground);
        // The name is that of the section in kGuiFile.
        cPrismScreen& screen = *cPrism::Instance()->FindScreen("BackgroundScreen");
        for (int frame = 0; frame < 3; ++frame)
            Frame([&] { screen.Render(); });
        // The box lies straight ahead, 200 units out: it fills the centre, not the corners.
        ExpectPixel(m_Width / 2, m_Height / 2, RgbOf(kBoxColour), 4.0);
        EXPECT_FALSE(Near(Pixel(5, 5), kBoxColour));
        // Called while the device and the GUI still exist, before Stop removes them.
        background.OnDeactivate();
        Stop();
    }
}

TEST_F(cScreensPictures, AtFullFadeTheCreditsBarsHideTheTopAndBottomEighth)
{
    Write("inf/Credits.inf", "[Credits]\n{\n[ScreenInfo]\n{\nScreen = \"MainMenu\"\nOpen = 1\nScrollSpeed = 50\n"
                             "DropShadow = 0\n}\n[Publisher]\n{\n[P]\n{\n[List]\n{\n[Design]\n{\nName = \"Ann\"\n}"
                             "\n}\n}\n}\n}\n");
    for (const cSize& size : kSizes)
    {
        SCOPED_TRACE(size.width);
        Start(size.width, size.height);
        cCreditsScreen& credits = Make<cCreditsScreen>();
        ASSERT_TRUE(credits.Load(cCreditsScreen::kCreditsFile));
        // The clock counts in thousandths, while Advance is given seconds. Passing later times
        // lets the fade run without waiting for it.
        const float start = float(VisualTimerServer.GetClock()) / 1000.0f;
        credits.Advance(start + 1.0f);
        credits.Advance(start + 3.0f);
        // The bars are measured at full fade, so the test ends here if it is not complete.
        ASSERT_EQ(credits.GetFade(), 1.0f);
        // At its start the list puts the job and the name in the middle of the screen.
        Frame([&] { credits.DrawFrame(0.0f); });
        // 75 rows at 600 and 96 at 768. One row of each bar may differ at its edge.
        const int bar = m_Height * 75 / 600;
        EXPECT_GE(RowsOf(0xFF000000, 0, bar), bar - 1);
        EXPECT_GE(RowsOf(0xFF000000, m_Height - bar, m_Height), bar - 1);
        EXPECT_EQ(RowsOf(0xFF000000, bar + 2, m_Height - bar - 2), 0);
        // The frame's own green is 100, so only bright text passes 180.
        const auto lit = [](D3DCOLOR p) { return ((p >> 8) & 0xFF) > 180; };
        EXPECT_GT(CountWhere(0, bar, m_Width, m_Height - bar, lit), 20) << "the texts show between the bars";
        Stop();
    }
}

TEST_F(cScreensPictures, TheDiaryDrawsItsPictureUprightFromTheTopLeftCorner)
{
    // A 128 x 128 picture: blue above, yellow below (stored bottom row first).
    constexpr uint32_t kTop = 0xFF3060C0, kBottom = 0xFFE0C020;
    std::string pixels;
    for (int row = 0; row < 128; ++row)
        for (int column = 0; column < 128; ++column)
        {
            // Rows below 64 come first in the file and are therefore the lower half of the
            // picture.
            const uint32_t argb = row < 64 ? kBottom : kTop;
            // The bytes go in as blue, green, red, alpha: 0xFFE0C020 becomes 20 C0 E0 FF.
            pixels += {char(argb & 0xFF), char(argb >> 8 & 0xFF), char(argb >> 16 & 0xFF), char(argb >> 24)};
        }
    Write("Gfx/diary.tga", image_files::Tga(128, 128, 32, pixels));
    // The section is named like the level opened below, "one".
    Write("Inf/Gamelogic/diaryitems.inf", "[one]\n{\nText = \"The ford at dawn\"\nImageFileName = \"Gfx/diary.tga\"\n}\n");
    for (const cSize& size : kSizes)
    {
        SCOPED_TRACE(size.width);
        Start(size.width, size.height);
        cDiary& diary = Make<cDiary>();
        ASSERT_TRUE(diary.Open("levels/one.level", "MainMenu"));
        ASSERT_NE(diary.GetPageImage(), nullptr);
        Frame([&] { diary.DrawPicture(); });
        // Rows 20 and 100 lie on either side of the colour change, whether the picture keeps its
        // 128 pixels (change at 64) or grows by 1.28 (about 82). An upside-down picture would swap
        // the two colours.
        ExpectPixel(40, 20, RgbOf(kTop), 4.0);
        ExpectPixel(40, 100, RgbOf(kBottom), 4.0);
        ExpectPixel(m_Width / 2, m_Height / 2, RgbOf(kFrameColour), 4.0); // nothing beyond the picture
        Stop();
    }
}
