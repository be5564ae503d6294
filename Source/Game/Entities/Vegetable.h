// cVegetable: a placed plant whose model bends in the wind; cTree and cPlant
// are the kinds the prototypes name.
//
// Its model is read by the plant reader (cBMODLoaderPlant): every mesh
// blends, vertex by vertex, between its own transform and the model's bend
// record, with weight 1 at the bottom of the plant and 0 at its top (1 - t
// cubed over the height t, for meshes whose file gives no weights). The
// plant bender (Game/Terrain/PlantBender.h) moves the bend state kept here
// (the offset of the plant's top and its velocity per frame) and writes the
// bend into the record; RefreshBendRest puts the record back at the rest
// pose whenever the plant is moved, turned or scaled.
//
// The bend is decoration: vegetation is outside the simulation's hash and
// its bend state is in no file.
#pragma once

#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

class cDynamicModel;

// The kind's bending: how far its plants visibly bend (0: not at all) and
// how their swing is damped each frame (times the bender's DefaultDamping).
class cVegetableProps : public cEntityProps
{
    DECLARE_CLASS(cVegetableProps, cEntityProps);

public:
    using cEntityProps::cEntityProps;

    virtual float GetBendingStrength() const { return m_BendingStrength; }
    virtual void SetBendingStrength(float value) { m_BendingStrength = value; }
    virtual float GetBendingDamping() const { return m_BendingDamping; }
    virtual void SetBendingDamping(float value) { m_BendingDamping = value; }

    static void DeclareClass(cClass1& c);

private:
    float m_BendingStrength = 1.0f;
    float m_BendingDamping = 1.0f;
};

class cVegetable : public cEntity
{
    DECLARE_CLASS(cVegetable, cEntity);

public:
    // The bend factor is this times the square root of the height times
    // the plant's multiplier.
    static constexpr float kBendFactorScale = 0.2f;

    bool IsOrdinaryEntity() const override { return false; }
    void CreateProps() override;
    // The model through the plant reader, its meshes weighted by height.
    void LoadModel(const CString& fileName) override;
    // The root's, then the bend metrics and rest, for prototypes too.
    void Reinit() override;
    // Each the root's, then the bend rest.
    void SetScale(const tVec3<float>& scale) override;
    void SetPos(const tVec3<float>& pos) override;
    void SetRot(const Quaternion& rot) override;

    virtual tVec3<float> GetBendOffset() const { return m_BendOffset; }
    virtual void SetBendOffset(const tVec3<float>& offset) { m_BendOffset = offset; }
    virtual float GetBendingStrengthMultiplier() const { return m_BendingStrengthMultiplier; }
    // Stores, then the bend metrics.
    virtual void SetBendingStrengthMultiplier(float value);
    virtual float GetBendFactor() const { return m_BendFactor; }
    virtual void SetBendFactor(float value) { m_BendFactor = value; }
    virtual float GetHeight() const { return m_Height; }
    virtual void SetHeight(float value) { m_Height = value; }
    virtual tVec3<float> GetBendVelocity() const { return m_BendVelocity; }
    virtual void SetBendVelocity(const tVec3<float>& velocity) { m_BendVelocity = velocity; }
    virtual tVec3<float> GetBendBias() const { return m_BendBias; }
    virtual void SetBendBias(const tVec3<float>& bias) { m_BendBias = bias; }

    // Height: the model's box from bottom to top (z); bend factor:
    // sqrt(height) x multiplier x 0.2, 0 for no height. Nothing without a model.
    virtual void UpdateBendMetrics();
    // The bend record rests at the world matrix of the model's first child
    // node; nothing for a model without a record or child.
    virtual void RefreshBendRest();

    // The model when it is a dynamic model with a bend record.
    cDynamicModel* GetBendModel() const;
    cVegetableProps* GetVegetableProps() const;

    static void DeclareClass(cClass1& c);

private:
    tVec3<float> m_BendOffset = {0, 0, 0};
    float m_BendingStrengthMultiplier = 1.0f;
    float m_BendFactor = 1.0f;
    float m_Height = 1.0f;
    tVec3<float> m_BendVelocity = {0, 0, 0};
    tVec3<float> m_BendBias = {0, 0, 0};
};

class cTree : public cVegetable
{
    DECLARE_CLASS(cTree, cVegetable);
};

class cPlant : public cVegetable
{
    DECLARE_CLASS(cPlant, cVegetable);
};
