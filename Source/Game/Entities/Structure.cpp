/*
 * Hangs wires between structures and draws them swaying. A structure's Draw passes control to its
 * wiring, which sets up the material, the clock and the billboard settings and then draws each
 * wire. The wire finds its two end nodes by name, rebuilds its resting points when an end has
 * moved, and draws a displaced copy of them. Found nodes are kept between frames and used only
 * after Resolve has checked that both models are still the same. All wirings share one material.
 */
#include "Game/Entities/Structure.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/EditorAttribute.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/Roots/Model.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EntityProperties.h"
#include "Game/Terrain/LoadedMaterial.h"

#include <algorithm>
#include <cmath>
#include <memory>

IMPLEMENT_CLASS(cWire);
IMPLEMENT_CLASS(cWiring);
IMPLEMENT_CLASS(cStructure);
IMPLEMENT_CLASS(cBuilding);

namespace
{
// The swing: radians per millisecond, phase per point of the wire and its
// amplitude at the middle.
constexpr float kSwingRate = 1.0f / 300.0f;
// Wires with different point counts sway out of step: 12 points add 6 radians to the phase, 13 add
// 6.5.
constexpr float kSwingPhasePerPoint = 0.5f;
constexpr float kSwingAmplitude = 1.0f / 6.0f;
// One point per two units of length, and the two ends.
constexpr float kWireUnitsPerPoint = 2.0f;

// Any wiring that is destroyed empties this, and the next draw fills it again, so a pointer to the
// material must not be kept beyond a draw.
std::unique_ptr<cMaterial>& SharedWireMaterial()
{
    static std::unique_ptr<cMaterial> material;
    return material;
}

// 0 at both ends of the wire, 1 at its middle.
float WireSagProfile(float h) { return std::sqrt(std::max(0.0f, 1.0f - 2.0f * std::fabs(h - 0.5f))); }

bool IsFiniteWirePoint(const tVec3<float>& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

tVec3<float> WireNodePosition(c3dRoot& node)
{
    const Matrix4& world = node.GetWorldMatrix();
    return {world.m[3][0], world.m[3][1], world.m[3][2]};
}

// A missing model counts as out of view.
bool IsModelInView(cModel* model, cCamera& camera)
{
    return model && model->ClassifyInFrustum(*model, *model, camera) != cBoundingHull::eOutside;
}
} // namespace

// Every name is followed by a bar, the last one too: structures A and B give "A|B|".
CString cStructuresEnum::GetText() const
{
    tArray<cEntity*> entities;
    GetEntityHost().GetWorldEntities(entities);
    CString text;
    for (const cEntity* entity : entities)
        if (entity->IsA<cStructure>())
            text += entity->GetName() + "|";
    return text;
}

// ---------------------------------------------------------------- cWire

void cWire::Forget()
{
    // Without nodes the next Resolve has to search by name again, and its success clears m_Built,
    // so the points are rebuilt as well.
    m_Start = {};
    m_End = {};
}

void cWire::SetStartingNode(const CString& name)
{
    m_StartingNode = name;
    Forget();
}

void cWire::SetEndingEntity(const CString& name)
{
    m_EndingEntity = name;
    Forget();
}

void cWire::SetEndingNode(const CString& name)
{
    m_EndingNode = name;
    Forget();
}

void cWire::SetWidth(float width)
{
    // The width is stored in every point, so a new one takes effect only once the points are
    // rebuilt.
    m_Width = width;
    Forget();
}

bool cWire::Resolve(cStructure& structure)
{
    cEntityHost& host = GetEntityHost();
    // The far entity is looked up by ID on each call instead of being held by pointer, since it
    // may have gone since the last frame. Comparing the models then catches a replaced one, whose
    // old node must not be touched.
    cEntity* ending = m_Start.node && m_End.node ? host.FindWorldEntityByID(m_EndID) : nullptr;
    if (ending && structure.GetModel() == m_Start.model && ending->GetModel() == m_End.model)
        return true;
    Forget();
    ending = m_EndingEntity.IsEmpty() ? nullptr : host.FindWorldEntity(m_EndingEntity);
    cModel* startModel = structure.GetModel();
    cModel* endModel = ending ? ending->GetModel() : nullptr;
    if (!startModel || !endModel)
        return false;
    c3dRoot* startNode = startModel->FindNode(m_StartingNode);
    c3dRoot* endNode = endModel->FindNode(m_EndingNode);
    if (!startNode || !endNode)
        return false;
    // The links are stored only after both nodes are found, so a failed search leaves the wire
    // wholly unlinked and Draw skips it.
    m_EndID = ending->GetID();
    m_Start = {startModel, startNode};
    m_End = {endModel, endNode};
    m_Built = false;
    return true;
}

void cWire::BuildPoints(const tVec3<float>& start, const tVec3<float>& end, int32_t now)
{
    // The ends and m_Built are recorded before the checks below; where those give up, the list
    // stays empty and Draw leaves the wire out.
    m_Points.clear();
    m_StartPos = start;
    m_EndPos = end;
    m_BuildTime = now;
    m_Built = true;
    const float length = Length(end - start);
    if (!IsFiniteWirePoint(start) || !IsFiniteWirePoint(end) || !std::isfinite(m_Width) || !std::isfinite(length))
        return;
    const float diagonal = GetEntityHost().GetWorldDiagonal();
    // The world's diagonal limits the number of points, not the sag, so an end placed far away
    // cannot demand a huge list. A diagonal of 0 sets no limit.
    const float counted = diagonal > 0 ? std::min(length, diagonal) : length;
    // A length of 21 gives 2 + 10 = 12 points. There are at least two, which keeps the divisions
    // by count - 1 valid.
    const int count = 2 + int(counted / kWireUnitsPerPoint);
    const float sag = kSagPerLength * length;
    m_Points.resize(size_t(count));
    for (int j = 0; j < count; ++j)
    {
        // At h = 0.25 the profile is the square root of 0.5, so the point hangs about 71 percent
        // of the full sag below the straight line.
        const float h = float(j) / float(count - 1);
        const tVec3<float> p = start * (1 - h) + end * h;
        m_Points[size_t(j)] = {p.x, p.y, p.z - sag * WireSagProfile(h), m_Color, m_Width, 0.0f};
    }
}

void cWire::Animate(int32_t now)
{
    // Each frame starts from the resting points, so the sway never adds up.
    m_Drawn = m_Points;
    const int count = int(m_Drawn.size());
    // The times are widened before subtracting because their difference may not fit in 32 bits.
    const float phase = float(int64_t(now) - int64_t(m_BuildTime)) * kSwingRate + float(count) * kSwingPhasePerPoint;
    const float swing = std::sin(phase) * kSwingAmplitude;
    for (int j = 0; j < count; ++j)
        m_Drawn[size_t(j)].x += WireSagProfile(float(j) / float(count - 1)) * swing;
}

void cWire::Draw(cStructure& structure, cCamera& camera, const cMaterial* material, int32_t now)
{
    if (!Resolve(structure))
        return;
    // One visible end is enough for the wire to be drawn.
    if (!IsModelInView(structure.GetModel(), camera) && !IsModelInView(const_cast<cModel*>(m_End.model), camera))
        return;
    const tVec3<float> start = WireNodePosition(*m_Start.node);
    const tVec3<float> end = WireNodePosition(*m_End.node);
    // The comparison is exact, so any movement of an end rebuilds the points and restarts the sway
    // from the current time.
    if (!m_Built || start.x != m_StartPos.x || start.y != m_StartPos.y || start.z != m_StartPos.z ||
        end.x != m_EndPos.x || end.y != m_EndPos.y || end.z != m_EndPos.z)
        BuildPoints(start, end, now);
    if (m_Points.size() < 2)
        return;
    Animate(now);
    cGfxApi::DrawBillboardLines(m_Drawn.data(), int(m_Drawn.size()) - 1, camera, material, 0.0f, 0);
}

void cWire::DeclareClass(cClass1& c)
{
    constexpr int kBothLists = kEditEntityWindow | kEditPrototypeWindow;
    constexpr int kBothFiles = kStoreLevel | kStorePrototype;
    SetEntityPropertyBits(c.AddProperty("StartingNode", &cWire::GetStartingNode, &cWire::SetStartingNode), kBothLists,
                          kBothFiles);
    cProperty& ending = c.AddProperty("EndingEntity", &cWire::GetEndingEntity, &cWire::SetEndingEntity);
    // Unlike the other properties, this one is left out of prototypes: it names an entity, which
    // belongs to a level.
    SetEntityPropertyBits(ending, kEditEntityWindow, kStoreLevel);
    ending.SetAttribute(kAttrEnum, new cStructuresEnum);
    SetEntityPropertyBits(c.AddProperty("EndingNode", &cWire::GetEndingNode, &cWire::SetEndingNode), kBothLists,
                          kBothFiles);
    cProperty& colour = c.AddProperty("Color", &cWire::GetColor, &cWire::SetColor);
    SetEntityPropertyBits(colour, kBothLists, kBothFiles);
    colour.SetAttribute(kAttrEditor, new cColorPickerAttribute);
    SetEntityPropertyBits(c.AddProperty("Width", &cWire::GetWidth, &cWire::SetWidth), kBothLists, kBothFiles);
}

// ---------------------------------------------------------------- cWiring

cWiring::~cWiring()
{
    m_Wires.DeleteAll();
    SharedWireMaterial().reset();
}

void cWiring::AddWire(cWire* wire, int index)
{
    if (!wire)
        return;
    // The wiring takes over the wire and deletes it in its destructor. A null wire is ignored.
    wire->SetOwner(this);
    m_Wires.InsertAt(wire, index);
}

const cMaterial* cWiring::GetSharedMaterial()
{
    std::unique_ptr<cMaterial>& material = SharedWireMaterial();
    if (!material)
    {
        material = std::make_unique<cMaterial>();
        LoadMaterialOrPassOnOnce(*material, kMaterialFile);
    }
    return material.get();
}

void cWiring::Draw()
{
    cEntityHost& host = GetEntityHost();
    cCamera* camera = host.GetCamera();
    if (!camera || m_Wires.GetCount() == 0 || m_Owner.HidesWires())
        return;
    const cMaterial* material = GetSharedMaterial();
    // The swing rate is per millisecond, hence the factor of 10 on the game time.
    const int32_t now = host.GetWorldGameTime() * 10;
    cBillboardSettings& settings = cGfxApi::GetBillboardSettings();
    // These settings are shared with other billboard drawing, so they are put back after the last
    // wire; an early return in between would leave them changed.
    const cBillboardSettings kept = settings;
    settings.minHalfWidthFactor = kWireMinHalfWidthFactor;
    settings.tolerance = kWireTolerance;
    for (cWire* wire : m_Wires)
        wire->Draw(m_Owner, *camera, material, now);
    settings = kept;
}

void cWiring::DeclareClass(cClass1& c)
{
    cProperty& wires = c.AddProperty("Wires", &cWiring::GetWireCount, &cWiring::GetWire, &cWiring::AddWire,
                                     &cWiring::RemoveWire, &cWiring::SwapWires);
    SetEntityPropertyBits(wires, kEditEntityWindow | kEditPrototypeWindow, kStoreLevel | kStorePrototype);
    wires.SetAttribute(kAttrRequiredClass, new cClassAttribute(cWire::GetStaticClass()));
}

// ---------------------------------------------------------------- cStructure

cStructure::cStructure() : m_Wiring(new cWiring(*this)) {}

cStructure::~cStructure() { delete m_Wiring; }

void cStructure::Draw()
{
    cVulnerableEntity::Draw();
    m_Wiring->Draw();
}

void cStructure::SetWiring(cWiring* wiring)
{
    // Refusing null keeps m_Wiring valid for Draw, which doesn't test it. Setting the same wiring
    // again must do nothing, or the delete below would destroy the object being installed.
    if (!wiring || wiring == m_Wiring)
        return;
    delete m_Wiring;
    m_Wiring = wiring;
}

bool cStructure::HidesWires() const
{
    // Outside a running game the wires stay visible, even on hidden structures.
    return GetEntityHost().IsGameRunning() && (GetHided() || IsOnUnexploredGround());
}

void cStructure::DeclareClass(cClass1& c)
{
    cProperty& wiring = c.AddProperty("Wiring", &cStructure::GetWiring, &cStructure::SetWiring);
    SetEntityPropertyBits(wiring, kEditEntityWindow | kEditPrototypeWindow, kStoreLevel | kStorePrototype);
    wiring.SetAttribute(kAttrEmbedded, new cAttribute);
}
