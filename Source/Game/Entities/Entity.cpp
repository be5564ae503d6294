/*
 * Carries an entity from construction to removal and keeps its model and effect server in step
 * with its stored values. Init files the entity with the host; Reinit then builds the effect
 * server and model from the names in the companions. Setters store first and then pass the value
 * on, and RefreshModel hands the stored values to each new model. A null prototype link marks a
 * prototype, which stops after storing. Destruct undoes this through the host and deletes the
 * object. The shade methods share one walk over the model's meshes, so sizing, writing and reading
 * agree on order.
 */
#include "Game/Entities/Entity.h"

#include "Common/Math/Matrix.h"
#include "Common/Math/Shapes.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/PropertyValue.h"
#include "Common/Scene/Camera.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/Scene/Models/BMODLoader.h"
#include "Common/Scene/Models/BMODLoaderVariants.h"
#include "Common/Scene/Models/Meshes/3dObject.h"
#include "Common/Scene/Models/Meshes/Base3dObject.h"
#include "Common/Scene/Models/Meshes/BufferCopy.h"
#include "Common/Scene/Models/ModelKinds.h"
#include "Common/Scene/Roots/Model.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/LogChannel.h"
#include "Common/System/TimerServer.h"
#include "Common/Win32/VertexBuffer.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/EntityCompanions.h"
#include "Game/Entities/EntityGrid.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/EntityProperties.h"
#include "Game/Entities/ScreenPick.h"
#include "Game/Entities/ShadeChannel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

IMPLEMENT_CLASS(cEntity);

void SetEntityPropertyBits(cProperty& property, int editBits, int storeBits)
{
    // An editBits of 0 leaves the editing attribute off altogether, as for EditorFlags; the
    // storage attribute is set in either case.
    if (editBits)
        property.SetAttribute(kAttrEditing, new cTypeAttribute(editBits));
    property.SetAttribute(kAttrStorage, new cTypeAttribute(storeBits));
}

