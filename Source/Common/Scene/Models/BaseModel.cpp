// cBaseModel, the model definition declared with the scene roots.
#include "Common/Scene/Material.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/Meshes/NodeTeardown.h"
#include "Common/Scene/Models/Meshes/RestPose.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/System/StringUtils.h"

namespace
{
// Half the edge of the box of a model that holds nothing with bounds.
constexpr float kEmptyModelExtent = 0.01f;

bool SameText(const CString& a, const CString& b)
{
    return a.GetLength() == b.GetLength() && a.Compare(b) == 0;
}
} // namespace

cBaseModel::cBaseModel(const CString& name) : cBase3dNode(name) {}

cBaseModel::~cBaseModel()
{
    for (cMaterial* material : m_Materials)
        delete material;
    m_Materials.Clear();
    // The node tree goes before the models whose tracks it uses.
    ReleaseParts();
    // One reference is dropped for each BorrowFrom call, so a model borrowed twice is released
    // twice.
    for (cBaseModel* lender : m_Lenders)
        lender->DropReference();
}

void cBaseModel::BorrowFrom(cBaseModel& other)
{
    other.AddReference();
    m_Lenders.Add(&other);
}

void cBaseModel::Destruct() { DestroyNodeDefinition(*this); }

void cBaseModel::ResetLocalMatrix()
{
    m_Local = RestMatrix(*this);
    m_LocalValid = 1;
}

// Non-zero when at least one node or sprite group reports bounds. `|=` visits them all, where a
// short-circuit would stop at the first. The model's own local matrix is not applied: `matrix`
// goes down as it came.
int cBaseModel::ExtendBounds(const Matrix4& matrix, tVec3<float>& min, tVec3<float>& max)
{
    int result = 0;
    for (cBase3dNode* node : GetNodes())
        result |= node->ExtendBounds(matrix, min, max);
    for (cBaseSpriteGroup* group : GetSpriteGroups())
        result |= group->ExtendBounds(matrix, min, max);
    return result;
}

void cBaseModel::ComputeHull()
{
    tVec3<float> min, max;
    StartBounds(min, max);
    if (!ExtendBounds(IdentityMatrix4, min, max))
    {
        min = {-kEmptyModelExtent, -kEmptyModelExtent, -kEmptyModelExtent};
        max = {kEmptyModelExtent, kEmptyModelExtent, kEmptyModelExtent};
    }
    SetBox(min, max);
}

// Ignores case, and the first of several equal names wins. An unknown name gives 0, the same as a
// match on the first marker, so callers can't tell the two apart.
int cBaseModel::FindAnimSection(const CString& name) const
{
    const CString query = ToUpper(name);
    for (int i = 0; i < m_Markers.count; ++i)
    {
        if (SameText(ToUpper(m_Markers[i].name), query))
            return i;
    }
    return 0;
}

cAnimMarker cBaseModel::GetAnimSection(const CString& name) const
{
    // FindAnimSection returns 0 even for an empty list, so this check keeps the index below in
    // range.
    if (m_Markers.count == 0)
        return {0, CString()};
    return m_Markers[FindAnimSection(name)];
}
