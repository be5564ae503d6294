// The front-end screens' costs against their plain work:
// - the "Covers" screen's render, both covers mid-fade with a 40-character
//   message, against the same triangles and the same text layout made
//   directly (the device records nothing; the font lays out without drawing);
// - the menu background's Show of the bundled start folder against loading
//   the same files through the model server;
// - building the options screen on a GUI of its controls (under 1 ms).
#include "Common/Prism/Prism.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/ModelServer.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/FileList.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Startup.h"
#include "Common/System/StringUtils.h"
#include "Common/System/Text.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/FixedTextFont.h"
#include "TestSupport/QuietDirect3D.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr const char* kMessage = "The convoy reaches the ford before dawn."; // 40 characters
constexpr const char* kStartFolder = cLegalScreen::kMenuBackground;

// Lays out without drawing: both sides pay for the layout only.
class cSilentFont : public cFixedTextFont
{
public:
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override { benchmark::DoNotOptimize(glyphs + count); }
};

cTextFont* MakeSilentFont(const CString&) { return new cSilentFont; }

constexpr const char* kGuiFile = R"(
[BackgroundScreen] { [Stage] { type = "Scene" Render_Screen_Model = 1 } }
[Options]
{
    [Sound] { type = "Button" TwoDArea = 100, 50, 100, 30 }
    [Gameplay] { type = "Button" TwoDArea = 250, 50, 100, 30 }
    [Graphics] { type = "Button" TwoDArea = 400, 50, 100, 30 }
    [SoundOptionsGroup] { type = "ComboBox" TwoDArea = 100, 100, 600, 10 }
    [GameplayOptionsGroup] { type = "ComboBox" TwoDArea = 100, 110, 600, 10 }
    [GraphicsOptionsGroup] { type = "ComboBox" TwoDArea = 100, 120, 600, 10 }
    [MusicSlider] { type = "Slider" TwoDArea = 100, 150, 220, 20 Steps = 11 MaxValue = 100 }
    [SoundSlider] { type = "Slider" TwoDArea = 100, 180, 220, 20 Steps = 11 MaxValue = 100 }
    [SpeechSlider] { type = "Slider" TwoDArea = 100, 210, 220, 20 Steps = 11 MaxValue = 100 }
    [ResolutionPopup] { type = "PopupMenu" TwoDArea = 400, 150, 200, 20 }
    [ResolutionValue] { type = "Text" TwoDArea = 400, 150, 200, 20 }
    [TextureDetailPopup] { type = "PopupMenu" TwoDArea = 400, 180, 200, 20 Text = "L" Text = "M" Text = "H" }
    [TextureDetailValue] { type = "Text" TwoDArea = 400, 180, 200, 20 }
    [LandscapeDetailPopup] { type = "PopupMenu" TwoDArea = 400, 210, 200, 20 Text = "L" Text = "M" Text = "H" }
    [LandscapeDetailValue] { type = "Text" TwoDArea = 400, 210, 200, 20 }
    [DifficultyLevelPopup] { type = "PopupMenu" TwoDArea = 400, 240, 200, 20 Text = "1" Text = "2" Text = "3" Text = "4" }
    [DifficultyLevelValue] { type = "Text" TwoDArea = 400, 240, 200, 20 }
    [TerrainInfoPopup] { type = "PopupMenu" TwoDArea = 400, 270, 200, 20 Text = "N" Text = "Y" }
    [TerrainInfoValue] { type = "Text" TwoDArea = 400, 270, 200, 20 }
    [ToolTipDelayPopup] { type = "PopupMenu" TwoDArea = 400, 300, 200, 20 Text = "1" Text = "2" Text = "3" Text = "4" }
    [ToolTipDelayValue] { type = "Text" TwoDArea = 400, 300, 200, 20 }
    [InvertMouseXPopup] { type = "PopupMenu" TwoDArea = 400, 330, 200, 20 Text = "N" Text = "Y" }
    [InvertMouseXValue] { type = "Text" TwoDArea = 400, 330, 200, 20 }
    [InvertMouseYPopup] { type = "PopupMenu" TwoDArea = 400, 360, 200, 20 Text = "N" Text = "Y" }
    [InvertMouseYValue] { type = "Text" TwoDArea = 400, 360, 200, 20 }
    [Back] { type = "Button" TwoDArea = 350, 500, 100, 30 }
    shortcut = "Back", 27
}
[Covers] {}
)";

