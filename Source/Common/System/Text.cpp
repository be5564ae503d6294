/*
 * Lays out text carrying inline codes between "#" marks, then draws it through the fonts or only
 * measures it. Format expands text ids, splits the text into source lines, and has each one
 * scanned for alignment and width before its glyphs are placed, wrapped, aligned and drawn. Glyphs
 * of the current output line wait in m_Glyphs. Colour, font, width and alignment live in the
 * object, so a code carries over to later lines until Format restores the caller's values. The
 * font maker must be set before a cText is constructed, and the screen scales are shared by all
 * instances.
 */
#include "Common/System/Text.h"

#include "Common/System/InfAnalyzer/IASection.h"
#include "Common/System/InfAnalyzer/InfAnalyzer.h"
#include "Common/System/LanguageServer.h"

#include <algorithm>
#include <cstdio>

cText* g_Text = nullptr;

namespace
{
// The reference space that non-raw coordinates are given in.
constexpr float kReferenceWidth = 800.0f;
constexpr float kReferenceHeight = 600.0f;
// The glyph buffer holds this many glyphs before it has to grow.
constexpr int kGlyphBufferSize = 2000;
// A space is never measured in the font.
constexpr uint16_t kSpace = 32;
constexpr float kSpaceAdvance = 8.0f;
// A tab already passed moves the pen on by this much.
constexpr float kTabOverrun = 5.0f;
// What each line layout tells its font to advance for glyphs it lacks.
constexpr float kMissingGlyphAdvance = 7.0f;
// The escape byte of a 14-bit glyph code spread over the next two bytes.
constexpr unsigned char kWideGlyphEscape = 255;
// Font description files live in this folder.
constexpr const char* kFontFolder = "inf/";

// The code is stored as ReadCode returns it, without the marks, so "#cred#" in a text matches
// "cred". There is no opacity here: a named colour keeps the current one.
struct cNamedColor
{
    const char* code;
    uint8_t red, green, blue;
};

constexpr cNamedColor kNamedColors[] = {
    {"cred", 255, 0, 0},        {"cblue", 0, 0, 255},     {"clightblue", 128, 128, 255}, {"cgreen", 0, 255, 0},
    {"cwhite", 255, 255, 255},  {"cyellow", 255, 255, 200}, {"cbrown", 255, 0, 255},     {"cvkek", 200, 200, 255},
};

tTextFontMaker g_FontMaker = nullptr;
float g_HorizontalScale = 1.0f;
float g_VerticalScale = 1.0f;

uint32_t MakeColor(unsigned red, unsigned green, unsigned blue, unsigned opacity)
{
    return (opacity & 0xFFu) << 24 | (red & 0xFFu) << 16 | (green & 0xFFu) << 8 | (blue & 0xFFu);
}

unsigned OpacityOf(uint32_t color) { return color >> 24; }

// The number after the code's first `skip` letters; false when none parses.
bool ParseCodeNumber(const CString& code, int skip, float& value)
{
    return code.GetLength() > skip && std::sscanf(code.GetString() + skip, "%f", &value) == 1;
}

// The code between the "#" at `p` and the next "#", whose position goes to
// `close`; a "#" that nothing closes gives the empty code and close = p.
CString ReadCode(const CString& text, int p, int& close)
{
    // Callers tell the cases apart by `close`: for "#b#" at 0 it is 2 and the code is "b"; for
    // "##" it is 1 with an empty code; an unclosed mark leaves it at 0.
    close = text.Find('#', p + 1);
    if (close < 0)
    {
        close = p;
        return CString();
    }
    return text.Mid(p + 1, close - p - 1);
}

// The glyph code at `p`: the byte itself, or the 14-bit code of an escape,
// whose two bytes are passed over (missing ones read as 0).
uint16_t ReadGlyphCode(const CString& text, int& p)
{
    const unsigned char c = static_cast<unsigned char>(text[p]);
    if (c != kWideGlyphEscape)
        return c;
    const unsigned b1 = p + 1 < text.GetLength() ? static_cast<unsigned char>(text[p + 1]) : 0;
    const unsigned b2 = p + 2 < text.GetLength() ? static_cast<unsigned char>(text[p + 2]) : 0;
    p += 2;
    // Bytes 255, 133, 130 give 2 * 128 + 5 = 261. The top bit, which the masks remove, matters in
    // formatted text: SplitLines drops control bytes and reads "#" as a mark, so a bare 5 or 35
    // would not get this far.
    return uint16_t((b2 & 127) << 7 | (b1 & 127));
}
} // namespace

