/*
 * Emits particles and draws them, with each emitter kind adding its own starting spread. A
 * definition holds keyed tracks and settings, and its CreateModifier makes the running instance
 * that reads them. Apply fixes the rate for the tick, then EmitParticle takes particles from the
 * system's pool and fills them until the rate is met, each one passing through Spread. A
 * definition may name a second emitter definition, in which case every particle gets a child
 * emitter that FollowParticle moves along and ends with it. The materials Draw uses come from one
 * shared list, which LoadParticleMaterials must have filled first.
 */
#include "Game/Effects/ModifierEmitter.h"

#include "Common/Math/Heading.h"
#include "Common/Math/Quaternion.h"
#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/MessageLog.h"
#include "Common/Scene/Material.h"
#include "Common/Scene/MaterialLayer.h"
#include "Common/Scene/MaterialPass.h"
#include "Common/System/FileFinder.h"
#include "Common/System/Random.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Effects/ParticleSystem.h"
#include "Game/Effects/TextureObject.h"
#include "Game/Terrain/LoadedMaterial.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
constexpr const char* kParticleMaterialFolder = "shaders\\materials";
constexpr const char* kParticleMaterialMask = "\\Particle*.mat";
// Step and draw count belong together: a draw in 0..1000 times 0.001 gives a fraction in 0..1. The
// speed pair below works the same way with 2000 and 0.0005, so changing one half of a pair changes
// the range.
constexpr float kEmitterShapeStep = 0.001f;
constexpr int kEmitterShapeDraws = 1000;
constexpr int kSpeedFactorDraws = 2000;
constexpr float kSpeedFactorStep = 0.0005f;
constexpr float kEmitterByte = 255.0f;
constexpr float kCircleTurn = 6.283f;
// This is 1/720. Spray multiplies it by the angle and by 2 pi, which gives half the angle in
// radians: 45 degrees become 0.3927, or 22.5 degrees.
constexpr double kSprayHalfAngle = 0.0013888889;
// This is 1/180, the degree half of the conversion that Draw completes with pi: a Rotation of 90
// becomes about 1.5708.
constexpr float kSpriteAngle = 0.0055555557f;
constexpr double kEmitterPi = 3.14159265358979323846;
// The debug marker: a box of this half side and a line of this length.
constexpr float kMarkerHalfSide = 2.0f;
constexpr float kMarkerLineLength = 10.0f;
constexpr uint32_t kMarkerBoxColour = 0xFFFFFFFFu;
constexpr uint32_t kMarkerLineColour = 0xFFFF0000u;

// One draw of stream 0 in 0..bound (0 for a negative bound; the stream advances).
int EmitterDraw(int bound)
{
    return cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, bound);
}

// Makes the integer bound EmitterDraw needs, so a random spread works in whole units.
int TruncateSpread(float spread)
{
    return KeyedDetail::Truncate(spread);
}

// The particle materials, kept for the program's life once found.
struct cParticleMaterialList
{
    // Both vectors run in parallel: names[i] is the file that materials[i] was read from. The
    // materials sit behind unique_ptr, so moving the list does not change the addresses
    // GetParticleMaterial hands out.
    std::vector<std::unique_ptr<cMaterial>> materials;
    std::vector<CString> names;
};

// The list is allocated once and never deleted, so its materials stay valid even while other
// static objects are being destroyed at exit.
cParticleMaterialList& ParticleMaterials()
{
    static cParticleMaterialList* const list = new cParticleMaterialList;
    return *list;
}