namespace
{
// Prototypes and placed entities draw from the same counter, and identifiers repeat once
// ResetIdentifiers has run.
uint32_t g_NextID = 0;

// The transform an entity publishes its position under on its effect server.
constexpr const char* kPosTransform = "Pos";
// The terrain map whose cells say whether the ground was ever explored (a
// string kept: one made from its text at every look would allocate).
const CString kStaticFOWMapName = "StaticFOWMap";
constexpr const char* kDestructedText = "Destructed entity : ";
// The distance every model pick reports, whatever the point: the game view
// keeps the nearest of its hits, so a soldier's or a mine's screen pick
// beside a vehicle wins over the vehicle.
constexpr float kPickDistance = 1000.0f;
// Label colours: text, box, for a selected and an unselected entity.
constexpr uint32_t kSelectedText = 0xFFFF00, kSelectedBox = 0x208040;
constexpr uint32_t kPlainText = 0xC0C0C0, kPlainBox = 0x104020;
constexpr int kLabelBoxAlpha = 192;

// Expects the top byte of rgb to be clear: 0xC0C0C0 with alpha 255 gives 0xFFC0C0C0. DrawNameLabel
// drops negative alphas before they get here.
uint32_t WithAlpha(uint32_t rgb, int alpha) { return uint32_t(alpha) << 24 | rgb; }

// A pass lights its model through the vertex colours when it reads the
// specular colour.
bool ReadsVertexColour(const cMaterialPass& pass)
{
    if (pass.SpecularEnable == 1)
        return true;
    for (int i = 0; i < pass.GetLayerCount(); ++i)
    {
        const cMaterialLayer& layer = pass.GetLayer(i);
        for (int32_t argument : {layer.ColorArg1, layer.ColorArg2, layer.ColorArg0, layer.AlphaArg1,
                                 layer.AlphaArg2, layer.AlphaArg0})
            if (argument == cEntity::kSpecularArgument)
                return true;
    }
    return false;
}

// The model is const but its passes are not: ApplyLightingRule changes them through this walk.
template <class tVisit>
void ForEachPass(const cModel& model, tVisit visit)
{
    for (cMaterial* material : model.GetMaterials())
        for (int i = 0; i < material->GetPassCount(); ++i)
            visit(material->GetPass(i));
}

// Calls visit(mesh, channel) for every shade channel below the node, in
// child order, each child after its own children.
template <class tVisit>
void ForEachShadeChannel(c3dNode& node, tVisit visit)
{
    for (c3dNode* child : node.GetChildNodes())
    {
        // The walk goes below hidden nodes and nodes that are no mesh too, because
        // FindShadeChannel judges just the one node it is given. The starting node itself is not
        // visited.
        ForEachShadeChannel(*child, visit);
        // A channel is found only on a c3dObject, which is what makes the cast below valid.
        if (cVertexBuffer* channel = FindShadeChannel(*child))
            visit(static_cast<c3dObject&>(*child), *channel);
    }
}

uint32_t ColourAt(const uint8_t* vertices, const cVertexBuffer& buffer, uint32_t index)
{
    uint32_t colour;
    // Copied bytewise because the colour may sit at any offset. With 36-byte vertices and the
    // colour at 24, vertex 2 is read at 2 * 36 + 24 = 96. The buffer must have a colour, that is,
    // diffuse must not be negative.
    std::memcpy(&colour, vertices + size_t(index) * buffer.vertexSize + buffer.diffuse, sizeof colour);
    return colour;
}

// The cast keeps the low eight bits: 0xFF804020 shifted by 16, 8 and 0 gives 0x80, 0x40 and 0x20.
uint8_t Channel(uint32_t colour, int shift) { return uint8_t(colour >> shift); }

void WriteMeshShade(cVertexBuffer& buffer, cFile& file)
{
    const uint32_t count = buffer.GetVertexCount();
    std::vector<uint8_t> levels(count);
    const cVertexView view(buffer);
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t colour = ColourAt(view.Get(), buffer, i);
        // 0xFF804020 is written as the single byte 0x80; the hue is lost and has to come from the
        // mesh's first colours on reading.
        levels[i] = std::max({Channel(colour, 16), Channel(colour, 8), Channel(colour, 0)});
    }
    file.Write(levels.data(), int(count));
}

// The level s caps the red, green and blue of the mesh's first colour (its
// current one when it kept none); the alpha stays.
void ReadMeshShade(c3dObject& object, cVertexBuffer& buffer, cFile& file)
{
    const uint32_t count = buffer.GetVertexCount();
    std::vector<uint8_t> levels(count);
    // Read before a vertex of this mesh is touched, so a failed read leaves the mesh as it was.
    file.ReadExactly(levels.data(), int(count));
    const cBase3dObject* definition = object.GetMeshDefinition();
    const tArray<uint32_t>* first = definition ? &definition->GetFileColours() : nullptr;
    // The first colours match vertices by index, so they serve only when there is one for each
    // vertex.
    const bool keepsFirst = first && first->count == int(count);
    std::vector<uint8_t> vertices(size_t(count) * buffer.vertexSize);
    {
        // The block closes the view of the buffer before FillBuffer writes to it.
        const cVertexView view(buffer);
        std::memcpy(vertices.data(), view.Get(), vertices.size());
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t current = ColourAt(vertices.data(), buffer, i);
        // Capping the first colour lets a later, higher level brighten the mesh again; capping the
        // current colour can only darken it further.
        const uint32_t stored = keepsFirst ? (*first)[int(i)] : current;
        // A stored 0xFFC08040 under level 0x60 becomes red 0x60, green 0x60 and blue 0x40, below
        // the current alpha.
        uint32_t colour = current & 0xFF000000u;
        for (int shift : {16, 8, 0})
            colour |= uint32_t(std::min(Channel(stored, shift), levels[i])) << shift;
        std::memcpy(vertices.data() + size_t(i) * buffer.vertexSize + buffer.diffuse, &colour, sizeof colour);
    }
    // Both the system copy and the device buffer take the new colours.
    FillBuffer(buffer, count, vertices.data(), vertices.size());
}

} // namespace

