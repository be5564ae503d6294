// What the font file fuzz target does with one input, shared by the
// libFuzzer executable and by the normal test that replays the kept inputs:
// the bytes are read as a font file, which may neither read out of bounds
// nor keep more than its caps and its bytes allow.
#pragma once

#include "Common/Win32/Drawing/FontFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace font_fuzz
{
inline void FuzzFontFile(const std::uint8_t* data, std::size_t size)
{
    cFontFileContent content;
    ReadFontFile(data, size, content);
    const bool withinCaps = content.pageNames.size() <= std::size_t(kFontMaxPages) &&
                            content.glyphs.size() <= std::size_t(kFontMaxGlyphs) &&
                            content.glyphs.size() * 10 <= size;
    bool namesWithinCap = true;
    for (const CString& name : content.pageNames)
        namesWithinCap = namesWithinCap && name.GetLength() > 0 && name.GetLength() <= kFontMaxPageName;
    if (!withinCaps || !namesWithinCap)
        std::abort();
}
} // namespace font_fuzz
