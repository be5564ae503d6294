#include "Game/Effects/ParticleSystem.h"

#include "Common/Reflection/Class.h"
#include "Common/Scene/Camera.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Effects/Modifier.h"
#include "Game/Effects/ModifierEmitter.h"
#include "Game/Effects/ModifierGroup.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/ParticleSystemTemplate.h"

#include <cmath>

namespace
{
constexpr float kParticleChannelTop = 255.0f;

// A channel of 0..1 plus its offset, clamped, back in 0..255.
Argb OffsetChannel(Argb colour, int shift, float offset)
{
    float value = float((colour >> shift) & 0xFF) / kParticleChannelTop + offset;
    value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    return Argb(value * kParticleChannelTop) << shift;
}

// The lower and the higher of two values; a value that is not a number wins
// and stays, so that a sprite that is not a number keeps its system drawn.
float Lower(float kept, float value) { return value < kept || std::isnan(value) ? value : kept; }
float Higher(float kept, float value) { return value > kept || std::isnan(value) ? value : kept; }
} // namespace

IMPLEMENT_CLASS(cParticleSystem);

// ---------------------------------------------------------------- particles

bool cParticle::Update()
{
    PreviousPosition = Position;
    Position = Position + Direction * (SpeedFactor * Speed);
    Rotation += RotationSpeed;
    Age += 1.0f;
    if (HasChildEmitter)
        Emitter->FollowParticle(*this);
    return IsAlive();
}

void cParticle::SetColor(Argb colour)
{
    // Without offsets every channel comes back as it went in.
    if (ColorOffset[0] == 0.0f && ColorOffset[1] == 0.0f && ColorOffset[2] == 0.0f && ColorOffset[3] == 0.0f)
    {
        Color = colour;
        return;
    }
    constexpr int kRed = 16, kGreen = 8, kBlue = 0, kAlpha = 24;
    Color = OffsetChannel(colour, kRed, ColorOffset[0]) | OffsetChannel(colour, kGreen, ColorOffset[1]) |
            OffsetChannel(colour, kBlue, ColorOffset[2]) | OffsetChannel(colour, kAlpha, ColorOffset[3]);
}

// ---------------------------------------------------------------- the system

void cParticleSystem::DeclareClass(cClass1& c)
{
    c.AddProperty("DisableEmitters", &cParticleSystem::GetDisableEmitters, &cParticleSystem::SetDisableEmitters);
}

cParticleSystem::cParticleSystem(cParticleSystemTemplate& definition) : m_Template(definition)
{
    definition.AttachSystem();
    const int ready = definition.GetPreallocatedCount();
    m_FreeParticles.SetCapacity(ready);
    for (int i = 0; i < ready; ++i)
        m_FreeParticles.Add(new cParticle);
    for (int i = 0; i < definition.GetModifierCount(); ++i)
        m_Modifiers.Add(definition.GetModifier(i)->CreateModifier());
    if (definition.GetZBias() != cParticleSystemTemplate::kKeepZBias)
        m_ZBias = definition.GetZBias();
}

cParticleSystem::~cParticleSystem()
{
    m_FreeParticles.DeleteAll();
    m_LiveParticles.DeleteAll();
    m_Modifiers.DeleteAll();
    if (m_Collection)
        m_Collection->RemoveSystem(m_Id);
    m_Template.DetachSystem();
}

void cParticleSystem::Register(cParticleSystemCollection* collection, int id)
{
    m_Collection = collection;
    m_Id = id;
}

void cParticleSystem::Destroy()
{
    m_Events.FireWithArg(kEndEvent, this, -1);
    delete this;
}

void cParticleSystem::SetDustSpeed(float speed)
{
    if (m_Template.GetModifierCount() < 2)
        return;
    const auto* group = ObjectCast<cModifierGroupTemplate>(m_Template.GetModifier(1));
    auto* emitter = group ? ObjectCast<cModifierEmitterTemplate>(group->GetModifier(0)) : nullptr;
    if (emitter && emitter->GetParticleSpeed()->keys.count > 0)
        emitter->GetParticleSpeed()->keys[0].value = speed;
}

cParticle* cParticleSystem::AllocParticle()
{
    if (m_LiveParticles.count >= m_Template.GetMaxParticles())
        return nullptr;
    cParticle* particle;
    if (m_FreeParticles.count > 0)
    {
        particle = m_FreeParticles[0];
        m_FreeParticles.RemoveAt(0, false);
    }
    else
    {
        particle = new cParticle;
    }
    m_LiveParticles.Add(particle);
    m_LiveExtentKnown = false;
    return particle;
}

