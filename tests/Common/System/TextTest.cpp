// Formatted text laid out with a test font whose glyphs are 9 pixels wide
// (advance 10) and whose "A" is 15 pixels high (line height 16); the "Big"
// font doubles the glyphs (advance 19, line height 31). Spaces advance 8.
#include "Common/System/Text.h"

#include "Platform/Win32/PathResolver.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Side of the square font texture in pixels. Glyph rectangles are fractions of it, so 9 pixels are
// stored as 9 / 256.
constexpr int kTexture = 256;

// Filled by the fonts and read by the tests. Fonts are made through MakeTestFont and no test holds
// one, so what a font was told to draw can only be seen here.
struct cFontLog
{
    std::vector<std::vector<cTextGlyph>> runs; // one per DrawGlyphs call
    std::vector<std::string> plain;
    std::vector<bool> scaled;
};

cFontLog& Log()
{
    // One log for both fonts, so the entries keep the order of the calls across fonts.
    static cFontLog log;
    return log;
}

class cTestFont : public cTextFont
{
public:
    explicit cTestFont(int scale) : m_Scale(scale) {}
    int GetFirstGlyph() const override { return 33; }
    int GetGlyphCount() const override { return 94; } // "!" .. "~"
    cGlyphRect GetGlyphRect(int) const override
    {
        return cGlyphRect{0.0f, 0.0f, float(9 * m_Scale) / kTexture, float(15 * m_Scale) / kTexture};
    }
    // Scaled, the texture is as much wider as the screen is than 800.
    float GetTextureWidth() const override { return m_Scaled ? kTexture * screenScale : kTexture; }
    // Unlike the width, the height ignores the scale, so a glyph is 15 pixels high whether the
    // font is scaled or not.
    float GetTextureHeight() const override { return kTexture; }
    float GetHeight() const override { return float(14 * m_Scale); }
    void SetMissingGlyphAdvance(float advance) override { missingAdvance = advance; }
    void SetScaled(bool scaled) override
    {
        m_Scaled = scaled;
        Log().scaled.push_back(scaled);
    }
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override
    {
        // Copies the glyphs, so a run can still be read after the call that drew it has returned.
        Log().runs.emplace_back(glyphs, glyphs + count);
    }
    void DrawPlain(const CString& text, float, float, uint32_t) override { Log().plain.emplace_back(text.GetString()); }

    float missingAdvance = 0.0f;
    // Static, so a test can set it without holding a font. It outlives the test, which is why
    // SetUp puts it back to 1. At 2 a scaled font reports a texture 512 wide, and a glyph of 9 /
    // 256 comes out 18 wide.
    static inline float screenScale = 1.0f;

private:
    int m_Scale;
    bool m_Scaled = true;
};

cTextFont* MakeTestFont(const CString& file)
{
    // Lower-cases a copy because the parameter is const. "big" anywhere in the name selects the
    // double size, so big.fnt gets scale 2 and small.fnt scale 1.
    return new cTestFont(CString(file).MakeLower().Find("big") >= 0 ? 2 : 1);
}

class TextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The order of the two entries matters: Small becomes font 0, the current font at the
        // start, and Big becomes font 1.
        m_Tree.Write("inf/fonts.inf", "Small = small.fnt\r\nBig = big.fnt\r\n");
        cText::SetFontMaker(&MakeTestFont);
        cText::SetScreenSize(800, 600);
        cTestFont::screenScale = 1.0f;
        // The list file, the font maker and the screen size have to be in place before the object
        // is built from them.
        m_Text = new cText("inf/fonts.inf");
        // Emptied after construction, so the tests see only what their own calls record. The test
        // that compares the whole list of scale switches depends on it.
        Log() = cFontLog();
    }
    void TearDown() override
    {
        delete m_Text;
        // The maker is static state of cText and would otherwise stay installed for tests outside
        // this fixture.
        cText::SetFontMaker(nullptr);
    }

    // Draws at (0, 0) in screen pixels and returns the runs drawn.
    const std::vector<std::vector<cTextGlyph>>& Draw(const char* text, int skip = 0, float maxHeight = 10000.0f)
    {
        // The returned reference is to the shared log, so it holds this call's runs only until the
        // next Draw. Tests finish with one result before asking for another.
        Log().runs.clear();
        m_Text->Format(text, 0.0f, 0.0f, true, false, skip, maxHeight);
        return Log().runs;
    }

    // Pen positions of a run, spaces included. The tests compare them with exact equality, which
    // works because the expected positions are whole numbers.
    static std::vector<float> Xs(const std::vector<cTextGlyph>& run)
    {
        std::vector<float> xs;
        for (const cTextGlyph& glyph : run)
            xs.push_back(glyph.x);
        return xs;
    }

    cTempTree m_Tree;
    // Needs m_Tree's path, so it must be declared after m_Tree. It is also destroyed first, before
    // the tree it points to.
    cDataRootGuard m_Root{m_Tree.Root()};
    cText* m_Text = nullptr;
};
} // namespace

