// The game's fonts, read back through the game's font file and TGA readers
// and set against what FreeType renders from the same face: every glyph's
// rectangle holds all of its ink, and letters drawn one after another at the
// text renderer's advance (a rectangle's width plus one column) stand as far
// apart as the face sets them.
#include "Common/Image/Tga.h"
#include "Common/System/File.h"
#include "Common/Win32/Drawing/FontFile.h"
#include "FontGen/FontGen.h"
#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <iconv.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{
const std::string kFace = VANTREL_FONT_FACE;
// The renderer moves the pen on by a rectangle's width and this many columns.
constexpr int kRendererColumn = 1;

// Columns [left, right) that hold ink; left >= right when there is none.
struct cInk
{
    int left = 0, right = 0;
    long coverage = 0;
    bool Empty() const { return left >= right; }
};

void Take(cInk& ink, int column, uint8_t coverage)
{
    if (coverage == 0)
        return;
    ink.left = ink.Empty() ? column : std::min(ink.left, column);
    ink.right = std::max(ink.right, column + 1);
    ink.coverage += coverage;
}

// A font as the game reads it: the glyph table and each page's alpha, top row first.
struct cReadFont
{
    cFontFileContent content;
    std::vector<std::vector<uint8_t>> pages;
    int pageWidth = 0;

    uint8_t Alpha(int page, int x, int y) const
    {
        return pages[size_t(page)][(size_t(y) * size_t(pageWidth) + size_t(x)) * 4 + 3];
    }
    // The ink of a glyph's rectangle, its columns counted from the rectangle's left.
    cInk Ink(const cFontGlyphRecord& glyph) const
    {
        cInk ink;
        for (int y = glyph.y0; y < glyph.y1; ++y)
            for (int x = glyph.x0; x < glyph.x1; ++x)
                Take(ink, x - glyph.x0, Alpha(glyph.page, x, y));
        return ink;
    }
    const cFontGlyphRecord& Glyph(int code) const { return content.glyphs[size_t(code - content.firstCode)]; }
};

cReadFont ReadBack(const cFontRequest& request)
{
    const cTempTree tree;
    const cDataRootGuard root(tree.Root());
    cReadFont font;
    for (const cFontFile& file : GenerateFont(kFace, request))
    {
        tree.Write(file.name, std::string(file.bytes.begin(), file.bytes.end()));
        if (file.name.ends_with(".fnt"))
        {
            EXPECT_EQ(ReadFontFile(file.bytes.data(), file.bytes.size(), font.content), eFontFileRead::eComplete);
        }
    }
    for (const CString& name : font.content.pageNames)
    {
        cFile file(("fonts/" + std::string(name)).c_str(), kFileMemoryImageMode);
        const cTgaHeader header = ReadTga(file);
        font.pageWidth = header.GetWidth();
        font.pages.emplace_back(size_t(header.GetImageBytes()));
        TgaReadRows(header, file, font.pages.back().data());
    }
    return font;
}

// The Unicode character of a Windows-1252 code, by the C library's own table.
std::optional<char32_t> UnicodeOf(int code)
{
    const iconv_t converter = iconv_open("UTF-32LE", "CP1252");
    char in = char(code);
    char32_t out = 0;
    char* inPointer = &in;
    char* outPointer = reinterpret_cast<char*>(&out);
    size_t inLeft = 1, outLeft = sizeof out;
    const bool converted = iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1);
    iconv_close(converter);
    return converted ? std::optional<char32_t>(out) : std::nullopt;
}

// What FreeType renders for a character: the pen's advance and the ink,
// its columns counted from the pen.
struct cRendered
{
    int advance = 0;
    cInk ink;
};

