// The profiler overlay through the formatted text: its font, its colours and
// its tab column, with a test font whose glyphs advance 10 pixels.
#include "Common/Reflection/ProfilerText.h"

#include "Common/System/ManualClock.h"
#include "Common/System/Text.h"
#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
constexpr int kTexture = 256;

struct cRun
{
    std::vector<cTextGlyph> glyphs;
    int font;
};

std::vector<cRun>& Runs()
{
    static std::vector<cRun> runs;
    return runs;
}

class cTestFont : public cTextFont
{
public:
    int GetFirstGlyph() const override { return 33; }
    int GetGlyphCount() const override { return 94; }
    cGlyphRect GetGlyphRect(int) const override { return cGlyphRect{0.0f, 0.0f, 9.0f / kTexture, 15.0f / kTexture}; }
    float GetTextureWidth() const override { return kTexture; }
    float GetTextureHeight() const override { return kTexture; }
    float GetHeight() const override { return 14.0f; }
    void SetMissingGlyphAdvance(float) override {}
    void SetScaled(bool) override {}
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int font) override
    {
        Runs().push_back({std::vector<cTextGlyph>(glyphs, glyphs + count), font});
    }
    void DrawPlain(const CString&, float, float, uint32_t) override {}
};

cTextFont* MakeTestFont(const CString&)
{
    return new cTestFont;
}

class ProfilerTextTest : public testing::Test
{
protected:
    ProfilerTextTest()
    {
        m_Tree.Write("inf/fonts.inf", "Other = other.fnt\r\nsima = sima.fnt\r\n");
        cText::SetFontMaker(&MakeTestFont);
        cText::SetScreenSize(800, 600);
        m_Text = new cText("inf/fonts.inf");
        Runs().clear();
    }
    ~ProfilerTextTest() override
    {
        delete m_Text;
        cText::SetFontMaker(nullptr);
    }

    cManualClock m_Clock;
    cTempTree m_Tree;
    cDataRootGuard m_Root{m_Tree.Root()};
    cText* m_Text = nullptr;
};

TEST_F(ProfilerTextTest, OverlayLinesInTheirColoursAndColumns)
{
    cProfiler profiler;
    profiler.AddNode("Path", "", false, profiler.AddGroup("AI"));
    profiler.SplitFrame();
    m_Text->alignment = eAlignCenter;
    cProfilerText output(*m_Text);
    profiler.Draw(output);

    EXPECT_EQ(m_Text->alignment, eAlignNone);
    EXPECT_EQ(m_Text->currentFont, 1); // "sima"
    ASSERT_GE(Runs().size(), 4u);
    for (const cRun& run : Runs())
        EXPECT_EQ(run.font, 1);
    // The group line "AI#t30#0.0": its shadow one pixel off in black, then the
    // selected group in red; the value starts at the tab position.
    const std::vector<cTextGlyph>& shadow = Runs()[0].glyphs;
    const std::vector<cTextGlyph>& group = Runs()[1].glyphs;
    ASSERT_EQ(group.size(), 5u);
    EXPECT_EQ(shadow[0].color, 0xFF000000u);
    EXPECT_EQ(shadow[0].x, group[0].x + 1.0f);
    EXPECT_EQ(group[0].color, 0xFFFF0000u);
    EXPECT_EQ(group[0].code, 'A');
    EXPECT_EQ(group[2].code, '0');
    EXPECT_EQ(group[2].x, 30.0f); // "AI" is 20 pixels wide, plus the gap of 10
    // The node list in yellow at (250, 100).
    const std::vector<cTextGlyph>& node = Runs()[3].glyphs;
    EXPECT_EQ(node[0].code, 'P');
    EXPECT_EQ(node[0].color, 0xFFFFFF00u);
    EXPECT_EQ(node[0].x, 250.0f);
}
} // namespace