// The prototype link is still null here, so SetPos files the entity in the grid and goes no
// further. Virtual calls made from a constructor do not reach subclasses, which is why the
// companions wait for OnCreated.
cEntity::cEntity() : m_ID(g_NextID++)
{
    SetPos(m_Pos);
    SetScale(m_Scale);
    SetRot(m_Rot);
}

cEntity::~cEntity()
{
    ReplaceCompanion<cEntityProps>(m_Props, nullptr, this);
    ReplaceCompanion<cEntityEffects>(m_Effects, nullptr, this);
    DeleteModel();
    if (m_EffectServer)
        GetEntityHost().DeleteEffectServer(m_EffectServer);
    m_TriggerEvents.DeleteAll();
    GetEntityHost().PrintToConsole(kDestructedText + GetName());
    delete m_AdoptedPrototype;
    // The timer holds this pointer. An entity destructed by another route before its removal step
    // would otherwise be called after its deletion.
    if (m_DestructPending)
        GameLogicTimerServer.RemoveCallbacks(this);
    // Every entity is in the grid, since the constructor's SetPos places it there.
    cEntityGrid::Instance().Remove(*this);
}

void cEntity::ResetIdentifiers() { g_NextID = 0; }

void cEntity::DeclareClass(cClass1& c)
{
    // The name is the one every named object shares, so these attributes
    // reach them all: a named collection finds its objects by name, and only
    // its own Rename may change one (the editor's Rename commands use it).
    cProperty& name = *c.FindProperty("Name");
    SetEntityPropertyBits(name, kEditEntityWindow | kEditPrototypeWindow, kStoreLevel | kStorePrototype);
    name.SetAttribute(kAttrReadOnly, new cAttribute);
    SetEntityPropertyBits(c.AddProperty("EditorFlags", &cEntity::GetEditorFlags, &cEntity::SetEditorFlags), 0, kStoreLevel);
    for (const char* name : {"Props", "Effects"})
    {
        cProperty& companion = std::string_view(name) == "Props"
                                   ? c.AddProperty(name, &cEntity::GetProps, &cEntity::SetProps)
                                   : c.AddProperty(name, &cEntity::GetEffects, &cEntity::SetEffects);
        SetEntityPropertyBits(companion, kEditPrototypeWindow, kStorePrototype);
        // Ties sharing to the copy flag: a clone made with kShareCompanions refers to its
        // prototype's companions instead of getting copies.
        companion.SetAttribute(kAttrCopyByReference, new cTypeAttribute(int(kShareCompanions)));
        companion.SetAttribute(kAttrEmbedded, new cAttribute);
    }
    // Position and rotation belong to a single placed entity, so they are left out of the
    // prototype library, where Scale is stored as well.
    SetEntityPropertyBits(c.AddProperty("Pos", &cEntity::GetPos, &cEntity::SetPos), kEditEntityWindow,
                kStoreLevel | kStoreSaveGame);
    SetEntityPropertyBits(c.AddProperty("Rot", &cEntity::GetRot, &cEntity::SetRot), kEditEntityWindow,
                kStoreLevel | kStoreSaveGame);
    SetEntityPropertyBits(c.AddProperty("Scale", &cEntity::GetScale, &cEntity::SetScale),
                kEditEntityWindow | kEditPrototypeWindow, kStoreLevel | kStorePrototype);
    SetEntityPropertyBits(c.AddProperty("GroupName", &cEntity::GetGroupName, &cEntity::SetGroupName), kEditEntityWindow,
                kStoreLevel);
    SetEntityPropertyBits(c.AddProperty("Hided", &cEntity::GetHided, &cEntity::SetHided), kEditEntityWindow,
                kStoreLevel | kStoreSaveGame);
}

// ---------------------------------------------------------------- life

