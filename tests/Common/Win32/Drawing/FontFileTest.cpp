// The font file reader on bytes made field by field: a good file, a wrong
// magic, files cut short anywhere, and counts the file cannot back.
#include "Common/Win32/Drawing/FontFile.h"
#include "DrawingFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Feeds byte strings to the font file reader and checks both the status returned and what was
// stored before reading stopped. Read only adapts a string to the pointer and length the reader
// takes. GoodFile supplies a complete file, which the tests use whole, spoil in the first byte or
// cut at every length; the last test builds headers whose counts are refused or exceed the data. A
// failed read may leave partial content, so sizes are checked along with the status.
eFontFileRead Read(const std::string& bytes, cFontFileContent& content)
{
    return ReadFontFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), content);
}

// Two pages (the middle entry empty), size 12, line 10, first code 32, two glyphs.
std::string GoodFile()
{
    // The count 3 includes the empty name. Names are written as a length and then the characters,
    // and a glyph is five 16-bit values, so the whole file has 74 bytes.
    return cFontFileBuilder::Header()
        .Int(3)
        .Text("a_0.tga")
        .Text("")
        .Text("a_1.tga")
        .Int(12)
        .Int(10)
        .Int(32)
        .Int(2)
        .Glyph(0, 0, 0, 4, 10)
        .Glyph(1, 5, 11, 9, 21)
        .bytes;
}
} // namespace

TEST(FontFile, AGoodFileGivesItsPagesSizesAndGlyphs)
{
    cFontFileContent content;
    ASSERT_EQ(Read(GoodFile(), content), eFontFileRead::eComplete);
    ASSERT_EQ(content.pageNames.size(), 2u) << "an empty name makes no page";
    EXPECT_EQ(std::string(content.pageNames[1]), "a_1.tga");
    EXPECT_EQ(content.sizeValue, 12);
    EXPECT_EQ(content.lineHeight, 10);
    EXPECT_EQ(content.firstCode, 32);
    ASSERT_EQ(content.glyphs.size(), 2u);
    EXPECT_EQ(content.glyphs[1].page, 1);
    EXPECT_EQ(content.glyphs[1].y1, 21);
}

TEST(FontFile, AWrongMagicReadsNothing)
{
    std::string bytes = GoodFile();
    bytes[0] = 'X';
    cFontFileContent content;
    EXPECT_EQ(Read(bytes, content), eFontFileRead::eWrongMagic);
    EXPECT_TRUE(content.pageNames.empty());
    EXPECT_EQ(Read("INF", content), eFontFileRead::eWrongMagic) << "too short for a magic";
}

TEST(FontFile, AFileCutAnywhereKeepsWhatWasRead)
{
    const std::string bytes = GoodFile();
    // Starts at 4 because a shorter piece lacks a whole magic and counts as a wrong one instead. A
    // fresh content for every length keeps one read from hiding behind another.
    for (size_t length = 4; length < bytes.size(); ++length)
    {
        cFontFileContent content;
        EXPECT_EQ(Read(bytes.substr(0, length), content), eFontFileRead::eTruncated) << length;
        EXPECT_LE(content.glyphs.size(), 2u);
    }
    cFontFileContent lastGlyphCut;
    // The second glyph now has 9 of its 10 bytes and is dropped whole rather than stored half
    // filled.
    Read(bytes.substr(0, bytes.size() - 1), lastGlyphCut);
    EXPECT_EQ(lastGlyphCut.pageNames.size(), 2u);
    EXPECT_EQ(lastGlyphCut.glyphs.size(), 1u) << "the whole first glyph is kept";
}

TEST(FontFile, CountsPastTheirCapsOrTheFileStopTheRead)
{
    struct cCase
    {
        const char* what;
        std::string bytes;
        size_t pages, glyphs;
    };
    // In the first row a readable name follows the count, yet no page is expected: an excessive
    // count is refused before any entry is read. The last row differs, as 60000 is accepted and
    // the one glyph present is read before the data runs out.
    const cCase cases[] = {
        {"257 pages", cFontFileBuilder::Header().Int(257).Text("a").bytes, 0, 0},
        {"negative pages", cFontFileBuilder::Header().Int(-1).bytes, 0, 0},
        {"a name of 261 bytes", cFontFileBuilder::Header().Int(1).Text(std::string(261, 'n')).bytes, 0, 0},
        {"a name longer than the file", cFontFileBuilder::Header().Int(1).Int(200).bytes + "abc", 0, 0},
        {"65537 glyphs", cFontFileBuilder::Header().Int(0).Int(1).Int(1).Int(32).Int(65537).bytes, 0, 0},
        {"a billion glyphs", cFontFileBuilder::Header().Int(0).Int(1).Int(1).Int(32).Int(1000000000).bytes, 0, 0},
        {"60000 glyphs, one held",
         cFontFileBuilder::Header().Int(0).Int(1).Int(1).Int(32).Int(60000).Glyph(0, 1, 1, 2, 2).bytes, 0, 1},
    };
    for (const cCase& c : cases)
    {
        cFontFileContent content;
        EXPECT_EQ(Read(c.bytes, content), eFontFileRead::eTruncated) << c.what;
        EXPECT_EQ(content.pageNames.size(), c.pages) << c.what;
        EXPECT_EQ(content.glyphs.size(), c.glyphs) << c.what;
        // Capacity is checked because size alone would not reveal memory reserved from the
        // announced count.
        EXPECT_LE(content.glyphs.capacity(), 1u) << c.what << ": nothing reserved for glyphs the file lacks";
    }
}
