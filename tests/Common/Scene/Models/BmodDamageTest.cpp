// Damaged BMOD files: each fails with its message and leaves nothing
// behind (no cache entry, no model, no texture held).
#include "Common/Win32/TextureCache.h"
#include "ModelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Expected both for broken chunk structure and for numbers out of range, and compared letter for
// letter.
const char* const kChunkError = "Error in reading Chunk file!";
// Failure writes the file in small letters, but the messages quote its path in capitals.
const std::string kDamaged = "MODELS/DAMAGED.BMOD";

// A small model of a box, a node tree, a point light and a skinned strip.
cBmodFile SmallModel(int32_t version = bmod::kVersionLast)
{
    cBmodWriter writer(version);
    bmod_pieces::TexturedBox(writer, 0, "Box", "Box.tga", "box.mat");
    bmod_pieces::NodeTree(writer, 1);
    bmod_pieces::SkinnedStrip(writer, 3);
    bmod_pieces::PointLight(writer);
    return writer.Finish();
}

// The file of a box whose pieces a case changes.
struct cBoxParts
{
    uint32_t format = bmod_pieces::kColouredFormat;
    int32_t node = 0;
    Quaternion rotation = {0, 0, 0, 1};
    // Uses the whole box: vertices 0 to 24 and 36 indices starting at index 0. Any step further
    // leaves a buffer: with startIndex 3 the section would need 3 + 36 = 39 indices.
    cBmodSection section = {0, bmod::kSectionList, 0, 24, 36, 0};
    std::vector<uint16_t> indices = bmod_pieces::BoxIndices();
    int materials = 1;
};

// Builds one static object from the parts. The vertex bytes passed on are the coloured box's
// whatever the format says, so a case that changes the format changes just the number given to the
// writer.
cBmodFile Box(const cBoxParts& parts)
{
    cBmodWriter writer;
    // With a count of 0 the section still names material 0, which is how the case of the missing
    // material arises.
    for (int i = 0; i < parts.materials; ++i)
        writer.Material(cBmodMaterial());
    cBmodTransform transform;
    transform.rotation = parts.rotation;
    writer.BeginNode(bmod::kTagStaticObject, parts.node, "BOX", transform);
    writer.BeginMesh();
    writer.Vertices(parts.format, 24, bmod_pieces::BoxVertices(1));
    writer.Indices(parts.indices);
    writer.BeginFaces();
    writer.BeginLevel(0, 1);
    writer.Section(parts.section);
    // Closes level, faces, mesh and node, innermost first; vertices and indices are written whole
    // and take no End.
    writer.End();
    writer.End();
    writer.End();
    writer.End();
    return writer.Finish();
}

// Starts from the default box and applies one change, so a failure can be traced to that change
// alone.
cBoxParts With(const std::function<void(cBoxParts&)>& change)
{
    cBoxParts parts;
    change(parts);
    return parts;
}

// Overwrites the int `at` bytes into the first chunk of the tag.
cBmodFile PatchInt(cBmodFile file, uint32_t tag, size_t at, int32_t value)
{
    // The position counts from the chunk's first byte, header included. The file came in by value,
    // so the caller's good copy stays whole for the next case.
    file.Patch(file.Find(tag).offset + at, &value, sizeof value);
    return file;
}

// Puts each node inside the one before it. All carry number -1, which loads by itself, so the
// depth decides: 256 loads and 257 fails.
cBmodFile Nested(int depth)
{
    cBmodWriter writer;
    for (int i = 0; i < depth; ++i)
        writer.BeginNode(bmod::kTagDummy, -1, "D", cBmodTransform());
    for (int i = 0; i < depth; ++i)
        writer.End();
    return writer.Finish();
}

// Writes one bone node with number 0 and a list whose entries all name the given node. Repeated
// entries are accepted, as 256 of them for node 0 load, while node 99 is in no file made here.
cBmodFile Bones(int count, int32_t node)
{
    cBmodWriter writer;
    writer.BeginNode(bmod::kTagBone, 0, "B", cBmodTransform());
    writer.End();
    cBmodBone bone;
    bone.node = node;
    writer.BoneList(std::vector<cBmodBone>(size_t(count), bone));
    return writer.Finish();
}

// The node's one animation section is begun with 1 although no first section stands before it.
cBmodFile AppendedFirstSection()
{
    cBmodWriter writer;
    writer.BeginNode(bmod::kTagDummy, 0, "D", cBmodTransform());
    writer.BeginAnimSection(1);
    writer.End();
    writer.End();
    return writer.Finish();
}