// The list is kept only once every file is read: a reading that raised
// leaves it empty, and the next definition reads them all again.
void FillParticleMaterials(cParticleMaterialList& list)
{
    cParticleMaterialList read;
    cFileFinder finder(kParticleMaterialFolder, kParticleMaterialMask);
    CString name;
    while (finder.Next(name))
        read.names.push_back(name);
    // BlendingMode is an index into this order, so sorting keeps it independent of the order in
    // which the finder returns files. The numbers still depend on the set of files: with A and C
    // they are 0 and 1, and adding B moves C to 2. The comparison is by byte, so upper case sorts
    // before lower case.
    std::sort(read.names.begin(), read.names.end(),
              [](const CString& a, const CString& b) { return std::strcmp(a.GetString(), b.GetString()) < 0; });
    for (const CString& file : read.names)
    {
        read.materials.push_back(std::make_unique<cMaterial>());
        LoadMaterialOrPassOnOnce(*read.materials.back(), CString(kParticleMaterialFolder) + "\\" + file);
    }
    list = std::move(read);
}

// span(x): 0..x for a positive x, else -|x|..|x| peaked at 0.
float Span(float x)
{
    if (x > 0.0f)
        return float(EmitterDraw(kEmitterShapeDraws)) * x * kEmitterShapeStep;
    const int r = EmitterDraw(kEmitterShapeDraws);
    const int q = EmitterDraw(kEmitterShapeDraws);
    return float(r - q) * std::fabs(x) * kEmitterShapeStep;
}

// Through E, then S, as points.
tVec3<float> ThroughBoth(const tVec3<float>& local, const Matrix4& emitter, const Matrix4& system)
{
    return TransformPoint(TransformPoint(local, emitter), system);
}
} // namespace

// ---------------------------------------------------------------- materials

void LoadParticleMaterials()
{
    cParticleMaterialList& list = ParticleMaterials();
    // An empty name list stands for "not loaded yet". Later calls return at once, but if no file
    // matched, the folder is searched again on each call.
    if (list.names.empty())
        FillParticleMaterials(list);
}

// Builds the choices for the BlendingMode property as "#index;name|" entries, for example
// "#0;first|#1;second|". The index is the one GetParticleMaterial takes. The text is built anew at
// each call and is empty while the list is not loaded.
CString cBlendingModeEnum::GetText() const
{
    const cParticleMaterialList& list = ParticleMaterials();
    CString text;
    for (size_t i = 0; i < list.names.size(); ++i)
    {
        CString entry;
        entry.Format("#%d;%s|", int(i), list.names[i].GetString());
        text += entry;
    }
    return text;
}

// Returns null for a negative index, one past the end, or any index while the list is empty; it
// does not load the list itself. The list keeps ownership of the material.
cMaterial* GetParticleMaterial(int blendingMode)
{
    cParticleMaterialList& list = ParticleMaterials();
    return blendingMode >= 0 && blendingMode < int(list.materials.size()) ? list.materials[blendingMode].get()
                                                                           : nullptr;
}

// ---------------------------------------------------------------- definitions

IMPLEMENT_CLASS(cModifierEmitterTemplate);
IMPLEMENT_CLASS(cModifierEmitterCubeTemplate);
IMPLEMENT_CLASS(cModifierEmitterSphereTemplate);
IMPLEMENT_CLASS(cModifierEmitterCircleTemplate);
IMPLEMENT_CLASS(cModifierEmitterSprayTemplate);

// Colour and alpha use different scales: the colour range is given in byte units up to 255, while
// alpha is a fraction of 1 that EmitParticle multiplies by 255.
cModifierEmitterTemplate::cModifierEmitterTemplate()
{
    const tVec3<float> zero{0.0f, 0.0f, 0.0f};
    KeyedDefault(m_Position, -1000.0f, 1000.0f, zero);
    KeyedDefault(m_Rotation, -360.0f, 360.0f, zero);
    KeyedDefault(m_Amount, 0.0f, 100.0f, 1.0f);
    KeyedDefault(m_Duration, 0.0f, 1000.0f, 100.0f);
    KeyedDefault(m_ParticleVelocity, 0.0f, 1000.0f, zero);
    KeyedDefault(m_ParticleSpeed, 0.0f, 100.0f, 1.0f);
    KeyedDefault(m_ParticleSize, 0.0f, 200.0f, 10.0f);
    KeyedDefault(m_ParticleRotation, 0.0f, 360.0f, 0.0f);
    KeyedDefault(m_ParticleColor, 0.0f, 255.0f, cKeyedArgb::kOpaqueWhite);
    KeyedDefault(m_ParticleAlpha, 0.0f, 1.0f, 1.0f);
}