const cParticleExtent& cParticleSystem::GetLiveExtent()
{
    if (m_LiveExtentKnown)
        return m_LiveExtent;
    m_LiveExtent = {};
    for (const cParticle* particle : m_LiveParticles)
    {
        if (!particle->IsAlive())
            continue;
        const tVec3<float>& at = particle->Position;
        cParticleExtent& extent = m_LiveExtent;
        extent.low = {Lower(extent.low.x, at.x), Lower(extent.low.y, at.y), Lower(extent.low.z, at.z)};
        extent.high = {Higher(extent.high.x, at.x), Higher(extent.high.y, at.y), Higher(extent.high.z, at.z)};
        extent.largestSize = Higher(extent.largestSize, std::abs(particle->Size));
        extent.sum = extent.sum + at;
        ++extent.alive;
    }
    m_LiveExtentKnown = true;
    return m_LiveExtent;
}

Matrix4 cParticleSystem::GetEmissionTransform() const
{
    Matrix4 rotation;
    QuaternionToMatrix(rotation, m_Rotation);
    Matrix4 transform;
    MatrixMultiply(transform, m_Matrix, rotation);
    return transform;
}

void cParticleSystem::DeleteModifier(int index)
{
    delete m_Modifiers[index];
    m_Modifiers.RemoveAt(index, true);
}

void cParticleSystem::MoveParticles()
{
    // One pass: each particle moves just before it is looked at, so the list
    // ends in the order a move of all followed by a sweep of the dead gives
    // (a particle's move touches nothing of the others').
    for (int i = 0; i < m_LiveParticles.count;)
    {
        cParticle* particle = m_LiveParticles[i];
        if (particle->IsAlive() && particle->Update())
        {
            ++i;
            continue;
        }
        // A particle born dead never moved: its child is retired here, while
        // its emitter still counts it and so is still in the system (a
        // finished emitter leaves once its particles are gone, and the pool
        // must not keep a link to it).
        if (particle->HasChildEmitter)
            particle->Emitter->FollowParticle(*particle);
        if (particle->Emitter)
            particle->Emitter->ParticleDied();
        m_FreeParticles.Add(particle);
        m_LiveParticles.RemoveAt(i, false);
    }
}

void cParticleSystem::RunModifiers()
{
    // Child emitters appended during the walk are reached in the same tick;
    // finished ones whose particles are all gone leave, so that an endless
    // system of trails does not grow without bound.
    for (int i = 0; i < m_Modifiers.count;)
    {
        cModifier* modifier = m_Modifiers[i];
        modifier->Tick(*this);
        if (modifier->IsActive())
            modifier->Apply(*this);
        if (modifier->IsSpent())
            DeleteModifier(i);
        else
            ++i;
    }
}

bool UpdateParticleSystem(cParticleSystem& system)
{
    const float life = system.m_Template.GetLifeTime();
    if (life != 0.0f)
    {
        if (system.m_Age == life)
        {
            if (!system.m_DestroyAtEnd)
                return true;
            system.Destroy();
            return false;
        }
        system.m_Age += 1.0f;
    }
    system.MoveParticles();
    system.RunModifiers();
    system.m_LiveExtentKnown = false;
    return true;
}

const std::vector<const cParticle*>& cParticleSystem::GetDrawnParticlesOf(const cModifierEmitter* emitter) const
{
    static const std::vector<const cParticle*> kNone;
    const auto found = m_DrawnByEmitter.find(emitter);
    return found == m_DrawnByEmitter.end() ? kNone : found->second;
}

void DrawParticleSystem(cCamera& camera, cParticleSystem& system)
{
    if (system.m_LiveParticles.count == 0)
        return;
    const cParticleExtent& extent = system.GetLiveExtent();
    const int distance = system.m_Template.GetDistanceFromCamera();
    if (distance != 0 && (extent.alive == 0 || float(distance) < Length(camera.GetEyePosition() - extent.Centre())))
        return;
    const Matrix4 viewProjection = camera.GetViewProjection();
    if (extent.alive == 0 || cGfxApi::AreScreenQuadsDropped(extent.low, extent.high, extent.largestSize,
                                                            viewProjection, camera, system.GetZBias()))
        return;
    // The lists keep their room from frame to frame; emitters left without
    // particles (gone ones among them) lose theirs.
    for (auto& [emitter, particles] : system.m_DrawnByEmitter)
        particles.clear();
    // Particles of one emitter mostly follow each other: its list is looked
    // up again only when the emitter changes.
    const cModifierEmitter* emitter = nullptr;
    std::vector<const cParticle*>* drawn = nullptr;
    for (const cParticle* particle : system.m_LiveParticles)
    {
        if (!particle->Emitter || !particle->IsAlive())
            continue;
        if (particle->Emitter != emitter)
        {
            emitter = particle->Emitter;
            drawn = &system.m_DrawnByEmitter[emitter];
        }
        drawn->push_back(particle);
    }
    std::erase_if(system.m_DrawnByEmitter, [](const auto& entry) { return entry.second.empty(); });
    for (cModifier* modifier : system.m_Modifiers)
        modifier->Draw(camera, viewProjection, system);
}
