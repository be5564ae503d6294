// The loader's node chunks (meshes, dummies, bones), the point lights, the
// boxes, the bone list and the markers, and the checks and finishing steps
// of a loaded definition.
#include "Common/Scene/Models/BMODLoader.h"

#include "Common/Scene/Models/Meshes/BaseMeshKinds.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/BmodFormat.h"
#include "Common/Scene/Models/Dummy.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Light.h"
#include "Common/Scene/Roots/Flare.h"
#include "Common/System/ChunkStream.h"
#include "Common/System/Exception.h"
#include "Common/Win32/IndexBuffer.h"
#include "Common/Win32/VertexBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

namespace
{
// Node numbers index a model's node table.
constexpr int32_t kNoNodeNumber = -1;
constexpr int32_t kMaxNodeNumber = 65535;
// Node chunks nest at most this deep.
constexpr int kMaxNodeDepth = 256;
// A skinned model blends between at most this many bone matrices.
constexpr int kMaxBones = 256;
// "quat(0,0,0,0) nem letezhet!" followed by the model's folder and name.
const char* const kZeroRotation = "quat(0,0,0,0) nem letezhet!";

[[noreturn]] void ThrowNodeChunkError() { throw cException(kChunkFileError, kSimpleExceptionKind); }

// A node's children animate when one of them has a keyframer or animated
// children of its own; the node's own keyframer does not count.
void MarkAnimatedChildren(cBaseManager3dRoot& node)
{
    node.SetChildrenAnimate(std::any_of(node.GetNodes().begin(), node.GetNodes().end(), [](cBase3dNode* child) {
        return child->GetBaseKeyframer() != nullptr || child->GetChildrenAnimate();
    }));
}

void Require(bool condition)
{
    if (!condition)
        ThrowNodeChunkError();
}

// Indices drawn by a section: three a triangle in a list, one a triangle
// after the first two in a strip.
int64_t IndicesDrawn(const cFaceSection& section)
{
    const int64_t primitives = section.primitiveCount;
    return section.primitiveType == kTriangleStrip ? primitives + 2 : primitives * 3;
}

// Every face section draws vertices and indices the mesh has, and every
// index names one of its vertices.
void CheckMesh(const cBase3dObject& mesh, int materialCount)
{
    const int64_t vertexCount = const_cast<cBase3dObject&>(mesh).GetStream(0)->GetVertexCount();
    const cIndexBuffer& indices = mesh.GetIndexBuffer();
    const int64_t indexCount = indices.GetIndexCount();
    for (const cFaceSection& section : mesh.GetFaceSections())
    {
        Require(section.material < materialCount);
        Require(section.minVertex >= 0 && section.vertexCount >= 0 &&
                int64_t(section.minVertex) + section.vertexCount <= vertexCount);
        Require(section.firstIndex >= 0 && section.firstIndex + IndicesDrawn(section) <= indexCount);
    }
    const cIndexView view(const_cast<cIndexBuffer&>(indices));
    const uint8_t* bytes = view.Get();
    for (int64_t i = 0; i < indexCount; ++i)
    {
        uint16_t index;
        std::memcpy(&index, bytes + i * sizeof index, sizeof index);
        Require(index < vertexCount);
    }
}
// Flare sizes in the files are made for unscaled nodes: each flare's global
// scale s becomes (s / L)^2 x 2.7, L the length of the vector of its node's
// three axis lengths (sqrt 3 unscaled), through the whole tree.
constexpr float kFlareScaleFactor = 2.7f;

void RescaleFlares(c3dNode& node)
{
    const Matrix4& m = node.GetWorldMatrix();
    float sum = 0;
    for (int row = 0; row < 3; ++row)
        sum += m.m[row][0] * m.m[row][0] + m.m[row][1] * m.m[row][1] + m.m[row][2] * m.m[row][2];
    const float length = std::sqrt(sum);
    for (cFlare* flare : node.GetChildFlares())
    {
        float& scale = flare->Settings().globalScale;
        if (length > 0)
            scale = (scale / length) * (scale / length) * kFlareScaleFactor;
    }
    for (c3dNode* child : node.GetChildNodes())
        RescaleFlares(*child);
}
} // namespace

