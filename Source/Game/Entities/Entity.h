// cEntity: the root of everything placed in a level or kept as a prototype
// (units, squads, vehicles, structures, waypoints, vegetation, ...).
//
// An entity is either a prototype, read from the prototype library and
// never drawn, or a placed entity cloned from one; the prototype link alone
// tells them apart. A placed entity is made as the editor places one:
//
//     cEntity* tank = static_cast<cEntity*>(prototype->Clone(&kShareCompanions));
//     tank->SetName(uniqueName);
//     tank->SetPos(position);
//     tank->Init();                 // filed in the world, model and effects built
//     ...
//     tank->Destruct();             // never delete an entity directly
//
// The entity owns its scene model, its effect server and its trigger
// events, and holds a reference on its two companions (EntityCompanions.h).
// Everything it needs of the game goes through the installed cEntityHost.
#pragma once

#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/NamedObject.h"
#include "Common/System/Array.h"
#include "Game/Entities/EntityGrid.h"

#include <cstdint>

class c3dNode;
class cBMODLoader;
class cEffectServer;
class cProperty;
class cEntityEffects;
class cEntityProps;
class cFile;
class cModel;
struct Ray3;

// A deferred one-shot action an entity runs until it says it is done.
class cTriggerEvent
{
public:
    virtual ~cTriggerEvent() = default;
    virtual void Run() = 0;
    virtual bool IsDone() = 0;
};

class cEntity : public cNamedObject
{
    DECLARE_CLASS(cEntity, cNamedObject);

public:
    // The copy flags under which a clone shares its prototype's companions.
    static constexpr uint32_t kShareCompanions = 1;
    // Name labels fade out between these camera distances.
    static constexpr float kLabelFullDistance = 60.0f;
    static constexpr float kLabelHiddenDistance = 70.0f;
    // Arguments the entity's model loads pass: the first is unused, the
    // second kept, the third the vertex buffers' usage (write-only).
    static constexpr int kLoadUnused = 0;
    static constexpr int kLoadSetting = 42;
    static constexpr uint32_t kLoadBufferUsage = 8;
    // The light group of static models lit by their vertex colours.
    static constexpr int kVertexLitGroup = 1;
    // A material layer argument that reads the specular (vertex) colour.
    static constexpr int32_t kSpecularArgument = 4;

    cEntity();
    ~cEntity() override;

    // ---------------------------------------------------------- identity
    // Every entity constructed takes the counter's next value; a world
    // that makes its entity collections sets the counter back to 0.
    static void ResetIdentifiers();
    uint32_t GetID() const { return m_ID; }

    // ---------------------------------------------------------- life
    // Out of its collection, logged, deleted.
    void Destruct() override;
    // Files the entity: a prototype in the prototype collection, a placed
    // entity in the running world.
    void OnLinked() override;
    // A new object of this class holding this one's property values, linked
    // to this entity as its prototype.
    cObject* Clone(const uint32_t* flags) const override;
    void CopyTo(const uint32_t* flags, cObject* target) const override;
    // Called by the metaclass right after construction.
    virtual void OnCreated();
    virtual void OnInitialized() {}
    virtual void ExtraHook() {}
    // OnLinked, Reinit, OnInitialized; in a running game also
    // InitControllers and Activate.
    virtual void Init();
    virtual bool AcceptsProperty(const CString&) const { return true; }
    virtual bool IsOrdinaryEntity() const { return true; }
    virtual bool IsCombatEntity() const { return false; }
    virtual void CreateCompanions();
    virtual void CreateProps();
    virtual void CreateEffects();
    // Nothing for a prototype; otherwise a new effect server and model.
    virtual void Reinit();
    virtual void InitControllers() {}
    virtual void ResetControllers() {}
    virtual void Activate() { m_Activated = true; }
    virtual void Deactivate() { m_Activated = false; }
    virtual void SetEnabled(bool) {}
    virtual bool IsEnabled() const { return false; }
    virtual void Freeze(int) {}
    // Hidden and stopped at once, ended at the next game-logic step: a
    // script may ask while its own machine (the entity's) is running.
    void DestructAfterPass();
    virtual void Unfreeze() {}
    virtual void OnEditorMoved() {}
    bool& GetActivatedFlag() { return m_Activated; }
    bool IsActivated() const { return m_Activated; }
    void SetPrototype(cEntity* prototype) { m_Prototype = prototype; }
    cEntity* GetPrototype() const { return m_Prototype; }
    bool IsPrototype() const { return m_Prototype == nullptr; }
    // A clone whose prototype was missing keeps the blank prototype made in
    // its place (named after the missing one) and deletes it with itself.
    void AdoptPrototype(cEntity* blank);
    bool OwnsPrototype() const { return m_AdoptedPrototype != nullptr; }

    // ---------------------------------------------------------- model
    virtual void RefreshModel();
    virtual void LoadModel(const CString& fileName);
    virtual void OnModelNameChanged(const CString&) {}
    // A grey of the level on every byte of the node's model colour.
    virtual void SetModelLight(float level, cModel* model);
    cModel* GetModel() const { return m_Model; }
    // Changes whenever the model is loaded or deleted, never back to an
    // earlier value (0: no model loaded yet): what was found in one model
    // is known to be stale once it differs.
    uint32_t GetModelGeneration() const { return m_ModelGeneration; }
    // The keys the world's model map files the entity under: its model.
    virtual void GetModelKeys(tArray<const void*>& keys) const;
    // Whether the pick ray, from the eye through a point of the screen,
    // takes the entity: the point lies on its model's box as the camera
    // draws it (never without a model or with a hidden one). `distance`
    // is then 1000 for every point.
    virtual bool RayIntersect(const Ray3& ray, float& distance);
    // The radius of the model at rest (1 without a model): the size the
    // game's rules read, the same on every peer however the model is drawn.
    virtual float GetModelRadius();
    virtual float GetModelHeight();