void cEntity::DestructAfterPass()
{
    Hide();
    SetEnabled(false);
    if (m_Activated)
        Deactivate();
    // Added after Deactivate, because a controlled entity's Deactivate drops every game-logic
    // callback of the entity and would take this one along. The flag keeps a repeated request from
    // adding a second timer.
    if (!m_DestructPending)
        GameLogicTimerServer.AddTimer(kRemovalSlot, this, &cEntity::DestructStep);
    m_DestructPending = true;
}

uint32_t cEntity::DestructStep(int)
{
    // The object is gone after this call, so nothing but a constant may follow.
    Destruct();
    return kTimerRemove;
}

void cEntity::Destruct()
{
    // Done here and not in the destructor, where the virtual call would no longer reach a
    // subclass's Deactivate.
    if (m_Activated)
        Deactivate();
    cEntityHost& host = GetEntityHost();
    if (IsPrototype())
        host.RemovePrototype(*this);
    else
    {
        host.RemoveFromWorld(*this);
        // The properties' text is only made for a channel that writes in release builds.
        if (MultiLog.IsReleaseEnabled())
            MultiLog.Printf("%d Destruct\n %s", int(host.GetGameTime()), GetObjectPropertiesText(this).GetString());
    }
    // The entity must have been made with new, and no caller may use it after Destruct returns.
    delete this;
}

void cEntity::OnLinked()
{
    // The link decides the collection, so a clone must have its prototype set before Init.
    if (IsPrototype())
        GetEntityHost().AddPrototype(*this);
    else
        GetEntityHost().AddToWorld(*this);
}

cObject* cEntity::Clone(const uint32_t* flags) const
{
    cObject* copy = GetClass()->CreateObject();
    // A value the copy looks up may be missing from the data (a squad's
    // formation): the copy goes with the error.
    try
    {
        CopyTo(flags, copy);
    }
    catch (...)
    {
        copy->Destruct();
        throw;
    }
    return copy;
}

void cEntity::CopyTo(const uint32_t* flags, cObject* target) const
{
    // Linked before the values are copied, so that a setter run by the copy already sees a placed
    // entity. The cast is needed because cloning is const while the link is not.
    static_cast<cEntity*>(target)->SetPrototype(const_cast<cEntity*>(this));
    cNamedObject::CopyTo(flags, target);
}

// Runs once construction is complete, so a subclass's CreateProps or CreateEffects is the one
// called.
void cEntity::OnCreated() { CreateCompanions(); }

void cEntity::Init()
{
    // Filed first, because Reinit goes on to register the model's key with the host.
    OnLinked();
    Reinit();
    OnInitialized();
    // While the game is not running, the entity is left without controllers set up and inactive.
    if (GetEntityHost().IsGameRunning())
    {
        InitControllers();
        Activate();
    }
}

void cEntity::CreateCompanions()
{
    CreateProps();
    CreateEffects();
}

void cEntity::CreateProps()
{
    auto* props = new cEntityProps(this);
    SetProps(props);
    // The new companion starts with its maker's reference and SetProps adds the entity's; dropping
    // the first leaves the entity as sole holder.
    props->DropReference();
}

void cEntity::CreateEffects()
{
    auto* effects = new cEntityEffects(this);
    SetEffects(effects);
    effects->DropReference();
}

void cEntity::Reinit()
{
    if (IsPrototype())
        return;
    CreateEffectServer();
    RefreshModel();
    if (m_Model)
    {
        m_Model->UpdateSectors();
        m_Model->SetSectorUpdatePending(true);
    }
}

void cEntity::AdoptPrototype(cEntity* blank)
{
    // The previous blank is deleted first, so each call needs a different one. A null blank would
    // turn the entity itself into a prototype.
    delete m_AdoptedPrototype;
    m_AdoptedPrototype = blank;
    SetPrototype(blank);
}

// ---------------------------------------------------------------- model

namespace
{
// Process-wide, so that no entity's model ever takes a generation another
// model of any entity had.
uint32_t NextModelGeneration()
{
    // The first generation handed out is 1, which leaves 0 to mean that no model was loaded yet.
    static uint32_t last = 0;
    return ++last;
}
} // namespace

