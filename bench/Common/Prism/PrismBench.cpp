// One GUI frame of 200 controls (an area, a simple border and background,
// an image each) against the same draw calls made directly: what the
// toolkit's dispatch, hit areas, events and bookkeeping cost on top of its
// drawing. The device draws and records nothing, so neither side pays for
// a backend. Also the hit-area rebuild of the 200 controls and one hit test,
// and a screen of 40 texts (plain, fading, teletype half revealed) and 20
// text buttons against the text renderer's layout of the same strings.
// The key framer's curves and markers for 1,000 keys of 4 channels against
// the same lines drawn bare, and a list box of 10,000 items against one
// holding only its visible lines.
#include "Common/Prism/PressedKeys.h"
#include "Common/Prism/Prism.h"
#include "Common/Prism/Prism2dAreas.h"
#include "Common/Prism/PrismBorderDrawer.h"
#include "Common/Prism/PrismControl.h"
#include "Common/Prism/PrismKeyFramer.h"
#include "Common/Prism/PrismListBox.h"
#include "Common/Prism/PrismScreen.h"
#include "Common/Prism/PrismSpanBuffer.h"
#include "Common/Prism/PrismText.h"
#include "Common/Prism/PrismTextButton.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/PredefinedPasses.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/Startup.h"
#include "Common/System/Text.h"
#include "Common/Win32/Drawing/Image3d.h"
#include "Common/Win32/Drawing/ImmediateDrawing.h"
#include "Common/Win32/GfxApi.h"
#include "Common/Win32/ScreenPrimitives.h"
#include "GuiImages/GuiImages.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Framework/Input.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/FixedTextFont.h"
#include "TestSupport/QuietDirect3D.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kControls = 200;
constexpr int kColumns = 20;
constexpr const char* kImage = "textures/gui/badge.tga";

std::string GuiText()
{
    std::string text = "[Bench]\n{\n";
    for (int i = 0; i < kControls; ++i)
    {
        const int x = 10 + (i % kColumns) * 39, y = 10 + (i / kColumns) * 58;
        text += "[C" + std::to_string(i) + "]\n{\ntype = \"ComboBox\"\nTwoDArea = " + std::to_string(x) + ", " +
                std::to_string(y) + ", 32, 32\nBackgroundImage = \"" + kImage +
                "\"\n[BorderDrawer]\n{\nSimpleBorder = 1\nSimpleBackground = 1\n"
                "BackgroundColor = 0, 0, 64, 128\n}\n}\n";
    }
    return text + "}\n";
}

constexpr int kTexts = 40;
constexpr int kTextButtons = 20;

std::string TextsGuiText()
{
    std::string text = "[Texts]\n{\n";
    for (int i = 0; i < kTexts + kTextButtons; ++i)
    {
        const bool button = i >= kTexts;
        const int fade = button ? 0 : (i % 3 == 2 ? 3 : i % 3);
        text += "[T" + std::to_string(i) + "]\n{\ntype = \"" + (button ? "TextButton" : "Text") +
                "\"\nTwoDArea = " + std::to_string(10 + (i % 4) * 195) + ", " + std::to_string(10 + (i / 4) * 38) +
                ", 180, 30\nFade = " + std::to_string(fade) + "\nText = \"Squad " + std::to_string(i) +
                " holds the #c255,200,0,255#ridge until dusk\"\n}\n";
    }
    return text + "}\n";
}

// A font of fixed metrics that draws nothing: both sides pay for layout only.
class cSilentFont : public cFixedTextFont
{
public:
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override { benchmark::DoNotOptimize(glyphs + count); }
};

cTextFont* MakeSilentFont(const CString&) { return new cSilentFont; }

cPrismCursor g_Cursor;

