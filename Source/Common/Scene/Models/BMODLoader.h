// cBMODLoader: reads a BMOD model file into a model definition and its tree
// of node definitions, inside a prototype model instance kept in a cache of
// models by upper-cased file name; every load hands out a clone of the
// prototype.
//
// A loader lives for one Load, on the caller's stack:
//
//     cBMODLoader loader;
//     cModel* model = loader.Load(cDynamicModel::GetTag(), "Models\\Tank.bmod", 0, 42, D3DUSAGE_WRITEONLY);
//
// The file is read into memory once and walked in place. Every read stays
// inside the chunk being read, every count is weighed against the bytes
// left before anything is allocated for it, and the finished definition is
// checked as a whole (materials, vertex and index ranges, bones) before the
// prototype's instances are built from it. A file that fails any of this
// leaves nothing behind: its cache entry goes, and the prototype with its
// definition, textures and materials is released.
//
// The cache is filed by file name inside the data tree: a program moved to
// another tree ends the prototypes of the earlier one at its next load, so
// that a name is never served from a tree it no longer reads.
//
// The plant and stream loaders derive from this class and replace some of
// its reading steps, hence the virtual operations.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"
#include "Common/Scene/Keyframer.h"
#include "Common/System/Array.h"
#include "Common/Win32/VertexFormatIdentifier.h"
#include "Platform/Framework/String.h"

#include <cstdint>
#include <functional>
#include <memory>

class cBase3dNode;
class cBase3dObject;
class cBaseBoundingHull;
class cBaseManager3dRoot;
class cBaseModel;
class cChunkStream;
class cModel;
class cTexture;

// A skinning bone of the "BLST" chunk: the bone's node number and the
// matrix from model space into the bone's space.
struct cBoneRecord
{
    int32_t node;
    Matrix4 offset;
};

class cModelLoader
{
public:
    virtual ~cModelLoader() = default;
};

class cBMODLoader : public cModelLoader
{
public:
    // Keys closer in time than this to the last key kept are dropped.
    static constexpr float kDefaultKeySpacing = 300.0f;

    cBMODLoader();
    ~cBMODLoader() override;
    cBMODLoader(const cBMODLoader&) = delete;
    cBMODLoader& operator=(const cBMODLoader&) = delete;

    // Values at the cursor.
    virtual int32_t ReadInt();
    virtual uint16_t ReadShort();
    virtual uint8_t ReadByte();
    virtual float ReadFloat();
    virtual void ReadBytes(void* buffer, uint64_t count);

    // A new model of the kind the tag names (a clone of the cached
    // prototype, which the first load of the name builds). The third
    // argument is not used; `settingOne` is kept; `bufferUsage` is the
    // Direct3D usage of every vertex buffer made.
    virtual cModel* Load(const void* kind, const CString& fileName, int third, int settingOne, uint32_t bufferUsage);

    virtual void SetKeySpacing(float spacing) { m_KeySpacing = spacing; }
    virtual float GetKeySpacing() const { return m_KeySpacing; }

    // The readers, one per chunk; list chunks read their children up to `end`.
    virtual void ReadBox(cBaseBoundingHull& hull);
    virtual void ReadTransform(cBase3dNode& node);
    virtual void ReadObject(cBase3dNode& node, cBaseManager3dRoot& parent, int64_t end);
    virtual void ReadVertices(cBase3dObject& node, int target);
    virtual void ReadLod(cBase3dObject& node, int64_t end);
    virtual void ReadSection(cBase3dObject& node);
    virtual void ReadFaces(cBase3dObject& node, int64_t end);
    virtual void ReadIndices(cBase3dObject& node);
    virtual void ReadMesh(cBase3dObject& node, int64_t end, bool morph);
    virtual void ReadPositionTrack(cBase3dNodeKeyframer& keyframer, const tVec3<float>& rest);
    virtual void ReadRotationTrack(cBase3dNodeKeyframer& keyframer, const Quaternion& rest);
    virtual void ReadScaleTrack(cBase3dNodeKeyframer& keyframer, const tVec3<float>& rest);
    virtual void ReadVisibilityTrack(cBase3dNodeKeyframer& keyframer);
    // A count and that many 12-byte keys reserved in the last section's
    // position track; no chunk of the format leads here.
    virtual void ReadPlainTrack(cBase3dNodeKeyframer& keyframer);
    virtual void ReadAnimSection(cBase3dNode& node, int64_t end);
    virtual void ReadObjectBox(cBase3dObject& node);
    virtual void ReadModelBox();
    virtual void ReadTexture();
    virtual void ReadMaterial();
    virtual void ReadBoneList();
    virtual void ReadAnimSectionList();
    virtual void ReadChunks(int64_t end);
    virtual void ReadStaticObject(cBaseManager3dRoot& parent, int64_t end);
    virtual void ReadDynamicObject(cBaseManager3dRoot& parent, int64_t end);
    virtual void ReadMorphedObject(cBaseManager3dRoot& parent, int64_t end);
    virtual void ReadSkinnedObject(cBaseManager3dRoot& parent, int64_t end);
    virtual void ReadDummy(cBaseManager3dRoot& parent, int64_t end);
    virtual void ReadBone(cBaseManager3dRoot& parent, int64_t end);
    virtual void ReadOmniLight(cBaseManager3dRoot& parent, int64_t end);
    // A lens flare: its position, its scale and the name of its file under
    // "Effects/Flares/", which must exist.
    virtual void ReadFlare(cBaseManager3dRoot& parent, int64_t end);
    // A cloud sprite group ("CLOU"), hung below the parent.
    virtual void ReadClouds(cBaseManager3dRoot& parent, int64_t end);