// The definition owns its texture object and its nested emitter definition; setting both to null
// runs the setters' release path.
cModifierEmitterTemplate::~cModifierEmitterTemplate()
{
    SetParticleTexture(nullptr);
    SetEmitterTemplate(nullptr);
}

// Keyed tracks are registered with a getter alone, because the getter hands out the track object
// itself; plain values and the two owned objects also need a setter.
void cModifierEmitterTemplate::DeclareClass(cClass1& c)
{
    using T = cModifierEmitterTemplate;
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Emitter"));
    c.AddProperty("Position", &T::GetPosition);
    c.AddProperty("PositionIndex", &T::GetPositionIndex, &T::SetPositionIndex);
    c.AddProperty("Rotation", &T::GetRotation);
    c.AddProperty("RotationIndex", &T::GetRotationIndex, &T::SetRotationIndex);
    c.AddProperty("Amount", &T::GetAmount);
    c.AddProperty("Duration", &T::GetDuration);
    c.AddProperty("BlendingMode", &T::GetBlendingMode, &T::SetBlendingMode)
        .SetAttribute(kAttrEnum, new cBlendingModeEnum);
    c.AddProperty("ParticleVelocity", &T::GetParticleVelocity);
    c.AddProperty("ParticleSpeed", &T::GetParticleSpeed);
    c.AddProperty("RandomizeSpeed", &T::GetRandomizeSpeed, &T::SetRandomizeSpeed);
    c.AddProperty("RandomizeSpeedValue", &T::GetRandomizeSpeedValue, &T::SetRandomizeSpeedValue);
    c.AddProperty("ParticleSize", &T::GetParticleSize);
    c.AddProperty("ParticleSizeRnd", &T::GetParticleSizeRnd, &T::SetParticleSizeRnd);
    c.AddProperty("ParticleSizeSigned", &T::GetParticleSizeSigned, &T::SetParticleSizeSigned);
    c.AddProperty("ParticleRotation", &T::GetParticleRotation);
    c.AddProperty("ParticleRotationRnd", &T::GetParticleRotationRnd, &T::SetParticleRotationRnd);
    c.AddProperty("ParticleRotationSigned", &T::GetParticleRotationSigned, &T::SetParticleRotationSigned);
    c.AddProperty("ParticleColor", &T::GetParticleColor);
    c.AddProperty("ParticleColorRnd", &T::GetParticleColorRnd, &T::SetParticleColorRnd);
    c.AddProperty("ParticleColorSigned", &T::GetParticleColorSigned, &T::SetParticleColorSigned);
    c.AddProperty("ParticleAlpha", &T::GetParticleAlpha);
    c.AddProperty("ParticleAlphaRnd", &T::GetParticleAlphaRnd, &T::SetParticleAlphaRnd);
    c.AddProperty("ParticleAlphaSigned", &T::GetParticleAlphaSigned, &T::SetParticleAlphaSigned);
    c.AddProperty("ParticleTexture", &T::GetParticleTexture, &T::SetParticleTexture)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cTextureObject::GetStaticClass()));
    // The required class is the general cModifierTemplate, so a definition that is no emitter can
    // be assigned here. SetEmitterTemplate and EmitParticle therefore both test IsEmitter.
    c.AddProperty("EmitterTemplate", &T::GetEmitterTemplate, &T::SetEmitterTemplate)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cModifierTemplate::GetStaticClass()));
}

// Takes ownership of the new texture and destructs the old one. The equality test matters: without
// it, setting the same object again would destruct the one being kept.
void cModifierEmitterTemplate::SetParticleTexture(cTextureObject* texture)
{
    if (m_ParticleTexture == texture)
        return;
    if (m_ParticleTexture)
        m_ParticleTexture->Destruct();
    m_ParticleTexture = texture;
}

