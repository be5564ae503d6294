// Emitters: the modifiers that make particles. Every tick an active emitter
// emits Amount particles (a fraction accumulates over ticks), placed from its
// keyed Position and Rotation and the system's placement, with life, speed,
// size, rotation, colour and alpha from keyed tracks and random spreads; its
// shape (cube, sphere, circle, spray) then spreads them. An emitter with an
// EmitterTemplate gives every particle a child emitter that follows it
// (trails). Each emitter draws its own particles as camera-facing sprites
// through its blending material, one batch per texture frame. Every random
// draw is visual and comes from stream 0.
#pragma once

#include "Common/Math/Matrix.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/System/KeyedValue.h"
#include "Game/Effects/Modifier.h"

#include <unordered_map>
#include <vector>

class cMaterial;
class cModifierEmitter;
class cParticle;
class cTextureObject;

// The particle materials ("shaders\materials\Particle*.mat", byte order):
// BlendingMode picks one by index.
class cBlendingModeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    // "#<index>;<file>|" for each material.
    CString GetText() const override;
};

// Finds and loads the particle materials while the list is empty (a tree
// without any is searched again by the next definition).
void LoadParticleMaterials();
// The particle material of that index, null outside the list.
cMaterial* GetParticleMaterial(int blendingMode);

class cModifierEmitterTemplate : public cModifierTemplate
{
    DECLARE_CLASS(cModifierEmitterTemplate, cModifierTemplate);

public:
    cModifierEmitterTemplate();
    // The texture descriptor and the child definition go with it.
    ~cModifierEmitterTemplate() override;
    cModifierEmitterTemplate(const cModifierEmitterTemplate&) = delete;
    cModifierEmitterTemplate& operator=(const cModifierEmitterTemplate&) = delete;

    cModifier* CreateModifier() override;
    bool IsEmitter() const override { return true; }

    virtual cKeyedVec3* GetPosition() { return &m_Position; }
    // An index into the system's anchor positions; below 0 the Position track.
    virtual int GetPositionIndex() const { return m_PositionIndex; }
    virtual void SetPositionIndex(int index) { m_PositionIndex = index; }
    // Euler angles in degrees.
    virtual cKeyedVec3* GetRotation() { return &m_Rotation; }
    virtual int GetRotationIndex() const { return m_RotationIndex; }
    virtual void SetRotationIndex(int index) { m_RotationIndex = index; }
    // Particles per tick.
    virtual cKeyedFloat* GetAmount() { return &m_Amount; }
    // Particle life in ticks.
    virtual cKeyedFloat* GetDuration() { return &m_Duration; }
    virtual int GetBlendingMode() const { return m_BlendingMode; }
    virtual void SetBlendingMode(int mode) { m_BlendingMode = mode; }
    virtual cKeyedVec3* GetParticleVelocity() { return &m_ParticleVelocity; }
    virtual bool GetRandomizeSpeed() const { return m_RandomizeSpeed; }
    virtual void SetRandomizeSpeed(bool randomize) { m_RandomizeSpeed = randomize; }
    virtual float GetRandomizeSpeedValue() const { return m_RandomizeSpeedValue; }
    virtual void SetRandomizeSpeedValue(float value) { m_RandomizeSpeedValue = value; }
    virtual cKeyedFloat* GetParticleSpeed() { return &m_ParticleSpeed; }
    virtual cKeyedFloat* GetParticleSize() { return &m_ParticleSize; }
    virtual float GetParticleSizeRnd() const { return m_ParticleSizeRnd; }
    virtual void SetParticleSizeRnd(float spread) { m_ParticleSizeRnd = spread; }
    virtual bool GetParticleSizeSigned() const { return m_ParticleSizeSigned; }
    virtual void SetParticleSizeSigned(bool both) { m_ParticleSizeSigned = both; }
    virtual cKeyedFloat* GetParticleRotation() { return &m_ParticleRotation; }
    virtual float GetParticleRotationRnd() const { return m_ParticleRotationRnd; }
    virtual void SetParticleRotationRnd(float spread) { m_ParticleRotationRnd = spread; }
    virtual bool GetParticleRotationSigned() const { return m_ParticleRotationSigned; }
    virtual void SetParticleRotationSigned(bool both) { m_ParticleRotationSigned = both; }
    virtual cKeyedArgb* GetParticleColor() { return &m_ParticleColor; }
    virtual float GetParticleColorRnd() const { return m_ParticleColorRnd; }
    virtual void SetParticleColorRnd(float spread) { m_ParticleColorRnd = spread; }
    virtual bool GetParticleColorSigned() const { return m_ParticleColorSigned; }
    virtual void SetParticleColorSigned(bool both) { m_ParticleColorSigned = both; }
    // 0 to 1.
    virtual cKeyedFloat* GetParticleAlpha() { return &m_ParticleAlpha; }
    virtual float GetParticleAlphaRnd() const { return m_ParticleAlphaRnd; }
    virtual void SetParticleAlphaRnd(float spread) { m_ParticleAlphaRnd = spread; }
    virtual bool GetParticleAlphaSigned() const { return m_ParticleAlphaSigned; }
    virtual void SetParticleAlphaSigned(bool both) { m_ParticleAlphaSigned = both; }
    virtual cTextureObject* GetParticleTexture() const { return m_ParticleTexture; }
    // Takes the descriptor; the previous one ends its life.
    virtual void SetParticleTexture(cTextureObject* texture);
    virtual cModifierTemplate* GetEmitterTemplate() const { return m_EmitterTemplate; }
    // Takes the definition; the previous one ends its life.
    virtual void SetEmitterTemplate(cModifierTemplate* definition);

