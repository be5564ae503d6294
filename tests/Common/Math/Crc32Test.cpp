// CRC-32 of texts: the standard check value and byte-exact input.
#include "Common/Math/Crc32.h"

#include "Platform/Framework/String.h"

#include <gtest/gtest.h>

TEST(Crc32, KnownValues)
{
    struct Case
    {
        CString text;
        uint32_t crc;
    };
    // The last two rows pass an explicit length. "a\0b" has to be hashed as three bytes, because
    // stopping at the zero would give 0xE8B7BE43, the value of plain "a".
    const Case cases[] = {
        {"123456789", 0xCBF43926u},
        {"", 0u},
        {"a", 0xE8B7BE43u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
        {CString("\xFF\x80", 2), 0x3F456CADu},
        {CString("a\0b", 3), 0x15E87871u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.crc, Crc32OfText(c.text)) << c.text.GetString();
}

TEST(Crc32, LetterCaseMatters)
{
    EXPECT_NE(Crc32OfText("Music/Theme.mp2"), Crc32OfText("music/theme.mp2"));
}
