// What the running program draws over its picture, read back from the
// game's own device under Xvfb: the drawn mouse cursor, the debug overlay's
// texts in the generated "sima", the entities' name labels, and the frames
// the camera recorder writes.
#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Game/App/Input/Controls.h"
#include "Game/App/Input/Mouse.h"
#include "Game/App/World/World.h"
#include "Game/Entities/Entity.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"
#include "TestSupport/ImageFiles.h"

// Last: wx's headers define names of ours as macros.
#include "Game/App/Gui/AppTestFixture.h"
#include "Platform/Framework/WxNative.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// The bundled files the overlay's text needs.
const std::vector<const char*> kFontFiles = {"shaders/materials/font.mat", "inf/fonts.inf", "inf/fonts/sima.inf",
                                             "fonts/sima.fnt", "fonts/sima_0.tga", "inf/fonts/nagy.inf",
                                             "fonts/nagy.fnt", "fonts/nagy_0.tga"};

constexpr int kCursorSize = 16;
constexpr DWORD kCursorColour = 0xFF00FF;
constexpr float kHotSpotX = 4, kHotSpotY = 6;
// Filtering and blending may round a colour this far from its value.
constexpr int kColourSteps = 4;

bool Near(DWORD a, DWORD b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kColourSteps)
            return false;
    return true;
}

bool IsText(DWORD pixel) { return (pixel & 0xFF) > 0xC0 && (pixel >> 8 & 0xFF) > 0xC0 && (pixel >> 16) > 0xC0; }

// The smallest rectangle holding every pixel of the colour; empty when there is none.
RECT BoundsOf(const cReadBackGraphics& frame, DWORD colour)
{
    RECT bounds = {frame.width, frame.height, 0, 0};
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (Near(frame.Pixel(x, y), colour))
                bounds = {std::min<LONG>(bounds.left, x), std::min<LONG>(bounds.top, y),
                          std::max<LONG>(bounds.right, x + 1), std::max<LONG>(bounds.bottom, y + 1)};
    return bounds;
}

// How many pixels of a rectangle of the reference screen are overlay text.
int TextPixels(const cReadBackGraphics& frame, float left, float top, float right, float bottom)
{
    const float sx = float(frame.width) / 800.0f, sy = float(frame.height) / 600.0f;
    int count = 0;
    for (int y = int(top * sy); y < int(bottom * sy) && y < frame.height; ++y)
        for (int x = int(left * sx); x < int(right * sx) && x < frame.width; ++x)
            count += IsText(frame.Pixel(x, y));
    return count;
}

// The system cursor's display counter says it shows.
bool SystemCursorShown()
{
    const bool shown = ShowCursor(TRUE) > 0;
    ShowCursor(FALSE);
    return shown;
}

std::string MouseInf(bool scales)
{
    return std::string("Scales = ") + (scales ? "1" : "0") +
           "\n[NONE]\n{\ntype = \"NONE\"\nwildcard = \"Gfx\\Cursors\\Probe\"\ncenter = 4, 6\n}\n";
}

// The desktop the program runs on, with a pointer of the test's own: window
// tests running at once on one display share its pointer, and another
// test's moves would reach this one's frames between its move and its read.
class cPrivatePointer : public cDesktop
{
public:
    cPrivatePointer() : m_Real(SetDesktop(this)) {}
    ~cPrivatePointer() override { SetDesktop(m_Real); }
    cPrivatePointer(const cPrivatePointer&) = delete;
    cPrivatePointer& operator=(const cPrivatePointer&) = delete;

    bool OverTheRealDesktop() const { return m_Real != nullptr; }
    POINT GetCursorPos() override { return m_Cursor; }
    void WarpCursor(POINT point) override { m_Cursor = point; }
    void ShowSystemCursor(bool visible) override { m_Real->ShowSystemCursor(visible); }
    RECT GetScreenRect() override { return m_Real->GetScreenRect(); }
    void CaptureMouse(HWND window) override { m_Real->CaptureMouse(window); }
    void ReleaseMouse(HWND window) override { m_Real->ReleaseMouse(window); }
    void ShowBusyCursor(bool busy) override { m_Real->ShowBusyCursor(busy); }

private:
    cDesktop* m_Real;
    POINT m_Cursor = {};
};

