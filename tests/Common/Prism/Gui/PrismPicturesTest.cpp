// The GUI toolkit drawn through the OpenGL device in a real window: the
// GUI root built from the tests' GUI file (Data/prism.inf) draws its
// screens, and the back buffer is read after each frame. Borders, tiles
// and a control that keeps its pixel size at two screen sizes; then every
// control kind on one screen, pressed, toggled, opened and rested on as a
// player would; keys written in other letter cases, and a list box lower
// than its lines. Expected pixels are worked out here from the file's
// numbers and the flat pictures the tests write.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismImage.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismPopupMenu.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismScrollBar.h"
#include "Common/Prism/PrismText.h"
#include "Common/Reflection/Event.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/System/DirFinder.h"
#include "Common/System/Startup.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/Drawing/Font.h"
#include "Platform/Framework/Input.h"

#include "../KeyMessages.h"
#include "../PrismModelFiles.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/ImageFiles.h"
#include "TestSupport/LogFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
constexpr D3DCOLOR kBlack = 0xFF000000;
// Visual time of one frame, and of one frame while the cursor rests.
constexpr int kFrameMs = 16;
constexpr int kTickMs = 100;

// The bundled files the text needs, copied into the test's own tree.
const char* const kBundled[] = {"shaders/materials/font.mat", "shaders/materials/image.mat", "inf/fonts.inf",
                                "inf/fonts/sima.inf", "fonts/sima.fnt", "fonts/sima_0.tga",
                                "inf/fonts/nagy.inf", "fonts/nagy.fnt", "fonts/nagy_0.tga",
                                "inf/fonts/folio.inf", "fonts/folio.fnt", "fonts/folio_0.tga"};

struct cFill
{
    const char* file;
    int width, height;
    D3DCOLOR colour;
};

constexpr D3DCOLOR kTopColour = 0xFF00FF00;
constexpr D3DCOLOR kTileColour = 0xFFFFFF00;
constexpr D3DCOLOR kFixedColour = 0xFF00FFFF;
constexpr D3DCOLOR kPushColour = 0xFFC82828;
constexpr D3DCOLOR kPushDownColour = 0xFF28C828;
constexpr D3DCOLOR kSwitchColour = 0xFF2828C8;
constexpr D3DCOLOR kSwitchOnColour = 0xFFE69614;
constexpr D3DCOLOR kCornerColour = 0xFF0080FF;
constexpr D3DCOLOR kClearColour = 0xFF667C93;     // the scene control's rectangles
constexpr D3DCOLOR kBorderColour = 0xFFFF0000;    // "Framed"
constexpr D3DCOLOR kToolTipBorder = 0xFFFF00FF;   // the "ToolTip" section
constexpr D3DCOLOR kMenuFill = 0xFF0C180C;        // R 16, G 32, B 16 at alpha 192 over black
constexpr D3DCOLOR kMenuFrame = 0xFF4C584C;       // the white frame under that fill
constexpr D3DCOLOR kPictureColour = 0xFF808080;
constexpr D3DCOLOR kTickColour = 0xFF00FF00;

const cFill kPictures[] = {
    {"gui/top.tga", 16, 16, kTopColour},
    {"gui/tile.tga", 16, 16, kTileColour},
    {"gui/fixed.tga", 100, 50, kFixedColour},
    {"demo/push.tga", 64, 32, kPushColour},
    {"demo/push_down.tga", 64, 32, kPushDownColour},
    {"demo/switch.tga", 64, 32, kSwitchColour},
    {"demo/switch_on.tga", 64, 32, kSwitchOnColour},
    {"demo/picture.tga", 32, 32, kPictureColour},
    {"demo/tick.tga", 16, 16, kTickColour},
    {"demo/thumb.tga", 16, 16, 0xFF0000FF},
    {"gfx/prism/popup/szelbal.tga", 8, 8, kCornerColour},
    {"gfx/prism/popup/szeljobb.tga", 8, 8, kCornerColour},
    {"gfx/prism/popup/szelalsojobb.tga", 8, 8, kCornerColour},
    {"gfx/prism/popup/szelalsobal.tga", 8, 8, kCornerColour},
};

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes a white text in "sima" where a screen's event 24 asks for it.
struct cCaption
{
    float x = 0, y = 0;
    void Write(uint32_t)
    {
        g_Text->SetFont(cPrism::kDefaultFont);
        g_Text->color = 0xFFFFFFFF;
        g_Text->alignment = 0;
        DrawGuiText("Vantrel", x, y, true, 0, cPrismText::kHeightLimit);
    }
};

class cPrismPictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        static const bool started = (RunStartupRegistration(), true);
        (void)started;
        for (const char* file : kBundled)
            Write(file, ReadWhole(std::filesystem::path(VANTREL_DATA_FOLDER) / file));
        for (const cFill& fill : kPictures)
        {
            std::string texels;
            for (int i = 0; i < fill.width * fill.height; ++i)
                texels += {char(fill.colour & 0xFF), char(fill.colour >> 8 & 0xFF), char(fill.colour >> 16 & 0xFF),
                           char(0xFF)};
            Write(fill.file, image_files::Tga(fill.width, fill.height, 32, texels));
        }
        Write("models/box.bmod", BoxesFile({{"BOX"}}));
        Write("inf/prism/prism.inf", ReadWhole(VANTREL_PRISM_TEST_FILE));
        s_Cursor = {};
        cPrism::SetCursorReader(&ReadCursor);
        ClearPressedKeys();
        ResetInputState();
    }

    void TearDown() override
    {
        if (m_InFrame)
            cGfxApi::EndFrame(false);
        m_Root.reset();
        cModelServer::Instance()->RemoveAllModels();
        delete g_Text;
        g_Text = nullptr;
        cText::SetFontMaker(nullptr);
        FreeRegisteredFonts();
        if (m_Started)
            cGfxApi::Shutdown();
        cTestWindow::Instance()->Resize(cTestWindow::kWidth, cTestWindow::kHeight);
        cPrism::SetCursorReader(nullptr);
        ClearPressedKeys();
        ResetInputState();
        cDirFinder::Forget();
    }

    // A device on the window at that size with the text renderer, and the
    // GUI root built from the file on it.
    void Start(int width, int height)
    {
        const testing::AssertionResult started = StartSized(width, height);
        m_Started = cGfxApi::GetDevice() != nullptr;
        ASSERT_TRUE(started);
        m_Scale = float(width) / 800.0f;
        cText::SetFontMaker(&MakeTextFont);
        cText::SetScreenSize(width, height);
        g_Text = new cText("inf/fonts.inf");
        m_Root = std::make_unique<cPrism>(CString("inf/prism/prism.inf"));
    }

    cPrismScreen& Screen(const char* name) const
    {
        cPrismScreen* screen = m_Root->FindScreen(name);
        EXPECT_NE(screen, nullptr) << name;
        return *screen;
    }

    // One frame as the game runs it: the visual time goes on, the screens
    // are drawn on a black frame (kept for reading until the next frame),
    // then the input is dispatched and the key list aged.
    void Frame(int ms = kFrameMs)
    {
        if (m_InFrame)
            cGfxApi::EndFrame(false);
        VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + uint32_t(ms));
        VisualTimerServer.Update();
        cGfxApi::BeginFrame();
        m_InFrame = true;
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kBlack, 1.0f, 0);
        m_Root->Render();
        m_Root->Update();
        UpdatePressedKeys();
    }

    void MoveTo(float x, float y)
    {
        s_Cursor = {x, y};
        Frame();
    }

    // A mouse button going down: the frame's update delivers the press.
    void Press(int button)
    {
        KeyDown(button);
        Frame();
    }

    // A mouse button coming up: the list shows it one more frame, then the
    // update delivers the release.
    void Release(int button)
    {
        KeyUp(button);
        Frame();
        Frame();
    }

    // Back-buffer pixel of a point of the 800 x 600 space.
    int Px(float units) const { return int(units * m_Scale); }

    // Within a few steps of the colour.
    static int Count(int x0, int y0, int x1, int y1, D3DCOLOR wanted)
    {
        return CountWhere(x0, y0, x1, y1, [wanted](D3DCOLOR pixel) { return Near(pixel, wanted); });
    }

    // Red, green and blue above (true) or below (false) half: how a thin
    // text in a colour shows.
    static int CountHue(int x0, int y0, int x1, int y1, bool red, bool green, bool blue)
    {
        return CountWhere(x0, y0, x1, y1, [=](D3DCOLOR pixel) {
            return ((pixel >> 16 & 0xFF) > 128) == red && ((pixel >> 8 & 0xFF) > 128) == green &&
                   ((pixel & 0xFF) > 128) == blue;
        });
    }

    static testing::AssertionResult IsAt(int x, int y, D3DCOLOR wanted)
    {
        const D3DCOLOR pixel = Pixel(x, y);
        if (Near(pixel, wanted))
            return testing::AssertionSuccess() << "(" << x << ", " << y << ") is " << std::hex << pixel;
        return testing::AssertionFailure() << "(" << x << ", " << y << ") is " << std::hex << pixel;
    }

    static cPrismCursor ReadCursor() { return s_Cursor; }

    static inline cPrismCursor s_Cursor;
    std::unique_ptr<cPrism> m_Root;
    float m_Scale = 1.0f;
    bool m_InFrame = false;
    bool m_Started = false;

