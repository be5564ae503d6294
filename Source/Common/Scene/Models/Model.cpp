// cModel, the model instance declared with the scene roots: its materials,
// its place in the scene's sector grid, its animation and its state record.
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Instances.h"
#include "Common/Scene/Models/Meshes/Bounds.h"
#include "Common/Scene/Models/Meshes/NodeTeardown.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/Scene/Roots/Mover.h"
#include "Common/Scene/Roots/SpriteGroup.h"
#include "Common/Scene/Models/StateRecord.h"
#include "Common/System/Exception.h"
#include "Platform/Win32/SystemClock.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace
{
// Half the edge of the box of a model that holds nothing with bounds.
constexpr float kEmptyBoundsExtent = 0.01f;

// Clones count as well, since Clone builds them through the default constructor.
int s_LiveModels = 0;

// A colour value times 255 as a byte: truncated toward zero, held within
// 32 bits, then its low byte; NaN gives 0.
uint32_t FactorByte(float value)
{
    const float scaled = value * 255.0f;
    // Without this test fmin would turn NaN into the upper limit, whose low byte is 128.
    if (std::isnan(scaled))
        return 0;
    // The upper limit is the largest float below 2^31, so the cast stays defined. The low byte
    // wraps rather than saturates: 0.5 gives 127, but 2.0 gives 510 and so 254.
    const float clamped = std::fmax(float(INT_MIN), std::fmin(scaled, 2147483520.0f));
    return uint32_t(int32_t(clamped)) & 0xFF;
}


} // namespace

cModel::cModel() { ++s_LiveModels; }

cModel::~cModel()
{
    --s_LiveModels;
    ForgetOcclusionPoint();
    DeleteMaterials();
}

int cModel::GetLiveCount() { return s_LiveModels; }

cBaseModel* cModel::GetModelDefinition() const
{
    // The tag is checked before the cast, so a definition of another kind reads as none, and
    // callers must handle null.
    cBase3dRoot* definition = GetDefinition();
    return definition && definition->IsKindOf(cBaseModel::GetTag()) ? static_cast<cBaseModel*>(definition)
                                                                      : nullptr;
}

void cModel::InitFromBase(cBase3dRoot* definition)
{
    if (definition && definition->IsKindOf(cBase3dNode::GetTag()))
        InitNodeFromBase(*this, static_cast<cBase3dNode&>(*definition));
    // CopyMaterialsFrom only appends, so the materials of an earlier definition have to go first.
    DeleteMaterials();
    if (cBaseModel* model = GetModelDefinition())
        CopyMaterialsFrom(model->GetMaterials());
}

// Each model owns its own material objects, which ApplyColor changes and DeleteMaterials deletes.
// A null entry is copied as null, so the indexes keep matching the source's.
void cModel::CopyMaterialsFrom(const tArray<cMaterial*>& materials)
{
    for (const cMaterial* material : materials)
        m_Materials.Add(material ? new cMaterial(*material) : nullptr);
}

// Both models gather the moves of the copy's nodes while they are made, as a
// batch that leaves no trace: the nodes tell first the source and then the
// copy of each move, and the copy takes the source's hulls afterwards.
class cModel::cCopyBatch
{
public:
    cCopyBatch(cModel& copy, cModel& source)
        : m_Copy(copy), m_Source(source), m_Batching(source.m_Batching), m_Changed(source.m_Changed)
    {
        // While the flag is up, OnNodeMoved only marks the model changed and leaves hulls and
        // sectors alone.
        m_Source.m_Batching = m_Copy.m_Batching = 1;
    }
    ~cCopyBatch()
    {
        // The source may already have been in a batch, so both its flags return to their saved
        // values. SetBatching(false) is avoided here because it would invalidate the hulls.
        m_Source.m_Batching = m_Batching;
        m_Source.m_Changed = m_Changed;
        m_Copy.m_Batching = m_Copy.m_Changed = 0;
    }
    cCopyBatch(const cCopyBatch&) = delete;
    cCopyBatch& operator=(const cCopyBatch&) = delete;

private:
    cModel& m_Copy;
    cModel& m_Source;
    uint8_t m_Batching;
    uint8_t m_Changed;
};