class cFreeTypeFace
{
public:
    explicit cFreeTypeFace(int pixelSize)
    {
        EXPECT_EQ(FT_Init_FreeType(&m_Library), 0);
        EXPECT_EQ(FT_New_Face(m_Library, kFace.c_str(), 0, &m_Face), 0);
        EXPECT_EQ(FT_Set_Pixel_Sizes(m_Face, 0, FT_UInt(pixelSize)), 0);
    }
    ~cFreeTypeFace()
    {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    cFreeTypeFace(const cFreeTypeFace&) = delete;
    cFreeTypeFace& operator=(const cFreeTypeFace&) = delete;

    // Nothing for a code the code page or the face has no glyph for.
    std::optional<cRendered> Render(int code) const
    {
        const std::optional<char32_t> unicode = UnicodeOf(code);
        if (!unicode || FT_Get_Char_Index(m_Face, *unicode) == 0 || FT_Load_Char(m_Face, *unicode, FT_LOAD_RENDER) != 0)
            return std::nullopt;
        const FT_GlyphSlot slot = m_Face->glyph;
        cRendered rendered{int((slot->advance.x + 32) >> 6), {}};
        for (unsigned row = 0; row < slot->bitmap.rows; ++row)
            for (unsigned column = 0; column < slot->bitmap.width; ++column)
                Take(rendered.ink, slot->bitmap_left + int(column),
                     slot->bitmap.buffer[int(row) * slot->bitmap.pitch + int(column)]);
        return rendered;
    }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

constexpr int kPrintableFirst = 32, kPrintableLast = 255, kDelete = 127;

std::string Letters()
{
    std::string letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters += {c, char(c - 'A' + 'a')};
    for (char c = '0'; c <= '9'; ++c)
        letters += c;
    return letters;
}
} // namespace

TEST(FontGen, EveryGlyphsRectangleHoldsAllTheInkFreeTypeRendersForIt)
{
    for (const cFontRequest& request : GameFonts())
    {
        SCOPED_TRACE(request.name);
        const cReadFont font = ReadBack(request);
        const cFreeTypeFace face(request.pixelSize);
        ASSERT_EQ(font.content.firstCode, kPrintableFirst);
        ASSERT_EQ(int(font.content.glyphs.size()), kPrintableLast - kPrintableFirst + 1);
        int inked = 0;
        for (int code = kPrintableFirst; code <= kPrintableLast; ++code)
        {
            const std::optional<cRendered> rendered = code == kDelete ? std::nullopt : face.Render(code);
            const cFontGlyphRecord& glyph = font.Glyph(code);
            EXPECT_EQ(glyph.y1 - glyph.y0, font.content.lineHeight) << "code " << code;
            EXPECT_EQ(font.Ink(glyph).coverage, rendered ? rendered->ink.coverage : 0) << "code " << code;
            inked += rendered && !rendered->ink.Empty();
        }
        EXPECT_GT(inked, 180) << "the code page's letters, digits and signs";
    }
}

// Each pair of letters or digits, drawn at the renderer's advance, leaves
// the gap between their inks that the face leaves: exactly, where the face
// keeps a free column after the first letter's ink and the second's ink
// starts at its pen; otherwise at least one column (the renderer never lets
// two letters touch) and at most one more than the face.
TEST(FontGen, LettersDrawnAtTheRenderersAdvanceLeaveTheFacesSpacing)
{
    const std::string letters = Letters();
    int exact = 0;
    for (const cFontRequest& request : GameFonts())
    {
        SCOPED_TRACE(request.name);
        const cReadFont font = ReadBack(request);
        const cFreeTypeFace face(request.pixelSize);
        std::vector<std::string> wrong;
        for (const char first : letters)
            for (const char second : letters)
            {
                const std::optional<cRendered> a = face.Render(first), b = face.Render(second);
                ASSERT_TRUE(a && b);
                const cFontGlyphRecord& glyphA = font.Glyph(first);
                const cInk inkA = font.Ink(glyphA), inkB = font.Ink(font.Glyph(second));
                const int drawnGap = (glyphA.x1 - glyphA.x0) + kRendererColumn + inkB.left - inkA.right;
                const int faceGap = a->advance + b->ink.left - a->ink.right;
                const int apart = std::max(faceGap, 1);
                const bool roomy = a->ink.right < a->advance && b->ink.left >= 0;
                exact += roomy;
                if (roomy ? drawnGap != faceGap : drawnGap < apart || drawnGap > apart + 1)
                    wrong.push_back(std::string{first, second} + ": drawn " + std::to_string(drawnGap) + ", face " +
                                    std::to_string(faceGap));
            }
        EXPECT_TRUE(wrong.empty()) << wrong.size() << " pairs, the first " << wrong.front();
    }
    EXPECT_GT(exact, 1000) << "pairs the face spaces with room to spare";
}