struct cText::cLineState
{
    cTextLine* line;
    float penX;       // relative to cText::penX
    float lineHeight; // of the line's current font
    int wraps;
    bool firstGlyph;
};

cText::cText(const CString& fontListFile)
{
    const cInfAnalyzer list(fontListFile, true);
    const cIASection* root = list.GetRoot();
    // A font that raises its error leaves no destructor to end those made before it.
    try
    {
        for (int i = 0; i < root->GetItemCount(); ++i)
        {
            const cIAItem* item = root->GetItemAt(i);
            cTextFont* font = g_FontMaker ? g_FontMaker(kFontFolder + item->GetString(0)) : nullptr;
            fonts.Add(cNameValuePair{item->GetName(), font});
        }
    }
    catch (...)
    {
        DeleteFonts();
        throw;
    }
    m_Glyphs.reserve(kGlyphBufferSize);
}

cText::~cText() { DeleteFonts(); }

void cText::DeleteFonts()
{
    for (cNameValuePair& pair : fonts)
        delete pair.font;
    fonts.Free();
}

void cText::SetFontMaker(tTextFontMaker maker) { g_FontMaker = maker; }

void cText::SetScreenSize(int width, int height)
{
    // A window minimised to nothing keeps the last scale rather than dividing by zero.
    if (width <= 0 || height <= 0)
        return;
    g_HorizontalScale = float(width) / kReferenceWidth;
    g_VerticalScale = float(height) / kReferenceHeight;
}

cTextFont* cText::GetFont(int index) const { return index >= 0 && index < fonts.count ? fonts[index].font : nullptr; }

// An unknown name leaves the current font as it is; of two fonts with the same name the earlier
// wins.
void cText::SetFont(const CString& name)
{
    for (int i = 0; i < fonts.count; ++i)
    {
        if (fonts[i].name == name)
        {
            currentFont = i;
            return;
        }
    }
}

float cText::GetFontHeight(const CString& name) const
{
    for (const cNameValuePair& pair : fonts)
    {
        if (pair.name == name)
            return pair.font ? pair.font->GetHeight() : 0.0f;
    }
    return 0.0f;
}

CString cText::ExpandTextIds(const CString& text) const { return cLanguageServer::Instance()->ExpandTextIds(text); }

void cText::SetScaledMetrics(bool scaled)
{
    for (cNameValuePair& pair : fonts)
    {
        if (pair.font)
            pair.font->SetScaled(scaled);
    }
}

// ---- measuring glyphs -------------------------------------------------------

float cText::GlyphAdvance(int fontIndex, int code) const
{
    if (code == kSpace)
        return kSpaceAdvance;
    const cTextFont* font = GetFont(fontIndex);
    if (!font)
        return 1.0f;
    const int index = code - font->GetFirstGlyph();
    if (index < 0 || index >= font->GetGlyphCount())
        return 1.0f;
    const cGlyphRect rect = font->GetGlyphRect(index);
    // The rect is scaled by the texture's width and one unit is added: edges 0.25 and 0.3125 on a
    // texture 256 wide give 16 + 1 = 17.
    return (rect.right - rect.left) * font->GetTextureWidth() + 1.0f;
}

float cText::LineHeight(int fontIndex) const
{
    const cTextFont* font = GetFont(fontIndex);
    if (!font)
        return 1.0f;
    // The capital A stands for the whole font: a line is as high as that glyph plus 1, whatever
    // characters it holds. A font without it gives 1.
    const int index = 'A' - font->GetFirstGlyph();
    if (index < 0 || index >= font->GetGlyphCount())
        return 1.0f;
    const cGlyphRect rect = font->GetGlyphRect(index);
    return (rect.bottom - rect.top) * font->GetTextureHeight() + 1.0f;
}

