// The chunk stream: reads stay before the limit, limits nest inside one
// another, and a file outside the data tree is not read.
#include "Common/System/ChunkStream.h"

#include "TestSupport/DataRootGuard.h"
#include "TestSupport/TempTree.h"
#include "TestSupport/ThrownMessage.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ChunkStreamTest : public testing::Test
{
protected:
    // The file is written in mixed case with a slash and opened in capitals with a backslash, so
    // each test also depends on the path lookup ignoring both differences.
    cChunkStream Open(const std::string& content)
    {
        m_Tree.Write("Models/a.bmod", content);
        return cChunkStream("MODELS\\A.BMOD");
    }

    cTempTree m_Tree;
    // Must stay declared after m_Tree, because members are built in declaration order and this one
    // needs the tree's root.
    cDataRootGuard m_Root{m_Tree.Root()};
};
} // namespace

TEST_F(ChunkStreamTest, ValuesComeLittleEndianAndTheCursorFollows)
{
    cChunkStream stream = Open(std::string("\x01\x02\x03\x04\xff\x7f", 6));
    EXPECT_EQ(stream.GetSize(), 6);
    EXPECT_EQ(stream.Read<int32_t>(), 0x04030201);
    EXPECT_EQ(stream.Read<uint16_t>(), 0x7fff);
    EXPECT_EQ(stream.GetPosition(), 6);
    EXPECT_EQ(stream.GetRemaining(), 0);
}

TEST_F(ChunkStreamTest, NothingIsReadPastTheEndOrTheLimit)
{
    cChunkStream stream = Open("0123456789");
    stream.Skip(2);
    // Reading exactly up to the end is allowed: the cursor is at 2 of 10 and the value takes the
    // remaining 8 bytes.
    EXPECT_EQ(ThrownMessage([&] { stream.Read<int64_t>(); }), "") << "8 bytes, 8 left";
    EXPECT_EQ(stream.GetPosition(), 10);
    EXPECT_EQ(ThrownMessage([&] { stream.Read<uint8_t>(); }), kChunkFileError);
    stream.Seek(2);
    EXPECT_EQ(ThrownMessage([&] { stream.Take(9); }), kChunkFileError);
    EXPECT_EQ(stream.GetPosition(), 2) << "a refused read leaves the cursor";
    // Cut to 32 bits, this count would become 0 and pass the check.
    EXPECT_EQ(ThrownMessage([&] { stream.CheckAvailable(uint64_t(1) << 40); }), kChunkFileError)
        << "counts are compared in 64 bits";
    {
        // The limit is a position in the stream, not a length: with the cursor at 2, a limit of 6
        // leaves the four bytes '2' to '5'.
        const cChunkStream::cLimit chunk(stream, 6);
        EXPECT_EQ(*stream.Take(4), '2');
        EXPECT_EQ(ThrownMessage([&] { stream.Read<uint8_t>(); }), kChunkFileError);
        EXPECT_EQ(ThrownMessage([&] { stream.Seek(7); }), kChunkFileError);
        EXPECT_EQ(ThrownMessage([&] { cChunkStream::cLimit inner(stream, 7); }), kChunkFileError)
            << "a chunk ends inside the chunk around it";
        EXPECT_EQ(ThrownMessage([&] { cChunkStream::cLimit inner(stream, 5); }), kChunkFileError)
            << "and not before the cursor";
    }
    // Leaving the block restores the outer limit but not the cursor, which stays at 6, so the next
    // byte is '6'.
    EXPECT_EQ(stream.GetLimit(), 10);
    EXPECT_EQ(stream.Read<uint8_t>(), '6');
}

TEST_F(ChunkStreamTest, AMissingOrEscapingFileIsAFileError)
{
    m_Tree.Write("../outside.bmod", "abcd");
    EXPECT_NE(ThrownMessage([] { cChunkStream("missing.bmod"); }), "");
    // The file exists here, so the refusal comes from its place outside the data root; the program
    // origin below opens the same path.
    EXPECT_NE(ThrownMessage([] { cChunkStream("../outside.bmod"); }), "");
    EXPECT_EQ(ThrownMessage([] { cChunkStream("../outside.bmod", ePathOrigin::eProgram); }), "");
}
