// The GUI fixture on an 800 x 600 back buffer with the program's text renderer (g_Text) over a font
// that records what it is asked to draw: the font "sima" has glyphs 10
// units wide and a height of 16, "big" twice that. A glyph run keeps its
// glyphs with their colours, so a test reads the alpha a text was drawn in;
// a plain string keeps its place and colour.
#pragma once

#include "PrismFixture.h"

#include "Common/System/Text.h"
#include "TestSupport/FixedTextFont.h"

#include <cstdint>
#include <string>
#include <vector>

struct cTextRuns
{
    // A plain string as the font was asked to draw it.
    struct cPlain
    {
        std::string text;
        float x, y;
        uint32_t color;
    };

    static std::vector<std::vector<cTextGlyph>>& Runs()
    {
        static std::vector<std::vector<cTextGlyph>> runs;
        return runs;
    }
    static std::vector<cPlain>& Plain()
    {
        static std::vector<cPlain> plain;
        return plain;
    }
};

class cRecordingTextFont : public cFixedTextFont
{
public:
    using cFixedTextFont::cFixedTextFont;
    void DrawGlyphs(const cTextGlyph* glyphs, int count, int) override
    {
        cTextRuns::Runs().emplace_back(glyphs, glyphs + count);
    }
    void DrawPlain(const CString& text, float x, float y, uint32_t color) override
    {
        cTextRuns::Plain().push_back({text.GetString(), x, y, color});
    }
};

class cPrismTextFixture : public cPrismFixture
{
protected:
    void SetUp() override
    {
        cPrismFixture::SetUp();
        UseBackBuffer(800, 600);
        WriteFile("inf/fonts.inf", "sima = sima.fnt\r\nbig = big.fnt\r\n");
        cText::SetFontMaker(&MakeFont);
        cText::SetScreenSize(800, 600);
        g_Text = new cText("inf/fonts.inf");
        cTextRuns::Runs().clear();
        cTextRuns::Plain().clear();
    }

    void TearDown() override
    {
        delete g_Text;
        g_Text = nullptr;
        cText::SetFontMaker(nullptr);
        cPrismFixture::TearDown();
    }

    static cTextFont* MakeFont(const CString& file)
    {
        return new cRecordingTextFont(CString(file).Find("big") >= 0 ? 2 : 1);
    }

    // The alpha of the first glyph drawn since the last call; -1 when none.
    static int DrawnAlpha()
    {
        auto& runs = cTextRuns::Runs();
        const int alpha = runs.empty() || runs.front().empty() ? -1 : int(runs.front().front().color >> 24);
        runs.clear();
        return alpha;
    }
};
