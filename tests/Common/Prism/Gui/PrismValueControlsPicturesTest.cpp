// The value controls of the tests' demonstration screen ("PrismDemo" of
// tests/Common/Prism/Data/prism.inf), read back from the OpenGL device in a
// real window at 1024 x 768: its progress bar, check box, radio group,
// slider, list box and edit field, driven by the cursor, the pressed-key
// list and the typed characters as the window's messages drive them; the
// keys the screen under the cursor hears once the field lets the focus go.
// Expected pixels follow from the reference screen's scale of 1.28.
#include "Platform/Direct3D/Gui/GLPictures.h"

#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/PrismEvents.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSlider.h"
#include "Common/Reflection/Event.h"
#include "Common/System/DirFinder.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Startup.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/Font.h"
#include "Platform/Framework/Input.h"
#include "Platform/Framework/WindowMessages.h"

#include "../PrismModelFiles.h"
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

namespace
{
constexpr D3DCOLOR kValueControlBlack = 0xFF000000;
constexpr D3DCOLOR kRed = 0xFFFF0000;
constexpr D3DCOLOR kGreen = 0xFF00FF00;
constexpr D3DCOLOR kBlue = 0xFF0000FF;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSettleFrames = 100;

const char* const kValueControlBundled[] = {"shaders/materials/font.mat", "shaders/materials/image.mat", "inf/fonts.inf",
                                "inf/fonts/sima.inf", "fonts/sima.fnt", "fonts/sima_0.tga",
                                "inf/fonts/nagy.inf", "fonts/nagy.fnt", "fonts/nagy_0.tga",
                                "inf/fonts/folio.inf", "fonts/folio.fnt", "fonts/folio_0.tga"};


cPrismCursor g_Cursor;

// The rounded pixel of a reference coordinate.
int Px(float reference) { return int(reference * 1.28f); }

class cPrismValuePictures : public cGLPictures
{
protected:
    void SetUp() override
    {
        static const bool started = (RunStartupRegistration(), true);
        (void)started;
        for (const char* file : kValueControlBundled)
        {
            std::ifstream in(std::filesystem::path(VANTREL_DATA_FOLDER) / file, std::ios::binary);
            Write(file, std::string(std::istreambuf_iterator<char>(in), {}));
        }
        Write("demo/tick.tga", Square(16, 0xFF00FF00));
        Write("demo/thumb.tga", Square(16, 0xFF0000FF));
        // The screen's model control: a model that does not load would raise.
        Write("models/box.bmod", BoxesFile({{"BOX"}}));
        ASSERT_TRUE(cTestWindow::Instance()->Resize(kWidth, kHeight));
        cGfxApi::Init();
        ASSERT_TRUE(
            cGfxApi::CreateDevice(D3DFMT_UNKNOWN, cTestWindow::Instance(), false, 0, 0, 0, 0, D3DFMT_UNKNOWN, 1));
        m_Started = true;
        cGfxApi::BeginFrame();
        WaitForTheWholeBackBuffer();
        cText::SetFontMaker(&MakeTextFont);
        cText::SetScreenSize(kWidth, kHeight);
        g_Text = new cText("inf/fonts.inf");
        ClearPressedKeys();
        ResetInputState();
        g_Cursor = {};
        cPrism::SetCursorReader([] { return g_Cursor; });
        std::ifstream file(VANTREL_PRISM_TEST_FILE, std::ios::binary);
        const std::string demo{std::istreambuf_iterator<char>(file), {}};
        m_Inf.ReadImage("prism.inf", demo.c_str());
        m_Root = std::make_unique<cPrism>(*m_Inf.GetRoot());
        screen = m_Root->FindScreen("PrismDemo");
        ASSERT_NE(screen, nullptr);
        screen->Activate();
        Draw();
    }