TEST_F(TextTest, FontListLoadsInOrderAndSelectsByName)
{
    ASSERT_EQ(m_Text->GetFontCount(), 2);
    EXPECT_EQ(m_Text->currentFont, 0);
    m_Text->SetFont("Big");
    EXPECT_EQ(m_Text->currentFont, 1);
    m_Text->SetFont("big"); // names compare byte for byte
    m_Text->SetFont("Missing");
    // Neither the wrongly cased name nor the unknown one changed the selection made by "Big".
    EXPECT_EQ(m_Text->currentFont, 1);
    EXPECT_FLOAT_EQ(m_Text->GetFontHeight("Big"), 28.0f);
    EXPECT_FLOAT_EQ(m_Text->GetFontHeight("Missing"), 0.0f);
}

TEST_F(TextTest, WithoutAlignmentNothingWraps)
{
    // The width is far below the text's 300 x 10 = 3000, yet it has no effect until an alignment
    // code turns wrapping on.
    m_Text->wrapWidth = 30.0f;
    const std::string longLine(300, 'x');
    EXPECT_EQ(m_Text->CountLines(longLine.c_str(), true), 1);
    const cTextSize size = m_Text->Measure(longLine.c_str(), true);
    EXPECT_FLOAT_EQ(size.width, 3000.0f);
    EXPECT_FLOAT_EQ(size.height, 16.0f);
}

TEST_F(TextTest, LineBreaks)
{
    EXPECT_EQ(m_Text->CountLines("one#b#two", true), 2);
    EXPECT_EQ(m_Text->CountLines("one\rtwo\rthree", true), 3);
    EXPECT_EQ(m_Text->CountLines("one\ntwo", true), 1) << "a line feed is dropped";
    // Four glyphs of 10 and nothing for the line feed, which neither breaks the line nor takes up
    // room.
    EXPECT_FLOAT_EQ(m_Text->Measure("ab\ncd", true).width, 40.0f);

    const auto& runs = Draw("ab#b#c");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_FLOAT_EQ(runs[1][0].x, 0.0f) << "the next line starts at the call's x";
    EXPECT_FLOAT_EQ(runs[1][0].y, 16.0f);
}

TEST_F(TextTest, CentreAndRightShiftANarrowLine)
{
    m_Text->wrapWidth = 100.0f;
    // "ab" is 20 wide, which leaves 80 of the 100. Centring shifts the line by half of that, 40,
    // and right alignment by all of it.
    EXPECT_EQ(Xs(Draw("#acenter#ab")[0]), (std::vector<float>{40.0f, 50.0f}));
    EXPECT_EQ(Xs(Draw("#aright#ab")[0]), (std::vector<float>{80.0f, 90.0f}));
    EXPECT_EQ(Xs(Draw("#aleft#ab")[0]), (std::vector<float>{0.0f, 10.0f}));
    EXPECT_EQ(Xs(Draw("#aNONE#ab")[0]), (std::vector<float>{0.0f, 10.0f})) << "only lower-case letters select";
}

TEST_F(TextTest, JustifySpreadsAllButTheLastLine)
{
    m_Text->wrapWidth = 100.0f;
    // Adding " cccc" would make 88 + 8 + 40 = 136, over the width of 100, so the third word starts
    // a second line.
    const auto& runs = Draw("#ajustify#aaaa bbbb cccc");
    ASSERT_EQ(runs.size(), 2u);
    // "aaaa bbbb" is 88 wide: its one space takes the 12 left over.
    EXPECT_EQ(Xs(runs[0]), (std::vector<float>{0, 10, 20, 30, 40, 60, 70, 80, 90}));
    EXPECT_EQ(Xs(runs[1]), (std::vector<float>{0, 10, 20, 30})) << "the last line stays left-aligned";
    EXPECT_FLOAT_EQ(runs[1][0].y, 16.0f);
}

