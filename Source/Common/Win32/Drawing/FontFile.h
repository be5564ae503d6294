// The binary font file: which page textures a font has and where each glyph
// lies on them.
//
// Little-endian: the int32 magic 0x4F464E49 ("INFO"), 4 unused bytes, the
// page count, one entry per page (an int32 length L and L bytes of the page
// texture's name; L = 0 makes no page), the size value, the line height, the
// first code, the glyph count and 10 bytes per glyph (uint16 page index,
// x0, y0, x1, y1 in texels of that page).
//
// The file comes from the data tree and is read as outside input: counts
// are capped and checked against the bytes left, and a file that ends early
// keeps what was read before the end.
#pragma once

#include "Platform/Framework/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr uint32_t kFontFileMagic = 0x4F464E49;
inline constexpr int kFontMaxPages = 256;
inline constexpr int kFontMaxPageName = 260;
inline constexpr int kFontMaxGlyphs = 65536;

struct cFontGlyphRecord
{
    uint16_t page;
    uint16_t x0, y0, x1, y1;
};

struct cFontFileContent
{
    std::vector<CString> pageNames; // in file order, the empty entries left out
    int32_t sizeValue = 0;
    int32_t lineHeight = 0;
    int32_t firstCode = 0;
    std::vector<cFontGlyphRecord> glyphs;
};

enum class eFontFileRead
{
    eComplete,
    eWrongMagic, // nothing read: the font stays empty
    eTruncated,  // the file ended, or a count was past its cap or the file, before its data
};

eFontFileRead ReadFontFile(const uint8_t* bytes, size_t size, cFontFileContent& content);