class DrawnFrameTest : public ReadBackAppTest
{
protected:
    void SetUp() override { ASSERT_TRUE(pointer.OverTheRealDesktop()) << "the window tests' display"; }

    // Moves the system cursor over the middle of the view and lets the view see it.
    void MoveMouseOverTheView()
    {
        CChildView& view = Frame()->GetView();
        RECT window;
        view.GetWindowRect(&window);
        SetCursorPos(window.left + (window.right - window.left) / 3, window.top + (window.bottom - window.top) / 2);
        PumpFor(1);
        view.SendMessage(WM_MOUSEMOVE, 0, 0);
    }

    // Runs frames until the game's device has the view's size.
    bool FollowTheView()
    {
        return PumpUntil([&] {
            RECT client;
            Frame()->GetView().GetClientRect(&client);
            return RunFrames(1) && device->width == client.right && device->height == client.bottom;
        });
    }
    cPrivatePointer pointer;
};
} // namespace

TEST_F(DrawnFrameTest, TheCursorIsDrawnAtTheGuiPositionLessItsHotSpotScaledAsMouseInfSays)
{
    MakeReadBackApp(kGameForm);
    CopyBundled({"shaders/materials/image.mat"});
    tree.Write("inf/mouse.inf", MouseInf(true));
    std::string pixels;
    for (int i = 0; i < kCursorSize * kCursorSize; ++i)
        pixels += std::string("\xFF\x00\xFF\xFF", 4);
    tree.Write("Gfx/Cursors/Probe000.tga", image_files::Tga(kCursorSize, kCursorSize, 32, pixels));
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(1));
    ASSERT_EQ(cGame::Existing()->GetState(), cGame::eFrontEnd);
    // A back buffer smaller than the reference screen, so that scaling shows.
    RECT frame;
    Frame()->GetWindowRect(&frame);
    Frame()->MoveWindow(frame.left, frame.top, 640, 480);
    ASSERT_TRUE(FollowTheView());
    ASSERT_LT(device->width, 700);

    struct cCase
    {
        bool scales;
        float size; // in back-buffer pixels across
    };
    const float sx = float(device->width) / 800.0f, sy = float(device->height) / 600.0f;
    for (const cCase& c : {cCase{true, kCursorSize * sx}, cCase{false, float(kCursorSize)}})
    {
        tree.Write("inf/mouse.inf", MouseInf(c.scales));
        cMouse::Instance().LoadCursors();
        MoveMouseOverTheView();
        EXPECT_FALSE(SystemCursorShown()) << "in the game form the game draws the cursor over the view";
        ASSERT_TRUE(RunFrames(2));
        const RECT drawn = BoundsOf(*device, kCursorColour);
        const float left = (Controls.cursorX - kHotSpotX) * sx, top = (Controls.cursorY - kHotSpotY) * sy;
        EXPECT_NEAR(drawn.left, left, 1.0) << "scales " << c.scales;
        EXPECT_NEAR(drawn.top, top, 1.0) << "scales " << c.scales;
        EXPECT_NEAR(drawn.right - drawn.left, c.size, 1.0) << "scales " << c.scales;
        EXPECT_NEAR(drawn.bottom - drawn.top, c.scales ? kCursorSize * sy : float(kCursorSize), 1.0);
    }

    cMouse::Instance().SetDrawCursor(false);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(device->ShareOf(cBasicGui::kBackgroundColour), 1.0) << "a switched-off cursor is not drawn";
}

