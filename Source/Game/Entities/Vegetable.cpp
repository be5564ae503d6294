/*
 * Keeps a plant's bending data in step with its model and placement. Loading a model weights its
 * vertices by height; Reinit then measures the model for the height and bend factor and sets the
 * bend record to its rest pose. Moving, turning or scaling the plant sets the rest pose again. The
 * setters that change what a bender may have copied end by telling the keepers of the plant's bend
 * targets, after the new value is in place, so that a keeper reading at once finds the new state.
 */
#include "Game/Entities/Vegetable.h"

#include "Common/Math/Geometry.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Scene/Models/BMODLoaderVariants.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/EntityProperties.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(cVegetableProps);
IMPLEMENT_CLASS(cVegetable);
IMPLEMENT_CLASS(cTree);
IMPLEMENT_CLASS(cPlant);

namespace
{
// The model's own box, computed first when stale.
Box3 VegetableBox(cModel& model)
{
    cBaseBoundingHull& hull = model;
    if (!hull.IsValid())
        hull.ComputeHull();
    // The hull's two corners may come in any order, so each axis is sorted to make a true minimum
    // and maximum.
    const tVec3<float>& a = hull.GetFirstCorner();
    const tVec3<float>& b = hull.GetSecondCorner();
    return {{std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)},
            {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}};
}
} // namespace

void cVegetableProps::DeclareClass(cClass1& c)
{
    SetEntityPropertyBits(
        c.AddProperty("BendingStrength", &cVegetableProps::GetBendingStrength, &cVegetableProps::SetBendingStrength),
        kEditPrototypeWindow, kStorePrototype);
    SetEntityPropertyBits(
        c.AddProperty("BendingDamping", &cVegetableProps::GetBendingDamping, &cVegetableProps::SetBendingDamping),
        kEditPrototypeWindow, kStorePrototype);
}

// ---------------------------------------------------------------- cBendTarget

cBendTarget::~cBendTarget()
{
    // The keeper holds the spring under this slot, so it must hear of the end while the target
    // still exists to take the spring back.
    if (m_Keeper)
        m_Keeper->Release(m_Slot);
}

// A target without a model of its own asks the plant at each call, and so follows the plant when
// its model is replaced.
cModel* cBendTarget::GetModel() const { return m_Model ? m_Model : m_Plant.GetModel(); }

cDynamicModel* cBendTarget::GetBendModel() const
{
    cModel* model = GetModel();
    // The kind is tested first because the static_cast below checks nothing itself.
    if (!model || !model->IsKindOf(cDynamicModel::GetTag()))
        return nullptr;
    auto* dynamic = static_cast<cDynamicModel*>(model);
    return dynamic->GetBendCount() > 0 ? dynamic : nullptr;
}

void cBendTarget::SetBendKeeper(iPlantBendKeeper* keeper, int slot)
{
    m_Keeper = keeper;
    m_Slot = keeper ? slot : -1;
}

void cBendTarget::TellKeeper()
{
    if (m_Keeper)
        m_Keeper->PlantChanged(m_Slot);
}

// ---------------------------------------------------------------- cVegetable

cVegetable::~cVegetable() = default;

cBendTarget& cVegetable::GetBendTarget(int) { return m_BendTarget; }

void cVegetable::CreateProps()
{
    auto* props = new cVegetableProps(this);
    SetProps(props);
    // Gives up the creator's reference after SetProps has the object; the other way round the
    // props could be gone before they are set.
    props->DropReference();
}

void cVegetable::LoadModel(const CString& fileName)
{
    cBMODLoaderPlant loader;
    LoadModelWith(loader, fileName);
    cModel* model = GetModel();
    if (!model)
        return;
    // The weight ramp runs over the model's own box, so it has to wait until the model is loaded.
    tBoxCorners corners;
    GetBoxCorners(VegetableBox(*model), corners);
    model->ApplyVertexWeightRamp(corners);
}

void cVegetable::Reinit()
{
    cEntity::Reinit();
    // The metrics need the model that the base Reinit leaves in place.
    UpdateBendMetrics();
    RefreshBendRest();
}

void cVegetable::SetScale(const tVec3<float>& scale)
{
    cEntity::SetScale(scale);
    RefreshBendRest();
}

void cVegetable::SetPos(const tVec3<float>& pos)
{
    cEntity::SetPos(pos);
    RefreshBendRest();
}

void cVegetable::SetRot(const Quaternion& rot)
{
    cEntity::SetRot(rot);
    RefreshBendRest();
}

void cVegetable::RefreshModel()
{
    cEntity::RefreshModel();
    TellKeeper();
}

void cVegetable::Show()
{
    cEntity::Show();
    TellKeeper();
}

void cVegetable::Hide()
{
    cEntity::Hide();
    TellKeeper();
}

void cVegetable::SetProps(cEntityProps* props)
{
    cEntity::SetProps(props);
    TellKeeper();
}

void cVegetable::SetBendFactor(float value)
{
    // A factor set directly lasts until UpdateBendMetrics next computes it from the height and
    // multiplier.
    m_BendFactor = value;
    TellKeeper();
}

void cVegetable::SetHeight(float value)
{
    m_Height = value;
    TellKeeper();
}

void cVegetable::TellKeeper()
{
    // Goes through the virtual count and getter, so kinds with several bend targets have all their
    // keepers told.
    for (int i = 0; i < GetBendTargetCount(); ++i)
        GetBendTarget(i).TellKeeper();
}

void cVegetable::SetBendingStrengthMultiplier(float value)
{
    m_BendingStrengthMultiplier = value;
    UpdateBendMetrics();
}

void cVegetable::UpdateBendMetrics()
{
    cModel* model = GetModel();
    if (!model)
        return;
    const Box3 box = VegetableBox(*model);
    m_Height = box.max.z - box.min.z;
    // A plant 4 high with a multiplier of 1.5 gets 2 x 1.5 x 0.2 = 0.6. The height test keeps a
    // flat model at 0.
    m_BendFactor = m_Height > 0 ? std::sqrt(m_Height) * m_BendingStrengthMultiplier * kBendFactorScale : 0.0f;
    TellKeeper();
}

void cVegetable::RefreshBendRest()
{
    cDynamicModel* model = GetBendModel();
    // Copies the matrix, so the record does not follow the node by itself; hence the call after
    // each change of position, rotation or scale.
    if (model && model->GetChildNodes().count > 0)
        model->GetBendTransform() = model->GetChildNodes()[0]->GetWorldMatrix();
    TellKeeper();
}


cVegetableProps* cVegetable::GetVegetableProps() const
{
    cEntityProps* props = GetProps();
    return props && props->IsA<cVegetableProps>() ? static_cast<cVegetableProps*>(props) : nullptr;
}

void cVegetable::DeclareClass(cClass1& c)
{
    SetEntityPropertyBits(c.AddProperty("BendingStrengthMultiplier", &cVegetable::GetBendingStrengthMultiplier,
                                        &cVegetable::SetBendingStrengthMultiplier),
                          kEditEntityWindow, kStoreLevel | kStoreSaveGame);
    // These two get no property bits, unlike the multiplier, which is stored with levels and save
    // games.
    c.AddProperty("BendingSpeed", &cVegetable::GetBendVelocity, &cVegetable::SetBendVelocity);
    c.AddProperty("BendingOffeset", &cVegetable::GetBendBias, &cVegetable::SetBendBias);
}
