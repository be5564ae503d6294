// The loader's frame: the load itself, the chunk lists, the values at the
// cursor and the cache of prototypes. The chunk readers live in the
// BMODLoader*.cpp files beside this one.
#include "Common/Scene/Models/BMODLoader.h"

#include "Common/Scene/Models/BmodFormat.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/ChunkStream.h"
#include "Common/System/Exception.h"
#include "Common/System/HashMap.h"
#include "Common/System/LogChannel.h"
#include "Common/System/StringUtils.h"
#include "Common/Win32/Texture.h"
#include "Platform/Win32/PathResolver.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace
{
const char* const kNotBmod = "This is not a BMOD file: ";
const char* const kBadVersion = "cBMODLoader: Incompatible file version!";

// The character models: files whose vertex buffers are always processed in
// software. Our data has none.
constexpr std::initializer_list<const char*> kCharacterModels = {};

using tModelCache = tHashMap<cModel*, CString, kDefaultHashBuckets>;

// Made once and never destroyed: the model server empties it in the exit
// clean-up, which may run after the program's static objects are gone.
tModelCache& ModelCache()
{
    static tModelCache* const s_Cache = new tModelCache;
    return *s_Cache;
}

// The data tree the cached prototypes were read from (the path resolver's
// count of data roots).
int& CachedDataRoot()
{
    static int s_DataRoot = 0;
    return s_DataRoot;
}

// The path up to and including its last separator; empty when there is
// none or the path starts with it.
CString FolderOf(const CString& path)
{
    for (int i = path.GetLength() - 1; i > 0; --i)
    {
        if (path[i] == '/' || path[i] == '\\')
            return path.Left(i + 1);
    }
    return CString();
}

bool IsCharacterModel(const CString& upperName)
{
    const int slash = upperName.ReverseFind('/');
    const CString base = slash < 0 ? upperName : upperName.Mid(slash + 1);
    for (const char* model : kCharacterModels)
    {
        if (ToUpper(model) == base)
            return true;
    }
    return false;
}
} // namespace

cBMODLoader::cBMODLoader() = default;

cBMODLoader::~cBMODLoader() { ReleaseTextures(); }

int32_t cBMODLoader::ReadInt() { return m_Stream->Read<int32_t>(); }

uint16_t cBMODLoader::ReadShort() { return m_Stream->Read<uint16_t>(); }

uint8_t cBMODLoader::ReadByte() { return m_Stream->Read<uint8_t>(); }

float cBMODLoader::ReadFloat() { return m_Stream->Read<float>(); }

void cBMODLoader::ReadBytes(void* buffer, uint64_t count) { m_Stream->Read(buffer, count); }

void cBMODLoader::ReadVector(tVec3<float>& vector)
{
    vector.x = ReadFloat();
    vector.y = ReadFloat();
    vector.z = ReadFloat();
}

void cBMODLoader::ReadQuaternion(Quaternion& quaternion)
{
    quaternion.x = ReadFloat();
    quaternion.y = ReadFloat();
    quaternion.z = ReadFloat();
    quaternion.w = ReadFloat();
}

CString cBMODLoader::ReadString()
{
    const int32_t length = ReadInt();
    CheckRecords(length, 1);
    const char* text = reinterpret_cast<const char*>(m_Stream->Take(uint64_t(length)));
    return CString(text, int(strnlen(text, size_t(length))));
}

CString cBMODLoader::ReadUpperString() { return ToUpper(ReadString()); }

void cBMODLoader::CheckRecords(int64_t count, int size) const
{
    if (count < 0)
        throw cException(kChunkFileError, kSimpleExceptionKind);
    m_Stream->CheckAvailable(uint64_t(count) * uint64_t(size));
}

void cBMODLoader::ReadChunkList(int64_t end, const tChunkReader& read)
{
    const cChunkStream::cLimit list(*m_Stream, end);
    while (m_Stream->GetPosition() < end)
    {
        const int64_t start = m_Stream->GetPosition();
        const uint32_t tag = uint32_t(ReadInt());
        const int32_t size = ReadInt();
        if (size < bmod::kChunkHeaderSize || size > end - start)
            throw cException(kChunkFileError, kSimpleExceptionKind);
        const int64_t chunkEnd = start + size;
        bool taken;
        {
            const cChunkStream::cLimit chunk(*m_Stream, chunkEnd);
            taken = read(tag, chunkEnd);
        }
        if (!taken)
            m_Stream->Seek(chunkEnd);
    }
}

