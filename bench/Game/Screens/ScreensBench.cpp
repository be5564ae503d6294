// The front-end screens' costs against their plain work:
// - the "Covers" screen's render, both covers mid-fade with a 40-character
//   message, against the same triangles and the same text layout made
//   directly (the device records nothing; the font lays out without drawing);
// - the menu background's Show of the bundled start folder against loading
//   the same files through the model server;
// - building the options screen on a GUI of its controls (under 1 ms);
// - a frame of a 2,000-item credits list scrolled half-way against laying
//   out only its visible texts (sizes as measured at load);
// - the save screen's activation over 1,000 saved campaigns against
//   listing the folder and reading the files' bytes.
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
#include "Game/App/Flow/Campaign.h"
#include "Game/Screens/BackgroundScreen.h"
#include "Game/Screens/CreditsScreen.h"
#include "Game/Screens/FullScreenCover.h"
#include "Game/Screens/LegalScreen.h"
#include "Game/Screens/Options.h"
#include "Game/Screens/PlayCampaign.h"
#include "Game/Screens/ScreenCover.h"
#include "Game/Screens/WideScreenCover.h"
#include "Platform/Direct3D/D3D8.h"
#include "Platform/Direct3D/Recording/RecordingDirect3D.h"
#include "Platform/Framework/MessageBox.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/FixedTextFont.h"
#include "TestSupport/QuietDirect3D.h"
#include "TestSupport/SaveFolderGuard.h"
#include "TestSupport/TempTree.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
// Both cover benchmarks use this text, so the screen and the direct version lay out the same
// string.
constexpr const char* kMessage = "The convoy reaches the ford before dawn."; // 40 characters
constexpr const char* kStartFolder = cLegalScreen::kMenuBackground;

// Lays out without drawing: both sides pay for the layout only.
class cSilentFont : public cFixedTextFont
{
public:
    // Handing the end pointer of the glyph run to DoNotOptimize keeps the compiler from treating
    // the laid-out glyphs as unused, although nothing is drawn.
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override { benchmark::DoNotOptimize(glyphs + count); }
};

// The requested font name is ignored, so different names in the font list get the same kind of
// fixed font.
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
[Credits] {}
[SaveScreen]
{
    [ExistingCampaignsList] { type = "ListBox" TwoDArea = 100, 100, 600, 300 }
    [SaveField] { type = "EditField" TwoDArea = 100, 420, 600, 20 }
}
)";