// ---- the layout of one call ---------------------------------------------------

int cText::Format(const CString& input, float x, float y, bool rawCoordinates, bool measureOnly, int skip,
                  float height)
{
    if (!rawCoordinates)
        height *= g_VerticalScale;
    const CString text = expandTextIds ? ExpandTextIds(input) : input;
    // Switched off for the layout and back on at the end, so a caller that clears it beforehand
    // skips the expansion for that one Format call only.
    expandTextIds = false;

    extentWidth = extentHeight = 0.0f;
    skipLines = skip;
    maxHeight = height;
    lineCounter = 0;
    visibleHeight = 0.0f;
    if (!rawCoordinates)
    {
        SetScaledMetrics(false);
        x *= g_HorizontalScale;
        wrapWidth *= g_HorizontalScale;
        y *= g_VerticalScale;
    }
    // Saved after the scaling, so the stored width is a scaled one and RestoreSettings has to
    // divide it again. At a scale of 1.6 a width of 400 becomes 640 here and 400 again afterwards.
    const cSettings saved{color, currentFont, wrapWidth, alignment};
    originX = penX = x;
    originY = penY = y;

    tArray<cTextLine> lines = SplitLines(text);
    const int lineCount = LayoutLines(lines, measureOnly);

    RestoreSettings(saved, rawCoordinates);
    expandTextIds = true;
    return lineCount;
}

int cText::LayoutLines(tArray<cTextLine>& lines, bool measureOnly)
{
    int lineCount = 0;
    for (cTextLine& line : lines)
    {
        line.color = color;
        line.font = currentFont;
        line.opacityScale = opacityScale;
        line.wrapWidth = wrapWidth;
        line.alignment = alignment;
        lineCount += LayoutLine(line, measureOnly);
        if (boxExtent && extentWidth < wrapWidth)
            extentWidth = wrapWidth;
    }
    m_Glyphs.clear();
    return lineCount;
}

void cText::RestoreSettings(const cSettings& saved, bool rawCoordinates)
{
    color = saved.color;
    currentFont = saved.font;
    wrapWidth = saved.wrapWidth;
    alignment = saved.alignment;
    if (!rawCoordinates)
    {
        SetScaledMetrics(true);
        wrapWidth /= g_HorizontalScale;
    }
}

// A CR or a code starting with "b" ends a line; other control bytes are dropped, so CR LF counts
// as one break. The last piece is added even when empty: an empty text gives one line, and "a"
// followed by a CR gives two.
tArray<cText::cTextLine> cText::SplitLines(const CString& text) const
{
    tArray<cTextLine> lines;
    CString current;
    const int length = text.GetLength();
    for (int p = 0; p < length; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(text[p]);
        if (c == '\r')
        {
            lines.Add(cTextLine{0, current});
            current.Empty();
        }
        else if (c == '#')
        {
            int close = p;
            const CString code = ReadCode(text, p, close);
            if (close == p)
                current += '#';
            else if (code.GetLength() > 0 && code[0] == 'b')
            {
                lines.Add(cTextLine{0, current});
                current.Empty();
            }
            else
            {
                // Other codes are copied whole for the later passes. ReadCode searches the entire
                // text, so a code may span a CR; that byte is removed here without ending the
                // line.
                current += '#';
                for (int i = 0; i < code.GetLength(); ++i)
                {
                    if (static_cast<unsigned char>(code[i]) >= 32)
                        current += code[i];
                }
                current += '#';
            }
            p = close;
        }
        else if (c >= 32)
            current += char(c);
    }
    lines.Add(cTextLine{0, current});
    return lines;
}