void cEntity::DeleteModel()
{
    if (!m_Model)
        return;
    // The key is the model pointer itself, so it has to be taken out while m_Model is still set.
    GetEntityHost().RemoveModelKey(*this);
    m_Model->Destruct();
    m_Model = nullptr;
    // Deleting counts as a change too, so anything remembered from the old model is seen to be
    // stale even when no new one follows.
    m_ModelGeneration = NextModelGeneration();
}

void cEntity::RefreshModel()
{
    // The old model goes first, so an empty name or a failed load leaves the entity with none.
    DeleteModel();
    const CString modelName = m_Props ? m_Props->GetModelName() : CString();
    if (modelName.IsEmpty())
        return;
    try
    {
        LoadModel(modelName);
    }
    catch (const cException& error)
    {
        // The editor keeps the entity without a model: every entity of the
        // prototype meets the one fault, told once.
        cDataErrors::PassOn(error);
        return;
    }
    if (!m_Model)
        return;
    // A fresh model knows nothing of the entity, so each stored value is handed over again.
    m_Model->SetScene(GetEntityHost().GetScene());
    m_Model->SetPosition(m_Pos);
    m_Model->SetScale(m_Scale);
    m_Model->SetRotation(m_Rot);
    ApplyLightingRule();
    // The first call flips the flag and the second flips it back. The flag ends as it was, but
    // Show or Hide has now run on the new model: with false, Hide runs and then Show.
    SetHided(!GetHided());
    SetHided(!GetHided());
    GetEntityHost().AddModelKey(*this);
}

void cEntity::ApplyLightingRule()
{
    bool vertexLit = false;
    // One pass that reads the vertex colour is enough to put the whole static model in the
    // vertex-lit group.
    if (m_Props && m_Props->GetStatic())
        ForEachPass(*m_Model, [&](const cMaterialPass& pass) { vertexLit = vertexLit || ReadsVertexColour(pass); });
    bool changed = false;
    if (vertexLit)
    {
        m_Model->SetGroup(kVertexLitGroup);
        ForEachPass(*m_Model, [&](cMaterialPass& pass) {
            // Passes with lighting off keep their material as it is.
            if (!pass.LightingEnable)
                return;
            // With diffuse and ambient black, the emissive source is left to supply the pass's
            // light.
            pass.Material.Diffuse = {0, 0, 0, 0};
            pass.Material.Ambient = {0, 0, 0, 0};
            pass.DiffuseMaterialSource = 0;
            pass.AmbientMaterialSource = 0;
            pass.EmissiveMaterialSource = 1;
            pass.Changed = true;
            changed = true;
        });
    }
    else
        m_Model->ClearGroup();
    // Also reached by a vertex-lit model none of whose passes has lighting on; it keeps its group
    // and gets white ambient like the rest.
    if (!changed)
        ForEachPass(*m_Model, [](cMaterialPass& pass) { pass.Material.Ambient = {1, 1, 1, 1}; });
}

void cEntity::LoadModel(const CString& fileName)
{
    // Without properties the model counts as not static and takes the plain loader.
    const bool isStatic = m_Props && m_Props->GetStatic();
    cBMODLoaderStream streamLoader;
    cBMODLoader plainLoader;
    LoadModelWith(isStatic ? static_cast<cBMODLoader&>(streamLoader) : plainLoader, fileName);
}

void cEntity::LoadModelWith(cBMODLoader& loader, const CString& fileName)
{
    // Overwrites the pointer, so an earlier model must already be deleted, as RefreshModel does.
    // The result may be null, which RefreshModel checks.
    m_Model = loader.Load(cDynamicModel::GetTag(), fileName, kLoadUnused, kLoadSetting, kLoadBufferUsage);
    m_ModelGeneration = NextModelGeneration();
}

void cEntity::GetModelKeys(tArray<const void*>& keys) const
{
    if (m_Model)
        keys.Add(m_Model);
}

void cEntity::SetModelLight(float level, cModel* model)
{
    if (!model)
        return;
    // The fraction is dropped: level 127.9 sets 127 in all four components.
    const float grey = float(int(level));
    model->SetColor(grey, grey, grey, grey);
}