bool cBMODLoader::ReadNodeChunk(uint32_t tag, cBaseManager3dRoot& parent, int64_t end)
{
    switch (tag)
    {
    case bmod::kTagStaticObject:
        ReadStaticObject(parent, end);
        return true;
    case bmod::kTagDynamicObject:
        ReadDynamicObject(parent, end);
        return true;
    case bmod::kTagMorphedObject:
        ReadMorphedObject(parent, end);
        return true;
    case bmod::kTagSkinnedObject:
        ReadSkinnedObject(parent, end);
        return true;
    case bmod::kTagDummy:
        ReadDummy(parent, end);
        return true;
    case bmod::kTagBone:
        ReadBone(parent, end);
        return true;
    case bmod::kTagOmniLight:
        ReadOmniLight(parent, end);
        return true;
    case bmod::kTagFlare:
        ReadFlare(parent, end);
        return true;
    case bmod::kTagClouds:
        ReadClouds(parent, end);
        return true;
    default:
        // skipped like unknown chunks.
        return false;
    }
}

template <class tNode>
tNode* cBMODLoader::ReadNode(cBaseManager3dRoot& parent, int64_t end)
{
    const int32_t number = ReadInt();
    Require(number >= kNoNodeNumber && number <= kMaxNodeNumber);
    const CString name = ReadUpperString();
    tNode* node = new tNode(name);
    ReadObject(*node, parent, end);
    node->SetIndex(number);
    return node;
}

template cBaseSkined3dObject* cBMODLoader::ReadNode<cBaseSkined3dObject>(cBaseManager3dRoot&, int64_t);

void cBMODLoader::ReadStaticObject(cBaseManager3dRoot& parent, int64_t end)
{
    ReadNode<cBaseStatic3dObject>(parent, end);
}

void cBMODLoader::ReadDynamicObject(cBaseManager3dRoot& parent, int64_t end)
{
    ReadNode<cBaseDynamic3dObject>(parent, end);
}

void cBMODLoader::ReadMorphedObject(cBaseManager3dRoot& parent, int64_t end)
{
    ReadNode<cBaseMorphed3dObject>(parent, end);
}

void cBMODLoader::ReadSkinnedObject(cBaseManager3dRoot& parent, int64_t end)
{
    ReadNode<cBaseSkined3dObject>(parent, end);
}

void cBMODLoader::ReadDummy(cBaseManager3dRoot& parent, int64_t end) { ReadNode<cBaseDummy>(parent, end); }

void cBMODLoader::ReadBone(cBaseManager3dRoot& parent, int64_t end) { ReadNode<cBaseBone>(parent, end); }

void cBMODLoader::ReadObject(cBase3dNode& node, cBaseManager3dRoot& parent, int64_t end)
{
    // Filed first: from here the parent owns the node, whatever fails next.
    m_Objects.Add(&node);
    node.SetManager(&parent);
    node.SetMatrixParent(&parent);
    Require(++m_Depth <= kMaxNodeDepth);
    if (m_Version >= bmod::kVersionNodeExtras)
    {
        ReadInt();
        ReadInt();
    }
    ReadTransform(node);

    cBase3dObject* mesh =
        node.IsKindOf(cBase3dObject::GetTag()) ? static_cast<cBase3dObject*>(&node) : nullptr;
    ReadChunkList(end, [&](uint32_t tag, int64_t chunkEnd) {
        switch (tag)
        {
        case bmod::kTagMesh:
        case bmod::kTagMorphMesh:
            // Dummies and bones hold no geometry: skipped like unknown chunks.
            if (mesh)
                ReadMesh(*mesh, chunkEnd, tag == bmod::kTagMorphMesh);
            return mesh != nullptr;
        case bmod::kTagObjectBox:
            if (mesh)
                ReadObjectBox(*mesh);
            return mesh != nullptr;
        case bmod::kTagAnimSection:
            ReadAnimSection(node, chunkEnd);
            return true;
        case bmod::kTagClouds:
            // Clouds belong to the whole model: inside a node the chunk is
            // skipped like an unknown one.
            return false;
        default:
            return ReadNodeChunk(tag, node, chunkEnd);
        }
    });
    --m_Depth;
    TidyKeyframer(node);
    MarkAnimatedChildren(node);
}

void cBMODLoader::ReadTransform(cBase3dNode& node)
{
    tVec3<float> position, scale;
    Quaternion rotation, scaleAxis;
    ReadVector(position);
    ReadQuaternion(rotation);
    ReadVector(scale);
    ReadQuaternion(scaleAxis);
    if (rotation.x == 0 && rotation.y == 0 && rotation.z == 0 && rotation.w == 0)
        throw cException(kZeroRotation + m_Folder + m_FileName, kSimpleExceptionKind);
    if (m_Version >= bmod::kVersionVisibility && ReadInt() == 0)
        node.SetHiddenFlag(true);
    node.SetPosition(position);
    node.SetRotation(rotation);
    node.SetScale(scale);
}

