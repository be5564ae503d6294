#include "FontGen/FontGen.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace
{
constexpr int kPageSize = 256;
constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;
// Transparent texels between cells, so that a filtered glyph never picks up
// its neighbour.
constexpr int kGap = 1;
constexpr uint32_t kFontMagic = 0x4F464E49; // "INFO"
constexpr const char* kFontFolder = "fonts";
constexpr const char* kDescriptionFolder = "inf/fonts/";
constexpr const char* kMaterial = "shaders/materials/font.mat";

// Windows-1252 codes 0x80 to 0x9F in Unicode; 0 where the code page has none.
constexpr uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t UnicodeOf(int code)
{
    if (code == 0x7F)
        return 0;
    if (code >= 0x80 && code < 0xA0)
        return kCp1252High[code - 0x80];
    return uint32_t(code);
}

struct cGlyphCell
{
    int page, x0, y0, x1, y1;
};

// Columns relative to the pen: [left, right).
struct cColumns
{
    int left, right;
};

// One 256 x 256 page of coverage values.
using tPage = std::vector<uint8_t>;

class cFace
{
public:
    cFace(const std::string& path, int pixelSize)
    {
        if (FT_Init_FreeType(&m_Library) != 0)
            throw std::runtime_error("FreeType cannot start");
        if (FT_New_Face(m_Library, path.c_str(), 0, &m_Face) != 0 || FT_Set_Pixel_Sizes(m_Face, 0, pixelSize) != 0)
        {
            FT_Done_FreeType(m_Library);
            throw std::runtime_error("cannot read the face " + path);
        }
    }
    ~cFace()
    {
        FT_Done_Face(m_Face);
        FT_Done_FreeType(m_Library);
    }
    cFace(const cFace&) = delete;
    cFace& operator=(const cFace&) = delete;

    int Ascender() const { return int((m_Face->size->metrics.ascender + 63) >> 6); }
    int Descender() const { return int((-m_Face->size->metrics.descender + 63) >> 6); }

    // Renders the character; false when the face has no glyph for it.
    bool Render(uint32_t unicode) const
    {
        return unicode != 0 && FT_Get_Char_Index(m_Face, unicode) != 0 &&
               FT_Load_Char(m_Face, unicode, FT_LOAD_RENDER) == 0;
    }
    FT_GlyphSlot Slot() const { return m_Face->glyph; }
    int Advance() const { return int((m_Face->glyph->advance.x + 32) >> 6); }

    // The columns of the rendered glyph that hold ink; empty at the pen for
    // a glyph without any (the space).
    cColumns Ink() const
    {
        const FT_Bitmap& bitmap = m_Face->glyph->bitmap;
        cColumns ink{int(bitmap.width), 0};
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                if (bitmap.buffer[int(row) * bitmap.pitch + int(column)] != 0)
                {
                    ink.left = std::min(ink.left, int(column));
                    ink.right = std::max(ink.right, int(column) + 1);
                }
        if (ink.left >= ink.right)
            return {0, 0};
        return {ink.left + m_Face->glyph->bitmap_left, ink.right + m_Face->glyph->bitmap_left};
    }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// The part of a glyph's line the text renderer draws, relative to the pen:
// up to one column before the next pen, since the renderer leaves that
// column itself, or wider where the ink needs it.
cColumns DrawnColumns(int advance, const cColumns& ink)
{
    const int left = std::min(0, ink.left);
    return {left, std::max({advance - 1, ink.right, left})};
}

// Copies the rendered glyph into its cell, whose left column lies `left`
// columns from the pen. The cell holds all the ink; the bitmap's blank edge
// may fall outside it and is left out.
void Blit(const FT_GlyphSlot slot, const cGlyphCell& cell, int left, int ascender, tPage& page)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    for (unsigned row = 0; row < bitmap.rows; ++row)
    {
        const int y = cell.y0 + ascender - slot->bitmap_top + int(row);
        if (y < cell.y0 || y >= cell.y1)
            continue;
        for (unsigned column = 0; column < bitmap.width; ++column)
        {
            const int x = cell.x0 - left + slot->bitmap_left + int(column);
            if (x < cell.x0 || x >= cell.x1)
                continue;
            const uint8_t coverage = bitmap.buffer[int(row) * bitmap.pitch + int(column)];
            uint8_t& texel = page[size_t(y) * kPageSize + size_t(x)];
            texel = std::max(texel, coverage);
        }
    }
}

void PutInt(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

void PutShort(std::vector<uint8_t>& bytes, int value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// 32-bit uncompressed TGA, bottom row first: white, the coverage in alpha.
std::vector<uint8_t> PageTga(const tPage& page)
{
    std::vector<uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = bytes[14] = uint8_t(kPageSize & 0xFF);
    bytes[13] = bytes[15] = uint8_t(kPageSize >> 8);
    bytes[16] = 32;
    bytes[17] = 8;
    for (int y = kPageSize - 1; y >= 0; --y)
        for (int x = 0; x < kPageSize; ++x)
        {
            const uint8_t texel[4] = {255, 255, 255, page[size_t(y) * kPageSize + size_t(x)]};
            bytes.insert(bytes.end(), texel, texel + 4);
        }
    return bytes;
}

std::string PageName(const std::string& font, int page) { return font + "_" + std::to_string(page) + ".tga"; }

std::vector<uint8_t> FontFileBytes(const std::string& font, int pageCount, int sizeValue, int lineHeight,
                                   const std::vector<cGlyphCell>& cells)
{
    std::vector<uint8_t> bytes;
    PutInt(bytes, kFontMagic);
    PutInt(bytes, 0);
    PutInt(bytes, uint32_t(pageCount));
    for (int page = 0; page < pageCount; ++page)
    {
        const std::string name = PageName(font, page);
        PutInt(bytes, uint32_t(name.size()));
        bytes.insert(bytes.end(), name.begin(), name.end());
    }
    PutInt(bytes, uint32_t(sizeValue));
    PutInt(bytes, uint32_t(lineHeight));
    PutInt(bytes, kFirstCode);
    PutInt(bytes, uint32_t(cells.size()));
    for (const cGlyphCell& cell : cells)
    {
        PutShort(bytes, cell.page);
        PutShort(bytes, cell.x0);
        PutShort(bytes, cell.y0);
        PutShort(bytes, cell.x1);
        PutShort(bytes, cell.y1);
    }
    return bytes;
}

std::vector<uint8_t> DescriptionBytes(const cFontRequest& request)
{
    const std::string text = "[Resolution]\r\n{\r\nXres = " + std::to_string(request.referenceWidth) +
                             "\r\nFile = \"" + request.name + ".fnt\"\r\nSourcedir = \"" + kFontFolder +
                             "\"\r\nMaterial = \"" + kMaterial + "\"\r\n}\r\n";
    return std::vector<uint8_t>(text.begin(), text.end());
}
} // namespace

std::vector<cFontFile> GenerateFont(const std::string& facePath, const cFontRequest& request)
{
    const cFace face(facePath, request.pixelSize);
    const int ascender = face.Ascender();
    const int lineHeight = ascender + face.Descender();

    std::vector<tPage> pages(1, tPage(size_t(kPageSize) * kPageSize, 0));
    std::vector<cGlyphCell> cells;
    int x = 0, y = 0, spaceAdvance = 0;
    for (int code = kFirstCode; code <= kLastCode; ++code)
    {
        const bool rendered = face.Render(UnicodeOf(code));
        const cColumns drawn = rendered ? DrawnColumns(face.Advance(), face.Ink()) : cColumns{0, 0};
        const int width = std::min(drawn.right - drawn.left, kPageSize);
        if (code == ' ' && rendered)
            spaceAdvance = face.Advance();
        if (x + width > kPageSize)
        {
            x = 0;
            y += lineHeight + kGap;
        }
        if (y + lineHeight > kPageSize)
        {
            pages.emplace_back(size_t(kPageSize) * kPageSize, 0);
            y = 0;
        }
        const cGlyphCell cell{int(pages.size()) - 1, x, y, x + width, y + lineHeight};
        if (rendered)
            Blit(face.Slot(), cell, drawn.left, ascender, pages.back());
        cells.push_back(cell);
        x += width + kGap;
    }

    std::vector<cFontFile> files;
    files.push_back({kDescriptionFolder + request.name + ".inf", DescriptionBytes(request)});
    files.push_back({std::string(kFontFolder) + "/" + request.name + ".fnt",
                     FontFileBytes(request.name, int(pages.size()), 2 * spaceAdvance, lineHeight, cells)});
    for (size_t page = 0; page < pages.size(); ++page)
        files.push_back({std::string(kFontFolder) + "/" + PageName(request.name, int(page)), PageTga(pages[page])});
    return files;
}

std::vector<cFontRequest> GameFonts()
{
    // "sima": the overlays' and the GUI's default, about ten units a line;
    // "nagy": twice its size, for the full-screen cover's messages;
    // "folio": between the two, for the names in the credits.
    return {{"sima", 8, 640}, {"nagy", 16, 640}, {"folio", 12, 640}};
}