// The morph mesh is left empty, so the target number alone decides: 255 loads, -1 and 256 fail.
cBmodFile MorphTarget(int32_t target)
{
    cBmodWriter writer;
    writer.BeginNode(bmod::kTagMorphedObject, 0, "M", cBmodTransform());
    writer.BeginMorphMesh(target, "T");
    writer.End();
    writer.End();
    return writer.Finish();
}

class BmodDamage : public cModelFixture
{
protected:
    // Loads the file as "damaged.bmod": the error's message, after checking
    // that nothing of the load is left.
    std::string Failure(const cBmodFile& file)
    {
        // Counted before the load, because models and textures may already be held; what matters
        // is that a failed load adds none.
        const int models = cModel::GetLiveCount();
        const int textures = TextureCache().GetCount();
        const std::string message = LoadError(WriteModel("damaged.bmod", file));
        EXPECT_FALSE(IsCached("models/damaged.bmod"));
        EXPECT_EQ(cModel::GetLiveCount(), models);
        EXPECT_EQ(TextureCache().GetCount(), textures);
        return message;
    }
};
} // namespace

TEST_F(BmodDamage, TheFileItselfIsChecked)
{
    const cBmodFile good = SmallModel();
    cBmodFile wrongTag = good;
    wrongTag.Patch(0, "XMOD", 4);
    EXPECT_EQ(Failure(wrongTag), "This is not a BMOD file: " + kDamaged);
    for (int32_t version : {0x10009, 0x1000E})
    {
        cBmodFile file = good;
        // The version stands behind the 4-byte tag and the 4-byte size, hence offset 8.
        file.Patch(8, &version, sizeof version);
        EXPECT_EQ(Failure(file), "cBMODLoader: Incompatible file version!");
    }
    cBmodFile tooLong = good;
    tooLong.ShiftFileSize(1);
    EXPECT_EQ(Failure(tooLong), kChunkError);
    // A quaternion of length 0 describes no rotation. The message puts models/ before a path that
    // already begins with MODELS/, so it ends in models/MODELS/DAMAGED.BMOD.
    EXPECT_EQ(Failure(Box(With([](cBoxParts& p) { p.rotation = {0, 0, 0, 0}; }))),
              "quat(0,0,0,0) nem letezhet!models/" + kDamaged);
}

TEST_F(BmodDamage, ChunksMustEndWhereTheirListEnds)
{
    const cBmodFile good = SmallModel();
    struct cCase
    {
        const char* what;
        cBmodFile file;
    };
    std::vector<cCase> cases;
    // One byte short and one byte long are both errors: the children must fill the node exactly.
    for (int32_t delta : {-1, 1})
    {
        cBmodFile shifted = good;
        shifted.ShiftSize(bmod::kTagStaticObject, 0, delta);
        cases.push_back({"a node's end off by one", shifted});
    }
    cBmodFile stray = good;
    // Three bytes are fewer than an 8-byte chunk header, so they cannot pass for another chunk.
    stray.InsertStray(bmod::kTagStaticObject, 0, {1, 2, 3});
    cases.push_back({"stray bytes after the last child", stray});
    cBmodFile small = good;
    // Takes off the chunk's whole size and gives back 4. A mesh chunk of 100 bytes would be
    // shifted by -96 and claim 4 bytes, less than its own header.
    small.ShiftSize(bmod::kTagMesh, 0, -int32_t(good.Find(bmod::kTagMesh).end - good.Find(bmod::kTagMesh).offset) + 4);
    cases.push_back({"a size below the header", small});
    cBmodFile fixedTooLong = good;
    fixedTooLong.ShiftSize(bmod::kTagSection, 0, 4);
    cases.push_back({"a fixed chunk reaching past its list", fixedTooLong});
    for (const cCase& c : cases)
        EXPECT_EQ(Failure(c.file), kChunkError) << c.what;
}

