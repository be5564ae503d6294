// The four kinds of mesh instance, one per kind of mesh definition:
// static, dynamic, morphed and skinned. Each is made from its definition's
// kind when a model is placed, copies itself and ends itself the same way;
// the morphed kind adds its target weights, the skinned kind the vertex
// weight ramp.
#pragma once

#include "Common/Scene/Models/Meshes/3dObject.h"

// What the four kinds share: Delete, Clone and InitFromBase.
template <class tKind>
class tMeshKind : public c3dObject
{
public:
    void Destruct() override { DestroyObject(); }
    c3dRoot* Clone() override
    {
        auto* copy = new tKind;
        copy->CopyKindFrom(static_cast<tKind&>(*this));
        return copy;
    }
    void InitFromBase(cBase3dRoot* definition) override { InitObjectFromBase(definition); }

protected:
    void CopyKindFrom(tKind& source) { CopyObjectFrom(source); }
};

class cStatic3dObject : public tMeshKind<cStatic3dObject>
{
    DECLARE_TAGS(cStatic3dObject, c3dObject);
};

class cDynamic3dObject : public tMeshKind<cDynamic3dObject>
{
    DECLARE_TAGS(cDynamic3dObject, c3dObject);
};

class cMorphed3dObject : public tMeshKind<cMorphed3dObject>
{
    DECLARE_TAGS(cMorphed3dObject, c3dObject);
    friend class tMeshKind<cMorphed3dObject>;

public:
    // Stored only for an index inside the weight array (which may still be
    // empty).
    void SetWeight(int index, float weight);
    // The weight array first takes the definition's target count (new
    // weights 0); 0 for an index outside it.
    float GetWeight(int index);
    // Sets the weight of the target of that name when there is one and its
    // weight lies inside the array.
    void SetWeightByName(const CString& name, float weight);
    int GetWeightCount() const { return m_Weights.count; }

    // Device lights and world matrix, then the morph targets of the first
    // positive weights (at most three) as streams 1-3; streams left over
    // repeat the first target. Fewer than two weights bind no target.
    void PrepareDraw(cScene& scene, cRenderPassObj& pass) override;

protected:
    void CopyKindFrom(cMorphed3dObject& source);

private:
    void FitWeights();

    tArray<float> m_Weights;
};

class cSkined3dObject : public tMeshKind<cSkined3dObject>
{
    DECLARE_TAGS(cSkined3dObject, c3dObject);

public:
    // The first blend weight of every vertex falls from 1 at the box's first
    // corner to 0 at its last along world z (1 - t^3), unless the
    // definition suppresses the ramp.
    void ApplyVertexWeightRamp(const tBoxCorners& box) override;

    // As every mesh, but never culled by the frustum: the hull does not
    // follow the bones.
    void SubmitPasses(cCamera* camera, cModel* model, int visibility) override;
    // The bone matrices of the pass's model on the device: with a vertex
    // program, the offsets after the mesh's world matrix; otherwise indexed
    // blending on the device's world matrices 0.. (offset x bone world).
    void PrepareDraw(cScene& scene, cRenderPassObj& pass) override;
    // Blending and software processing off (not with a vertex program).
    void AfterDraw() override;

    // Three weights without indices blend 3; one index byte without
    // weights 256.
    static constexpr uint32_t kShaderVertexBlend = 1;

private:
    bool IsShaderSkinned() const;
};