// Alignment and width shape the line from its first glyph, so they are looked up before layout,
// wherever in the line they stand. The first code of each sort counts: even one with an unknown
// letter or no number, which leaves the setting unchanged, hides the later ones.
void cText::ScanLineSettings(cTextLine& line)
{
    bool seenAlignment = false;
    bool seenWidth = false;
    const CString& text = line.text;
    for (int p = 0; p < text.GetLength() && !(seenAlignment && seenWidth); ++p)
    {
        if (text[p] != '#')
            continue;
        int close = p;
        const CString code = ReadCode(text, p, close);
        p = close;
        if (code.IsEmpty())
            continue;
        if (code[0] == 'a' && !seenAlignment)
        {
            seenAlignment = true;
            const char letter = code.GetLength() > 1 ? code[1] : '\0';
            const int chosen = letter == 'l'   ? eAlignLeft
                               : letter == 'r' ? eAlignRight
                               : letter == 'c' ? eAlignCenter
                               : letter == 'j' ? eAlignJustify
                               : letter == 'n' ? eAlignNone
                                               : -1;
            if (chosen >= 0)
                line.alignment = chosen;
        }
        else if (code[0] == 'w' && !seenWidth)
        {
            seenWidth = true;
            float width = 0.0f;
            if (ParseCodeNumber(code, 1, width))
                line.wrapWidth = width;
        }
    }
    alignment = line.alignment;
    wrapWidth = line.wrapWidth;
}

int cText::LayoutLine(cTextLine& line, bool measureOnly)
{
    m_Glyphs.clear();
    ScanLineSettings(line);
    if (cTextFont* font = GetFont(line.font))
        font->SetMissingGlyphAdvance(kMissingGlyphAdvance);
    cLineState state{&line, 0.0f, LineHeight(line.font), 0, true};

    const CString& text = line.text;
    const int length = text.GetLength();
    for (int p = 0; p < length; ++p)
    {
        if (text[p] == '#')
        {
            int close = p;
            ApplyCode(state, ReadCode(text, p, close));
            p = close;
            continue;
        }
        LayoutGlyph(state, ReadGlyphCode(text, p), measureOnly);
    }
    // The glyphs still waiting are the last output line. They have to be drawn before
    // CountFinishedLine runs, because the skip and height tests count only the lines already
    // finished.
    if (!measureOnly)
        FinishOutputLine(state, false, true, measureOnly);
    line.glyphCount = int(m_Glyphs.size());
    CountFinishedLine(state.lineHeight, state.penX);
    return state.wraps + 1;
}

void cText::LayoutGlyph(cLineState& state, uint16_t code, bool measureOnly)
{
    cTextLine& line = *state.line;
    const bool aligned = line.alignment != eAlignNone;
    const bool first = state.firstGlyph;
    state.firstGlyph = false;
    const float advance = GlyphAdvance(line.font, code);
    // A glyph that would exactly reach the width already wraps: at pen 92 with a width of 100, a
    // space of 8 gives 100 and ends the line. That space is swallowed; any other glyph breaks the
    // line at its last space, if it has one.
    if (aligned && state.penX + advance >= line.wrapWidth)
    {
        EndWrappedLine(state, state.lineHeight, measureOnly, code != kSpace);
        if (code == kSpace)
            return;
    }
    else if (aligned && first && code == kSpace)
        return;

    const unsigned opacity = unsigned(int(float(OpacityOf(line.color)) * line.opacityScale));
    cTextGlyph glyph;
    glyph.code = code;
    glyph.color = (line.color & 0x00FFFFFFu) | (opacity & 0xFFu) << 24;
    glyph.font = line.font;
    glyph.x = state.penX + penX;
    glyph.y = penY;
    m_Glyphs.push_back(glyph);
    state.penX += advance;
}

void cText::EndWrappedLine(cLineState& state, float lineHeight, bool measureOnly, bool breakAtSpace)
{
    // The order matters: FinishOutputLine places the carried glyphs one line below penY, and only
    // then does CountFinishedLine move penY there. A wrapped line counts with the full wrap width,
    // not the width its glyphs take.
    state.penX = FinishOutputLine(state, breakAtSpace, false, measureOnly);
    ++state.wraps;
    CountFinishedLine(lineHeight, state.line->wrapWidth);
}

void cText::CountFinishedLine(float lineHeight, float width)
{
    penY += lineHeight;
    extentHeight += lineHeight;
    extentWidth = std::max(extentWidth, width);
    ++lineCounter;
    if (lineCounter > skipLines)
        visibleHeight += lineHeight;
    // With skipLines 2 the pen goes back to the origin once the second line is counted, so the
    // third is drawn at the top. With 0 this never happens, as the counter is already 1 at the
    // first test.
    if (lineCounter == skipLines)
        ReturnPenToOrigin();
}