    void TearDown() override
    {
        m_Root.reset();
        cPrism::SetCursorReader(nullptr);
        ClearPressedKeys();
        ResetInputState();
        delete g_Text;
        g_Text = nullptr;
        cText::SetFontMaker(nullptr);
        FreeRegisteredFonts();
        if (m_Started)
            cGLPictures::TearDown();
        cTestWindow::Instance()->Resize(cTestWindow::kWidth, cTestWindow::kHeight);
        cDirFinder::Forget();
    }

    // The window system may hand the drawable its new size a few frames
    // late: frames are presented until a clear reaches the far corner.
    static void WaitForTheWholeBackBuffer()
    {
        constexpr D3DCOLOR kProbe = 0xFF102030;
        for (int frame = 0; frame < kSettleFrames; ++frame)
        {
            cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET, kProbe, 1.0f, 0);
            if ((Pixel(kWidth - 1, kHeight - 1) & 0xFFFFFF) == (kProbe & 0xFFFFFF) &&
                (Pixel(0, 0) & 0xFFFFFF) == (kProbe & 0xFFFFFF))
                return;
            cGfxApi::EndFrame(false);
            cTestWindow::Instance()->Resize(kWidth, kHeight);
            cGfxApi::BeginFrame();
        }
    }

    static std::string Square(int size, uint32_t bgra)
    {
        std::string pixels(size_t(size) * size * 4, '\0');
        for (size_t i = 0; i < pixels.size(); i += 4)
            std::memcpy(&pixels[i], &bgra, 4);
        return image_files::Tga(size, size, 32, pixels);
    }

    void Write(const std::string& relative, const std::string& content)
    {
        cPathResolver::Instance().NotifyChanged(m_Tree.Write(relative, content));
        cDirFinder::Forget();
    }

    // The GUI drawn on a cleared back buffer (the first drawing also enters the hit areas).
    void Draw()
    {
        cGfxApi::Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, kValueControlBlack, 1.0f, 0);
        m_Root->Render();
    }

    // The GUI's update and the ageing of the key list, as the game's frame runs them.
    void Update()
    {
        m_Root->Update();
        UpdatePressedKeys();
    }

    void MoveTo(float x, float y)
    {
        g_Cursor = {x, y};
        Update();
    }

    static void Down(int key)
    {
        SetKeyState(key, true);
        PressKey(key);
    }
    static void Up(int key)
    {
        SetKeyState(key, false);
        PressKeyOnce(key);
    }

    void Click(float x, float y)
    {
        MoveTo(x, y);
        Down(kLeftButtonKey);
        Up(kLeftButtonKey);
        Update();
        Update();
        Draw();
    }

    // Lit pixels of a 16-unit image placed at a reference point.
    static int ImagePixels(float x, float y, D3DCOLOR colour)
    {
        return LitPixels(Px(x) + 2, Px(y) + 2, Px(x + 16) - 2, Px(y + 16) - 2, colour);
    }

    cPrismScreen* screen = nullptr;

private:
    cTempTree m_Tree;
    cDataRootGuard m_DataRoot{m_Tree.Root()};
    cLogFolderGuard m_Logs{m_Tree.Root() / "log"};
    bool m_Started = false;
    cInfAnalyzer m_Inf;
    std::unique_ptr<cPrism> m_Root;
};
} // namespace

TEST_F(cPrismValuePictures, AProgressBarAtHalfFillsExactlyTheLeftHalf)
{
    dynamic_cast<cPrismProgressBar*>(screen->FindControl("Fill"))->SetPosition(5);
    Draw();
    const int row = Px(390);
    // The bar (25, 380, 200, 20) lies on whole pixels: 32 .. 288.
    EXPECT_EQ(LitPixels(Px(25), row, Px(125), row + 1, kRed), Px(125) - Px(25));
    EXPECT_EQ(LitPixels(Px(125), row, Px(225), row + 1), 0);
    EXPECT_EQ(LitPixels(Px(25), Px(380) - 3, Px(225), Px(380) - 1), 0) << "above the area";
}