void cModel::CopyModelFrom(cModel& source)
{
    {
        const cCopyBatch batch(*this, source);
        CopyNodeFrom(source);
    }
    // Assigned after the nodes, because a transform change during their copy could mark the world
    // hull invalid again.
    static_cast<cBaseBoundingHull&>(*this) = source;
    static_cast<cBoundingHull&>(*this) = source;
    m_OcclusionTest = source.m_OcclusionTest;
    m_OcclusionVisible = source.m_OcclusionVisible;
    m_OcclusionPoint = source.m_OcclusionPoint;
    DeleteMaterials();
    CopyMaterialsFrom(source.m_Materials);
}

void cModel::DestroyModel()
{
    // Leaving the cells needs the scene's grid, and DestroyNode clears the scene link.
    LeaveSectors();
    DeleteMaterials();
    // Deletes this model, so no member may be touched afterwards.
    DestroyNode(*this);
}

// ---------------------------------------------------------------- transform and scene

void cModel::SetAnimation(int section, float time, float)
{
    // The model's own keyframer runs before those of its children. The unnamed third argument is
    // ignored, and the children are passed 1.
    if (cMover* keyframer = GetKeyframer())
        keyframer->Evaluate(section, time);
    for (c3dNode* child : GetChildNodes())
        child->SetAnimation(section, time, 1.0f);
}

void cModel::InvalidateTransform()
{
    c3dRoot::InvalidateTransform();
    // Only the world hull depends on the world matrix; the local box stays valid.
    cBoundingHull::SetValid(false);
}

void cModel::ComputeHull()
{
    tVec3<float> min, max;
    StartBounds(min, max);
    int contributed = 0;
    // The |= does not short-circuit, so every child still extends the box after one has
    // contributed. The identity matrix keeps the result in the model's own space.
    for (c3dNode* node : GetChildNodes())
        contributed |= node->ExtendBounds(IdentityMatrix4, min, max);
    for (cSpriteGroup* group : GetChildSpriteGroups())
        contributed |= group->ExtendBounds(IdentityMatrix4, min, max);
    if (!contributed)
    {
        min = {-kEmptyBoundsExtent, -kEmptyBoundsExtent, -kEmptyBoundsExtent};
        max = {kEmptyBoundsExtent, kEmptyBoundsExtent, kEmptyBoundsExtent};
    }
    SetBox(min, max);
}

void cModel::UpdateHull() { SetFromLocal(*this, GetWorldMatrix()); }

// Models of one definition share its hull, computed on first use; a model without a definition
// falls back on its own.
cBaseBoundingHull& cModel::GetRestHull()
{
    cBaseBoundingHull* hull = GetModelDefinition();
    if (!hull)
        hull = this;
    if (!hull->IsValid())
        hull->ComputeHull();
    return *hull;
}

float cModel::GetRestRadius()
{
    const cBaseBoundingHull& rest = GetRestHull();
    // Only the three axis rows are used, so the position has no effect. A box diagonal of (2, 4,
    // 4) has length 6 and gives 3 under an identity matrix, or 6 at a uniform scale of 2.
    const tVec3<float> d = rest.GetSecondCorner() - rest.GetFirstCorner();
    const Matrix4& world = GetWorldMatrix();
    const auto axis = [&world](int row) { return tVec3<float>{world.m[row][0], world.m[row][1], world.m[row][2]}; };
    // Half the diagonal of the box once carried, as the world hull measures it.
    return Length(axis(0) * d.x + axis(1) * d.y + axis(2) * d.z) * 0.5f;
}

iSectorGrid* cModel::GetSectorGrid() const
{
    iSceneRegistry* scene = GetScene();
    return scene ? scene->GetSectorGrid() : nullptr;
}

