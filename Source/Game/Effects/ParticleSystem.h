// cParticleSystem: a running cloud of camera-facing sprites. It keeps its
// live particles and a pool of free ones (particles are recycled, never freed
// while the system lives), and one modifier instance per modifier definition.
// Each tick (UpdateParticleSystem) the particles move and age, the dead go
// back to the pool, then every modifier ticks and, while active, works:
// emitters make particles, the others move or recolour them.
//
// A registered system (made by the collection's CreateSystem) is ticked and
// drawn by the collection until it ends itself; an unregistered one
// (GetSystem) belongs to its owner, who ticks, draws and deletes it.
#pragma once

#include "Common/Image/Argb.h"
#include "Common/Math/Matrix.h"
#include "Common/Math/Quaternion.h"
#include "Common/Math/Vector.h"
#include "Common/Reflection/Event.h"
#include "Common/Reflection/Object.h"
#include "Common/System/Array.h"
#include "Game/Effects/EffectHost.h"

#include <limits>
#include <unordered_map>
#include <vector>

class cCamera;
class cModifier;
class cModifierEmitter;
class cParticleSystemCollection;
class cParticleSystemTemplate;

class cParticle
{
public:
    virtual ~cParticle() = default;

    // One move; true while alive (Age < LifeTime).
    bool Update();
    // Colour with the particle's ColorOffset added per channel (clamped).
    void SetColor(Argb colour);
    bool IsAlive() const { return Age < LifeTime; }

    tVec3<float> Position{0.0f, 0.0f, 0.0f};
    tVec3<float> PreviousPosition{0.0f, 0.0f, 0.0f};
    tVec3<float> Direction{0.0f, 0.0f, 0.0f};
    float Speed = 1.0f;
    float Rotation = 0.0f; // degrees
    Argb Color = 0;
    float Size = 0.0f;
    float Age = 0.0f;
    float LifeTime = 0.0f;
    int TextureFrame = 0;
    float SpeedFactor = 1.0f;
    float RotationSpeed = 0.0f;
    float ColorOffset[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // red, green, blue, alpha, in 0..1
    bool HasChildEmitter = false;
    cModifierEmitter* Emitter = nullptr; // the emitter that made it
};

// What one walk of the living particles tells a draw: their centre, and a
// box and a size that hold every sprite they give.
struct cParticleExtent
{
    static constexpr float kNone = std::numeric_limits<float>::infinity();

    tVec3<float> sum{0.0f, 0.0f, 0.0f};
    int alive = 0;
    tVec3<float> low{kNone, kNone, kNone};
    tVec3<float> high{-kNone, -kNone, -kNone};
    float largestSize = 0.0f;

    tVec3<float> Centre() const { return sum * (1.0f / float(alive)); }
};

class cParticleSystem : public cObject, public cEffectParticleSystem
{
    DECLARE_CLASS(cParticleSystem, cObject);

public:
    explicit cParticleSystem(cParticleSystemTemplate& definition);
    // Every particle, then every modifier, then the registration.
    ~cParticleSystem() override;
    cParticleSystem(const cParticleSystem&) = delete;
    cParticleSystem& operator=(const cParticleSystem&) = delete;

    // ------------------------------------------------ the owner's settings
    cEventHolder& GetEvents() override { return m_Events; }
    virtual bool GetDisableEmitters() const { return m_DisableEmitters; }
    void SetDisableEmitters(bool disable) override { m_DisableEmitters = disable; }
    virtual void SetZBias(float bias) { m_ZBias = bias; }
    virtual float GetZBias() const { return m_ZBias; }
    void SetPosition(const tVec3<float>& position) override { m_Position = position; }
    virtual const tVec3<float>& GetPosition() const { return m_Position; }
    virtual void SetRotation(const Quaternion& rotation) { m_Rotation = rotation; }
    virtual const Quaternion& GetRotation() const { return m_Rotation; }
    void SetMatrix(const Matrix4& matrix) override { m_Matrix = matrix; }
    virtual const Matrix4& GetMatrix() const { return m_Matrix; }
    void SetDestroyAtEnd(bool destroy) override { m_DestroyAtEnd = destroy; }
    virtual bool GetDestroyAtEnd() const { return m_DestroyAtEnd; }
    // Fires event 0 with the system, then deletes it.
    virtual void Destroy();
    void Delete() override { delete this; }
    void SetDustSpeed(float speed) override;