// Takes ownership in the same way as SetParticleTexture. A definition that is not an emitter is
// still stored after the warning.
void cModifierEmitterTemplate::SetEmitterTemplate(cModifierTemplate* definition)
{
    if (m_EmitterTemplate == definition)
        return;
    if (m_EmitterTemplate)
        m_EmitterTemplate->Destruct();
    m_EmitterTemplate = definition;
    if (definition && !definition->IsEmitter())
        MessageLog.Post(CString("EmitterTemplate '") + definition->GetClass()->GetName() +
                            "' is not an emitter: its particles get no child emitters.",
                        kMessageDataWarning);
}

// Falls back to material 0 when BlendingMode matches nothing, and reports this once rather than on
// every Draw. The result is null if the list is empty, which Draw checks for.
cMaterial* cModifierEmitterTemplate::GetDrawMaterial()
{
    if (cMaterial* material = GetParticleMaterial(m_BlendingMode))
        return material;
    if (!m_WarnedBlendingMode)
    {
        CString text;
        text.Format("BlendingMode %d names no particle material; the first one draws.", m_BlendingMode);
        MessageLog.Post(text, kMessageDataWarning);
        m_WarnedBlendingMode = true;
    }
    return GetParticleMaterial(0);
}

cModifier* cModifierEmitterTemplate::CreateModifier() { return new cModifierEmitter(*this); }

cModifierEmitterCubeTemplate::cModifierEmitterCubeTemplate() { KeyedDefault(m_SideLength, 0.0f, 500.0f, 10.0f); }
cModifierEmitterSphereTemplate::cModifierEmitterSphereTemplate() { KeyedDefault(m_Radius, 0.0f, 500.0f, 10.0f); }
cModifierEmitterCircleTemplate::cModifierEmitterCircleTemplate() { KeyedDefault(m_Radius, 0.0f, 500.0f, 10.0f); }
cModifierEmitterSprayTemplate::cModifierEmitterSprayTemplate() { KeyedDefault(m_Angle, 0.0f, 180.0f, 45.0f); }

void cModifierEmitterCubeTemplate::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Emitter Cube"));
    c.AddProperty("SideLength", &cModifierEmitterCubeTemplate::GetSideLength);
}
void cModifierEmitterSphereTemplate::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Emitter Sphere"));
    c.AddProperty("Radius", &cModifierEmitterSphereTemplate::GetRadius);
}
void cModifierEmitterCircleTemplate::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Emitter Circle"));
    c.AddProperty("Radius", &cModifierEmitterCircleTemplate::GetRadius);
}
void cModifierEmitterSprayTemplate::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Emitter Spray"));
    c.AddProperty("Angle", &cModifierEmitterSprayTemplate::GetAngle);
}

// Each shape definition creates its own instance type, and that instance's Spread casts the
// definition back with static_cast. The pairs must stay matched, since nothing checks the cast at
// run time.
cModifier* cModifierEmitterCubeTemplate::CreateModifier() { return new cModifierEmitterCube(*this); }
cModifier* cModifierEmitterSphereTemplate::CreateModifier() { return new cModifierEmitterSphere(*this); }
cModifier* cModifierEmitterCircleTemplate::CreateModifier() { return new cModifierEmitterCircle(*this); }
cModifier* cModifierEmitterSprayTemplate::CreateModifier() { return new cModifierEmitterSpray(*this); }

// ---------------------------------------------------------------- instances

cModifierEmitter::cModifierEmitter(cModifierEmitterTemplate& definition) : cModifier(definition) {}

// The cast holds because the constructor accepts nothing but an emitter definition. Tracks are
// read through this reference on every tick, so the definition must outlive its instances.
cModifierEmitterTemplate& cModifierEmitter::GetDefinition() const
{
    return static_cast<cModifierEmitterTemplate&>(GetTemplate());
}