TEST_F(BmodDamage, CountsLargerThanTheBytesLeftFailBeforeAnythingIsMade)
{
    const cBmodFile good = SmallModel();
    struct cCase
    {
        uint32_t tag;
        // Counted from the chunk's start. In the material, 12 is the length of the file name, its
        // letters begin at 16, and 16 + 7 = 23 is the next length, right behind the letters
        // without padding.
        size_t at;
    };
    // Where each chunk keeps its count or length: after the 8-byte header
    // and the fields before it ("box.mat" is 7 letters long).
    const cCase cases[] = {
        {bmod::kTagVertices, 8},       {bmod::kTagIndices, 8},          {bmod::kTagPositionTrack, 8},
        {bmod::kTagRotationTrack, 8},  {bmod::kTagScaleTrack, 8},       {bmod::kTagVisibilityTrack, 8},
        {bmod::kTagBoneList, 8},       {bmod::kTagMaterial, 12},        {bmod::kTagMaterial, 16 + 7},
        {bmod::kTagTexture, 12},       {bmod::kTagStaticObject, 12},    {bmod::kTagMarkers, 8},
    };
    for (const cCase& c : cases)
    {
        // A marker count of 0 or less means no markers.
        const bool negativeIsNone = c.tag == bmod::kTagMarkers;
        // The largest int overflows 32 bits once multiplied by an element size, and -2 turns into
        // a huge number when read as unsigned. A check that multiplies first or tests one sign
        // alone would let one of them through.
        for (int32_t count : {0x7FFFFFFF, -2})
        {
            if (count < 0 && negativeIsNone)
                continue;
            SCOPED_TRACE(testing::Message() << std::hex << c.tag << " " << std::dec << count);
            EXPECT_EQ(Failure(PatchInt(good, c.tag, c.at, count)), kChunkError);
        }
    }
}

TEST_F(BmodDamage, NumbersFromTheFileStayInTheirRanges)
{
    struct cCase
    {
        const char* what;
        cBmodFile file;
        bool loads;
    };
    // Where a limit has two sides, the last good number stands beside the first bad one: 65535 and
    // 65536, 255 and 256. Format 0x152 without 0x2 has no position bits, 0x952 has 9 in the digit
    // that counts texture sets, and index 24 is one past vertices 0 to 23.
    const cCase cases[] = {
        {"vertices without a position", Box(With([](cBoxParts& p) { p.format = 0x152 & ~0x2u; })), false},
        {"transformed vertices", Box(With([](cBoxParts& p) { p.format = 0x144; })), false},
        {"nine texture sets", Box(With([](cBoxParts& p) { p.format = 0x952; })), false},
        {"an unknown format bit", Box(With([](cBoxParts& p) { p.format = 0x2152; })), false},
        {"node number -2", Box(With([](cBoxParts& p) { p.node = -2; })), false},
        {"node number 65536", Box(With([](cBoxParts& p) { p.node = 65536; })), false},
        {"node number 65535", Box(With([](cBoxParts& p) { p.node = 65535; })), true},
        {"node number -1", Box(With([](cBoxParts& p) { p.node = -1; })), true},
        {"a material the model lacks", Box(With([](cBoxParts& p) { p.materials = 0; })), false},
        {"vertices past the buffer", Box(With([](cBoxParts& p) { p.section.vertexEnd = 25; })), false},
        {"indices past the buffer", Box(With([](cBoxParts& p) { p.section.startIndex = 3; })), false},
        {"an index past the vertices", Box(With([](cBoxParts& p) { p.indices[5] = 24; })), false},
        {"morph target 256", MorphTarget(256), false},
        {"morph target -1", MorphTarget(-1), false},
        {"morph target 255", MorphTarget(255), true},
        {"nodes 257 deep", Nested(257), false},
        {"nodes 256 deep", Nested(256), true},
        {"a bone naming no node", Bones(1, 99), false},
        {"257 bones", Bones(257, 0), false},
        {"256 bones", Bones(256, 0), true},
        {"an appended section without a first one", AppendedFirstSection(), false},
    };
    for (const cCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.loads)
            EXPECT_EQ(LoadError(WriteModel(std::string(c.what) + ".bmod", c.file)), "");
        else
            EXPECT_EQ(Failure(c.file), kChunkError);
    }
}

TEST_F(BmodDamage, EveryCutOfAGoodFileFails)
{
    for (int32_t version : {bmod::kVersionFirst, bmod::kVersionLast})
    {
        const cBmodFile good = SmallModel(version);
        // Stops one byte short of the full length, which is the one length that may load.
        for (size_t length = 0; length < good.bytes.size(); ++length)
        {
            // A fresh copy for each length, since cutting shortens the copy itself.
            cBmodFile cut = good;
            cut.Cut(length);
            SCOPED_TRACE(length);
            EXPECT_NE(Failure(cut), "");
        }
    }
}