TEST_F(DrawnFrameTest, TheSystemCursorShowsOverTheViewOnlyWithTheEditorDress)
{
    MakeReadBackApp("[Default]\n{\nEditorMode = 1\nDebugMode = 1\n}\n");
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(1));
    struct cStep
    {
        void (cGame::*enter)();
        bool shown;
    };
    // The editor form starts editing, with its dress.
    for (const cStep& step : {cStep{nullptr, true}, cStep{&cGame::StartGame, false}, cStep{&cGame::EnterEditor, true}})
    {
        if (step.enter)
            (cGame::Existing()->*step.enter)();
        PumpFor(3);
        MoveMouseOverTheView();
        MoveMouseOverTheView();
        EXPECT_EQ(SystemCursorShown(), step.shown) << "dress shown: " << Frame()->IsEditorDressShown();
        EXPECT_EQ(Frame()->GetView().GetSafeHwnd()->Window()->GetCursor().IsOk(), !step.shown)
            << "a hidden cursor is a blank one on the window";
    }
}

TEST_F(DrawnFrameTest, TheDebugOverlayWritesItsLinesInSimaOverTheRunningGame)
{
    MakeReadBackApp("[Default]\n{\nEditorMode = 1\nDebugMode = 1\n}\n");
    CopyBundled(kFontFiles);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_NE(cGame::Existing()->GetWorld(), nullptr);

    struct cCase
    {
        UINT command; // flipped before the frame
        bool debugLines;
        bool statusLine;
    };
    // 222 flips the world's debug mode, 230 its GOD mode.
    const cCase cases[] = {{0, false, false}, {230, false, true}, {222, true, true}, {230, true, false}};
    for (const cCase& c : cases)
    {
        if (c.command)
            Frame()->RunCommand(c.command);
        ASSERT_TRUE(RunFrames(2));
        EXPECT_EQ(TextPixels(*device, 30, 0, 300, 10) > 20, c.debugLines) << "after " << c.command;
        EXPECT_EQ(TextPixels(*device, 30, 60, 300, 70) > 20, c.debugLines) << "the music line";
        EXPECT_EQ(TextPixels(*device, 30, 80, 300, 90) > 20, c.debugLines) << "the music delay line";
        EXPECT_EQ(TextPixels(*device, 330, 30, 500, 40) > 10, c.statusLine) << "after " << c.command;
        EXPECT_EQ(TextPixels(*device, 0, 100, 800, 600), 0) << "nothing below the overlay";
    }
}

// An entity straight ahead of the camera gets its label centred above the
// screen's centre: the box blends its dark green over the scene's
// background wherever the text leaves it, and the game keeps the box's
// rectangle for picks.
TEST_F(DrawnFrameTest, NameLabelsAreDrawnOverTheSceneWhereTheirEntitiesStand)
{
    MakeReadBackApp(kEditorForm);
    CopyBundled(kFontFiles);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    cWorld* world = cGame::Existing()->GetWorld();
    ASSERT_NE(world, nullptr);
    ASSERT_TRUE(RunFrames(1));
    const Ray3 ahead = world->GetScene()->GetCamera()->GetPickRay(400, 300);
    auto* prototype = static_cast<cEntity*>(cClass::FindClass("cEntity")->CreateObject());
    auto* entity = static_cast<cEntity*>(prototype->Clone(&cEntity::kShareCompanions));
    entity->SetName("Tank");
    entity->SetPos(ahead.origin + ahead.direction * 20.0f);
    entity->Init();

    cLabelRects& labels = cGame::Existing()->GetLabelRects();
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(labels.GetCount(), 0) << "the switch starts off";
    cGame::Existing()->SetNameLabels(true);
    ASSERT_TRUE(RunFrames(2));
    ASSERT_EQ(labels.GetCount(), 1);
    const cLabelRects::cLabelRect box = labels.Get(0);
    EXPECT_EQ(labels.FindLabelEntityAt(400, box.y + 1), entity);
    EXPECT_NEAR(box.x + box.width / 2, 400, 0.5);
    EXPECT_NEAR(box.y + box.height, 302, 0.5) << "above the entity's point, by the margin below the text";

    // The box colour (alpha 192) over the background, channel by channel.
    DWORD blended = 0;
    for (int shift : {0, 8, 16})
    {
        const int over = int(0x104020 >> shift & 0xFF), under = int(cBasicGui::kSceneBackgroundColour >> shift & 0xFF);
        blended |= DWORD((over * 192 + under * (255 - 192)) / 255) << shift;
    }
    const RECT drawn = BoundsOf(*device, blended);
    const float sx = float(device->width) / 800.0f, sy = float(device->height) / 600.0f;
    EXPECT_NEAR(drawn.left, box.x * sx, 1.0);
    EXPECT_NEAR(drawn.top, box.y * sy, 1.0);
    EXPECT_NEAR(drawn.right, (box.x + box.width) * sx, 1.0);
    EXPECT_NEAR(drawn.bottom, (box.y + box.height) * sy, 1.0);
    int lighter = 0; // the light grey name over the box
    for (LONG y = drawn.top; y < drawn.bottom; ++y)
        for (LONG x = drawn.left; x < drawn.right; ++x)
            lighter += (device->Pixel(x, y) >> 8 & 0xFF) > 0x90;
    EXPECT_GT(lighter, 10) << "the name over it";

    cGame::Existing()->SetNameLabels(false);
    ASSERT_TRUE(RunFrames(2));
    EXPECT_EQ(labels.GetCount(), 0);
    EXPECT_EQ(device->ShareOf(cBasicGui::kSceneBackgroundColour), 1.0);
    prototype->Destruct();
}