TEST_F(TextTest, WrapsAtTheLastSpaceAndBreaksALongWord)
{
    m_Text->wrapWidth = 50.0f;
    // The whole text is 20 + 8 + 40 = 68 wide, so it has to break within 50, and the space is the
    // only place for that.
    const auto& words = Draw("#aleft#ab cdef");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].size(), 2u) << "the space at the break is dropped";
    EXPECT_EQ(Xs(words[1]), (std::vector<float>{0.0f, 10.0f, 20.0f, 30.0f})) << "the word moves down whole";

    // No space to break at. Four letters take 40; the fifth would end exactly at 50, and reaching
    // the width already counts as too wide.
    const auto& longWord = Draw("#aleft#abcdefgh");
    ASSERT_EQ(longWord.size(), 2u);
    EXPECT_EQ(longWord[0].size(), 4u) << "broken where the fifth letter reaches the width";
    EXPECT_EQ(longWord[1].size(), 4u);
    EXPECT_EQ(m_Text->CountLines("#aleft#abcdefgh", true), 2);
    EXPECT_FLOAT_EQ(m_Text->Measure("#aleft#abcdefgh", true).height, 32.0f);
}

TEST_F(TextTest, SkippedLinesAreLaidOutButNotDrawn)
{
    Log().runs.clear();
    // The result counts every line laid out, the two skipped ones included.
    EXPECT_EQ(m_Text->Format("one#b#two#b#six", 10.0f, 20.0f, true, false, 2, 10000.0f), 3);
    ASSERT_EQ(Log().runs.size(), 1u);
    EXPECT_EQ(Log().runs[0][0].code, 's');
    EXPECT_FLOAT_EQ(Log().runs[0][0].x, 10.0f);
    EXPECT_FLOAT_EQ(Log().runs[0][0].y, 20.0f) << "the third line is drawn at the call's position";
}

TEST_F(TextTest, DrawingStopsAtTheMaximumHeight)
{
    // Four lines, with tops at 0, 16, 32 and 48. The second starts above the limit of 20 and is
    // drawn although it ends at 32; the third starts below it.
    EXPECT_EQ(Draw("a#b#b#b#c#b#d", 0, 20.0f).size(), 2u);
}

TEST_F(TextTest, CodesLastUntilTheEndOfTheCall)
{
    m_Text->color = 0x80FFFFFF;
    const auto& runs = Draw("#cred#a#b#b");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1][0].color, 0x80FF0000u) << "red keeps the opacity and colours the next line";
    EXPECT_EQ(m_Text->color, 0x80FFFFFFu) << "the caller's colour comes back";

    // The third number is blue, as the 00 in the last byte shows. Blanks before a number are
    // accepted.
    EXPECT_EQ(Draw("#c255,255,  0,255#a")[0][0].color, 0xFFFFFF00u);
    // Changes the opacity alone: 64 is 0x40, and the white of the caller's colour stays.
    EXPECT_EQ(Draw("#ca64#a")[0][0].color, 0x40FFFFFFu);
    EXPECT_EQ(Draw("#cnonsense#a")[0][0].color, 0x80FFFFFFu);

    m_Text->opacityScale = 0.5f;
    EXPECT_EQ(Draw("a")[0][0].color, 0x40FFFFFFu) << "128 x 0.5";
}

TEST_F(TextTest, PenMovesAndTabs)
{
    // A tab goes to a fixed position. With six letters the pen is already at 60, past 50, so it
    // advances by 5 to 65.
    EXPECT_FLOAT_EQ(Draw("#t50#a")[0][0].x, 50.0f);
    EXPECT_FLOAT_EQ(Draw("abcdef#t50#g")[0][6].x, 65.0f) << "a tab already passed moves on 5";
    // Unlike a tab, this code may move the pen back, here from 30 to 15.
    EXPECT_FLOAT_EQ(Draw("abc#to15#d")[0][3].x, 15.0f);
    EXPECT_FLOAT_EQ(Draw("#h5#a")[0][0].x, 5.0f);
    EXPECT_FLOAT_EQ(Draw("#v4#a")[0][0].y, 4.0f);
    EXPECT_FLOAT_EQ(Draw("#hx#a")[0][0].x, 0.0f) << "a number that does not parse moves nothing";
}

TEST_F(TextTest, FontCodeChangesGlyphsAndLineHeight)
{
    const auto& runs = Draw("#fBig#ab");
    EXPECT_EQ(runs[0][0].font, 1);
    EXPECT_FLOAT_EQ(runs[0][1].x, 19.0f);
    EXPECT_FLOAT_EQ(m_Text->Measure("#fBig#ab", true).height, 31.0f);
    // As with colour, a font chosen by a code ends with the call, and the caller's font is current
    // again.
    EXPECT_EQ(m_Text->currentFont, 0);
}