    // ---------------------------------------------------------- effects
    virtual void CreateEffectServer();
    virtual void UpdateEffectTransform();
    virtual void StartEffect(const CString& name);
    virtual void StopEffect(const CString& name);
    cEffectServer* GetEffectServer() const { return m_EffectServer; }

    // ---------------------------------------------------------- drawing
    // Per frame: the name label when the game shows them.
    virtual void Draw();
    virtual void DrawNameLabel();
    // The label's alpha at a camera distance; negative when none is drawn.
    static int GetLabelAlpha(float distance);
    virtual void Show();
    virtual void Hide();

    // ---------------------------------------------------------- trigger events
    // Deletes every event held, then holds this one.
    virtual void SetTriggerEvent(cTriggerEvent* event);
    // Appends an event (the kinds that start deferred actions use it).
    void AddTriggerEvent(cTriggerEvent* event) { m_TriggerEvents.Add(event); }
    // Deletes the event when it is held; leaves any other alone.
    virtual void RemoveTriggerEvent(cTriggerEvent* event);
    // Runs each event held when it starts once; removes those done.
    virtual void UpdateTriggerEvents();
    int GetTriggerEventCount() const { return m_TriggerEvents.count; }

    // ---------------------------------------------------------- shade
    // The per-vertex shade of a static model: one byte a vertex of every
    // visible mesh that has vertex colours, its children's meshes first.
    // Written as the largest of each colour's red, green and blue (a failed
    // write throws the file's error); nothing without a model.
    virtual void WriteShade(cFile& file);
    // Reads the shade back from a record of `length` bytes, never more: each
    // vertex becomes its mesh's first colour capped at the level read, its
    // alpha kept. A record shorter than the model needs, or a file that ends
    // first, throws cFileException before any vertex changes.
    virtual void ReadShade(cFile& file, int length);
    // The number of shade bytes the model writes and reads.
    virtual int GetShadeSize() const;

    // ---------------------------------------------------------- properties
    virtual cEntityProps* GetProps() const { return m_Props; }
    virtual void SetProps(cEntityProps* props);
    virtual cEntityEffects* GetEffects() const { return m_Effects; }
    virtual void SetEffects(cEntityEffects* effects);
    virtual int GetEditorFlags() const { return m_EditorFlags; }
    virtual void SetEditorFlags(int flags) { m_EditorFlags = flags; }
    virtual tVec3<float> GetScale() const { return m_Scale; }
    virtual void SetScale(const tVec3<float>& scale);
    virtual tVec3<float> GetPos() const { return m_Pos; }
    virtual void SetPos(const tVec3<float>& pos);
    virtual Quaternion GetRot() const { return m_Rot; }
    virtual void SetRot(const Quaternion& rot);
    virtual bool GetHided() const { return m_Hided; }
    virtual void SetHided(bool hided);
    virtual CString GetGroupName() const { return m_GroupName; }
    virtual void SetGroupName(const CString& name) { m_GroupName = name; }

    static void DeclareClass(cClass1& c);

protected:
    // The position alone (and the entity's cell in the grid of positions),
    // without the model, effect transform or anything that follows the entity.
    void StorePos(const tVec3<float>& pos);
    // Told after every stored position, once the entity is constructed.
    virtual void OnPosStored() {}
    // In play with the fog of war on, the ground under the entity was never explored.
    bool IsOnUnexploredGround() const;
    // The transform of that name on the effect server (made when missing)
    // at the entity's position and the model's rotation; nothing without a server.
    void PublishEffectTransform(const CString& name);
    // The entity's model: the file read by `loader` as a dynamic model.
    void LoadModelWith(cBMODLoader& loader, const CString& fileName);
    // The shade of the node's meshes in child order, each mesh after its
    // own children. Reading expects the bytes to be there (ReadShade checks
    // them first).
    static void TransferShade(c3dNode& node, cFile& file, bool write);
    // The shade bytes of the node's meshes.
    static int ShadeSizeOf(c3dNode& node);
    // Throws cFileException unless a record of `length` bytes holds the
    // entity's whole shade and the file still holds that much.
    void CheckShadeRecord(cFile& file, int length) const;

private:
    // The game-logic slot (every 10 ms) that ends an entity removed by a script.
    static constexpr int kRemovalSlot = 15;
    uint32_t DestructStep(int id);
    void DeleteModel();
    void ApplyLightingRule();
    bool HoldsTriggerEvent(const cTriggerEvent* event) const;

    tArray<cTriggerEvent*> m_TriggerEvents; // owned
    cEntity* m_Prototype = nullptr;          // not owned
    cEntity* m_AdoptedPrototype = nullptr;   // owned: the blank stand-in for a missing prototype
    bool m_Activated = false;
    uint32_t m_ID;
    cModel* m_Model = nullptr; // owned, ended by its Destruct
    uint32_t m_ModelGeneration = 0;
    cEntityProps* m_Props = nullptr;     // one reference
    cEntityEffects* m_Effects = nullptr; // one reference
    int m_EditorFlags = 0;
    tVec3<float> m_Scale = {1, 1, 1};
    tVec3<float> m_Pos = {0, 0, 0};
    Quaternion m_Rot = {0, 0, 0, 1};
    bool m_Hided = false;
    // A script removed the entity: it ends at the next removal step.
    bool m_DestructPending = false;
    CString m_GroupName;
    cEffectServer* m_EffectServer = nullptr; // owned, through the host
    friend class cEntityGrid;
    cEntityGridPlace m_GridPlace;
};