TEST_F(DrawnFrameTest, TheRecorderWritesTheDrawnFrameAsA32BitTga)
{
    MakeReadBackApp("[Default]\n{\nEditorMode = 1\nDebugMode = 1\n}\n");
    CopyBundled(kFontFiles);
    ASSERT_TRUE(app->InitInstance());
    app->SetActive(true);
    ASSERT_TRUE(RunFrames(1));
    // The status line makes a frame that is the same every time and not one colour.
    Frame()->RunCommand(230);
    // Frames into memory, then a path recorded from here: each recorder tick
    // draws a frame and writes it as the take's next file.
    Frame()->RunCommand(32876);
    Frame()->RunCommand(32852);
    const std::filesystem::path written = tree.Root() / "Anim000_000.tga";
    ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(written) && device->frames > 1; }));
    // Every frame the recorder draws is this one; after it stops, the status text changes.
    const std::vector<std::vector<uint8_t>> rows = device->rows;
    const int width = device->width, height = device->height;
    Frame()->RunCommand(32854);

    std::ifstream in(written, std::ios::binary);
    const std::string file(std::istreambuf_iterator<char>(in), {});
    ASSERT_GE(file.size(), 18u);
    const auto byte = [&](int i) { return int(uint8_t(file[size_t(i)])); };
    EXPECT_EQ(byte(2), 2) << "uncompressed true colour";
    EXPECT_EQ(byte(16), 32);
    ASSERT_EQ(byte(12) | byte(13) << 8, width);
    ASSERT_EQ(byte(14) | byte(15) << 8, height);
    ASSERT_EQ(file.size(), 18u + size_t(width) * height * 4);
    const bool topDown = (byte(17) & 0x20) != 0;
    int different = 0;
    int text = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const size_t at = 18 + (size_t(topDown ? y : height - 1 - y) * width + x) * 4;
            const DWORD pixel = DWORD(uint8_t(file[at])) | DWORD(uint8_t(file[at + 1])) << 8 |
                                DWORD(uint8_t(file[at + 2])) << 16;
            different += std::memcmp(&file[at], &rows[size_t(y)][size_t(x) * 4], 3) != 0;
            text += IsText(pixel);
        }
    EXPECT_EQ(different, 0) << "the file holds the frame the recorder drew";
    EXPECT_GT(text, 10) << "the status line is in it";
}