void cModifierEmitter::Apply(cParticleSystem& system)
{
    if (system.GetDisableEmitters())
        return;
    // A value of 1 or more is last tick's particle count and is cleared. A value below 1 is the
    // fraction a slow emitter has saved up, which must survive to the next tick.
    if (m_EmittedThisTick >= 1.0f)
        m_EmittedThisTick = 0.0f;
    m_Rate = GetDefinition().GetAmount()->GetValue(GetProgress());
    if (!IsActive())
        return;
    const Matrix4 placement = system.GetEmissionTransform();
    while (cParticle* particle = EmitParticle(system))
        Spread(*particle, placement);
}

// Emits one particle, or returns null when the tick's share is used up or the pool has none left,
// which ends the loop in Apply. Particles missed because the pool was empty are not made up later.
cParticle* cModifierEmitter::EmitParticle(cParticleSystem& system)
{
    // Rates below 1 save up over several ticks: at 0.25 the counter reads 0.25, 0.5, 0.75 and then
    // 1, so the fourth tick emits. The counter is then set to 0 and raised to 1 at the end, which
    // makes the next call stop at the test below. Rates of 1 or more count particles directly, and
    // a fraction rounds up: 2.5 emits at counts 0, 1 and 2, giving three.
    if (m_Rate < 1.0f && m_EmittedThisTick < 1.0f)
    {
        m_EmittedThisTick += m_Rate;
        if (m_EmittedThisTick < 1.0f)
            return nullptr;
        m_EmittedThisTick = 0.0f;
    }
    else if (m_EmittedThisTick >= m_Rate)
    {
        return nullptr;
    }
    cParticle* particle = system.AllocParticle();
    if (!particle)
        return nullptr;
    cModifierEmitterTemplate& definition = GetDefinition();
    const float progress = GetProgress();

    // An anchor index outside the (empty) anchor lists takes the own track.
    const int positionIndex = definition.GetPositionIndex();
    const bool anchoredAt = positionIndex >= 0 && positionIndex < system.GetAnchorPositions().count;
    // The offset is added to either source. For a child emitter FollowParticle sets it to the
    // parent particle's position, so new particles start from there.
    const tVec3<float> local = (anchoredAt ? system.GetAnchorPositions()[positionIndex]
                                           : definition.GetPosition()->GetValue(progress)) +
                               m_Offset;
    const int rotationIndex = definition.GetRotationIndex();
    const bool anchoredTurn = rotationIndex >= 0 && rotationIndex < system.GetAnchorRotations().count;
    const tVec3<float> degrees =
        anchoredTurn ? system.GetAnchorRotations()[rotationIndex] : definition.GetRotation()->GetValue(progress);
    Matrix4 euler;
    MatrixFromEuler(euler, degrees * float(kDegreesToRadians));
    // Combines the emitter's own turn with the heading FollowParticle gave it. This has to happen
    // before Spread runs, because the shapes place and aim particles through this matrix.
    MatrixMultiply(m_RotationMatrix, euler, m_AttachMatrix);
    const Matrix4 placement = system.GetEmissionTransform();
    const tVec3<float> velocity = TransformPoint(definition.GetParticleVelocity()->GetValue(progress), m_RotationMatrix);

    // The alpha byte is clamped before it replaces the colour's.
    Argb colour = definition.GetParticleColor()->GetValue(progress);
    // Without the clamp, an alpha of 1.5 would give 382, or 0x17E, and the shift by 24 would leave
    // just 0x7E. An alpha of 0.5 becomes 127.
    const float alpha = std::clamp(definition.GetParticleAlpha()->GetValue(progress) * kEmitterByte, 0.0f, kEmitterByte);
    colour = (colour & 0x00FFFFFFu) | (Argb(alpha) << 24);

    // A particle comes back to the pool with its child retired (the death
    // sweep retires it): its old emitter may have left the system since.
    particle->Age = 0.0f;
    particle->Emitter = this;
    const tVec3<float> placed = TransformPoint(local, placement);
    // With a nested definition the system position is left out, because this position becomes the
    // child's offset and the child's own EmitParticle adds the system position. Adding it here too
    // would count it twice.
    particle->Position = definition.GetEmitterTemplate() ? placed : placed + system.GetPosition();
    particle->Direction = TransformPoint(velocity, placement);
    particle->LifeTime = definition.GetDuration()->GetValue(progress);
    particle->Speed = definition.GetParticleSpeed()->GetValue(progress);
    particle->Rotation = definition.GetParticleRotation()->GetValue(progress);
    particle->Size = definition.GetParticleSize()->GetValue(progress);

    particle->RotationSpeed = 0.0f;
    if (definition.GetParticleRotationRnd() != 0.0f)
    {
        const int bound = TruncateSpread(definition.GetParticleRotationRnd());
        int turn = EmitterDraw(bound);
        if (definition.GetParticleRotationSigned())
            turn -= EmitterDraw(bound);
        // A draw of 0 becomes 1, so a particle with a rotation spread never stands still. A signed
        // spread of 30 gives -30..30, with values near 0 the likeliest.
        particle->RotationSpeed = float(turn == 0 ? 1 : turn);
    }
    // A size of 10 with a spread of 4 gives 10..14, or 6..14 when signed, as a second draw is then
    // subtracted.
    if (definition.GetParticleSizeRnd() != 0.0f)
    {
        const int bound = TruncateSpread(definition.GetParticleSizeRnd());
        particle->Size += float(EmitterDraw(bound));
        if (definition.GetParticleSizeSigned())
            particle->Size -= float(EmitterDraw(bound));
    }
    // Bounds are in byte units and the offsets in fractions: a colour spread of 51 gives 0..0.2.
    // One draw serves red, green and blue, so the three shift by the same amount. Both branches
    // write all four entries, since a pooled particle still holds its former values.
    const int colourBound = TruncateSpread(definition.GetParticleColorRnd());
    const int alphaBound = TruncateSpread(definition.GetParticleAlphaRnd());
    if (colourBound == 0 && alphaBound == 0)
    {
        std::fill(std::begin(particle->ColorOffset), std::end(particle->ColorOffset), 0.0f);
    }
    else
    {
        float a = float(EmitterDraw(alphaBound)) / kEmitterByte;
        float k = float(EmitterDraw(colourBound)) / kEmitterByte;
        if (definition.GetParticleAlphaSigned())
            a -= float(EmitterDraw(alphaBound)) / kEmitterByte;
        if (definition.GetParticleColorSigned())
            k -= float(EmitterDraw(colourBound)) / kEmitterByte;
        particle->ColorOffset[0] = particle->ColorOffset[1] = particle->ColorOffset[2] = k;
        particle->ColorOffset[3] = a;
    }
    particle->SetColor(colour);
    // With RandomizeSpeed the value is an upper limit: 2 gives a factor in 0..2. Otherwise it is
    // the factor itself.
    particle->SpeedFactor = definition.GetRandomizeSpeed()
                                ? definition.GetRandomizeSpeedValue() *
                                      (float(EmitterDraw(kSpeedFactorDraws)) * kSpeedFactorStep)
                                : definition.GetRandomizeSpeedValue();
    m_EmittedThisTick += 1.0f;
    ++m_LiveParticles;

    cModifierTemplate* childDefinition = definition.GetEmitterTemplate();
    if (childDefinition && childDefinition->IsEmitter())
    {
        // The IsEmitter test above is what permits this cast. The child goes to the system, whose
        // own pass over it makes it emit; m_Children merely remembers which particle it follows.
        auto* child = static_cast<cModifierEmitter*>(childDefinition->CreateModifier());
        particle->HasChildEmitter = true;
        m_Children[particle] = child;
        system.AddModifier(child);
    }
    return particle;
}