    // ------------------------------------------------ for the modifiers
    // A particle for an emitter (from the pool, or new), or null at the limit.
    cParticle* AllocParticle();
    cParticleSystemTemplate& GetTemplate() const { return m_Template; }
    // Rotation, then Matrix: the transform of emission positions and directions.
    Matrix4 GetEmissionTransform() const;
    const tArray<cParticle*>& GetLiveParticles() const { return m_LiveParticles; }
    int GetFreeCount() const { return m_FreeParticles.count; }
    const tArray<cModifier*>& GetModifiers() const { return m_Modifiers; }
    // Emitters append the child emitters they make; the system takes them.
    void AddModifier(cModifier* modifier) { m_Modifiers.Add(modifier); }
    // The modifier at the index leaves the list and is deleted.
    void DeleteModifier(int index);
    const tArray<tVec3<float>>& GetAnchorPositions() const { return m_AnchorPositions; }
    const tArray<tVec3<float>>& GetAnchorRotations() const { return m_AnchorRotations; }
    float GetAge() const { return m_Age; }
    // While the system draws: the living particles the emitter made, in
    // the live list's order (empty for an emitter with none).
    const std::vector<const cParticle*>& GetDrawnParticlesOf(const cModifierEmitter* emitter) const;

    // ------------------------------------------------ for the collection
    void Register(cParticleSystemCollection* collection, int id);
    int GetId() const { return m_Id; }

    // "DisableEmitters" (bool).
    static void DeclareClass(cClass1& c);

private:
    friend bool UpdateParticleSystem(cParticleSystem& system);
    friend void DrawParticleSystem(cCamera& camera, cParticleSystem& system);

    // Moves the particles, returns the dead to the pool.
    void MoveParticles();
    // Measured at the first draw after the particles last changed: they
    // move, age and change size only in a tick, and come only from
    // AllocParticle.
    const cParticleExtent& GetLiveExtent();
    void RunModifiers();

    cEventHolder m_Events;
    bool m_DisableEmitters = false;
    tArray<tVec3<float>> m_AnchorPositions;
    tArray<tVec3<float>> m_AnchorRotations;
    float m_ZBias = 0.0f;
    cParticleSystemTemplate& m_Template;
    tVec3<float> m_Position{0.0f, 0.0f, 0.0f};
    Quaternion m_Rotation{0.0f, 0.0f, 0.0f, 1.0f};
    Matrix4 m_Matrix = IdentityMatrix4;
    bool m_DestroyAtEnd = false;
    float m_Age = 0.0f;
    tArray<cParticle*> m_FreeParticles;
    tArray<cParticle*> m_LiveParticles;
    tArray<cModifier*> m_Modifiers;
    // Filled at each draw: an emitter's own particles, so that a system
    // whose particles carry emitters of their own draws in linear time.
    std::unordered_map<const cModifierEmitter*, std::vector<const cParticle*>> m_DrawnByEmitter;
    cParticleExtent m_LiveExtent;
    bool m_LiveExtentKnown = false;
    cParticleSystemCollection* m_Collection = nullptr;
    int m_Id = 0;
};

// One tick; false when the system ended itself (it is deleted then).
bool UpdateParticleSystem(cParticleSystem& system);
// Draws the system once through its modifiers (emitters draw, groups pass on).
void DrawParticleSystem(cCamera& camera, cParticleSystem& system);