// A data tree with the materials and the GUI images, the quiet device at
// 800 x 600, and the GUI root of 200 controls with its screen active, for
// the life of one benchmark.
class cBench
{
public:
    explicit cBench(const std::string& guiText = GuiText())
    {
        RunStartupRegistration();
        m_Root = std::filesystem::temp_directory_path() / ("vantrel-prism-bench-" + std::to_string(::getpid()));
        for (const char* material : {"shaders/materials/font.mat", "shaders/materials/image.mat"})
        {
            std::filesystem::create_directories((m_Root / material).parent_path());
            std::filesystem::copy_file(std::filesystem::path(VANTREL_DATA_FOLDER) / material, m_Root / material,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::filesystem::create_directories(m_Root / "textures/gui");
        std::filesystem::create_directories(m_Root / "inf");
        for (const cGuiImageFile& image : MakeGuiImages())
            std::ofstream(m_Root / "textures/gui" / image.name, std::ios::binary)
                .write(reinterpret_cast<const char*>(image.bytes.data()), std::streamsize(image.bytes.size()));
        m_PreviousRoot = cPathResolver::Instance().GetDataRoot();
        cPathResolver::Instance().SetDataRoot(m_Root);
        m_PreviousFactory = SetDirect3DFactory([] { return new cQuietDirect3D; });
        cGfxApi::Init();
        cGfxApi::CreateDevice(D3DFMT_UNKNOWN, nullptr, false, 0, 0, 800, 600, D3DFMT_UNKNOWN, 1);
        cPrism::SetCursorReader([] { return g_Cursor; });
        std::ofstream(m_Root / "inf/fonts.inf") << "sima = sima.fnt\n";
        cText::SetFontMaker(&MakeSilentFont);
        g_Text = new cText("inf/fonts.inf");
        m_Inf.ReadImage("bench.inf", guiText.c_str());
        gui = std::make_unique<cPrism>(*m_Inf.GetRoot());
        screen = gui->GetScreen(0);
        screen->Activate();
    }
    ~cBench()
    {
        gui.reset();
        delete g_Text;
        g_Text = nullptr;
        cText::SetFontMaker(nullptr);
        ClearPressedKeys();
        ResetInputState();
        cPrism::SetCursorReader(nullptr);
        cGfxApi::Shutdown();
        SetDirect3DFactory(m_PreviousFactory);
        cPathResolver::Instance().SetDataRoot(m_PreviousRoot);
        std::filesystem::remove_all(m_Root);
    }

    std::unique_ptr<cPrism> gui;
    cPrismScreen* screen = nullptr;

private:
    std::filesystem::path m_Root;
    std::filesystem::path m_PreviousRoot;
    tDirect3DFactory m_PreviousFactory;
    cInfAnalyzer m_Inf;
};

// What one control's drawing hands the graphics layer: its image, then the
// simple border's four lines and the background quad.
void DrawControlDirectly(cImage3d* image, const cPrismBorderDrawer& border)
{
    cGfxApi::DrawImage(image, border.GetX(), border.GetY(), cPrismControl::kImageColor);
    PredefinedPass(ePredefinedScreen).Apply();
    const float x = border.GetX(), y = border.GetY(), w = border.GetWidth(), h = border.GetHeight();
    const Argb line = border.GetBorderColor(), fill = border.GetBackgroundColor();
    const auto vertex = [](float vx, float vy, Argb colour) { return ScreenColorVertex{vx, vy, 0.5f, 0.5f, colour}; };
    DrawScreenColorLine(vertex(x, y, line), vertex(x + w + 0.5f, y, line));
    DrawScreenColorLine(vertex(x, y, line), vertex(x, y + h, line));
    DrawScreenColorLine(vertex(x + w, y + h, line), vertex(x + w, y, line));
    DrawScreenColorLine(vertex(x, y + h, line), vertex(x + w, y + h, line));
    PredefinedPass(ePredefinedScreen).Apply();
    const ScreenColorVertex quad[4] = {vertex(x, y, fill), vertex(x + w, y, fill), vertex(x, y + h, fill),
                                       vertex(x + w, y + h, fill)};
    DrawScreenColorQuad(quad);
}
} // namespace

static void BM_DirectDraws(benchmark::State& state)
{
    const cBench bench;
    for (auto _ : state)
    {
        for (int i = 0; i < bench.screen->GetControlCount(); ++i)
        {
            const cPrismControl& control = *bench.screen->GetControl(i);
            DrawControlDirectly(control.GetImage(control.GetBackgroundIndex()), control.GetBorder());
        }
    }
}
BENCHMARK(BM_DirectDraws);

// Update with the cursor moving over the controls and the left button held,
// then Render, as the game's frame runs them.
static void BM_GuiFrame(benchmark::State& state)
{
    const cBench bench;
    SetKeyState(kLeftButtonKey, true);
    PressKey(kLeftButtonKey);
    int step = 0;
    for (auto _ : state)
    {
        step = (step + 7) % 780;
        g_Cursor = {float(10 + step), float(10 + step % 560)};
        bench.gui->Update();
        UpdatePressedKeys();
        bench.gui->Render();
    }
}
BENCHMARK(BM_GuiFrame);

static void BM_RebuildHitAreas(benchmark::State& state)
{
    const cBench bench;
    for (auto _ : state)
        bench.screen->RebuildHitAreas();
}
BENCHMARK(BM_RebuildHitAreas)->Unit(benchmark::kMicrosecond);

static void BM_HitTest(benchmark::State& state)
{
    const cBench bench;
    bench.screen->RebuildHitAreas();
    float x = 0;
    for (auto _ : state)
    {
        x = x >= 790 ? 0 : x + 3;
        benchmark::DoNotOptimize(bench.screen->GetSpanBuffer().HitTest(x, 300));
    }
}
BENCHMARK(BM_HitTest);

// The texts' screen: teletype texts stay half revealed.
static void BM_TextScreenRender(benchmark::State& state)
{
    const cBench bench(TextsGuiText());
    for (int i = 0; i < kTexts; ++i)
    {
        auto& text = dynamic_cast<cPrismText&>(*bench.screen->GetControl(i));
        text.SetTyped(float(text.GetText().GetLength()) / 2);
    }
    for (auto _ : state)
        bench.screen->Render();
}
BENCHMARK(BM_TextScreenRender);

// The same strings laid out and handed to the font with the same settings.
static void BM_TextLayoutOnly(benchmark::State& state)
{
    const cBench bench(TextsGuiText());
    struct cLine
    {
        CString text;
        float x, y, width;
    };
    std::vector<cLine> lines;
    for (int i = 0; i < bench.screen->GetControlCount(); ++i)
    {
        cPrismControl* control = bench.screen->GetControl(i);
        auto* text = dynamic_cast<cPrismText*>(control);
        if (auto* button = dynamic_cast<cPrismTextButton*>(control))
            text = &button->GetLabel();
        const cPrism2dAreas::cRect& area = text->GetAreas().GetArea(0);
        const bool typed = *text->GetFade() == cPrismText::eTeletype;
        lines.push_back({typed ? cPrismText::TeletypeText(text->GetText(), float(text->GetText().GetLength()) / 2)
                               : text->GetText(),
                         area.x, area.y, area.width});
    }
    for (auto _ : state)
    {
        for (const cLine& line : lines)
        {
            g_Text->SetFont("sima");
            g_Text->alignment = 0;
            g_Text->wrapWidth = line.width;
            g_Text->color = 0xFFFFFFFF;
            g_Text->Format(line.text, line.x, line.y, false, false, 0, cPrismText::kHeightLimit);
        }
    }
}
BENCHMARK(BM_TextLayoutOnly);

namespace
{
constexpr int kKeys = 1000;
constexpr float kCurveTime = 100.0f;
constexpr const char* kCurveGui = "[Curves]\n{\n[Curve] { type = \"KeyFramer\" TwoDArea = 200, 100, 400, 300 }\n"
                                  "[Long] { type = \"ListBox\" TwoDArea = 100, 100, 200, 160 }\n"
                                  "[Short] { type = \"ListBox\" TwoDArea = 400, 100, 200, 160 }\n}\n";

// 1,000 keys of 4 channels, evenly spread over the time range.
cPrismKeyFramer& FilledCurve(const cBench& bench)
{
    auto& curve = dynamic_cast<cPrismKeyFramer&>(*bench.screen->FindControl("Curve"));
    std::vector<cPrismKeyFramer::cChannel> channels;
    for (Argb colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u})
        channels.push_back({"c", colour, 0.0f});
    curve.Setup(0.0f, kCurveTime, -1.0f, 1.0f, 1.0f, channels);
    for (int i = 0; i < kKeys; ++i)
    {
        const int key = curve.AddKey(kCurveTime * float(i) / float(kKeys - 1));
        for (int c = 0; c < 4; ++c)
            curve.SetKeyValue(key, c, float((i * 7 + c * 13) % 19) / 9.5f - 1.0f);
    }
    return curve;
}
} // namespace