template <class tValue, class tStore>
void cModel::Move(const tValue& value, const tValue& held, tStore store)
{
    // A bytewise comparison: an identical value costs nothing, while 0.0 and -0.0 count as
    // different.
    if (std::memcmp(&value, &held, sizeof value) == 0)
        return;
    // Without a grid there are no cells to put off, so the value is simply stored.
    if (!GetSectorGrid())
        return store();
    // The scene recomputes the cells before its next frame.
    m_DeferSectors = 1;
    // With the flag up, OnTransformChanging and OnTransformChanged leave the cells alone, and the
    // model stays filed under its old range until the queued update.
    store();
    m_DeferSectors = 0;
    QueueSectorUpdate();
}

void cModel::SetPosition(const tVec3<float>& position)
{
    // Taken before the store, which replaces the old position. Going from x = 10 to x = 13 shifts
    // the hull by 3.
    const tVec3<float> delta = position - GetPosition();
    const bool hullValid = cBoundingHull::IsValid();
    Move(position, GetPosition(), [&] {
        c3dNode::SetPosition(position);
        // A move does not change the hull's shape: it follows.
        if (m_DeferSectors && hullValid)
            cBoundingHull::Translate(delta);
    });
}

void cModel::SetRotation(const Quaternion& rotation)
{
    // A turn changes the shape of the world hull, so it cannot be shifted along as in SetPosition.
    Move(rotation, GetRotation(), [&] { c3dNode::SetRotation(rotation); });
}

void cModel::SetScale(const tVec3<float>& scale)
{
    Move(scale, GetScale(), [&] { c3dNode::SetScale(scale); });
}

void cModel::OnTransformChanged()
{
    if (!m_DeferSectors)
        UpdateSectors();
}

void cModel::OnTransformChanging()
{
    // The model leaves its cells before the transform changes and is filed again by
    // OnTransformChanged, unless Move has put both off.
    if (!m_DeferSectors)
        LeaveSectors();
}

void cModel::OnNodeMoved(c3dNode& node)
{
    // In a batch the move is only noted; SetBatching(false) then invalidates the hulls once for
    // all the moves.
    if (IsBatching())
        return SetChanged(true);
    const uint32_t time = timeGetTime();
    // Unsigned: the clock wraps, and so does the comparison.
    if (time <= node.GetStamp() + kMovedNotificationInterval)
        return;
    // The hulls are invalidated before OnMoved queues the model. A notice inside the interval
    // never gets here and leaves the node's stamp as it was.
    InvalidateHulls();
    OnMoved();
    node.SetStamp(time);
}

void cModel::OnMoved() { QueueSectorUpdate(); }

void cModel::QueueSectorUpdate()
{
    iSceneRegistry* scene = GetScene();
    // A nonzero flag means here that the model may be queued. It is cleared on queueing, so
    // further moves do not queue the model twice until it is set again; without a scene or grid it
    // stays as it is.
    if (!m_SectorUpdatePending || !scene || !scene->GetSectorGrid())
        return;
    m_SectorUpdatePending = 0;
    scene->QueueMovedModel(*this);
}

void cModel::UpdateSectors()
{
    iSectorGrid* grid = GetSectorGrid();
    if (!grid)
        return;
    const cSectorRange range = grid->CellRangeOfModel(*this);
    // An unchanged range leaves the grid untouched, so small moves within the same cells are
    // cheap.
    if (range == m_Sectors)
        return;
    // A default range means that the model is filed in no cells, so there is nothing to remove.
    if (m_Sectors != cSectorRange())
        grid->RemoveModelFromCells(m_Sectors, *this);
    grid->AddModelToCells(range, *this);
    m_Sectors = range;
}

void cModel::LeaveSectors()
{
    iSectorGrid* grid = GetSectorGrid();
    if (grid && m_Sectors != cSectorRange())
        grid->RemoveModelFromCells(m_Sectors, *this);
    // Reset even without a grid, so that the next UpdateSectors does not remove the model from
    // cells it no longer holds.
    m_Sectors = cSectorRange();
}

void cModel::SetScene(iSceneRegistry* scene)
{
    // Must come before the link changes: the cells belong to the old scene's grid, and
    // UpdateSectors then files the model in the new one.
    LeaveSectors();
    c3dNode::SetScene(scene);
    UpdateSectors();
}

void cModel::SetBatching(bool batching)
{
    // A flag, not a count: batches do not nest, and the first false ends them.
    m_Batching = batching ? 1 : 0;
    if (batching || !m_Changed)
        return;
    InvalidateHulls();
    m_Changed = 0;
}

