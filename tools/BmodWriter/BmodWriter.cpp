/*
 * Builds a BMOD file as one growing byte vector and can then alter the finished bytes. The writer
 * appends values at the end; Begin leaves a zero where a chunk's size goes and End fills it in
 * once the content is written, so chunks nest like brackets and Finish refuses an unclosed one.
 * Alongside the bytes it records where each chunk stands. Those records travel with the file that
 * Finish returns, and the altering methods use them to find a chunk by tag. Layout differences
 * between versions are decided by comparing m_Version as the fields are written.
 */
#include "BmodWriter/BmodWriter.h"

#include <cstring>
#include <fstream>
#include <stdexcept>

namespace
{
// The offset of a chunk's (and the file's) size field.
constexpr size_t kSizeField = 4;

// Copies through memcpy because an offset need not be a multiple of four: a section chunk is 34
// bytes long, for instance, and no padding follows it. The caller must make sure that four bytes
// exist at `offset`; nothing is checked here.
int32_t ReadInt(const tBmodBytes& bytes, size_t offset)
{
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

void WriteInt(tBmodBytes& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The sum is taken unsigned so that a large delta wraps instead of overflowing a signed int, which
// would be undefined. Adding 1 to 0x7FFFFFFF stores the bytes of 0x80000000.
void AddToInt(tBmodBytes& bytes, size_t offset, int32_t delta)
{
    WriteInt(bytes, offset, int32_t(uint32_t(ReadInt(bytes, offset)) + uint32_t(delta)));
}
} // namespace

const cBmodChunkPlace& cBmodFile::Find(uint32_t tag, int occurrence) const
{
    // The count drops only on a matching tag, since && skips the decrement otherwise. With
    // occurrence 1 the first match lowers it to 0 and the second match is returned. Chunks are
    // searched in the order Begin opened them, so a parent comes before its children.
    for (const cBmodChunkPlace& place : chunks)
    {
        if (place.tag == tag && occurrence-- == 0)
            return place;
    }
    throw std::out_of_range("no such chunk in the BMOD fixture");
}

// Changes only the stored number. The recorded place keeps the true extent, so later lookups still
// work, and repeated shifts add up.
void cBmodFile::ShiftSize(uint32_t tag, int occurrence, int32_t delta)
{
    AddToInt(bytes, Find(tag, occurrence).offset + kSizeField, delta);
}

void cBmodFile::ShiftFileSize(int32_t delta) { AddToInt(bytes, kSizeField, delta); }

void cBmodFile::InsertStray(uint32_t tag, int occurrence, const tBmodBytes& stray)
{
    // A copy, not a reference: the loop below moves the target's own end, and later chunks must
    // still be compared with the old one.
    const cBmodChunkPlace target = Find(tag, occurrence);
    const int32_t grown = int32_t(stray.size());
    for (cBmodChunkPlace& place : chunks)
    {
        // True for the target itself and for every chunk around it. With a parent at [12, 60), the
        // target at [20, 40), a sibling at [40, 60) and 4 stray bytes, the parent becomes [12, 64)
        // and the target [20, 44). Chunks inside the target match neither branch and stay put,
        // because the bytes go in behind them.
        if (place.offset <= target.offset && place.end >= target.end)
        {
            AddToInt(bytes, place.offset + kSizeField, grown);
            place.end += stray.size();
        }
        else if (place.offset >= target.end)
        {
            // Chunks after the target move as a whole and keep their size fields; the sibling
            // above becomes [44, 64).
            place.offset += stray.size();
            place.end += stray.size();
        }
    }
    ShiftFileSize(grown);
    bytes.insert(bytes.begin() + std::ptrdiff_t(target.end), stray.begin(), stray.end());
}

// A patch may end exactly at the last byte but can't lengthen the file. The chunk places are not
// updated, even when the patch covers a tag or a size field.
void cBmodFile::Patch(size_t offset, const void* data, size_t count)
{
    if (offset + count > bytes.size())
        throw std::out_of_range("patch beyond the BMOD fixture");
    std::memcpy(bytes.data() + offset, data, count);
}

// A length beyond the end changes nothing, where a bare resize would pad with zeros. Size fields
// and chunk places keep their old values and may now point past the end, so shift sizes or insert
// strays before cutting.
void cBmodFile::Cut(size_t length)
{
    if (length < bytes.size())
        bytes.resize(length);
}

void cBmodFile::Save(const std::filesystem::path& path) const
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state that the write doesn't clear, so this
    // check reports it too.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The header is three ints, 12 bytes, so the first chunk starts at offset 12. It isn't entered
// among the chunks, and Finish rather than End fills its size.
cBmodWriter::cBmodWriter(int32_t version) : m_Version(version)
{
    Int(int32_t(bmod::kTagFile));
    Int(0); // the file size, filled by Finish
    Int(version);
}

void cBmodWriter::Int(int32_t value) { Bytes(&value, sizeof value); }

void cBmodWriter::Short(uint16_t value) { Bytes(&value, sizeof value); }

void cBmodWriter::Byte(uint8_t value) { Bytes(&value, sizeof value); }

void cBmodWriter::Float(float value) { Bytes(&value, sizeof value); }

void cBmodWriter::Vec3(const tVec3<float>& value)
{
    Float(value.x);
    Float(value.y);
    Float(value.z);
}

void cBmodWriter::Quat(const Quaternion& value)
{
    Float(value.x);
    Float(value.y);
    Float(value.z);
    Float(value.w);
}

void cBmodWriter::Matrix(const Matrix4& value) { Bytes(value.m, sizeof value.m); }

// "Box" takes 7 bytes, four for the length and three for the letters; an empty string is just a
// zero length.
void cBmodWriter::String(const std::string& text)
{
    Int(int32_t(text.size()));
    Bytes(text.data(), text.size());
}

// All appended data passes through here, copied as it lies in memory, so numbers keep the byte
// order of the machine running the writer.
void cBmodWriter::Bytes(const void* data, size_t count)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_File.bytes.insert(m_File.bytes.end(), bytes, bytes + count);
}

void cBmodWriter::Begin(uint32_t tag)
{
    // Taken before the push below, the count is the index of the new chunk. An index stays valid
    // when opening child chunks makes the vector reallocate; a pointer would not.
    m_Open.push_back(m_File.chunks.size());
    m_File.chunks.push_back({tag, m_File.bytes.size(), 0});
    Int(int32_t(tag));
    Int(0); // the size, filled by End
}

void cBmodWriter::End()
{
    if (m_Open.empty())
        throw std::logic_error("BMOD writer: End without an open chunk");
    cBmodChunkPlace& place = m_File.chunks[m_Open.back()];
    m_Open.pop_back();
    place.end = m_File.bytes.size();
    // The size counts the chunk's own tag and size field: an empty chunk stores 8, a box with its
    // six floats 32.
    WriteInt(m_File.bytes, place.offset + kSizeField, int32_t(place.end - place.offset));
}

void cBmodWriter::Box(uint32_t tag, const tVec3<float>& minimum, const tVec3<float>& maximum)
{
    Begin(tag);
    Vec3(minimum);
    Vec3(maximum);
    End();
}

void cBmodWriter::ModelBox(const tVec3<float>& minimum, const tVec3<float>& maximum)
{
    Box(bmod::kTagModelBox, minimum, maximum);
}

void cBmodWriter::ObjectBox(const tVec3<float>& minimum, const tVec3<float>& maximum)
{
    Box(bmod::kTagObjectBox, minimum, maximum);
}

void cBmodWriter::Texture(const std::string& file)
{
    Begin(bmod::kTagTexture);
    Int(0);
    String(file);
    End();
}

void cBmodWriter::Material(const cBmodMaterial& material)
{
    Begin(bmod::kTagMaterial);
    Int(0);
    String(material.file);
    Int(int32_t(material.bindings.size()));
    for (const cBmodBinding& binding : material.bindings)
    {
        Int(binding.texture);
        Int(binding.coordinateSet);
        Int(binding.addressU);
        Int(binding.addressV);
        Int(binding.source);
    }
    // These seven ints are told apart by position alone, so the order of this list is the file
    // layout.
    for (int32_t state : {material.srcBlend, material.destBlend, material.zFunc, material.cull, material.zWrite,
                          material.alphaBlend, material.lighting})
        Int(state);
    Bytes(material.surface, sizeof material.surface);
    End();
}

void cBmodWriter::BoneList(const std::vector<cBmodBone>& bones)
{
    Begin(bmod::kTagBoneList);
    Int(int32_t(bones.size()));
    for (const cBmodBone& bone : bones)
    {
        Int(bone.node);
        Matrix(bone.offset);
    }
    End();
}

void cBmodWriter::Markers(const std::vector<cBmodMarker>& markers)
{
    Begin(bmod::kTagMarkers);
    Int(int32_t(markers.size()));
    for (const cBmodMarker& marker : markers)
    {
        Int(0);
        Float(marker.time);
        String(marker.name);
    }
    End();
}

// The byte count is not compared with `count` and `fvf`; the caller must keep the three in step.
void cBmodWriter::Vertices(uint32_t fvf, uint32_t count, const tBmodBytes& bytes, int32_t processing,
                           const std::vector<float>& extras)
{
    Begin(bmod::kTagVertices);
    Int(int32_t(count));
    Int(int32_t(fvf));
    Int(processing);
    Bytes(bytes.data(), bytes.size());
    // From this version on the extras' count is written even when there are none. For earlier
    // versions any extras passed in are dropped without an error.
    if (m_Version >= bmod::kVersionVertexExtras)
    {
        Int(int32_t(extras.size()));
        for (float extra : extras)
            Float(extra);
    }
    End();
}

void cBmodWriter::Section(const cBmodSection& section)
{
    Begin(bmod::kTagSection);
    Byte(section.material);
    Byte(section.strip);
    Int(section.firstVertex);
    Int(section.vertexEnd);
    Int(section.indexCount);
    Int(0);
    Int(section.startIndex);
    Int(0);
    End();
}

// The count is of indices, not triangles. Three indices make a chunk of 8 + 4 + 6 = 18 bytes.
void cBmodWriter::Indices(const std::vector<uint16_t>& indices)
{
    Begin(bmod::kTagIndices);
    Int(int32_t(indices.size()));
    for (uint16_t index : indices)
        Short(index);
    End();
}

void cBmodWriter::PositionTrack(const std::vector<cBmodPositionKey>& keys)
{
    Begin(bmod::kTagPositionTrack);
    Int(int32_t(keys.size()));
    for (const cBmodPositionKey& key : keys)
    {
        // The file puts the value after the five curve parameters, while the struct has it second,
        // so a key can't be copied whole. Each key takes 36 bytes.
        for (float value : {key.time, key.tension, key.continuity, key.bias, key.easeIn, key.easeOut})
            Float(value);
        Vec3(key.value);
    }
    End();
}

void cBmodWriter::RotationTrack(const std::vector<cBmodRotationKey>& keys)
{
    Begin(bmod::kTagRotationTrack);
    Int(int32_t(keys.size()));
    for (const cBmodRotationKey& key : keys)
    {
        Float(key.time);
        // Zeros fill the five places that hold tension to easeOut in the other tracks; a rotation
        // key has no such fields. Each key takes 40 bytes.
        for (int ignored = 0; ignored < 5; ++ignored)
            Float(0);
        Quat(key.value);
    }
    End();
}

void cBmodWriter::ScaleTrack(const std::vector<cBmodScaleKey>& keys)
{
    Begin(bmod::kTagScaleTrack);
    Int(int32_t(keys.size()));
    for (const cBmodScaleKey& key : keys)
    {
        for (float value : {key.time, key.tension, key.continuity, key.bias, key.easeIn, key.easeOut})
            Float(value);
        Vec3(key.value);
        Quat(key.axis);
    }
    End();
}

void cBmodWriter::VisibilityTrack(const std::vector<cBmodVisibilityKey>& keys)
{
    Begin(bmod::kTagVisibilityTrack);
    Int(int32_t(keys.size()));
    for (const cBmodVisibilityKey& key : keys)
    {
        Float(key.time);
        // Written as given, not reduced to 0 or 1 as the node's flag is in Transform.
        Int(key.visible);
    }
    End();
}

void cBmodWriter::Flare(const cBmodFlare& flare)
{
    Begin(bmod::kTagFlare);
    Int(0);
    Vec3(flare.position);
    Int(0);
    Float(flare.globalScale);
    Int(0);
    String(flare.file);
    End();
}

void cBmodWriter::Clouds(const cBmodClouds& clouds)
{
    Begin(bmod::kTagClouds);
    // The sprite count stands before the two names, apart from the sprites it counts.
    Int(int32_t(clouds.sprites.size()));
    String(clouds.material);
    String(clouds.texture);
    for (const cBmodCloudSprite& sprite : clouds.sprites)
    {
        Vec3(sprite.position);
        Float(sprite.size);
        Int(int32_t(sprite.colour));
        Float(sprite.angle);
    }
    End();
}

// Plain fields inside the node's chunk, not a chunk of their own: 56 bytes, or 60 with the
// visibility flag.
void cBmodWriter::Transform(const cBmodTransform& transform)
{
    Vec3(transform.position);
    Quat(transform.rotation);
    Vec3(transform.scale);
    Quat(transform.scaleAxis);
    if (m_Version >= bmod::kVersionVisibility)
        Int(transform.visible ? 1 : 0);
}

void cBmodWriter::BeginNode(uint32_t tag, int32_t number, const std::string& name, const cBmodTransform& transform)
{
    Begin(tag);
    Int(number);
    String(name);
    if (m_Version >= bmod::kVersionNodeExtras)
    {
        Int(0);
        Int(0);
    }
    Transform(transform);
}

void cBmodWriter::BeginMesh()
{
    Begin(bmod::kTagMesh);
    Int(0);
    Int(0);
    Int(0);
}

void cBmodWriter::BeginMorphMesh(int32_t target, const std::string& name)
{
    Begin(bmod::kTagMorphMesh);
    Int(0);
    Int(0);
    Int(0);
    Int(target);
    Int(0);
    String(name);
}

void cBmodWriter::BeginFaces(int32_t flag)
{
    Begin(bmod::kTagFaces);
    Int(flag);
}

// `sectionCount` is written before any section exists and is never checked against those that
// follow.
void cBmodWriter::BeginLevel(float threshold, int32_t sectionCount)
{
    Begin(bmod::kTagLevel);
    Float(threshold);
    Int(sectionCount);
}

void cBmodWriter::BeginAnimSection(int32_t append)
{
    Begin(bmod::kTagAnimSection);
    Int(append);
}

// A light stores a bare position instead of a full transform, so it carries no visibility flag in
// any version.
void cBmodWriter::BeginOmni(const cBmodOmni& light)
{
    Begin(bmod::kTagOmniLight);
    Int(0);
    String(light.name);
    if (m_Version >= bmod::kVersionNodeExtras)
    {
        Int(0);
        Int(0);
    }
    Vec3(light.position);
    Int(0);
    Vec3(light.diffuse);
    Vec3(light.specular);
    Float(light.intensity);
    Float(light.parameter);
    Float(light.range);
}

// Returns a copy and leaves the writer usable: more chunks may follow, and another Finish
// overwrites the size with the new total. The size includes the 12-byte header.
cBmodFile cBmodWriter::Finish()
{
    if (!m_Open.empty())
        throw std::logic_error("BMOD writer: a chunk is still open");
    WriteInt(m_File.bytes, kSizeField, int32_t(m_File.bytes.size()));
    return m_File;
}