bool cEntity::RayIntersect(const Ray3& ray, float& distance)
{
    if (!m_Model || m_Model->IsHidden())
        return false;
    // Set before the test, so it is written even when the answer turns out to be false; callers
    // should read it only after true.
    distance = kPickDistance;
    // The model's box as drawn on the screen, not its faces: a click beside
    // a tank's barrel, where no face of it lies, still takes the tank.
    cCamera* camera = GetEntityHost().GetCamera();
    tVec2 cursor;
    float screenDistance = 0;
    // The distance HitTest measures is discarded so that the fixed pick distance stands. Without a
    // camera nothing is hit.
    return camera && CursorOfPickRay(ray, *camera, m_Model->GetPosition(), cursor) &&
           m_Model->HitTest(screenDistance, *camera, cursor.x, cursor.y, ray, false);
}

float cEntity::GetModelRadius()
{
    return m_Model ? m_Model->GetRestRadius() : 1.0f;
}

float cEntity::GetModelHeight()
{
    if (!m_Model || m_Model->GetChildNodes().count == 0)
        return 1.0f;
    // Only the first child is looked at; a model whose first child is no bounding hull counts as 1
    // high.
    c3dNode* root = m_Model->GetChildNodes()[0];
    auto* hull = dynamic_cast<cBoundingHull*>(root);
    if (!hull)
        return 1.0f;
    if (!hull->IsValid())
        hull->UpdateHull();
    // A hull radius of 2.5 at a z scale of 2 gives 5. The scale is applied here, so it takes
    // effect without a new hull.
    return hull->GetRadius() * m_Scale.z;
}

// ---------------------------------------------------------------- effects

void cEntity::CreateEffectServer()
{
    cEntityHost& host = GetEntityHost();
    if (m_EffectServer)
        host.DeleteEffectServer(m_EffectServer);
    m_EffectServer = host.CreateEffectServer(m_Effects ? m_Effects->GetEffectName() : CString());
    // A new server has not been told where the entity is, so the transform is published before an
    // effect can start on it.
    if (m_EffectServer)
        UpdateEffectTransform();
}

void cEntity::UpdateEffectTransform()
{
    // Most entities have no effect server: no name is made for them.
    if (m_EffectServer)
        PublishEffectTransform(kPosTransform);
}

void cEntity::PublishEffectTransform(const CString& name)
{
    if (!m_EffectServer)
        return;
    Matrix4 rotation = m_Model ? m_Model->GetWorldMatrix() : IdentityMatrix4;
    // The translation row is cleared because the position is passed separately, from m_Pos.
    rotation.m[3][0] = rotation.m[3][1] = rotation.m[3][2] = 0.0f;
    GetEntityHost().SetEffectTransform(*m_EffectServer, name, m_Pos, &rotation.m[0][0]);
}

void cEntity::StartEffect(const CString& name)
{
    if (!name.IsEmpty() && m_EffectServer)
        GetEntityHost().StartEffect(*m_EffectServer, name);
}

void cEntity::StopEffect(const CString& name)
{
    if (!name.IsEmpty() && m_EffectServer)
        GetEntityHost().StopEffect(*m_EffectServer, name);
}

// ---------------------------------------------------------------- drawing

void cEntity::Draw()
{
    if (GetEntityHost().ShowsNameLabels())
        DrawNameLabel();
}

int cEntity::GetLabelAlpha(float distance)
{
    // Written as a negated comparison so that a distance that is not a number also draws no label.
    if (!(distance < kLabelHiddenDistance))
        return -1;
    if (distance < kLabelFullDistance)
        return 255;
    // Distance 65 gives (70 - 65) * 25 = 125 and distance 60 gives 250, a small step down from the
    // full 255.
    return int((kLabelHiddenDistance - distance) * 25.0f);
}

