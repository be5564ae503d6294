// The BMOD writer: chunk and file sizes, what each version adds, and the
// damage functions keeping or breaking the nesting as they promise.
#include "BmodWriter/BmodPieces.h"
#include "BmodWriter/BmodWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The value is copied out with memcpy because a chunk need not start on a multiple of four: the
// name in DummyFile takes 4 + 1 bytes and pushes what follows it to odd distances. Nothing checks
// the range, so four bytes must exist at the offset.
int32_t IntAt(const cBmodFile& file, size_t offset)
{
    int32_t value;
    std::memcpy(&value, file.bytes.data() + offset, sizeof value);
    return value;
}

// A chunk starts with a four-byte tag, and its size stands right after it. That size counts the
// chunk's own header. Occurrences of a tag count from 0.
int32_t SizeOf(const cBmodFile& file, uint32_t tag, int occurrence = 0)
{
    return IntAt(file, file.Find(tag, occurrence).offset + 4);
}

// An empty dummy holding an empty mesh-less animation section.
cBmodFile DummyFile(int32_t version)
{
    cBmodWriter writer(version);
    writer.BeginNode(bmod::kTagDummy, 3, "D", cBmodTransform());
    writer.BeginAnimSection(0);
    writer.End();
    writer.End();
    // Both End calls come first, so the vertices lie beside the node and not inside it. The two
    // floats take up no room before version 0x1000D: 8 + 12 + 12 already makes the 32 bytes
    // expected there.
    writer.Vertices(bmod_pieces::kPositionFormat, 1, tBmodBytes(12), 0, {1.0f, 2.0f});
    return writer.Finish();
}
} // namespace

TEST(BmodWriter, VersionsAddTheirFields)
{
    // The first node size is 8 + 4 + 5 + 56 + 12 = 85; 0x1000B adds 4 bytes to it and 0x1000C
    // another 8, while 0x1000D leaves the node alone and adds 12 to the vertices.
    struct cCase
    {
        int32_t version;
        int32_t nodeSize, vertexSize;
    };
    // Node: header 8, number 4, name 4 + 1, transform 56, section 12;
    // vertices: header 8, three ints, 12 bytes of vertex.
    const cCase cases[] = {
        {0x1000A, 85, 32},
        {0x1000B, 89, 32},
        {0x1000C, 97, 32},
        {0x1000D, 97, 44},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.version);
        const cBmodFile file = DummyFile(c.version);
        EXPECT_EQ(IntAt(file, 0), int32_t(bmod::kTagFile));
        EXPECT_EQ(size_t(IntAt(file, 4)), file.bytes.size());
        EXPECT_EQ(IntAt(file, 8), c.version);
        EXPECT_EQ(SizeOf(file, bmod::kTagDummy), c.nodeSize);
        EXPECT_EQ(SizeOf(file, bmod::kTagAnimSection), 12);
        EXPECT_EQ(SizeOf(file, bmod::kTagVertices), c.vertexSize);
        // The animation section is not added here, since the node's size already includes it.
        EXPECT_EQ(file.bytes.size(), size_t(bmod::kFileHeaderSize + c.nodeSize + c.vertexSize));
    }
}

TEST(BmodWriter, FixedChunksHaveTheirFormatSizes)
{
    cBmodWriter writer;
    writer.Section(cBmodSection());
    writer.PositionTrack({cBmodPositionKey()});
    writer.RotationTrack({cBmodRotationKey()});
    writer.ScaleTrack({cBmodScaleKey()});
    writer.VisibilityTrack({cBmodVisibilityKey()});
    writer.Material(cBmodMaterial());
    writer.BoneList({cBmodBone()});
    const cBmodFile file = writer.Finish();
    EXPECT_EQ(SizeOf(file, bmod::kTagSection), 8 + bmod::kSectionSize);
    EXPECT_EQ(SizeOf(file, bmod::kTagPositionTrack), 12 + bmod::kPositionKeySize);
    EXPECT_EQ(SizeOf(file, bmod::kTagRotationTrack), 12 + bmod::kRotationKeySize);
    EXPECT_EQ(SizeOf(file, bmod::kTagScaleTrack), 12 + bmod::kScaleKeySize);
    EXPECT_EQ(SizeOf(file, bmod::kTagVisibilityTrack), 12 + bmod::kVisibilityKeySize);
    EXPECT_EQ(SizeOf(file, bmod::kTagMaterial), 8 + 4 + 4 + 4 + 7 * 4 + bmod::kSurfaceSize);
    EXPECT_EQ(SizeOf(file, bmod::kTagBoneList), 12 + 4 + bmod::kMatrixSize);
}

TEST(BmodWriter, DamageKeepsOrBreaksTheNesting)
{
    cBmodWriter writer(bmod::kVersionFirst);
    bmod_pieces::NodeTree(writer, 0);
    cBmodFile file = writer.Finish();
    const size_t length = file.bytes.size();
    // Both sizes are taken before the damage, because InsertStray rewrites the stored sizes in
    // place.
    const int32_t child = SizeOf(file, bmod::kTagDummy, 1), root = SizeOf(file, bmod::kTagDummy, 0);

    file.InsertStray(bmod::kTagDummy, 1, {1, 2, 3});
    EXPECT_EQ(file.bytes.size(), length + 3);
    EXPECT_EQ(size_t(IntAt(file, 4)), length + 3);
    EXPECT_EQ(SizeOf(file, bmod::kTagDummy, 1), child + 3);
    EXPECT_EQ(SizeOf(file, bmod::kTagDummy, 0), root + 3) << "the chunk around it grows too";
    const cBmodChunkPlace& markers = file.Find(bmod::kTagMarkers);
    EXPECT_EQ(IntAt(file, markers.offset), int32_t(bmod::kTagMarkers)) << "later chunks move along";

    file.ShiftSize(bmod::kTagMarkers, 0, -1);
    // ShiftSize changes only the stored number, so the chunk's recorded extent still gives the
    // true length to compare with.
    EXPECT_EQ(size_t(SizeOf(file, bmod::kTagMarkers)), markers.end - markers.offset - 1);
    // Ten bytes end the file two bytes into the version field at offset 8.
    file.Cut(10);
    EXPECT_EQ(file.bytes.size(), 10u);
    EXPECT_THROW(file.Find(bmod::kTagBone), std::out_of_range);
}
