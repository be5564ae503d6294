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
// What the bender bends is a bend target: one model of the plant with its
// bend record and the spring that sways it. A plant bends its own model;
// grass (GrassEntity.h) bends each of its pieces as a target of its own.
// While a bender keeps a target, its spring lives in the bender's own array
// (so that a frame's pass reads no plant, model or node), and the target
// reads and writes it there through its keeper; a target leaving its
// keeper, or the keeper ending first, takes the spring back. The plant
// tells the keepers of its targets at once whenever anything they copied of
// it changes.
//
// The bend is decoration: vegetation is outside the simulation's hash and
// its bend state is in no file.
#pragma once

#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

class cDynamicModel;
class cVegetable;

// One plant's spring: the displacement of its top and its change per frame.
struct tPlantBendSpring
{
    tVec3<float> offset;
    tVec3<float> velocity;
};

// What keeps the springs of the plants it bends, each in a slot of its own.
class iPlantBendKeeper
{
public:
    // The spring of the plant in `slot`.
    virtual tPlantBendSpring& KeptSpring(int slot) = 0;
    // Something the keeper reads of the plant in `slot` changed: it was
    // moved, turned, scaled, given another model or kind, shown, hidden or
    // given another height or bend factor. Read again before its next bend.
    virtual void PlantChanged(int slot) = 0;
    // The plant in `slot` leaves, taking its spring back; another plant
    // may be given the slot.
    virtual void Release(int slot) = 0;

protected:
    ~iPlantBendKeeper() = default;
};

// One model of a plant that the bender sways, and its spring.
class cBendTarget
{
public:
    // The model (null: the plant's own, whichever it has now).
    cBendTarget(cVegetable& plant, cModel* model) : m_Plant(plant), m_Model(model) {}
    // Leaves its keeper.
    ~cBendTarget();
    cBendTarget(const cBendTarget&) = delete;
    cBendTarget& operator=(const cBendTarget&) = delete;

    cVegetable& GetPlant() const { return m_Plant; }
    cModel* GetModel() const;
    // The model when it is a dynamic model with a bend record.
    cDynamicModel* GetBendModel() const;

    const tPlantBendSpring& Spring() const
    {
        return m_Keeper ? m_Keeper->KeptSpring(m_Slot) : m_OwnSpring;
    }
    tPlantBendSpring& Spring() { return m_Keeper ? m_Keeper->KeptSpring(m_Slot) : m_OwnSpring; }

    // The keeper of the spring and its slot there; null and -1 while the
    // target keeps it itself. Only keepers set them, and a keeper given up
    // hands the spring back first.
    iPlantBendKeeper* GetBendKeeper() const { return m_Keeper; }
    int GetBendSlot() const { return m_Slot; }
    void SetBendKeeper(iPlantBendKeeper* keeper, int slot);
    // Something the keeper copied of the target or its plant changed.
    void TellKeeper();

private:
    cVegetable& m_Plant;
    cModel* m_Model;
    // The spring while no keeper holds it.
    tPlantBendSpring m_OwnSpring = {{0, 0, 0}, {0, 0, 0}};
    iPlantBendKeeper* m_Keeper = nullptr;
    int m_Slot = -1;
};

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

    cVegetable() = default;
    ~cVegetable() override;
    cVegetable(const cVegetable&) = delete;
    cVegetable& operator=(const cVegetable&) = delete;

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
    // Each the root's, then the keeper told.
    void RefreshModel() override;
    void Show() override;
    void Hide() override;
    void SetProps(cEntityProps* props) override;

    virtual tVec3<float> GetBendOffset() const { return m_BendTarget.Spring().offset; }
    virtual void SetBendOffset(const tVec3<float>& offset) { m_BendTarget.Spring().offset = offset; }
    virtual float GetBendingStrengthMultiplier() const { return m_BendingStrengthMultiplier; }
    // Stores, then the bend metrics.
    virtual void SetBendingStrengthMultiplier(float value);
    virtual float GetBendFactor() const { return m_BendFactor; }
    virtual void SetBendFactor(float value);
    virtual float GetHeight() const { return m_Height; }
    virtual void SetHeight(float value);
    virtual tVec3<float> GetBendVelocity() const { return m_BendTarget.Spring().velocity; }
    virtual void SetBendVelocity(const tVec3<float>& velocity) { m_BendTarget.Spring().velocity = velocity; }
    virtual tVec3<float> GetBendBias() const { return m_BendBias; }
    virtual void SetBendBias(const tVec3<float>& bias) { m_BendBias = bias; }

    // Height: the model's box from bottom to top (z); bend factor:
    // sqrt(height) x multiplier x 0.2, 0 for no height. Nothing without a model.
    virtual void UpdateBendMetrics();
    // The bend record rests at the world matrix of the model's first child
    // node; nothing for a model without a record or child.
    virtual void RefreshBendRest();

    // The model when it is a dynamic model with a bend record.
    cDynamicModel* GetBendModel() const { return m_BendTarget.GetBendModel(); }
    cVegetableProps* GetVegetableProps() const;

    // What the bender sways of the plant: its own model first, then any
    // further models a kind bends (in their order).
    virtual int GetBendTargetCount() const { return 1; }
    virtual cBendTarget& GetBendTarget(int index);
    // The own model's target: its keeper and slot.
    iPlantBendKeeper* GetBendKeeper() const { return m_BendTarget.GetBendKeeper(); }
    int GetBendSlot() const { return m_BendTarget.GetBendSlot(); }
    void SetBendKeeper(iPlantBendKeeper* keeper, int slot) { m_BendTarget.SetBendKeeper(keeper, slot); }

    static void DeclareClass(cClass1& c);

protected:
    // The keepers of every target are told that the plant changed.
    void TellKeeper();

private:
    cBendTarget m_BendTarget{*this, nullptr};
    float m_BendingStrengthMultiplier = 1.0f;
    float m_BendFactor = 1.0f;
    float m_Height = 1.0f;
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