TEST_F(cPrismValuePictures, AClickFlipsTheCheckBoxAndMovesTheRadioMark)
{
    EXPECT_EQ(ImagePixels(30, 410, kGreen), 0);
    EXPECT_GT(ImagePixels(30, 440, kGreen), 100);
    Click(35, 415);
    EXPECT_GT(ImagePixels(30, 410, kGreen), 100) << "checked";
    Click(35, 475);
    EXPECT_EQ(ImagePixels(30, 440, kGreen), 0) << "A unchecked";
    EXPECT_GT(ImagePixels(30, 470, kGreen), 100) << "B checked";
    EXPECT_EQ(ImagePixels(30, 500, kGreen), 0) << "C unchecked";
}

TEST_F(cPrismValuePictures, AHeldButtonMovesTheSliderAlongItsTrack)
{
    EXPECT_GT(ImagePixels(30, 540, kBlue), 100);
    MoveTo(35, 545);
    Down(kLeftButtonKey);
    Update();
    MoveTo(229, 545); // (229 - 30 - 8) / (184 / 9): position 9, the thumb at the track's end
    Up(kLeftButtonKey);
    Update();
    Update();
    Draw();
    EXPECT_EQ(dynamic_cast<cPrismSlider*>(screen->FindControl("Slider"))->GetPosition(), 9);
    EXPECT_EQ(ImagePixels(30, 540, kBlue), 0);
    EXPECT_GT(ImagePixels(214, 540, kBlue), 100);
}

TEST_F(cPrismValuePictures, ListLinesAreClippedToTheBox)
{
    // The first item wraps below its line and runs past the box's right
    // edge; nothing of the list lands outside the box.
    EXPECT_GT(LitPixels(Px(260), Px(380), Px(380), Px(400)), 20);
    EXPECT_EQ(LitPixels(Px(260), Px(400) + 1, Px(380), Px(436)), 0) << "below";
    EXPECT_EQ(LitPixels(Px(400), Px(380), Px(490), Px(400)), 0) << "right";
}

TEST_F(cPrismValuePictures, TypedTextShowsInTheEditField)
{
    Click(265, 545); // takes the focus
    const int before = LitPixels(Px(260), Px(540), Px(460), Px(560));
    for (char c : std::string("HELLO"))
    {
        Down(c);
        SetTypedCharacter(c);
        Up(c);
        Update();
    }
    Draw();
    EXPECT_GT(LitPixels(Px(260), Px(540), Px(460), Px(560)), before + 50);
}

// Escape in the edit field drops the keyboard focus while a second key is
// listed in the same frame: the screen under the cursor hears both keys.
TEST_F(cPrismValuePictures, AKeyThatDropsTheFocusLeavesTheNextKeysToTheScreenUnderTheCursor)
{
    struct cHeard
    {
        int pressed = 0, held = 0;
        void Pressed(uint32_t) { ++pressed; }
        void Held(uint32_t) { ++held; }
    } heard;
    Click(265, 545); // the edit field takes the focus; the cursor stays on it
    ASSERT_NE(cPrism::Instance()->GetFocus(), nullptr);
    screen->GetEvents().SetEvent(MakeEvent(kGuiKeyPressed, &heard, &cHeard::Pressed, 0u), kGuiEventParameter);
    screen->GetEvents().SetEvent(MakeEvent(kGuiKeyHeld, &heard, &cHeard::Held, 0u), kGuiEventParameter);
    Down(VK_ESCAPE);
    Down('A');
    SetTypedCharacter('A');
    Update();
    EXPECT_EQ(cPrism::Instance()->GetFocus(), nullptr) << "Escape leaves the field";
    EXPECT_EQ(heard.pressed, 2) << "Escape, then A";
    EXPECT_EQ(heard.held, 2);
    screen->GetEvents().RemoveEventsOfKey(kGuiKeyPressed);
    screen->GetEvents().RemoveEventsOfKey(kGuiKeyHeld);
}