    // The material the particles are drawn with: that of BlendingMode, or the
    // first when BlendingMode lies outside the list (with one warning).
    cMaterial* GetDrawMaterial();

    static void DeclareClass(cClass1& c);

private:
    cKeyedVec3 m_Position;
    int m_PositionIndex = -1;
    cKeyedVec3 m_Rotation;
    int m_RotationIndex = -1;
    cKeyedFloat m_Amount;
    cKeyedFloat m_Duration;
    int m_BlendingMode = 0;
    cKeyedVec3 m_ParticleVelocity;
    bool m_RandomizeSpeed = false;
    float m_RandomizeSpeedValue = 1.0f;
    cKeyedFloat m_ParticleSpeed;
    cKeyedFloat m_ParticleSize;
    float m_ParticleSizeRnd = 0.0f;
    bool m_ParticleSizeSigned = false;
    cKeyedFloat m_ParticleRotation;
    float m_ParticleRotationRnd = 0.0f;
    bool m_ParticleRotationSigned = false;
    cKeyedArgb m_ParticleColor;
    float m_ParticleColorRnd = 0.0f;
    bool m_ParticleColorSigned = false;
    cKeyedFloat m_ParticleAlpha;
    float m_ParticleAlphaRnd = 0.0f;
    bool m_ParticleAlphaSigned = false;
    cTextureObject* m_ParticleTexture = nullptr;   // owned
    cModifierTemplate* m_EmitterTemplate = nullptr; // owned
    bool m_WarnedBlendingMode = false;
};

// The four shapes: each adds its one track.
class cModifierEmitterCubeTemplate : public cModifierEmitterTemplate
{
    DECLARE_CLASS(cModifierEmitterCubeTemplate, cModifierEmitterTemplate);

public:
    cModifierEmitterCubeTemplate();
    cModifier* CreateModifier() override;
    virtual cKeyedFloat* GetSideLength() { return &m_SideLength; }
    static void DeclareClass(cClass1& c);

private:
    cKeyedFloat m_SideLength;
};

class cModifierEmitterSphereTemplate : public cModifierEmitterTemplate
{
    DECLARE_CLASS(cModifierEmitterSphereTemplate, cModifierEmitterTemplate);

public:
    cModifierEmitterSphereTemplate();
    cModifier* CreateModifier() override;
    virtual cKeyedFloat* GetRadius() { return &m_Radius; }
    static void DeclareClass(cClass1& c);

private:
    cKeyedFloat m_Radius;
};