// The quiet device at 800 x 600, the bundled data tree as the data root,
// the text renderer over a silent font and the GUI root of the file above.
class cBench
{
public:
    cBench()
    {
        RunStartupRegistration();
        m_PreviousBoxes = SetMessageBoxHandler([](const char*, const char*, unsigned) { return IDOK; });
        m_PreviousRoot = cPathResolver::Instance().GetDataRoot();
        cPathResolver::Instance().SetDataRoot(VANTREL_DATA_FOLDER);
        m_PreviousFactory = SetDirect3DFactory([] { return new cQuietDirect3D; });
        cGfxApi::Init();
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 800, 600, D3DFMT_UNKNOWN, 1);
        cText::SetFontMaker(&MakeSilentFont);
        cText::SetScreenSize(800, 600);
        g_Text = new cText("inf/fonts.inf");
        m_Inf.ReadImage("bench.inf", kGuiFile);
        gui = std::make_unique<cPrism>(*m_Inf.GetRoot());
    }
    ~cBench()
    {
        gui.reset();
        cModelServer::Instance()->RemoveAllModels();
        delete g_Text;
        g_Text = nullptr;
        cText::SetFontMaker(nullptr);
        cGfxApi::Shutdown();
        SetDirect3DFactory(m_PreviousFactory);
        cPathResolver::Instance().SetDataRoot(m_PreviousRoot);
        SetMessageBoxHandler(std::move(m_PreviousBoxes));
    }

    std::unique_ptr<cPrism> gui;

private:
    std::filesystem::path m_PreviousRoot;
    tDirect3DFactory m_PreviousFactory;
    tMessageBoxHandler m_PreviousBoxes;
    cInfAnalyzer m_Inf;
};

void MidFade(cScreenCover& covers)
{
    covers.GetLetterbox().SetFadeState(0.5f);
    covers.GetFade().SetFadeState(0.5f);
    covers.GetFade().SetMessage(kMessage);
}
} // namespace

static void BM_CoversRender(benchmark::State& state)
{
    cBench bench;
    cScreenCover covers;
    MidFade(covers);
    for (auto _ : state)
        covers.Render();
}
BENCHMARK(BM_CoversRender);

// The same four bar triangles, the two veil triangles and the message's layout.
static void BM_CoversDrawnDirectly(benchmark::State& state)
{
    cBench bench;
    const float w = 800, h = 600, bar = 0.5f * h * 0.2f * 0.5f;
    const auto vertex = [](float x, float y, uint32_t colour) { return ScreenColorVertex{x, y, 0.5f, 0.5f, colour}; };
    const ScreenColorVertex bars[12] = {vertex(0, 0, 0xFF000000),       vertex(w, 0, 0xFF000000),
                                        vertex(0, bar, 0xFF000000),     vertex(w, 0, 0xFF000000),
                                        vertex(w, bar, 0xFF000000),     vertex(0, bar, 0xFF000000),
                                        vertex(0, h, 0xFF000000),       vertex(w, h, 0xFF000000),
                                        vertex(0, h - bar, 0xFF000000), vertex(w, h, 0xFF000000),
                                        vertex(w, h - bar, 0xFF000000), vertex(0, h - bar, 0xFF000000)};
    const ScreenColorVertex veil[6] = {vertex(0, 0, 0x7F000000), vertex(w, 0, 0x7F000000), vertex(0, h, 0x7F000000),
                                       vertex(w, 0, 0x7F000000), vertex(w, h, 0x7F000000), vertex(0, h, 0x7F000000)};
    for (auto _ : state)
    {
        PredefinedPass(ePredefinedScreen).Apply();
        DrawScreenColorTriangles(bars, 4);
        PredefinedPass(ePredefinedScreen).Apply();
        DrawScreenColorTriangles(veil, 2);
        g_Text->opacityScale = 0.5f;
        g_Text->color = 0xFFFFFFFF;
        g_Text->alignment = eAlignCenter;
        g_Text->wrapWidth = 800.0f;
        g_Text->SetFont(cFullScreenCover::kFont);
        g_Text->Format(kMessage, 0.0f, cFullScreenCover::kMessageY, false, false, 0, 10000.0f);
        g_Text->opacityScale = 1.0f;
    }
}
BENCHMARK(BM_CoversDrawnDirectly);

static void BM_BackgroundShow(benchmark::State& state)
{
    cBench bench;
    cBackgroundScreen background;
    for (auto _ : state)
    {
        background.Show(kStartFolder);
        background.OnDeactivate();
    }
}
BENCHMARK(BM_BackgroundShow)->Unit(benchmark::kMicrosecond);

// The same files from the model server, each model made and ended.
static void BM_BackgroundModelsDirectly(benchmark::State& state)
{
    cBench bench;
    for (auto _ : state)
    {
        cFileList files;
        files.Collect(kStartFolder, "*.bmod");
        for (int i = 0; i < files.GetCount(); ++i)
        {
            const CString name = ToUpper(files.GetPath(i, false, false));
            cModel* model = cModelServer::Instance()->GetModel(CString(kStartFolder) + "\\" + name,
                                                                name == "START.BMOD" ? 0.0f : 300.0f);
            model->Destruct();
        }
    }
}
BENCHMARK(BM_BackgroundModelsDirectly)->Unit(benchmark::kMicrosecond);

static void BM_OptionsConstruction(benchmark::State& state)
{
    cBench bench;
    for (auto _ : state)
        cOptions options;
}
BENCHMARK(BM_OptionsConstruction)->Unit(benchmark::kMicrosecond);