static void BM_KeyFramerCurves(benchmark::State& state)
{
    const cBench bench(kCurveGui);
    cPrismKeyFramer& curve = FilledCurve(bench);
    for (auto _ : state)
    {
        curve.DrawCurves();
        curve.DrawKeyMarkers();
    }
}
BENCHMARK(BM_KeyFramerCurves)->Unit(benchmark::kMicrosecond);

// The same lines, their end points computed beforehand: a segment per
// channel from key to key and through every 16 units between them, and
// four lines a marker.
static void BM_KeyFramerBareLines(benchmark::State& state)
{
    const cBench bench(kCurveGui);
    cPrismKeyFramer& curve = FilledCurve(bench);
    struct cLine
    {
        tVec2 from, to;
        Argb colour;
    };
    std::vector<cLine> lines;
    const auto x = [](float t) { return 200.0f + t * 400.0f / kCurveTime; };
    const auto y = [](float v) { return 400.0f - (v + 1.0f) * 150.0f; };
    std::vector<float> times;
    const float step = 16.0f * kCurveTime / 400.0f;
    size_t next = 0;
    for (float t = 0.0f, s = 0.0f; s < kCurveTime; t = s)
    {
        s = t + step;
        for (; next < curve.GetKeys().size() && curve.GetKeys()[next].time <= s; ++next)
            times.push_back(curve.GetKeys()[next].time);
        times.push_back(s);
    }
    times.push_back(kCurveTime);
    std::vector<float> previous = curve.Evaluate(0.0f);
    float previousTime = 0.0f;
    for (float t : times)
    {
        const std::vector<float> values = curve.Evaluate(t);
        for (int c = 0; c < 4; ++c)
            lines.push_back({{x(previousTime), y(previous[c])}, {x(t), y(values[c])}, curve.GetChannels()[c].colour});
        previous = values;
        previousTime = t;
    }
    for (const cPrismKeyFramer::cKey& key : curve.GetKeys())
    {
        const float kx = x(key.time), ky = y(key.values[0]);
        const tVec2 corners[4] = {{kx - 2.5f, ky - 2.5f}, {kx + 2.5f, ky - 2.5f}, {kx + 2.5f, ky + 2.5f},
                                  {kx - 2.5f, ky + 2.5f}};
        for (int side = 0; side < 4; ++side)
            lines.push_back({corners[side], corners[(side + 1) % 4], 0xFFFF0000u});
    }
    state.counters["lines"] = double(lines.size());
    for (auto _ : state)
    {
        for (const cLine& line : lines)
            DrawScreenLine(line.from, line.to, line.colour);
    }
}
BENCHMARK(BM_KeyFramerBareLines)->Unit(benchmark::kMicrosecond);

// Both boxes show 10 lines of 16 units; only the first holds 10,000 items.
static void BM_ListBoxRender(benchmark::State& state)
{
    const cBench bench(kCurveGui);
    auto& list = dynamic_cast<cPrismListBox&>(*bench.screen->FindControl(state.range(0) ? "Long" : "Short"));
    const int items = state.range(0) ? 10000 : list.GetVisibleLines();
    for (int i = 0; i < items; ++i)
        list.AddItem("Scenario " + CString(char('A' + i % 26)), i);
    for (auto _ : state)
        list.Render();
}
BENCHMARK(BM_ListBoxRender)->Arg(0)->Arg(1);