TEST_F(TextTest, ReferenceCoordinatesAreScaledToTheScreen)
{
    // Twice the reference size in both directions, so positions and the wrap width given in
    // reference units are doubled.
    cText::SetScreenSize(1600, 1200);
    m_Text->wrapWidth = 100.0f;
    Log().runs.clear();
    m_Text->Format("#aright#a", 10.0f, 10.0f, false, false, 0, 10000.0f);
    ASSERT_EQ(Log().runs.size(), 1u);
    // Start 10 and width 100 become 20 and 200. The glyph's advance of 10 is not doubled, because
    // the layout uses the fonts' own sizes.
    EXPECT_FLOAT_EQ(Log().runs[0][0].x, 20.0f + 200.0f - 10.0f);
    EXPECT_FLOAT_EQ(Log().runs[0][0].y, 20.0f);
    // The doubled width is used during the call only; the member keeps the caller's value.
    EXPECT_FLOAT_EQ(m_Text->wrapWidth, 100.0f);
    EXPECT_EQ(Log().scaled, (std::vector<bool>{false, false, true, true})) << "both fonts, unscaled for the layout";
}

TEST_F(TextTest, MeasureBoxIsAtLeastTheWrapWidth)
{
    m_Text->wrapWidth = 300.0f;
    EXPECT_FLOAT_EQ(m_Text->MeasureBox("ab", true).width, 300.0f);
    EXPECT_FLOAT_EQ(m_Text->Measure("ab", true).width, 20.0f);
}

TEST_F(TextTest, TextWidthOfPlainText)
{
    // The count may exceed the length: the text ends first, giving 10 + 8 + 10. A count of 2 stops
    // after the space, at 18.
    EXPECT_FLOAT_EQ(m_Text->GetTextWidth("a b", 100), 28.0f);
    EXPECT_FLOAT_EQ(m_Text->GetTextWidth("a b", 2), 18.0f);
    EXPECT_FLOAT_EQ(m_Text->GetTextWidth("\x01", 5), 1.0f) << "no glyph: size 0, advance 1";
    EXPECT_FLOAT_EQ(m_Text->GetTextWidth("\xFF\x41\x00", 3), 10.0f) << "a wide code is one glyph";
}

// Between calls the fonts have their sizes scaled to the screen; the
// reference width is the text's width as the 800 x 600 layout places it: in
// the fonts' own sizes, over the screen's scale.
TEST_F(TextTest, ReferenceTextWidthIsTheLayoutsWidthInThe800x600Space)
{
    cText::SetScreenSize(1600, 1200);
    cTestFont::screenScale = 2.0f;
    EXPECT_FLOAT_EQ(m_Text->GetTextWidth("a b", 100), 46.0f) << "the scaled sizes: two glyphs of 18 + 1, a space of 8";
    // 10 + 8 + 10 = 28 in the fonts' own sizes, over a scale of 2. Halving the scaled width of 46
    // would give 23 instead, since spaces and the extra pixel per glyph do not scale.
    EXPECT_FLOAT_EQ(m_Text->GetReferenceTextWidth("a b", 100), 14.0f);
    EXPECT_FLOAT_EQ(m_Text->GetReferenceTextWidth("a b", 100), m_Text->Measure("a b", false).width / 2.0f);
    EXPECT_FLOAT_EQ(m_Text->GetTextWidth("a b", 100), 46.0f) << "the fonts are scaled again";
}

TEST_F(TextTest, TextIdentifiersExpandOnlyWhileTheFlagIsSet)
{
    // Holds for one call only. The first Measure drops the code and sets the flag again, so the
    // second, with the same text, expands it.
    m_Text->SetExpandTextIds(false);
    EXPECT_FLOAT_EQ(m_Text->Measure("#iabc#x", true).width, 10.0f) << "the code is dropped";
    EXPECT_TRUE(m_Text->GetExpandTextIds()) << "every call sets the flag again";
    EXPECT_GT(m_Text->Measure("#iabc#x", true).width, 100.0f) << "the not-found text is laid out";
}

TEST_F(TextTest, LongInputNeverOverflows)
{
    const std::string line(5000, 'q');
    // A font name of 3000 characters matches no font, so the current one stays, and the 5000
    // letters after the code must all arrive in a single run.
    const std::string code = "#f" + std::string(3000, 'F') + "#";
    const auto& runs = Draw((code + line).c_str());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), 5000u);
}

TEST_F(TextTest, DrawPlainUsesTheCurrentFont)
{
    // Codes are not interpreted here: the text reaches the font whole, number signs included.
    EXPECT_EQ(m_Text->DrawPlain("plain #cred#", 1.0f, 2.0f), 0);
    EXPECT_EQ(Log().plain, (std::vector<std::string>{"plain #cred#"}));
}
