/*
 * Turns the bytes of a font file into page names and glyph records. ReadFontFile checks the magic,
 * then hands one cursor to ReadPages and on to ReadGlyphs; the cursor's position is their shared
 * state, so fields must be read in file order. The first read that fails ends the parsing, and the
 * content keeps what was stored until then.
 */
#include "Common/Win32/Drawing/FontFile.h"

#include <cstring>

namespace
{
constexpr size_t kGlyphRecordSize = 10;

// Reads forward through the bytes; a read past the end fails and reads nothing.
class cCursor
{
public:
    cCursor(const uint8_t* bytes, size_t size) : m_Bytes(bytes), m_Left(size) {}

    bool Int(int32_t& value) { return Take(&value, sizeof value); }
    bool Short(uint16_t& value) { return Take(&value, sizeof value); }
    bool Skip(size_t count)
    {
        // Compared with the bytes left before the pointer moves, so a huge count cannot carry it
        // past the end.
        if (count > m_Left)
            return false;
        m_Bytes += count;
        m_Left -= count;
        return true;
    }
    bool Text(size_t length, CString& text)
    {
        if (length > m_Left)
            return false;
        text = CString(reinterpret_cast<const char*>(m_Bytes), int(length));
        return Skip(length);
    }
    size_t Left() const { return m_Left; }

private:
    bool Take(void* value, size_t count)
    {
        if (count > m_Left)
            return false;
        // Copied bytewise because a value after a page name can lie at any alignment.
        std::memcpy(value, m_Bytes, count);
        return Skip(count);
    }

    const uint8_t* m_Bytes;
    size_t m_Left;
};

bool ReadPages(cCursor& in, cFontFileContent& content)
{
    int32_t count = 0;
    if (!in.Skip(4) || !in.Int(count) || count < 0 || count > kFontMaxPages)
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t length = 0;
        CString name;
        // The sign is tested before the cast, which would turn -1 into a huge size.
        if (!in.Int(length) || length < 0 || length > kFontMaxPageName || !in.Text(size_t(length), name))
            return false;
        if (length > 0)
            content.pageNames.push_back(name);
    }
    return true;
}

bool ReadGlyphs(cCursor& in, cFontFileContent& content)
{
    int32_t count = 0;
    if (!in.Int(content.sizeValue) || !in.Int(content.lineHeight) || !in.Int(content.firstCode) || !in.Int(count))
        return false;
    if (count < 0 || count > kFontMaxGlyphs)
        return false;
    // Only the records the file holds: a count it cannot back allocates nothing beyond them.
    const size_t held = in.Left() / kGlyphRecordSize;
    const size_t wanted = size_t(count);
    // A count of 1000 with 25 bytes left reserves 2 records; the loop stores both and fails inside
    // the third, which is not added.
    content.glyphs.reserve(wanted < held ? wanted : held);
    for (size_t i = 0; i < wanted; ++i)
    {
        cFontGlyphRecord glyph;
        if (!in.Short(glyph.page) || !in.Short(glyph.x0) || !in.Short(glyph.y0) || !in.Short(glyph.x1) ||
            !in.Short(glyph.y1))
            return false;
        content.glyphs.push_back(glyph);
    }
    return true;
}
} // namespace

eFontFileRead ReadFontFile(const uint8_t* bytes, size_t size, cFontFileContent& content)
{
    cCursor in(bytes, size);
    int32_t magic = 0;
    if (!in.Int(magic) || uint32_t(magic) != kFontFileMagic)
        return eFontFileRead::eWrongMagic;
    if (!ReadPages(in, content) || !ReadGlyphs(in, content))
        return eFontFileRead::eTruncated;
    return eFontFileRead::eComplete;
}
