// cText: the one text renderer. Lays out strings with inline "#...#" codes
// (colour, font, alignment, wrap width, tabs, moves, line breaks, text
// identifiers) into placed glyphs, aligns and wraps the lines, and has the
// fonts draw them; the same layout measures text without drawing.
//
// Positions are in the 800 x 600 reference space unless the caller asks for
// raw screen pixels. Codes act until the end of one call; between calls only
// the colour, opacity factor, font, alignment, wrap width and flags the
// caller set are kept.
//
//     text->SetFont("Big");
//     text->color = 0xFFFFFFFF;
//     text->Format("#acenter##cred#Mission failed#b##iPRESS_KEY#", 100, 50, false, false, 0, 10000.0f);
#pragma once

#include "Common/System/Array.h"
#include "Common/System/TextFont.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <vector>

// Alignment values of cText::alignment and the "a" codes.
enum eTextAlignment : int
{
    eAlignNone = 0,
    eAlignLeft = 1,
    eAlignRight = 2,
    eAlignCenter = 3,
    eAlignJustify = 4,
};

struct cTextSize
{
    float width = 0.0f;
    float height = 0.0f;
};

class cText
{
public:
    // A font of the list: its name and the font.
    struct cNameValuePair
    {
        CString name;
        cTextFont* font = nullptr; // owned
    };

    // One line of the input with the settings it starts with.
    struct cTextLine
    {
        int glyphCount = 0;
        CString text;
        int alignment = eAlignNone;
        float wrapWidth = 0.0f;
        uint32_t color = 0xFFFFFFFF;
        float opacityScale = 1.0f;
        int font = 0;
    };

    // Loads the fonts of the font list file: each root item names a font and
    // its description file under "inf/".
    explicit cText(const CString& fontListFile);
    virtual void SetExpandTextIds(bool expand) { expandTextIds = expand; }
    virtual bool& GetExpandTextIds() { return expandTextIds; }
    // Deletes every font.
    virtual ~cText();
    cText(const cText&) = delete;
    cText& operator=(const cText&) = delete;

    // The graphics layer's font maker; without one the list loads no fonts.
    static void SetFontMaker(tTextFontMaker maker);
    // The screen size, from which the reference-space scale follows.
    static void SetScreenSize(int width, int height);

    // Selects the first font of that name; an unknown name changes nothing.
    void SetFont(const CString& name);
    // The height value of the named font; 0 for an unknown name.
    float GetFontHeight(const CString& name) const;

    // Lays the text out at (x, y) and draws it unless `measureOnly`; the
    // first `skipLines` lines are laid out but not drawn, and drawing stops
    // once the drawn lines reach `maxHeight`. Returns the number of lines.
    int Format(const CString& text, float x, float y, bool rawCoordinates, bool measureOnly, int skipLines,
               float maxHeight);
    cTextSize Measure(const CString& text, bool rawCoordinates);
    // As Measure, but the width is at least the wrap width.
    cTextSize MeasureBox(const CString& text, bool rawCoordinates);
    int CountLines(const CString& text, bool rawCoordinates);
    // Width of a plain text (no codes) of at most `maxChars` bytes in the current font.
    float GetTextWidth(const CString& text, int maxChars);
    // The same text's width in the 800 x 600 space, as Format lays it out
    // from there: its glyphs at the fonts' own sizes, over the horizontal scale.
    float GetReferenceTextWidth(const CString& text, int maxChars);
    // Draws a plain text in the current font and colour; returns 0.
    int DrawPlain(const CString& text, float x, float y);

    int GetFontCount() const { return fonts.count; }
    cTextFont* GetFont(int index) const;

    tArray<cNameValuePair> fonts;
    uint32_t color = 0xFFFFFFFF;
    float opacityScale = 1.0f;
    int currentFont = 0;
    int alignment = eAlignNone;
    float penX = 0.0f;
    float penY = 0.0f;
    float wrapWidth = 100000.0f;
    int skipLines = 0;
    float maxHeight = 0.0f;
    int lineCounter = 0;
    float visibleHeight = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    float extentWidth = 0.0f;
    float extentHeight = 0.0f;
    bool boxExtent = false;
    bool expandTextIds = true;

private:
    // The state of the line being laid out.
    struct cLineState;
    // What the codes of one call may change and the call gives back.
    struct cSettings
    {
        uint32_t color;
        int font;
        float wrapWidth;
        int alignment;
    };

    void DeleteFonts();
    CString ExpandTextIds(const CString& text) const;
    void SetScaledMetrics(bool scaled);
    tArray<cTextLine> SplitLines(const CString& text) const;
    int LayoutLines(tArray<cTextLine>& lines, bool measureOnly);
    void RestoreSettings(const cSettings& saved, bool rawCoordinates);
    int LayoutLine(cTextLine& line, bool measureOnly);
    void ScanLineSettings(cTextLine& line);
    void LayoutGlyph(cLineState& state, uint16_t code, bool measureOnly);
    void ApplyCode(cLineState& state, const CString& code);
    void ApplyColorCode(cLineState& state, const CString& code);
    void EndWrappedLine(cLineState& state, float lineHeight, bool measureOnly, bool breakAtSpace);
    void CountFinishedLine(float lineHeight, float width);
    float FinishOutputLine(cLineState& state, bool breakAtSpace, bool lastLine, bool measureOnly);
    void AlignGlyphs(const cTextLine& line, int n, bool lastLine);
    void ReturnPenToOrigin();

    float GlyphAdvance(int font, int code) const;
    float LineHeight(int font) const;

    std::vector<cTextGlyph> m_Glyphs; // the glyphs waiting to be drawn
};

// The text renderer the whole program draws with, made by the game at start-up.
extern cText* g_Text;