// The quiet device at 800 x 600, the bundled data tree as the data root,
// the text renderer over a silent font and the GUI root of the file above.
class cBench
{
public:
    // The order matters. The data root is set before the font list is named by a relative path,
    // the Direct3D factory is replaced before the device is created, and the font maker and screen
    // size are set before the cText is built. The GUI comes last, because it is built on the root
    // of the parsed m_Inf. Each setting replaced on the way is kept where the destructor must put
    // it back.
    cBench()
    {
        RunStartupRegistration();
        // Answering OK at once means a message box raised through this handler cannot stall a run
        // waiting for a click.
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
    // Takes things down roughly in reverse: the GUI, the models and the text renderer go while the
    // device still exists, then the device is shut down, and last the process-wide factory, data
    // root and message box handler return to their earlier values, so that the next benchmark can
    // build its own cBench.
    ~cBench()
    {
        // The reset is explicit because gui is declared before m_Inf. Left to member destruction,
        // m_Inf would go first and the GUI would outlive the tree it was built on.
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

// Puts both covers at the half-way fade that the direct version writes out as constants: bar
// height, veil alpha and text opacity.
void MidFade(cScreenCover& covers)
{
    covers.GetLetterbox().SetFadeState(0.5f);
    covers.GetFade().SetFadeState(0.5f);
    covers.GetFade().SetMessage(kMessage);
}
} // namespace

static void BM_CoversRender(benchmark::State& state)
{
    // The bench is declared before the covers, so the device and text renderer exist when the
    // covers are made and are still there when they are destroyed.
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
    // Works out as 0.5 * 600 * 0.2 * 0.5 = 30, so the bars cover y from 0 to 30 at the top and
    // from 570 to 600 at the bottom.
    const float w = 800, h = 600, bar = 0.5f * h * 0.2f * 0.5f;
    const auto vertex = [](float x, float y, uint32_t colour) { return ScreenColorVertex{x, y, 0.5f, 0.5f, colour}; };
    // Each bar is two separate triangles with no shared vertices, so 12 vertices make the 4
    // triangles passed to the draw call, which counts triangles and not vertices.
    const ScreenColorVertex bars[12] = {vertex(0, 0, 0xFF000000),       vertex(w, 0, 0xFF000000),
                                        vertex(0, bar, 0xFF000000),     vertex(w, 0, 0xFF000000),
                                        vertex(w, bar, 0xFF000000),     vertex(0, bar, 0xFF000000),
                                        vertex(0, h, 0xFF000000),       vertex(w, h, 0xFF000000),
                                        vertex(0, h - bar, 0xFF000000), vertex(w, h, 0xFF000000),
                                        vertex(w, h - bar, 0xFF000000), vertex(0, h - bar, 0xFF000000)};
    // Alpha 0x7F is 127, the whole part of 0.5 * 255, which is black at half strength over the
    // whole 800 x 600 screen.
    const ScreenColorVertex veil[6] = {vertex(0, 0, 0x7F000000), vertex(w, 0, 0x7F000000), vertex(0, h, 0x7F000000),
                                       vertex(w, 0, 0x7F000000), vertex(w, h, 0x7F000000), vertex(0, h, 0x7F000000)};
    for (auto _ : state)
    {
        // The pass is applied again before the veil, so the direct version pays for two passes and
        // two draws instead of one merged batch.
        PredefinedPass(ePredefinedScreen).Apply();
        cGfxApi::DrawScreenTriangles(bars, 4);
        PredefinedPass(ePredefinedScreen).Apply();
        cGfxApi::DrawScreenTriangles(veil, 2);
        // The text renderer is global and keeps these settings between calls, so they are set in
        // each iteration. The opacity goes back to 1 afterwards so that it does not dim text laid
        // out later.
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
        // Show and OnDeactivate are timed as a pair, so the cost of leaving the screen is included
        // and each Show after the first follows a deactivation.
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
        // The folder is listed inside the timed loop, so finding the files counts towards the cost
        // as well as loading them.
        cFileList files;
        files.Collect(kStartFolder, "*.bmod");
        for (int i = 0; i < files.GetCount(); ++i)
        {
            // The name is upper-cased so that the comparison with START.BMOD below holds whatever
            // case the file has on disk.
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
    // The object lives for one iteration only, so the time covers its destruction as well as its
    // construction.
    for (auto _ : state)
        cOptions options;
}
BENCHMARK(BM_OptionsConstruction)->Unit(benchmark::kMicrosecond);

namespace
{
// The sum is 250 * (1 + 1 + 3 * 2) = 2,000. BM_CreditsRender checks for at least that many items,
// so a smaller value here or in kNamesPerJob makes it report an error.
constexpr int kCreditJobs = 250; // a gap, the job and three gaps and names each: 2,000 items
constexpr int kNamesPerJob = 3;
// Written into the credits file and also used to turn heights into times, so both must agree. The
// file gets it through int(), so it has to stay a whole number.
constexpr float kCreditsScroll = 40.0f;
constexpr int kSaves = 1000;

// A credits file of 2,000 items with drop shadows, in a data tree of its own
// (the fonts were read from the bundled tree before).
class cCreditsBench
{
public:
    // Writes the file and builds the matching list of texts side by side, so an index into one can
    // be used for the other. The list gets the leading gap and then 8 entries per job, 1 + 250 * 8
    // = 2,001 in all.
    cCreditsBench()
    {
        std::string file = "[Credits]\n{\n[ScreenInfo]\n{\nScreen = \"MainMenu\"\nOpen = 1\nScrollSpeed = " +
                           std::to_string(int(kCreditsScroll)) + "\nDropShadow = 1\n}\n[Publisher]\n{\n[P]\n{\n[List]\n{\n";
        texts.emplace_back(); // the first gap
        for (int job = 0; job < kCreditJobs; ++job)
        {
            const std::string title = "Job" + std::to_string(job);
            file += "[" + title + "]\n{\n";
            texts.emplace_back();
            texts.emplace_back(title.c_str(), "sima");
            for (int name = 0; name < kNamesPerJob; ++name)
            {
                const std::string who = "Person " + std::to_string(name) + " of the " + title + " team";
                file += "Name = \"" + who + "\"\n";
                texts.emplace_back();
                texts.emplace_back(who.c_str(), "folio");
            }
            file += "}\n";
        }
        file += "}\n}\n}\n}\n";
        // The file is written after the data root was switched to this tree, so the path resolver
        // is told of the new path before anything loads it.
        cPathResolver::Instance().NotifyChanged(m_Tree.Write("inf/benchcredits.inf", file));
    }

    // A default-made line stands for a gap. The position stays at zero until the direct benchmark
    // places the line on the screen.
    struct cLine
    {
        cLine() = default;
        cLine(const char* line, const char* fontName) : text(line), font(fontName) {}
        CString text;
        CString font;
        float x = 0.0f, y = 0.0f;
    };

    // Has to stay ahead of m_Root: the cBench constructor sets the data root to the bundled
    // folder, and built later it would undo the switch to the temporary tree.
    cBench bench;
    std::vector<cLine> texts; // one per item; gaps have no text

private:
    cTempTree m_Tree;
    // Initialised from m_Tree, so it must be declared after it.
    cDataRootGuard m_Root{m_Tree.Root()};
};

// The credits loaded and their clock put half-way down the list.
void LoadHalfWay(cCreditsScreen& credits)
{
    // On failure the clock is left alone and the credits hold whatever Load left in them. The
    // caller can tell from the item count.
    if (!credits.Load("inf/benchcredits.inf"))
        return;
    // Half the height divided by the speed gives seconds, and times 1,000 milliseconds. A list
    // 40,000 high would give 20,000 / 40 = 500 seconds, or 500,000.
    const int32_t halfWay = int32_t(credits.GetTotalHeight() * 0.5f / kCreditsScroll * 1000.0f);
    // The time is added to the current source time, not set outright, because the timer is global
    // and may already have advanced in an earlier benchmark.
    VisualTimerServer.SetSourceTime(VisualTimerServer.GetSourceTime() + halfWay);
    VisualTimerServer.Update();
}
} // namespace

static void BM_CreditsRender(benchmark::State& state)
{
    cCreditsBench bench;
    cCreditsScreen credits;
    LoadHalfWay(credits);
    // Marking the run as failed before the loop also keeps the loop body from running, so no time
    // is reported for a list that is too short.
    if (credits.GetItemCount() < 2000)
        state.SkipWithError("the credits file did not load");
    for (auto _ : state)
        credits.Render();
    state.counters["items"] = credits.GetItemCount();
}
BENCHMARK(BM_CreditsRender)->Unit(benchmark::kMicrosecond);

// Only the texts the frame shows, placed as the loaded list measured them.
static void BM_CreditsVisibleTextsDirectly(benchmark::State& state)
{
    cCreditsBench bench;
    cCreditsScreen credits;
    LoadHalfWay(credits);
    credits.Render();
    const float elapsed = credits.GetTotalHeight() * 0.5f / kCreditsScroll;
    std::vector<cCreditsBench::cLine> visible;
    // Repeats the half-way sum of LoadHalfWay, so the list starts half its height above the top of
    // the screen: at -20,000 for a height of 40,000.
    float y = -(elapsed * kCreditsScroll);
    // The walk ends once an item would start below the screen's 600 lines. The second bound keeps
    // the index inside texts if the two counts differ.
    for (int i = 0; i < credits.GetItemCount() && i < int(bench.texts.size()) && y <= 600.0f; ++i)
    {
        float width = 0.0f, height = 0.0f;
        credits.GetItem(i).GetSize(width, height);
        cCreditsBench::cLine line = bench.texts[size_t(i)];
        // An item is kept if any part of it reaches below the top edge: one 20 high at y = -10
        // ends at 10 and stays, while one at -20 ends at 0 and is left out.
        if (y + height > 0.0f && !line.text.IsEmpty())
        {
            // Centres the text on the 800-wide screen: a width of 200 starts at x = 300. This is
            // why the loop below lays it out with no alignment.
            line.x = 400.0f - width * 0.5f;
            line.y = y;
            visible.push_back(line);
        }
        // Added for gaps and hidden items too, since they take up room in the list and push the
        // later ones down.
        y += height;
    }
    for (auto _ : state)
    {
        for (const cCreditsBench::cLine& line : visible)
        {
            g_Text->SetFont(line.font);
            g_Text->wrapWidth = 800.0f;
            g_Text->alignment = eAlignNone;
            // The shadow comes first, two units right and down, and the white text follows over
            // it, so each visible line is laid out twice per frame.
            g_Text->color = 0xC81E1E1E;
            g_Text->Format(line.text, line.x + 2.0f, line.y + 2.0f, false, false, 0, 10000.0f);
            g_Text->color = 0xFFFFFFFF;
            g_Text->Format(line.text, line.x, line.y, false, false, 0, 10000.0f);
        }
    }
    state.counters["texts"] = double(visible.size());
}
BENCHMARK(BM_CreditsVisibleTextsDirectly)->Unit(benchmark::kMicrosecond);

namespace
{
// 1,000 saved campaigns in a save folder of the benchmark's own.
class cSavesBench
{
public:
    // The members are ready before this body runs, so the save folder guard is in place when the
    // states are saved under their relative Save path.
    cSavesBench()
    {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kSaves; ++i)
        {
            cCampaignState state;
            state.SetLoadName(("Campaign " + std::to_string(i)).c_str());
            // The levels cycle through 0, 1 and 2, so the saves are not all alike.
            state.SetLoadLevel(i % 3);
            CString file;
            // The running number is added to a fixed base, giving distinct eight-digit hexadecimal
            // names from 60000000.dat to 600003e7.dat, the last for i = 999.
            file.Format("Save\\%08x.dat", 0x60000000 + i);
            cCampaignState::Save(file, state);
        }
    }

    cBench bench;
    cTempTree tree;
    // Built from tree and then passed to m_Saves, so the three must keep this order of
    // declaration.
    std::filesystem::path folder = tree.Root() / "Save";

private:
    cSaveFolderGuard m_Saves{folder};
};
} // namespace

static void BM_SaveScreenActivation(benchmark::State& state)
{
    cSavesBench bench;
    cSaveScreen screen;
    // A fixed clock gives the screen the same time in each run, so its work does not depend on
    // when the benchmark is started.
    screen.SetClock([] { return std::time_t(1700000000); });
    for (auto _ : state)
    {
        // Activation and deactivation are timed together, so the next activation starts from a
        // screen that has been left.
        screen.OnActivate();
        screen.OnDeactivate();
    }
}
BENCHMARK(BM_SaveScreenActivation)->Unit(benchmark::kMillisecond);

static void BM_SaveFilesReadDirectly(benchmark::State& state)
{
    cSavesBench bench;
    for (auto _ : state)
    {
        size_t bytes = 0;
        for (const auto& entry : std::filesystem::directory_iterator(bench.folder))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            // Reads the whole file into a temporary string and keeps only its length. The sum goes
            // to DoNotOptimize so that the reading is not dropped as unused.
            bytes += std::string(std::istreambuf_iterator<char>(in), {}).size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_SaveFilesReadDirectly)->Unit(benchmark::kMillisecond);
