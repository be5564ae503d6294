// cBmodWriter: writes BMOD model files chunk by chunk, in any of the four
// versions, filling every chunk size and the file size itself.
//
//     cBmodWriter writer(bmod::kVersionLast);
//     writer.BeginNode(bmod::kTagStaticObject, 0, "Box", cBmodTransform());
//     writer.BeginMesh();
//     writer.Vertices(fvf, count, bytes);
//     writer.Indices(indices);
//     writer.End();   // MESH
//     writer.End();   // OBST
//     cBmodFile file = writer.Finish();
//
// Fixed chunks are written whole by one call; list chunks are opened by a
// Begin call and closed by End once their children are written. The raw
// primitives let a test write whatever it likes anywhere, stray bytes
// included. The writer knows nothing of the scene classes: the content
// tools build the bundled models with it, and tests build their fixtures.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"
#include "Common/Scene/Models/BmodFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using tBmodBytes = std::vector<uint8_t>;

// A node's rest pose.
struct cBmodTransform
{
    tVec3<float> position = {0, 0, 0};
    Quaternion rotation = {0, 0, 0, 1};
    tVec3<float> scale = {1, 1, 1};
    Quaternion scaleAxis = {0, 0, 0, 1};
    bool visible = true; // written from kVersionVisibility on
};

// One texture binding of a material.
struct cBmodBinding
{
    int32_t texture = 0;
    int32_t coordinateSet = 0;
    int32_t addressU = 1; // wrap
    int32_t addressV = 1;
    int32_t source = 0;
};

struct cBmodMaterial
{
    std::string file; // empty: the default material
    std::vector<cBmodBinding> bindings;
    int32_t srcBlend = 2;  // one
    int32_t destBlend = 1; // zero
    int32_t zFunc = 4;     // less or equal
    int32_t cull = 3;      // counter-clockwise
    int32_t zWrite = 1;
    int32_t alphaBlend = 0;
    int32_t lighting = 1;
    // Diffuse, ambient, specular and emissive r, g, b, a, then the power.
    float surface[17] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
};

struct cBmodBone
{
    int32_t node = 0;
    Matrix4 offset = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

struct cBmodMarker
{
    float time = 0;
    std::string name;
};

struct cBmodSection
{
    uint8_t material = 0;
    uint8_t strip = bmod::kSectionList;
    int32_t firstVertex = 0;
    int32_t vertexEnd = 0;
    int32_t indexCount = 0;
    int32_t startIndex = 0;
};

struct cBmodPositionKey
{
    float time = 0;
    tVec3<float> value = {0, 0, 0};
    float tension = 0, continuity = 0, bias = 0, easeIn = 0, easeOut = 0;
};

struct cBmodRotationKey
{
    float time = 0;
    Quaternion value = {0, 0, 0, 1};
};

struct cBmodScaleKey
{
    float time = 0;
    tVec3<float> value = {1, 1, 1};
    float tension = 0, continuity = 0, bias = 0, easeIn = 0, easeOut = 0;
    Quaternion axis = {0, 0, 0, 1};
};

struct cBmodVisibilityKey
{
    float time = 0;
    int32_t visible = 1;
};

struct cBmodOmni
{
    std::string name;
    tVec3<float> position = {0, 0, 0};
    tVec3<float> diffuse = {1, 1, 1};
    tVec3<float> specular = {1, 1, 1};
    float intensity = 1;
    float parameter = 0;
    float range = 100;
};

struct cBmodFlare
{
    tVec3<float> position = {0, 0, 0};
    float globalScale = 1;
    std::string file;
};

struct cBmodCloudSprite
{
    tVec3<float> position = {0, 0, 0};
    float size = 1;
    uint32_t colour = 0xFFFFFFFF;
    float angle = 0;
};

struct cBmodClouds
{
    std::string material;
    std::string texture;
    std::vector<cBmodCloudSprite> sprites;
};

// Where a chunk stands in the file: [offset, end).
struct cBmodChunkPlace
{
    uint32_t tag;
    size_t offset;
    size_t end;
};

// A finished file, with the places of its chunks (in the order they were
// opened) for the damage functions.
class cBmodFile
{
public:
    tBmodBytes bytes;
    std::vector<cBmodChunkPlace> chunks;

