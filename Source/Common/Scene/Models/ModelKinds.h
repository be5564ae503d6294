// The kinds of model: their definitions and instances.
//
// Every loading caller asks for the dynamic model, whose definition keeps
// the skinning bones of the file and whose instance points each bone at its
// own node. The static kind (and the sky box on it) and the mobile kind
// (and the planet and the physical model on it) add nothing to the common
// model but what their own files say.
#pragma once

#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Roots/Model.h"

class cBaseStaticModel : public cBaseModel
{
    DECLARE_TAGS(cBaseStaticModel, cBaseModel);

public:
    using cBaseModel::cBaseModel;
};

class cBaseMobileModel : public cBaseModel
{
    DECLARE_TAGS(cBaseMobileModel, cBaseModel);

public:
    using cBaseModel::cBaseModel;
};

class cBaseDynamicModel : public cBaseModel
{
    DECLARE_TAGS(cBaseDynamicModel, cBaseModel);

public:
    using cBaseModel::cBaseModel;

    void AddBone(const cBoneRecord& bone) { m_Bones.Add(bone); }
    const tArray<cBoneRecord>& GetBones() const { return m_Bones; }
    // A plant's definition: its first bone is the bend bone, which the
    // bend record of each of its models drives.
    void MarkBendBone() { m_BendBoneCount = 1; }
    int GetBendBoneCount() const { return m_BendBoneCount; }

private:
    tArray<cBoneRecord> m_Bones;
    int m_BendBoneCount = 0;
};

// What every model kind supplies: its definition kind, its Delete, its
// clone and its copy.
template <class tKind, class tDefinition, class tBase = cModel>
class tModelKind : public tBase
{
public:
    void Destruct() override { this->DestroyModel(); }

    c3dRoot* Clone() override
    {
        auto* copy = new tKind;
        copy->CopyKindFrom(static_cast<tKind&>(*this));
        return copy;
    }

    cBaseModel* CreateDefinition(const CString& name) override
    {
        auto* definition = new tDefinition(name);
        this->SetDefinition(definition);
        definition->DropReference();
        this->InitFromBase(definition);
        return definition;
    }

protected:
    void CopyKindFrom(tKind& source) { this->CopyModelFrom(source); }
};

class cStaticModel : public tModelKind<cStaticModel, cBaseStaticModel>
{
    DECLARE_TAGS(cStaticModel, cModel);
};

class cSkyBox : public tModelKind<cSkyBox, cBaseStaticModel, cStaticModel>
{
    DECLARE_TAGS(cSkyBox, cStaticModel);

public:
    // The box's scale, so that it encloses whatever the camera sees.
    static constexpr float kScale = 100.0f;

    // Centred on the camera at its scale, drawn whole (never culled), with
    // its flares; nothing while hidden.
    void Render(cCamera* camera, int visibility) override;
};

class cMobileModel : public tModelKind<cMobileModel, cBaseMobileModel>
{
    DECLARE_TAGS(cMobileModel, cModel);
};

class cDynamicModel : public tModelKind<cDynamicModel, cBaseDynamicModel>
{
    DECLARE_TAGS(cDynamicModel, cModel);
    friend class tModelKind<cDynamicModel, cBaseDynamicModel>;

public:
    // A skinning bone: the bone's node in this model and its offset matrix.
    struct cBoneReference
    {
        c3dNode* node;
        int32_t number;
        Matrix4 offset;
    };

    // The node tree, then one reference per bone of the definition, each
    // to this model's node of the bone's number.
    void InitFromBase(cBase3dRoot* definition) override;
    const tArray<cBoneReference>& GetBoneReferences() const { return m_Bones; }

    // The common record, then the count of state entries and the entries.
    void ReadState(const uint8_t*& cursor, const uint8_t* end) override;
    void WriteState(tArray<uint8_t>& out) const override;

    // The entries the dynamic model keeps for its owner: a key and two
    // values. An entry whose b is 0 is removed, or never added.
    struct cStateEntry
    {
        int32_t key;
        float a;
        float b;
    };
    void UpdateStateEntry(const cStateEntry& entry);
    const tArray<cStateEntry>& GetStateEntries() const { return m_StateEntries; }

    // The bend record of vegetation: the transform a one-weight skinned
    // mesh blends its upper vertices towards (world matrix 1 of its draw,
    // the mesh's own transform being world matrix 0). It is the offset of
    // the model's first bone; the bend count says whether the model has one.
    int GetBendCount() const { return m_BendCount; }
    // Puts the record in front of the bones, on `node` (none: -1 as its number).
    void AddBendRecord(c3dNode* node, const Matrix4& transform);
    // The record's transform; only for a model whose bend count is nonzero.
    Matrix4& GetBendTransform() { return m_Bones[0].offset; }

protected:
    void CopyKindFrom(cDynamicModel& source);

private:
    // Points every bone at this model's node of its number.
    void BindBones(const tArray<cBoneReference>& bones);

    tArray<cBoneReference> m_Bones;
    tArray<cStateEntry> m_StateEntries;
    int m_BendCount = 0;
};

// The model of a kind tag: the sky box, planet, static and mobile tags give
// their kinds, any other tag a dynamic model.
cModel* CreateModelOfKind(const void* kind);