// Keeps a particle's child emitter in step with it, and does nothing for particles without one. It
// must see a dead particle before the pool reuses it: m_Children is keyed by address, so a new
// child would replace the old entry and the old emitter would never be marked finished.
void cModifierEmitter::FollowParticle(cParticle& particle)
{
    const auto found = m_Children.find(&particle);
    if (found == m_Children.end())
        return;
    cModifierEmitter* child = found->second;
    if (!particle.IsAlive())
    {
        // The child is marked finished, not deleted, and the map entry goes with it so that no
        // pointer to it remains here.
        child->m_Finished = true;
        m_Children.erase(found);
        particle.HasChildEmitter = false;
        return;
    }
    child->SetOffset(particle.Position.x, particle.Position.y, particle.Position.z);
    const tVec3<float> motion = Normalize(particle.Position - particle.PreviousPosition);
    // Standing still keeps the last heading (no direction to turn to).
    if (motion.x == 0.0f && motion.y == 0.0f && motion.z == 0.0f)
        return;
    Quaternion turn;
    QuaternionFromDirection(turn, motion, {0.0f, -1.0f, 0.0f}, 0.0f);
    QuaternionToMatrix(child->m_AttachMatrix, turn);
}

// Draws this emitter's particles in one batch per texture frame, because a batch has a single
// texture. Frames are drawn in the order they first appear, so particles with different frames do
// not keep their list order.
void cModifierEmitter::Draw(cCamera& camera, const Matrix4& viewProjection, cParticleSystem& system)
{
    const std::vector<const cParticle*>& own = system.GetDrawnParticlesOf(this);
    m_Frames.clear();
    for (const cParticle* particle : own)
        if (std::find(m_Frames.begin(), m_Frames.end(), particle->TextureFrame) == m_Frames.end())
            m_Frames.push_back(particle->TextureFrame);
    cModifierEmitterTemplate& definition = GetDefinition();
    cMaterial* material = m_Frames.empty() ? nullptr : definition.GetDrawMaterial();
    if (!material || material->GetPassCount() == 0)
        return;
    const cTextureObject* textures = definition.GetParticleTexture();
    for (int frame : m_Frames)
    {
        cTexture* texture = textures ? textures->GetFrameTexture(frame) : nullptr;
        // The material is shared by all emitters with the same blending mode, so its layers may
        // still hold another texture. They are set again for each frame, before Apply puts the
        // pass into effect.
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
            for (int layer = 0; layer < material->GetPass(pass).GetLayerCount(); ++layer)
                material->GetPass(pass).GetLayer(layer).SetTexture(texture);
        for (const cParticle* particle : own)
            if (particle->TextureFrame == frame)
                cGfxApi::AddScreenQuad(particle->Position, viewProjection, camera, particle->Size, particle->Color,
                                       float(particle->Rotation * kSpriteAngle * kEmitterPi), 1.0f, 1.0f,
                                       system.GetZBias());
        // The order is fixed: the quads are queued, the pass is applied, then the flush draws
        // them. Flushing inside the frame loop keeps one frame's quads from being drawn with the
        // next frame's texture.
        material->GetPass(0).Apply();
        cGfxApi::FlushScreenQuads();
    }
}