    // The cache of prototypes by upper-cased file name, shared by every
    // loader. Its changes are logged on ProgLog.
    virtual cModel* FindModel(const CString& name);
    virtual void StoreModel(const CString& name, cModel* model);
    virtual void RemoveModel(const CString& name);
    virtual void RemoveByModel(cModel* model);
    // Empties the cache and ends each prototype it held (once, however many
    // names it was stored under), without a log line.
    static void EndCachedPrototypes();

    const CString& GetFileName() const { return m_FileName; }
    const CString& GetFolder() const { return m_Folder; }
    int GetVersion() const { return m_Version; }

protected:
    // Reads chunk headers up to `end` and hands each chunk to `read` with
    // its tag and end; a chunk `read` does not take (false) is skipped.
    // The cursor must land exactly on `end`.
    using tChunkReader = std::function<bool(uint32_t tag, int64_t chunkEnd)>;
    void ReadChunkList(int64_t end, const tChunkReader& read);
    // A string of the file, cut at an embedded zero byte.
    CString ReadString();
    CString ReadUpperString();
    // Throws the chunk error unless `count` records of `size` bytes are left.
    void CheckRecords(int64_t count, int size) const;

    cChunkStream& Stream() { return *m_Stream; }
    cBaseModel& Definition() { return *m_Definition; }
    // The bones of the file's bone lists, in the order read.
    tArray<cBoneRecord>& Bones() { return m_Bones; }
    // The vertex-buffer usage the load was given.
    uint32_t GetBufferUsage() const { return m_BufferUsage; }

    // The head of a VERT chunk and its vertices, still in the file image.
    struct cVertexRun
    {
        uint32_t count;
        uint32_t format;
        int32_t softwareRequest;
        cVertexFormatIdentifier layout;
        const uint8_t* vertices; // count x layout.vertexSize bytes

        const uint8_t* Vertex(uint32_t i) const { return vertices + size_t(i) * layout.vertexSize; }
    };
    // Reads the head of a VERT chunk and takes its vertices; a format a
    // model may not use, or more vertices than the chunk holds, throws.
    cVertexRun ReadVertexRun();
    // Makes `stream` of the mesh a buffer of `count` vertices of `format`
    // and fills it from `vertices` (count x the format's size bytes).
    static void CreateStream(cBase3dObject& node, int stream, uint32_t usage, uint32_t format, uint32_t count,
                             const void* vertices);
    // The end of a VERT chunk: the file's colour of every vertex is kept,
    // the extra values of later versions are skipped and the mesh gets the
    // box (the empty box at the origin without vertices).
    void FinishVertices(cBase3dObject& node, const cVertexRun& run, const tVec3<float>& min, const tVec3<float>& max);

    // Reads an object chunk's number and name into a new node of kind
    // tNode, then the object itself.
    template <class tNode>
    tNode* ReadNode(cBaseManager3dRoot& parent, int64_t end);

    // The cache of prototypes itself, without the log lines.
    static cModel* FindCached(const CString& key);
    static void AddCached(const CString& key, cModel* model);
    static void RemoveCached(const CString& key);

private:
    // Ends every cached prototype, without a log line, when the data tree
    // is another than the one they were read from.
    static void ForgetAnEarlierDataTree();
    // The chunks that may stand both at the top level and under a node:
    // nodes and lights; false for any other tag.
    bool ReadNodeChunk(uint32_t tag, cBaseManager3dRoot& parent, int64_t end);
    // Drops the track lists of the node's keyframer that animate nothing.
    void TidyKeyframer(cBase3dNode& node);
    // A position or scale track of keys of `keySize` bytes into the channel.
    void ReadVectorTrack(cVectorChannel& channel, int keySize);
    // Keeps the first and last keys of a run of `count` and every key at
    // least the key spacing after the last one kept.
    bool KeepKey(int index, int count, float time, float& lastKept) const;
    void ReadVector(tVec3<float>& vector);
    void ReadQuaternion(Quaternion& quaternion);
    void LoadPrototype(cModel& prototype, int settingOne, uint32_t bufferUsage);
    void FinishPrototype(cModel& prototype);
    void Validate() const;
    void ReleaseTextures();

    CString m_FileName;
    CString m_Folder;
    int m_Version = 0;
    std::unique_ptr<cChunkStream> m_Stream;
    cBaseModel* m_Definition = nullptr;
    bool m_SoftwareProcessing = false;
    float m_KeySpacing = kDefaultKeySpacing;
    tArray<cBoneRecord> m_Bones;
    tArray<cBase3dNode*> m_Objects;
    tArray<cTexture*> m_Textures;
    tArray<uint16_t> m_IndexStaging;
    int m_SettingOne = 0;
    uint32_t m_BufferUsage = 0;
    int m_Depth = 0; // node chunks open around the cursor
};