// ---------------------------------------------------------------- animation

void cModel::PlayAnimSection(const CString& marker, float time)
{
    const cBaseModel* model = GetModelDefinition();
    SetAnimation(model ? model->FindAnimSection(marker) : 0, time, 1.0f);
}

void cModel::BlendAnimSections(const CString& markerA, float timeA, const CString& markerB, float timeB,
                               float weight)
{
    const cBaseModel* model = GetModelDefinition();
    BlendAnimSections(model ? model->FindAnimSection(markerA) : 0, timeA, model ? model->FindAnimSection(markerB) : 0,
                      timeB, weight);
}

void cModel::BlendAnimSections(int sectionA, float timeA, int sectionB, float timeB, float weight)
{
    // Unlike SetAnimation, this reaches the children only and leaves the model's own keyframer
    // alone.
    for (c3dNode* child : GetChildNodes())
        child->BlendAnimation(sectionA, timeA, sectionB, timeB, weight);
}

cAnimMarker cModel::GetAnimationMarker(int index) const
{
    const cBaseModel* model = GetModelDefinition();
    if (!model || index < 0 || index >= model->GetMarkers().count)
        return {0, CString()};
    return model->GetMarkers()[index];
}

// ---------------------------------------------------------------- looks and state

void cModel::SetColor(float r, float g, float b, float a)
{
    // Kept without the brightness applied, so a later SetBrightness starts from the full colour
    // again.
    m_Color[0] = r;
    m_Color[1] = g;
    m_Color[2] = b;
    m_Color[3] = a;
    ApplyColor();
}

void cModel::SetBrightness(uint8_t brightness)
{
    if (brightness == m_Brightness)
        return;
    m_Brightness = brightness;
    ApplyColor();
}

void cModel::ApplyColor()
{
    // Brightness scales the colour but not the alpha: opaque white at brightness 51 has a share of
    // 0.2 and gives the factor 0xFF333333.
    const float share = float(m_Brightness) / 255.0f;
    const float r = m_Color[0] * share, g = m_Color[1] * share, b = m_Color[2] * share, a = m_Color[3];
    const uint32_t factor = FactorByte(a) << 24 | FactorByte(r) << 16 | FactorByte(g) << 8 | FactorByte(b);
    const D3DCOLORVALUE colour = {r, g, b, a};
    for (cMaterial* material : m_Materials)
    {
        for (int i = 0; material && i < material->GetPassCount(); ++i)
        {
            cMaterialPass& pass = material->GetPass(i);
            pass.Material.Diffuse = colour;
            pass.Material.Specular = colour;
            pass.TextureFactor = factor;
            pass.Changed = true;
        }
    }
}

void cModel::DeleteMaterials()
{
    for (cMaterial* material : m_Materials)
        delete material;
    // Emptying the list makes a second call harmless, as when the destructor follows DestroyModel.
    m_Materials.Clear();
}

void cModel::ReadState(const uint8_t*& cursor, const uint8_t* end)
{
    // Checked before anything is applied, so a short record changes neither the model nor the
    // cursor.
    if (end - cursor < kStateSize)
        throw cException(kShortModelState, kSimpleExceptionKind);
    // The fields are read through a local cursor in the order WriteState appends them; the
    // caller's cursor moves only once all are applied.
    const uint8_t* at = cursor;
    const bool hidden = TakeStateValue<uint8_t>(at) != 0;
    const auto position = TakeStateValue<tVec3<float>>(at);
    const auto rotation = TakeStateValue<Quaternion>(at);
    const auto scale = TakeStateValue<tVec3<float>>(at);
    SetHidden(hidden);
    SetPosition(position);
    SetRotation(rotation);
    SetScale(scale);
    cursor = at;
}

void cModel::WriteState(tArray<uint8_t>& out) const
{
    AppendStateValue(out, uint8_t(cMotivator::IsHidden() ? 1 : 0));
    AppendStateValue(out, GetPosition());
    AppendStateValue(out, GetRotation());
    AppendStateValue(out, GetScale());
}