// The marker shows the position and rotation tracks alone, without anchors, offset, attached
// heading or system transform. The line runs along the emitter's own Y axis.
void cModifierEmitter::DrawDebug()
{
    cModifierEmitterTemplate& definition = GetDefinition();
    const float progress = GetProgress();
    const tVec3<float> at = definition.GetPosition()->GetValue(progress);
    Matrix4 placement;
    MatrixFromEulerScaleTranslation(placement, definition.GetRotation()->GetValue(progress) * float(kDegreesToRadians),
                                    {1.0f, 1.0f, 1.0f}, at);
    DrawModifierBox(placement, kMarkerHalfSide, kMarkerBoxColour);
    cGfxApi::DrawLine(at, TransformPoint({0.0f, kMarkerLineLength, 0.0f}, placement), kMarkerLineColour);
}

// ---------------------------------------------------------------- shapes

void cModifierEmitterCube::Spread(cParticle& particle, const Matrix4& system)
{
    const float side =
        static_cast<cModifierEmitterCubeTemplate&>(GetDefinition()).GetSideLength()->GetValue(GetProgress());
    const int r1 = EmitterDraw(kEmitterShapeDraws);
    const int r2 = EmitterDraw(kEmitterShapeDraws);
    const int r3 = EmitterDraw(kEmitterShapeDraws);
    // Maps a draw to -side/2..side/2: with a side of 10, draw 0 gives -5, 250 gives -2.5 and 1000
    // gives 5. The particle's direction is left as EmitParticle set it.
    const auto along = [side](int r) { return float(r) * kEmitterShapeStep * side - side / 2.0f; };
    particle.Position = particle.Position + ThroughBoth({along(r3), along(r2), along(r1)}, GetRotationMatrix(), system);
}

