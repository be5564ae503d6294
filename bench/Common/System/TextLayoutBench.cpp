// How long the formatted text takes to lay out a justified, coloured
// paragraph, the work every GUI text does each frame; the font draws nothing.
#include "Common/System/Text.h"

#include "Platform/Win32/PathResolver.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace
{
// Covers codes 33 to 126 (94 glyphs from 33 on) and ignores every draw call, so the layout gets
// its measures without a texture page or a device.
class cNullFont : public cTextFont
{
public:
    int GetFirstGlyph() const override { return 33; }
    int GetGlyphCount() const override { return 94; }
    cGlyphRect GetGlyphRect(int index) const override
    {
        // Widths run from 5 to 10 texels of the 256-texel page, so a line's width depends on its
        // letters: index 8 gives 5 + 8 % 6 = 7 texels.
        return cGlyphRect{0.0f, 0.0f, float(5 + index % 6) / 256.0f, 14.0f / 256.0f};
    }
    float GetTextureWidth() const override { return 256; }
    float GetTextureHeight() const override { return 256; }
    float GetHeight() const override { return 14.0f; }
    void SetMissingGlyphAdvance(float) override {}
    void SetScaled(bool) override {}
    // Showing the last glyph to DoNotOptimize counts as a use of the array. The count must be at
    // least 1, since the index is count - 1.
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override { benchmark::DoNotOptimize(glyphs[count - 1]); }
    void DrawPlain(const CString&, float, float, uint32_t) override {}
};

// Builds the text object once, on the first call, and both argument runs share it. The file, the
// data root and the font maker come first, because the constructor is given a path below that
// root.
cText& Renderer()
{
    static cText* text = [] {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "vantrel_text_bench";
        std::filesystem::create_directories(root / "inf");
        std::ofstream(root / "inf" / "fonts.inf") << "Normal = normal.fnt\r\n";
        cPathResolver::Instance().SetDataRoot(root);
        // The font name is ignored, so normal.fnt need not exist.
        cText::SetFontMaker([](const CString&) -> cTextFont* { return new cNullFont; });
        auto* made = new cText("inf/fonts.inf");
        made->SetExpandTextIds(false);
        return made;
    }();
    return *text;
}

const char* const kParagraph =
    "#ajustify##w400##cyellow#Objectives:#b##cwhite#Hold the bridge until the relief column arrives, then "
    "escort the trucks across the river to the village. #cred#Do not let the enemy destroy the bridge.#cwhite# "
    "Scouts report armour moving along the road from the north and infantry in the elephant grass to the east; "
    "the marsh to the south is impassable for vehicles.#b##to40#Reward:#to200#500 credit points";

void BM_TextFormat(benchmark::State& state)
{
    cText& text = Renderer();
    const bool measureOnly = state.range(0) != 0;
    for (auto _ : state)
    {
        text.SetExpandTextIds(false);
        benchmark::DoNotOptimize(text.Format(kParagraph, 10.0f, 10.0f, true, measureOnly, 0, 10000.0f));
    }
}
BENCHMARK(BM_TextFormat)->Arg(0)->Arg(1)->ArgName("measureOnly");
} // namespace