private:
    void Write(const std::string& relative, const std::string& content)
    {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    }

    cTempTree m_Tree;
    cDataRootGuard m_DataRoot{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
};

struct cScreenSize
{
    int width, height;
};

class cPrismLayoutPictures : public cPrismPictures, public testing::WithParamInterface<cScreenSize>
{
};
} // namespace

TEST_P(cPrismLayoutPictures, BordersTilesAndAPixelSizedControl)
{
    const cScreenSize size = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(size.width, size.height));
    cPrismScreen& layout = Screen("Layout");
    cCaption caption{600, 500};
    layout.GetEvents().SetEvent(MakeEvent(kGuiAfterRender, &caption, &cCaption::Write, 0u), -1);
    layout.Activate();
    Frame();
    Frame();

    // "Framed" (100, 100, 200, 100): red lines on the rectangle's edges,
    // the corner opposite the start included; blue at alpha 128 inside.
    const int right = Px(300), bottom = Px(200);
    EXPECT_TRUE(IsAt(right, bottom, kBorderColour)) << "the last pixel of the bottom line";
    EXPECT_TRUE(IsAt(right, Px(150), kBorderColour));
    EXPECT_TRUE(IsAt(Px(200), bottom, kBorderColour));
    EXPECT_TRUE(IsAt(Px(200), Px(150), 0xFF000080)) << "blended over the black frame";
    EXPECT_TRUE(IsAt(right + 2, Px(150), kBlack));

    // "Tiled" (400, 100, 100, 64) with 16-unit pictures: 100 wide snaps to 96.
    EXPECT_TRUE(IsAt(Px(402), Px(102), kTileColour));
    EXPECT_TRUE(IsAt(Px(494), Px(160), kTileColour));
    EXPECT_TRUE(IsAt(Px(499), Px(130), kBlack)) << "snapped to six tiles";
    EXPECT_TRUE(IsAt(Px(450), Px(92), kTopColour)) << "top tiles lie above the rectangle";
    EXPECT_TRUE(IsAt(Px(499), Px(92), kBlack));

    // "Fixed" keeps 100 x 50 pixels around the centre (400, 300).
    const int fixedX = Px(400) - 50, fixedY = Px(300) + 100;
    EXPECT_EQ(Count(fixedX, fixedY, fixedX + 100, fixedY + 50, kFixedColour), 100 * 50);
    EXPECT_EQ(Count(0, 0, size.width, size.height, kFixedColour), 100 * 50) << "and nowhere else";

    // The caption of the screen's event 24, after the controls.
    EXPECT_GT(CountHue(Px(600), Px(500), Px(600) + 60, Px(500) + 14, true, true, true), 10);
    EXPECT_EQ(CountHue(Px(600), Px(480), Px(600) + 60, Px(498), true, true, true), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, cPrismLayoutPictures, testing::Values(cScreenSize{800, 600}, cScreenSize{1024, 768}),
                         [](const testing::TestParamInfo<cScreenSize>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_F(cPrismPictures, EveryControlKindOnTheDemonstrationScreen)
{
    ASSERT_NO_FATAL_FAILURE(Start(1024, 768));
    Screen("PrismDemo").Activate();
    MoveTo(10, 590);
    Frame();

    // The scene control (100, 100, 200, 150) clears pixels 128-383 x 128-319.
    EXPECT_EQ(Count(128, 128, 384, 320, kClearColour), 256 * 192);
    EXPECT_FALSE(IsAt(127, 200, kClearColour));
    EXPECT_FALSE(IsAt(384, 200, kClearColour));
    EXPECT_FALSE(IsAt(200, 127, kClearColour));
    EXPECT_FALSE(IsAt(200, 320, kClearColour));

    // The button (400, 100, 64, 32) shows its press picture while held.
    const int pushX = Px(432), pushY = Px(116);
    EXPECT_TRUE(IsAt(pushX, pushY, kPushColour));
    MoveTo(432, 116);
    Press(kLeftButtonKey);
    Frame();
    EXPECT_TRUE(IsAt(pushX, pushY, kPushDownColour)) << "pressed";
    Release(kLeftButtonKey);
    Frame();
    EXPECT_TRUE(IsAt(pushX, pushY, kPushColour)) << "released";

    // The toggle (400, 200) stays on after its click.
    MoveTo(432, 216);
    EXPECT_TRUE(IsAt(Px(432), Px(216), kSwitchColour));
    Press(kLeftButtonKey);
    Release(kLeftButtonKey);
    Frame();
    EXPECT_TRUE(IsAt(Px(432), Px(216), kSwitchOnColour)) << "on after the release";

    // The popup menu opens at a right press; the item under the pointer is yellow.
    MoveTo(520, 320);
    Press(kRightButtonKey);
    Release(kRightButtonKey);
    auto& menu = dynamic_cast<cPrismPopupMenu&>(*Screen("PrismDemo").FindControl("Menu"));
    ASSERT_TRUE(menu.IsOpen());
    const float item = menu.GetItemHeight(0);
    ASSERT_GT(item, 4.0f);
    MoveTo(530, 320 + item * 1.5f);
    Frame();
    EXPECT_EQ(menu.selected, 1);
    const int second = CountHue(Px(520), Px(320 + item), Px(600), Px(320 + 2 * item), true, true, false);
    EXPECT_GT(second, 10) << "the second item in yellow";
    EXPECT_EQ(CountHue(Px(520), Px(320), Px(600), Px(320 + item), true, true, false), 0) << "the first in white";
    EXPECT_TRUE(IsAt(Px(570), Px(316), kMenuFill)) << "the fill around the list";
    EXPECT_TRUE(IsAt(Px(570), Px(318), kMenuFrame)) << "the frame of the menu background's border drawer";
    EXPECT_TRUE(IsAt(Px(513), Px(313), kCornerColour)) << "the top left corner picture";
    Press(kRightButtonKey);
    Release(kRightButtonKey);
    EXPECT_FALSE(menu.IsOpen()) << "a press on an item chooses it";

    // The tool tip of the button shows once the cursor has rested more than
    // five ticks of 100 ms on it: its border beside the cursor.
    MoveTo(432, 116);
    const auto tipBorder = [&] { return Count(pushX - 4, pushY - 4, pushX + 120, pushY + 40, kToolTipBorder); };
    for (int tick = 0; tick < 3; ++tick)
        Frame(kTickMs);
    EXPECT_EQ(tipBorder(), 0) << "not after 300 ms";
    for (int tick = 0; tick < 4; ++tick)
        Frame(kTickMs);
    EXPECT_GT(tipBorder(), 20) << "after 700 ms";
}

// The screen "Cases" writes its keys in other letter cases: the image
// control's pictures, the popup menu's items and the list box's lines are
// there all the same. An area item is read in its own letter case only: a
// text whose area is written "twodarea" has no area and is drawn nowhere.
TEST_F(cPrismPictures, KeysInOtherLetterCasesGiveThePicturesAndItems)
{
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    Screen("Cases").Activate();
    MoveTo(10, 590);
    Frame();

    // "FILENAME" is the default picture, "filename" the one named "Tick".
    EXPECT_EQ(Count(40, 40, 72, 72, kPictureColour), 32 * 32);
    auto& image = dynamic_cast<cPrismImage&>(*Screen("Cases").FindControl("Shown"));
    image.SetImage("Tick");
    Frame();
    EXPECT_EQ(Count(40, 40, 56, 56, kTickColour), 16 * 16) << "a game screen switches to the named picture";
    EXPECT_EQ(Count(40, 40, 72, 72, kPictureColour), 0);

    // The menu lists "TEXT", "IMAGE" and "text": at a right press the
    // picture lies under the first line, the third line under the picture.
    MoveTo(320, 60);
    Press(kRightButtonKey);
    Release(kRightButtonKey);
    auto& menu = dynamic_cast<cPrismPopupMenu&>(*Screen("Cases").FindControl("Choices"));
    ASSERT_TRUE(menu.IsOpen());
    ASSERT_EQ(menu.GetItemCount(), 3);
    const int line = int(menu.GetItemHeight(0));
    EXPECT_EQ(Count(320, 60 + line, 336, 76 + line, kTickColour), 16 * 16);
    EXPECT_GT(CountHue(320, 76 + line, 400, 76 + 2 * line, true, true, true), 10) << "the third item's text";

    EXPECT_EQ(dynamic_cast<cPrismListBox&>(*Screen("Cases").FindControl("Low")).GetItemCount(), 2);

    EXPECT_EQ(Screen("Cases").FindControl("Unplaced")->GetAreas().GetCount(), 0);
    EXPECT_EQ(CountWhere(40, 400, 240, 440, [](D3DCOLOR pixel) { return (pixel & 0xFFFFFF) != 0; }), 0)
        << "nothing where the lower-case area would lie";
}

// "Low" is 8 units high, its lines 10 apart: no line fits, none is drawn,
// and its bar scrolls over every item.
TEST_F(cPrismPictures, AListBoxLowerThanALineShowsNoLine)
{
    ASSERT_NO_FATAL_FAILURE(Start(800, 600));
    Screen("Cases").Activate();
    MoveTo(10, 590);
    Frame();
    auto& list = dynamic_cast<cPrismListBox&>(*Screen("Cases").FindControl("Low"));
    ASSERT_FLOAT_EQ(list.GetLineStep(), 10.0f);
    EXPECT_EQ(list.GetVisibleLines(), 0);
    const auto lit = [] {
        return CountWhere(40, 300, 240, 310, [](D3DCOLOR pixel) { return (pixel & 0xFFFFFF) != 0; });
    };
    EXPECT_EQ(lit(), 0);

    auto& bar = dynamic_cast<cPrismScrollBar&>(*Screen("Cases").FindControl("LowBar"));
    EXPECT_EQ(bar.GetSteps(), 3);
    // Scrolled past the last item and pressed: still nothing drawn, and the
    // press selects the last item.
    bar.SetPosition(2.0f);
    EXPECT_EQ(list.GetFirstLine(), 2);
    MoveTo(100, 304);
    Press(kLeftButtonKey);
    Release(kLeftButtonKey);
    EXPECT_EQ(list.GetSelected(), 1);
    EXPECT_EQ(lit(), 0);
}