void cModifierEmitterSphere::Spread(cParticle& particle, const Matrix4& system)
{
    const float radius =
        static_cast<cModifierEmitterSphereTemplate&>(GetDefinition()).GetRadius()->GetValue(GetProgress());
    float components[3];
    for (float& component : components)
    {
        const int a = EmitterDraw(kEmitterShapeDraws);
        const int b = EmitterDraw(kEmitterShapeDraws);
        // The difference of two draws favours values near 0, so particles gather at the centre.
        // The radius limits each axis separately.
        component = radius * float(a - b) * kEmitterShapeStep;
    }
    const tVec3<float> offset{components[0], components[1], components[2]};
    particle.Position = particle.Position + offset;
    // Replaces the direction from the velocity track: particles head along their offset from the
    // centre.
    particle.Direction = ThroughBoth(Normalize(offset), GetRotationMatrix(), system);
}

void cModifierEmitterCircle::Spread(cParticle& particle, const Matrix4& system)
{
    const float radius =
        static_cast<cModifierEmitterCircleTemplate&>(GetDefinition()).GetRadius()->GetValue(GetProgress());
    // Picks a point on a ring in the emitter's XZ plane: a draw of 250 gives about 1.571, which
    // points along X before the transforms.
    const float angle = float(EmitterDraw(kEmitterShapeDraws)) * kEmitterShapeStep * kCircleTurn;
    const tVec3<float> out =
        Normalize(ThroughBoth({std::sin(angle), 0.0f, std::cos(angle)}, GetRotationMatrix(), system));
    // The outward direction is added to the existing one, so the velocity track still counts, for
    // instance to lift the ring. Because out is normalized, the particle starts at exactly the
    // radius from its former position.
    particle.Direction = particle.Direction + out;
    particle.Position = particle.Position + out * radius;
}

void cModifierEmitterSpray::Spread(cParticle& particle, const Matrix4& system)
{
    const float angle = static_cast<cModifierEmitterSprayTemplate&>(GetDefinition()).GetAngle()->GetValue(GetProgress());
    // For angles in 0..180 half lies in 0..pi/2, so 1 - cos is not negative and -sin is not
    // positive. That sign picks the branch in Span: one-sided for the Y terms, two-sided for X and
    // Z.
    const float half = float(angle * kSprayHalfAngle * kEmitterPi * 2.0);
    const float r1 = Span(1.0f - std::cos(half));
    const float r2 = Span(-std::sin(half));
    const float r3 = Span(-std::sin(half));
    const float r4 = Span(1.0f - std::cos(half));
    // At 90 degrees Y lies in about 1.41..2 and X and Z in -0.71..0.71; at 0 degrees the vector is
    // straight along Y. Normalizing drops the length, so the angle affects the heading and not the
    // speed. Position is not touched.
    particle.Direction = Normalize(ThroughBoth({r2, (1.0f - r1) + (1.0f - r4), r3}, GetRotationMatrix(), system));
}