void cEntity::DrawNameLabel()
{
    cEntityHost& host = GetEntityHost();
    cCamera* camera = host.GetCamera();
    if (!camera)
        return;
    const tVec3<float>& eye = camera->GetEyePosition();
    const tVec3<float> d = {m_Pos.x - eye.x, m_Pos.y - eye.y, m_Pos.z - eye.z};
    const int alpha = GetLabelAlpha(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    cEntityLabel label;
    // The alpha is tested first, which spares distant entities the projection. A successful
    // projection also fills label.screenPos.
    if (alpha < 0 || !cCamera::ProjectToScreen(m_Pos, *camera, label.screenPos, true))
        return;
    const bool selected = host.IsSelected(*this);
    label.text = GetName();
    label.textColor = WithAlpha(selected ? kSelectedText : kPlainText, alpha);
    // The box fades with the text but stays more transparent: alpha 255 gives 192, and 125 gives
    // 125 * 192 / 255 = 94.
    label.boxColor = WithAlpha(selected ? kSelectedBox : kPlainBox, alpha * kLabelBoxAlpha / 255);
    host.DrawLabel(*this, label);
}

bool cEntity::IsOnUnexploredGround() const
{
    const cEntityHost& host = GetEntityHost();
    if (!host.HidesUnexplored())
        return false;
    const cWorldTerrainMap* map = host.FindTerrainMap(kStaticFOWMapName);
    if (!map)
        return false;
    // One world unit is one cell, so position (12.7, 3.2) looks up cell (12, 3). Positions off the
    // map count as explored.
    const int x = int(m_Pos.x), y = int(m_Pos.y);
    if (x < 0 || y < 0 || x >= map->GetColumns() || y >= map->GetRows())
        return false;
    return map->GetCell(x, y) <= 0;
}

void cEntity::Show()
{
    if (m_Model && !IsOnUnexploredGround())
        m_Model->SetHidden(false);
    // Cleared even when unexplored ground keeps the model hidden: the flag holds what was asked
    // for, not what is drawn.
    m_Hided = false;
}

void cEntity::Hide()
{
    if (m_Model)
        m_Model->SetHidden(true);
    m_Hided = true;
}

// ---------------------------------------------------------------- trigger events

void cEntity::SetTriggerEvent(cTriggerEvent* event)
{
    // Deletes whatever is held, so the new event must not be one of them. An event that calls this
    // from its own Run is deleted while running and must not touch its members afterwards.
    m_TriggerEvents.DeleteAll();
    m_TriggerEvents.Add(event);
}

void cEntity::RemoveTriggerEvent(cTriggerEvent* event)
{
    // Deletion hangs on the removal, so an event held elsewhere is left to its owner.
    if (m_TriggerEvents.RemoveFirst(event))
        delete event;
}

bool cEntity::HoldsTriggerEvent(const cTriggerEvent* event) const
{
    for (const cTriggerEvent* held : m_TriggerEvents)
        if (held == event)
            return true;
    return false;
}

void cEntity::UpdateTriggerEvents()
{
    // A Run may remove or replace events: only those present at the start
    // and still held are run, each once.
    tArray<cTriggerEvent*> present;
    // Suppose A and B are held and A's Run sets C in their place. B is then skipped, A is not
    // asked whether it is done, and C waits for the next update.
    for (cTriggerEvent* event : m_TriggerEvents)
        present.Add(event);
    for (cTriggerEvent* event : present)
    {
        // Compares pointers only, so an event already deleted is never read.
        if (!HoldsTriggerEvent(event))
            continue;
        event->Run();
        // Checked again before IsDone, since Run may have deleted the event.
        if (HoldsTriggerEvent(event) && event->IsDone())
            RemoveTriggerEvent(event);
    }
}

// ---------------------------------------------------------------- shade

cVertexBuffer* FindShadeChannel(c3dNode& node)
{
    if (!node.IsKindOf(c3dObject::GetTag()) || node.IsHidden())
        return nullptr;
    auto& object = static_cast<c3dObject&>(node);
    // The first copy with a colour decides, even when it is empty: the mesh then has no channel,
    // and the definition's stream is not tried.
    for (cVertexBuffer* copy : object.GetStreamCopies())
        if (copy->diffuse >= 0)
            return copy->GetVertexCount() > 0 ? copy : nullptr;
    // With no coloured copy, the definition's first stream serves; a negative diffuse offset means
    // it has no colour.
    cBase3dObject* definition = object.GetMeshDefinition();
    cVertexBuffer* main = definition ? definition->GetStream(0) : nullptr;
    return main && main->diffuse >= 0 && main->GetVertexCount() > 0 ? main : nullptr;
}

int cEntity::ShadeSizeOf(c3dNode& node)
{
    int count = 0;
    // One byte a vertex: meshes of 100 and 50 vertices need 150. Using the walk that TransferShade
    // uses keeps the size equal to the bytes moved.
    ForEachShadeChannel(node, [&](c3dObject&, cVertexBuffer& channel) { count += int(channel.GetVertexCount()); });
    return count;
}

int cEntity::GetShadeSize() const { return m_Model ? ShadeSizeOf(*m_Model) : 0; }

void cEntity::WriteShade(cFile& file)
{
    if (m_Model)
        TransferShade(*m_Model, file, true);
}

void cEntity::CheckShadeRecord(cFile& file, int length) const
{
    const int needed = GetShadeSize();
    // A longer record is accepted, so only one that is too short is refused here.
    if (needed > length)
    {
        CString detail;
        detail.Format("The shade of %s needs %d bytes; its record holds %d", GetName().GetString(), needed, length);
        throw cFileException(0, file.GetName(), detail);
    }
    file.CheckRemaining(needed);
}

void cEntity::ReadShade(cFile& file, int length)
{
    if (!m_Model)
        return;
    // Must come before the transfer, which changes each mesh as soon as its bytes are read; a
    // short file found halfway would leave the earlier meshes changed. Bytes beyond the need stay
    // unread: a record of 200 for 150 vertices leaves 50 for the caller to pass over.
    CheckShadeRecord(file, length);
    TransferShade(*m_Model, file, false);
}

void cEntity::TransferShade(c3dNode& node, cFile& file, bool write)
{
    // The record carries no mesh names or counts, so it fits only if the same meshes are visible
    // on reading as on writing.
    ForEachShadeChannel(node, [&](c3dObject& mesh, cVertexBuffer& channel) {
        if (write)
            WriteMeshShade(channel, file);
        else
            ReadMeshShade(mesh, channel, file);
    });
}

// ---------------------------------------------------------------- properties

void cEntity::SetProps(cEntityProps* props) { ReplaceCompanion(m_Props, props, this); }

void cEntity::SetEffects(cEntityEffects* effects) { ReplaceCompanion(m_Effects, effects, this); }

void cEntity::SetScale(const tVec3<float>& scale)
{
    m_Scale = scale;
    // A prototype keeps its scale for its clones but has no model to pass it to.
    if (!IsPrototype() && m_Model)
        m_Model->SetScale(scale);
}

void cEntity::StorePos(const tVec3<float>& pos)
{
    // Stored before the grid and OnPosStored are told, so an override that calls GetPos sees the
    // new position.
    m_Pos = pos;
    cEntityGrid::Instance().Place(*this, pos);
    OnPosStored();
}

void cEntity::SetPos(const tVec3<float>& pos)
{
    StorePos(pos);
    if (IsPrototype())
        return;
    if (m_Model)
        m_Model->SetPosition(pos);
    UpdateEffectTransform();
}

void cEntity::SetRot(const Quaternion& rot)
{
    m_Rot = rot;
    if (IsPrototype())
        return;
    if (m_Model)
        m_Model->SetRotation(rot);
    // Comes after the model has turned, because the effect transform takes its rotation from the
    // model's matrix.
    UpdateEffectTransform();
}

void cEntity::SetHided(bool hided)
{
    // Goes through the virtual Hide and Show, which set the flag themselves, so a subclass's
    // version also runs when the property is loaded or edited.
    if (hided)
        Hide();
    else
        Show();
}