void cText::ReturnPenToOrigin()
{
    const float dx = originX - penX;
    const float dy = originY - penY;
    penX = originX;
    penY = originY;
    // A word carried over by a wrap has already been placed for the next line and has to move by
    // the same distance.
    for (cTextGlyph& glyph : m_Glyphs)
    {
        glyph.x += dx;
        glyph.y += dy;
    }
}

// For aligned text, returns the width of the glyphs carried over, which is where the pen goes on
// in the next output line. Without a space to break at, the whole buffer goes out and a long word
// is cut before the glyph that did not fit.
float cText::FinishOutputLine(cLineState& state, bool breakAtSpace, bool lastLine, bool measureOnly)
{
    const cTextLine& line = *state.line;
    const bool aligned = line.alignment != eAlignNone;
    const int count = int(m_Glyphs.size());
    int n = count;
    if (aligned && breakAtSpace)
    {
        for (int i = count - 1; i >= 0; --i)
        {
            if (m_Glyphs[size_t(i)].code == kSpace)
            {
                n = i;
                break;
            }
        }
    }
    if (aligned)
        AlignGlyphs(line, n, lastLine);
    // The height test looks at the lines before this one, so the last line may reach past the
    // limit: with maxHeight 30 and lines of 20, two are drawn.
    if (!measureOnly && n > 0 && lineCounter >= skipLines && visibleHeight < maxHeight)
    {
        if (cTextFont* font = GetFont(line.font))
            font->DrawGlyphs(m_Glyphs.data(), n, line.font);
    }
    if (!aligned)
        return state.penX;

    // The glyphs after the break point start the next output line.
    const int taken = n < count && m_Glyphs[size_t(n)].code == kSpace ? n + 1 : n;
    m_Glyphs.erase(m_Glyphs.begin(), m_Glyphs.begin() + taken);
    float x = 0.0f;
    const float nextY = penY + state.lineHeight;
    for (cTextGlyph& glyph : m_Glyphs)
    {
        glyph.x = penX + x;
        glyph.y = nextY;
        x += GlyphAdvance(glyph.font, glyph.code);
    }
    return x;
}

void cText::AlignGlyphs(const cTextLine& line, int n, bool lastLine)
{
    if (n <= 0)
        return;
    float width = m_Glyphs[0].x - originX;
    int spaces = 0;
    for (int i = 0; i < n; ++i)
    {
        width += GlyphAdvance(m_Glyphs[size_t(i)].font, m_Glyphs[size_t(i)].code);
        spaces += m_Glyphs[size_t(i)].code == kSpace ? 1 : 0;
    }
    // With a width of 200 and 150 used, centring adds 25 and right alignment 50. Justifying over
    // two spaces gives a gap of 25: glyphs after the first space move by 25, after the second by
    // 50. Without a space the gap stays 0 and nothing is divided.
    const float room = line.wrapWidth - width;
    float shift = 0.0f;
    const float gap = spaces > 0 ? room / float(spaces) : 0.0f;
    for (int i = 0; i < n; ++i)
    {
        cTextGlyph& glyph = m_Glyphs[size_t(i)];
        if (line.alignment == eAlignCenter)
            glyph.x += room * 0.5f;
        else if (line.alignment == eAlignRight)
            glyph.x += room;
        else if (line.alignment == eAlignJustify && !lastLine)
        {
            glyph.x += shift;
            if (glyph.code == kSpace)
                shift += gap;
        }
    }
}

// ---- inline codes -----------------------------------------------------------