cModel* cBMODLoader::Load(const void* kind, const CString& fileName, int, int settingOne, uint32_t bufferUsage)
{
    m_Folder = FolderOf(fileName);
    ReleaseTextures();
    m_Objects.Clear();
    m_Bones.Clear();
    m_Depth = 0;
    m_FileName = ToUpper(fileName);
    m_SoftwareProcessing = IsCharacterModel(m_FileName);

    ForgetAnEarlierDataTree();
    cModel* prototype = FindModel(m_FileName);
    if (!prototype)
    {
        prototype = CreateModelOfKind(kind);
        StoreModel(m_FileName, prototype);
        try
        {
            LoadPrototype(*prototype, settingOne, bufferUsage);
        }
        catch (...)
        {
            RemoveModel(m_FileName);
            prototype->Destruct();
            ReleaseTextures();
            m_Stream.reset();
            m_Definition = nullptr;
            throw;
        }
    }
    return static_cast<cModel*>(prototype->Clone());
}

void cBMODLoader::LoadPrototype(cModel& prototype, int settingOne, uint32_t bufferUsage)
{
    m_Stream = std::make_unique<cChunkStream>(m_FileName);
    if (uint32_t(ReadInt()) != bmod::kTagFile)
        throw cException(kNotBmod + m_FileName, kSimpleExceptionKind);
    const int64_t end = ReadInt();
    m_SettingOne = settingOne;
    m_BufferUsage = bufferUsage;
    m_Definition = prototype.CreateDefinition(m_FileName);
    {
        const cChunkStream::cLimit file(*m_Stream, end);
        ReadChunks(end);
    }
    FinishPrototype(prototype);
    m_Stream.reset();
    ReleaseTextures();
}

void cBMODLoader::ReadChunks(int64_t end)
{
    m_Version = ReadInt();
    if (m_Version < bmod::kVersionFirst || m_Version > bmod::kVersionLast)
        throw cException(kBadVersion, kSimpleExceptionKind);
    cBaseModel& model = Definition();
    ReadChunkList(end, [&](uint32_t tag, int64_t chunkEnd) {
        switch (tag)
        {
        case bmod::kTagModelBox:
            ReadModelBox();
            return true;
        case bmod::kTagTexture:
            ReadTexture();
            return true;
        case bmod::kTagMaterial:
            ReadMaterial();
            return true;
        case bmod::kTagBoneList:
            ReadBoneList();
            return true;
        case bmod::kTagMarkers:
            ReadAnimSectionList();
            return true;
        default:
            return ReadNodeChunk(tag, model, chunkEnd);
        }
    });
    model.ComputeHull();
}

cModel* cBMODLoader::FindCached(const CString& key)
{
    cModel* model = nullptr;
    ModelCache().Lookup(key, model);
    return model;
}

void cBMODLoader::AddCached(const CString& key, cModel* model) { ModelCache().Add(key, model); }

void cBMODLoader::RemoveCached(const CString& key) { ModelCache().RemoveIfPresent(key); }

cModel* cBMODLoader::FindModel(const CString& name) { return FindCached(name); }

void cBMODLoader::StoreModel(const CString& name, cModel* model)
{
    ProgLog.Printf("cBMODLoader: %s Storing", name.GetString());
    if (ModelCache().Contains(name))
        ProgLog.Printf("cBMODLoader: %s DUPLICATE Storing", name.GetString());
    else
        AddCached(name, model);
}

void cBMODLoader::RemoveModel(const CString& name)
{
    ProgLog.Printf("cBMODLoader: %s Remove", name.GetString());
    RemoveCached(name);
}

void cBMODLoader::RemoveByModel(cModel* model)
{
    // The plant and stream readers keep other models of the same file under
    // keys of their own: the file name is the key only when it holds this
    // model.
    const cBase3dRoot* definition = model ? model->GetDefinition() : nullptr;
    if (definition && FindCached(definition->GetName()) == model)
        return cBMODLoader::RemoveModel(definition->GetName());
    tModelCache::iterator entry(ModelCache());
    while (entry.Next())
    {
        if (entry.GetValue() != model)
            continue;
        const CString key = entry.GetKey();
        ProgLog.Printf("cBMODLoader: %s Remove By Model", key.GetString());
        ModelCache().Remove(key);
        return;
    }
}

void cBMODLoader::ForgetAnEarlierDataTree()
{
    const int dataRoot = cPathResolver::Instance().GetDataRootVersion();
    if (CachedDataRoot() == dataRoot)
        return;
    CachedDataRoot() = dataRoot;
    // A prototype of the same name read from an earlier tree would stand in
    // for this tree's file, or for its absence. Models cloned from them keep
    // their definitions by reference.
    EndCachedPrototypes();
}

void cBMODLoader::EndCachedPrototypes()
{
    std::vector<cModel*> prototypes;
    tModelCache::iterator entry(ModelCache());
    while (entry.Next())
    {
        if (std::find(prototypes.begin(), prototypes.end(), entry.GetValue()) == prototypes.end())
            prototypes.push_back(entry.GetValue());
    }
    ModelCache().RemoveAll();
    for (cModel* prototype : prototypes)
        prototype->Destruct();
}

void cBMODLoader::ReleaseTextures()
{
    for (cTexture* texture : m_Textures)
        cGfxApiResource::GiveBack(texture);
    m_Textures.Clear();
}
