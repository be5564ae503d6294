// The four kinds of mesh definition, one per object chunk of a model file:
// static ("OBST"), dynamic ("OBDY"), morphed ("OBMO") and skinned ("OBSK").
//
// A morphed mesh carries morph targets beside its main buffer: each target
// is a named vertex buffer that the device blends with the main one, and
// the targets are the mesh's streams 1, 2, ... A skinned mesh blends its
// vertices between the bones of its model.
#pragma once

#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/NodeTeardown.h"

class cBaseStatic3dObject : public cBase3dObject
{
    DECLARE_TAGS(cBaseStatic3dObject, cBase3dObject);

public:
    using cBase3dObject::cBase3dObject;
    void Destruct() override { DestroyNodeDefinition(*this); }
};

class cBaseDynamic3dObject : public cBase3dObject
{
    DECLARE_TAGS(cBaseDynamic3dObject, cBase3dObject);

public:
    using cBase3dObject::cBase3dObject;
    void Destruct() override { DestroyNodeDefinition(*this); }

    // Remakes the main vertex buffer and the 16-bit index buffer as dynamic
    // buffers of these sizes, drawn from their system copies, for code that
    // rewrites them every frame.
    void CreateDynamicBuffers(uint32_t fvf, uint32_t vertexCount, uint32_t indexCount);
};

class cBaseMorphed3dObject : public cBase3dObject
{
    DECLARE_TAGS(cBaseMorphed3dObject, cBase3dObject);

public:
    using cBase3dObject::cBase3dObject;
    ~cBaseMorphed3dObject() override;
    void Destruct() override { DestroyNodeDefinition(*this); }

    // Stream 0 is the main buffer, stream i >= 1 the buffer of target
    // i - 1; the targets up to it are made (unnamed, empty) when missing.
    cVertexBuffer* GetStream(int index) override;
    void SetStream(int index, cVertexBuffer* buffer) override;

    // Names target i - 1 (making the targets up to it); 0 names nothing.
    void SetTargetName(int index, const CString& name);
    // i such that target i - 1 has exactly this name; -1 for none.
    int FindTarget(const CString& name) const;
    // The name and buffer of target i - 1: empty and null for 0 and for
    // indices past the last target.
    CString GetTargetName(int index) const;
    cVertexBuffer* GetTargetBuffer(int index) const;
    int GetTargetCount() const { return m_Targets.count; }

private:
    struct cTarget
    {
        CString name;
        cVertexBuffer* buffer;
    };

    // Target i - 1, made with the targets before it when missing.
    cTarget& MakeTarget(int index);
    const cTarget* FindTargetOf(int index) const;

    tArray<cTarget> m_Targets;
};

class cBaseSkined3dObject : public cBase3dObject
{
    DECLARE_TAGS(cBaseSkined3dObject, cBase3dObject);

public:
    using cBase3dObject::cBase3dObject;
    void Destruct() override { DestroyNodeDefinition(*this); }

    // Set by the loaders that skin on the device with a vertex shader.
    bool IsShaderSkinned() const { return m_ShaderSkinned != 0; }
    void SetShaderSkinned(bool skinned) { m_ShaderSkinned = skinned ? 1 : 0; }
    // Suppresses the vertex weight ramp: set by the plant loader when the
    // file gives the vertices' weights itself.
    bool IsWeightRampSuppressed() const { return m_SuppressWeightRamp != 0; }
    void SetWeightRampSuppressed(bool suppressed) { m_SuppressWeightRamp = suppressed ? 1 : 0; }
    // The file's vertex normals, kept by the plant loader, whose vertex
    // stream has none.
    tArray<tVec3<float>>& GetNormals() { return m_Normals; }

private:
    uint8_t m_ShaderSkinned = 0;
    uint8_t m_SuppressWeightRamp = 0;
    tArray<tVec3<float>> m_Normals;
};