    // The place of the `occurrence`-th chunk (from 0) with `tag`; throws
    // std::out_of_range when there is none.
    const cBmodChunkPlace& Find(uint32_t tag, int occurrence = 0) const;

    // Damage on purpose. Adds `delta` to the chunk's size field.
    void ShiftSize(uint32_t tag, int occurrence, int32_t delta);
    // Adds `delta` to the file header's size field.
    void ShiftFileSize(int32_t delta);
    // Appends `stray` to the chunk's content and grows it, every chunk
    // around it and the file by as much, so the bytes stand inside the
    // chunk's list as if they belonged there.
    void InsertStray(uint32_t tag, int occurrence, const tBmodBytes& stray);
    // Overwrites bytes in place.
    void Patch(size_t offset, const void* data, size_t count);
    // Keeps the first `length` bytes.
    void Cut(size_t length);

    void Save(const std::filesystem::path& path) const;
};

class cBmodWriter
{
public:
    explicit cBmodWriter(int32_t version = bmod::kVersionLast);

    int32_t GetVersion() const { return m_Version; }

    // Raw values at the end of the file.
    void Int(int32_t value);
    void Short(uint16_t value);
    void Byte(uint8_t value);
    void Float(float value);
    void Vec3(const tVec3<float>& value);
    void Quat(const Quaternion& value);
    void Matrix(const Matrix4& value);
    // The length, then the bytes, without a terminator.
    void String(const std::string& text);
    void Bytes(const void* data, size_t count);

    // Opens a chunk; End closes the innermost open chunk and fills its size.
    void Begin(uint32_t tag);
    void End();

    // Fixed chunks.
    void ModelBox(const tVec3<float>& minimum, const tVec3<float>& maximum);
    void ObjectBox(const tVec3<float>& minimum, const tVec3<float>& maximum);
    void Texture(const std::string& file);
    void Material(const cBmodMaterial& material);
    void BoneList(const std::vector<cBmodBone>& bones);
    void Markers(const std::vector<cBmodMarker>& markers);
    // `bytes` holds `count` vertices laid out as `fvf` says.
    void Vertices(uint32_t fvf, uint32_t count, const tBmodBytes& bytes, int32_t processing = 0,
                  const std::vector<float>& extras = {});
    void Section(const cBmodSection& section);
    void Indices(const std::vector<uint16_t>& indices);
    void PositionTrack(const std::vector<cBmodPositionKey>& keys);
    void RotationTrack(const std::vector<cBmodRotationKey>& keys);
    void ScaleTrack(const std::vector<cBmodScaleKey>& keys);
    void VisibilityTrack(const std::vector<cBmodVisibilityKey>& keys);
    void Flare(const cBmodFlare& flare);
    void Clouds(const cBmodClouds& clouds);

    // List chunks, closed by End.
    void BeginNode(uint32_t tag, int32_t number, const std::string& name, const cBmodTransform& transform);
    void BeginMesh();
    void BeginMorphMesh(int32_t target, const std::string& name);
    // With flag 0 the reader takes nothing more from the chunk.
    void BeginFaces(int32_t flag = 1);
    void BeginLevel(float threshold, int32_t sectionCount);
    void BeginAnimSection(int32_t append);
    void BeginOmni(const cBmodOmni& light);

    // The file with its size filled in. Every chunk must be closed.
    cBmodFile Finish();

private:
    void Transform(const cBmodTransform& transform);
    void Box(uint32_t tag, const tVec3<float>& minimum, const tVec3<float>& maximum);

    int32_t m_Version;
    cBmodFile m_File;
    std::vector<size_t> m_Open; // indices into m_File.chunks
};