void cText::ApplyCode(cLineState& state, const CString& code)
{
    if (code.IsEmpty())
        return;
    float value = 0.0f;
    switch (code[0])
    {
    case 'c':
        ApplyColorCode(state, code);
        break;
    case 'f':
        SetFont(code.Mid(1));
        state.line->font = currentFont;
        // The new height holds for the whole output line, including glyphs placed before the code.
        state.lineHeight = LineHeight(currentFont);
        break;
    case 'h':
        if (ParseCodeNumber(code, 1, value))
            state.penX += value;
        break;
    case 'v':
        if (ParseCodeNumber(code, 1, value))
            penY += value;
        break;
    // "#to50#" puts the pen at 50. "#t100#" only moves it forward: from 30 to 100, but from 120,
    // already past the stop, to 125.
    case 't':
        if (code.GetLength() > 1 && code[1] == 'o')
        {
            if (ParseCodeNumber(code, 2, value))
                state.penX = value;
        }
        else if (ParseCodeNumber(code, 1, value))
            state.penX = state.penX < value ? value : state.penX + kTabOverrun;
        break;
    default:
        break; // alignment, width and breaks were taken earlier; anything else is dropped
    }
}

// Tries the names first, then "ca" and a number, which replaces only the opacity, then red, green,
// blue and opacity separated by commas. Three numbers are not enough: a code that fits none of
// these forms leaves the colour alone.
void cText::ApplyColorCode(cLineState& state, const CString& code)
{
    const unsigned opacity = OpacityOf(color);
    uint32_t chosen = 0;
    bool known = false;
    for (const cNamedColor& named : kNamedColors)
    {
        if (code == named.code)
        {
            chosen = MakeColor(named.red, named.green, named.blue, opacity);
            known = true;
        }
    }
    int r = 0, g = 0, b = 0, a = 0;
    if (!known && code.GetLength() > 1 && code[1] == 'a' && std::sscanf(code.GetString() + 2, "%d", &a) == 1)
    {
        chosen = (color & 0x00FFFFFFu) | (unsigned(a) & 0xFFu) << 24;
        known = true;
    }
    else if (!known && std::sscanf(code.GetString() + 1, "%d,%d,%d,%d", &r, &g, &b, &a) == 4)
    {
        chosen = MakeColor(unsigned(r), unsigned(g), unsigned(b), unsigned(a));
        known = true;
    }
    if (known)
        color = state.line->color = chosen;
}

// ---- measuring and plain drawing ----------------------------------------------

cTextSize cText::Measure(const CString& text, bool rawCoordinates)
{
    // Clears what MeasureBox sets: here the width is that of the widest line counted, there it is
    // at least the wrap width. The extents are returned without dividing them by the screen
    // scales.
    boxExtent = false;
    Format(text, 0.0f, 0.0f, rawCoordinates, true, 0, 10000.0f);
    return cTextSize{extentWidth, extentHeight};
}

cTextSize cText::MeasureBox(const CString& text, bool rawCoordinates)
{
    boxExtent = true;
    Format(text, 0.0f, 0.0f, rawCoordinates, true, 0, 10000.0f);
    return cTextSize{extentWidth, extentHeight};
}

int cText::CountLines(const CString& text, bool rawCoordinates)
{
    return Format(text, 0.0f, 0.0f, rawCoordinates, true, 0, 10000.0f);
}

float cText::GetTextWidth(const CString& input, int maxChars)
{
    const CString text = expandTextIds ? ExpandTextIds(input) : input;
    // The limit counts bytes, not glyphs, so a wide glyph uses up three of them; "#" codes are
    // measured like ordinary characters.
    const int end = std::min(maxChars, text.GetLength());
    float width = 0.0f;
    for (int p = 0; p < end; ++p)
        width += GlyphAdvance(currentFont, ReadGlyphCode(text, p));
    return width;
}

float cText::GetReferenceTextWidth(const CString& text, int maxChars)
{
    SetScaledMetrics(false);
    const float width = GetTextWidth(text, maxChars);
    SetScaledMetrics(true);
    return width / g_HorizontalScale;
}

// No codes are interpreted here: the font receives the "#" marks as part of the text, and the
// result is 0 whether or not there is a font.
int cText::DrawPlain(const CString& input, float x, float y)
{
    const CString text = expandTextIds ? ExpandTextIds(input) : input;
    if (cTextFont* font = GetFont(currentFont))
        font->DrawPlain(text, x, y, color);
    return 0;
}