class cModifierEmitterCircleTemplate : public cModifierEmitterTemplate
{
    DECLARE_CLASS(cModifierEmitterCircleTemplate, cModifierEmitterTemplate);

public:
    cModifierEmitterCircleTemplate();
    cModifier* CreateModifier() override;
    virtual cKeyedFloat* GetRadius() { return &m_Radius; }
    static void DeclareClass(cClass1& c);

private:
    cKeyedFloat m_Radius;
};

class cModifierEmitterSprayTemplate : public cModifierEmitterTemplate
{
    DECLARE_CLASS(cModifierEmitterSprayTemplate, cModifierEmitterTemplate);

public:
    cModifierEmitterSprayTemplate();
    cModifier* CreateModifier() override;
    // Degrees: the whole opening of the cone.
    virtual cKeyedFloat* GetAngle() { return &m_Angle; }
    static void DeclareClass(cClass1& c);

private:
    cKeyedFloat m_Angle;
};

class cModifierEmitter : public cModifier
{
public:
    explicit cModifierEmitter(cModifierEmitterTemplate& definition);
    // The child emitters are the system's; only the links go.
    ~cModifierEmitter() override = default;

    void Apply(cParticleSystem& system) override;
    void Draw(cCamera& camera, const Matrix4& viewProjection, cParticleSystem& system) override;
    // A box at the emitter's Position, turned by its Rotation, and a red line
    // along its local y axis.
    void DrawDebug() override;
    bool IsActive() const override { return !m_Finished && cModifier::IsActive(); }

    // One particle placed and set up; null when none is due or free.
    cParticle* EmitParticle(cParticleSystem& system);
    // A child emitter follows its particle, and finishes when it is dead.
    virtual void FollowParticle(cParticle& particle);
    virtual void SetEmittedThisTick(float count) { m_EmittedThisTick = count; }
    virtual float GetEmittedThisTick() const { return m_EmittedThisTick; }
    virtual void SetOffset(float x, float y, float z) { m_Offset = {x, y, z}; }
    virtual tVec3<float> GetOffset() const { return m_Offset; }
    bool IsFinished() const { return m_Finished; }
    // Finished with none of its particles alive: it may leave the system.
    bool IsSpent() const override { return m_Finished && m_LiveParticles == 0; }
    // One of its particles died.
    void ParticleDied() { --m_LiveParticles; }

    const Matrix4& GetRotationMatrix() const { return m_RotationMatrix; }
    cModifierEmitterTemplate& GetDefinition() const;

protected:
    // The shape's spread of one emitted particle (none for the plain emitter).
    virtual void Spread(cParticle&, const Matrix4& /*system*/) {}

private:
    float m_EmittedThisTick = 0.0f;
    tVec3<float> m_Offset{0.0f, 0.0f, 0.0f};
    float m_Rate = 0.0f;
    bool m_Finished = false;
    Matrix4 m_RotationMatrix = IdentityMatrix4;
    Matrix4 m_AttachMatrix = IdentityMatrix4;
    int m_LiveParticles = 0;
    // The child emitter of each particle followed (looked up, never walked).
    std::unordered_map<const cParticle*, cModifierEmitter*> m_Children;
    std::vector<int> m_Frames; // scratch of Draw
};

class cModifierEmitterCube : public cModifierEmitter
{
public:
    using cModifierEmitter::cModifierEmitter;

protected:
    void Spread(cParticle& particle, const Matrix4& system) override;
};

class cModifierEmitterSphere : public cModifierEmitter
{
public:
    using cModifierEmitter::cModifierEmitter;

protected:
    void Spread(cParticle& particle, const Matrix4& system) override;
};

class cModifierEmitterCircle : public cModifierEmitter
{
public:
    using cModifierEmitter::cModifierEmitter;

protected:
    void Spread(cParticle& particle, const Matrix4& system) override;
};

class cModifierEmitterSpray : public cModifierEmitter
{
public:
    using cModifierEmitter::cModifierEmitter;

protected:
    void Spread(cParticle& particle, const Matrix4& system) override;
};