void cBMODLoader::ReadOmniLight(cBaseManager3dRoot& parent, int64_t end)
{
    ReadInt();
    const CString name = ReadUpperString();
    if (m_Version >= bmod::kVersionNodeExtras)
    {
        ReadInt();
        ReadInt();
    }
    tVec3<float> position, diffuse, specular;
    ReadVector(position);
    ReadInt();
    ReadVector(diffuse);
    ReadVector(specular);
    const float intensity = ReadFloat();
    const float parameter = ReadFloat();
    const float range = ReadFloat();

    auto* light = new cBasePointLight(name);
    light->position = position;
    light->parameter = parameter;
    light->range = range;
    light->diffuse = {diffuse.x, diffuse.y, diffuse.z, 1.0f};
    light->specular = {specular.x, specular.y, specular.z, 1.0f};
    light->intensity = intensity;
    light->SetManager(&parent);
    light->SetMatrixParent(&parent);
    // The light's own list: a container chunk's content belongs to it, the
    // rest is not used.
    ReadChunkList(end, [](uint32_t tag, int64_t) { return tag == bmod::kTagOmniContainer; });
}

void cBMODLoader::ReadFlare(cBaseManager3dRoot& parent, int64_t)
{
    ReadInt();
    tVec3<float> position;
    ReadVector(position);
    ReadInt();
    const float scale = ReadFloat();
    ReadInt();
    const CString file = ReadUpperString();
    auto* flare = new cBaseFlare(file);
    // Filed first: from here the parent owns the flare, whatever fails next.
    flare->SetManager(&parent);
    flare->SetMatrixParent(&parent);
    flare->ReadFile(file);
    flare->settings.position = position;
    flare->settings.globalScale = scale;
}

void cBMODLoader::ReadBox(cBaseBoundingHull& hull)
{
    tVec3<float> minimum, maximum;
    ReadVector(minimum);
    ReadVector(maximum);
    hull.SetBox(minimum, maximum);
}

void cBMODLoader::ReadObjectBox(cBase3dObject& node) { ReadBox(node); }

void cBMODLoader::ReadModelBox() { ReadBox(Definition()); }

void cBMODLoader::ReadBoneList()
{
    const int32_t count = ReadInt();
    CheckRecords(count, sizeof(int32_t) + bmod::kMatrixSize);
    for (int32_t i = 0; i < count; ++i)
    {
        cBoneRecord bone;
        bone.node = ReadInt();
        ReadBytes(bone.offset.m, sizeof bone.offset.m);
        m_Bones.Add(bone);
    }
}

void cBMODLoader::ReadAnimSectionList()
{
    const int32_t count = ReadInt();
    // The smallest marker: an int, the time and an empty name.
    constexpr int kSmallestMarker = 12;
    if (count > 0)
        CheckRecords(count, kSmallestMarker);
    for (int32_t i = 0; i < count; ++i)
    {
        ReadInt();
        const float time = ReadFloat();
        Definition().AddMarker({time, ReadUpperString()});
    }
}

void cBMODLoader::Validate() const
{
    Require(m_Bones.count <= kMaxBones);
    std::set<int32_t> numbers;
    for (const cBase3dNode* node : m_Objects)
    {
        numbers.insert(node->GetIndex());
        if (node->IsKindOf(cBase3dObject::GetTag()))
            CheckMesh(static_cast<const cBase3dObject&>(*node), m_Definition->GetMaterials().count);
    }
    for (const cBoneRecord& bone : m_Bones)
        Require(bone.node >= 0 && numbers.count(bone.node) > 0);
}

void cBMODLoader::FinishPrototype(cModel& prototype)
{
    cBaseModel& model = Definition();
    if (model.GetNodes().count == 0 && model.GetSpriteGroups().count == 0 && model.GetFlares().count > 0)
        model.SetFlareOnly(true);
    MarkAnimatedChildren(model);
    Validate();
    if (model.IsKindOf(cBaseDynamicModel::GetTag()))
    {
        for (const cBoneRecord& bone : m_Bones)
            static_cast<cBaseDynamicModel&>(model).AddBone(bone);
    }
    prototype.InitFromBase(&model);
    prototype.UpdateFrame();
    RescaleFlares(prototype);
}
