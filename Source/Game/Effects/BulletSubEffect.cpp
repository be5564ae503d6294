/*
 * Shows a shot as one brief streak. Start rolls whether it appears and holds the effect if so,
 * AfterStart reads the shot's ends and arms a visual timer, and Draw paints once and sets the done
 * flag. The next tick sees that flag and stops, which lets the effect go. Drawing therefore never
 * ends the effect itself; m_Done is the only link between the two.
 */
#include "Game/Effects/BulletSubEffect.h"

#include "Common/Reflection/BoxedValue.h"
#include "Common/Reflection/Class.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/Random.h"
#include "Common/System/TimerServer.h"
#include "Game/Effects/EffectServer.h"
#include "Game/Entities/Entity.h"

#include <cmath>

namespace
{
constexpr int kEffectPercentMax = 100;
constexpr double kPercent = 0.01;
// The shooter's size counts by a third of its bounding radius.
constexpr float kShooterSizeShare = 3.0f;
// The vertical scatter never exceeds this share of the shot's length.
constexpr float kVerticalScatterShare = 0.25f;

// The published names a tracer reads, made once: machine guns start
// tracers many times a second.
enum eTracerParameter
{
    eTracerSource,
    eTracerTarget,
    eTracerWeaponType,
    eTracerOwner,
    eTracerParameterCount,
};

// The names must stay in the enum's order, because Prepare reports missing parameters by index.
const CString& TracerParameterName(int which)
{
    static const CString names[eTracerParameterCount] = {"SourcePos", "TargetPos", "WeaponType", "Owner"};
    return names[which];
}

// Keeps the low eight bits and does not clamp: 300 becomes 44.
uint32_t TracerChannel(float value) { return uint32_t(TruncateToInt32(value)) & 0xFFu; }

// Packs alpha into the top byte, then red, green and blue: alpha 199 with 255, 128, 128 gives
// 0xC7FF8080.
uint32_t TracerColour(float alpha, const tVec3<float>& rgb)
{
    return TracerChannel(alpha) << 24 | TracerChannel(rgb.x) << 16 | TracerChannel(rgb.y) << 8 | TracerChannel(rgb.z);
}
} // namespace

int DrawEffectPercent() { return cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, kEffectPercentMax); }

IMPLEMENT_CLASS(cBulletSubEffectTemplate);
IMPLEMENT_CLASS(cBulletSubEffect);

void cBulletSubEffectTemplate::DeclareClass(cClass1& c)
{
    using T = cBulletSubEffectTemplate;
    c.AddProperty("Color1", &T::GetColor1, &T::SetColor1);
    c.AddProperty("Color2", &T::GetColor2, &T::SetColor2);
    c.AddProperty("Alpha", &T::GetAlpha, &T::SetAlpha);
    c.AddProperty("Chance", &T::GetChance, &T::SetChance);
    c.AddProperty("Length", &T::GetLength, &T::SetLength);
}

cSubEffect* cBulletSubEffectTemplate::CreateSubEffect(cEffect& effect) { return new cBulletSubEffect(*this, effect); }

// The timer was given a pointer to this object, so its callback must not outlive it.
cBulletSubEffect::~cBulletSubEffect() { VisualTimerServer.RemoveCallbacks(this); }

void cBulletSubEffect::Start()
{
    // With a chance of 0.25 a draw of 24 shows the tracer and a draw of 30 does not; a chance of 0
    // never shows one.
    m_Done = !(DrawEffectPercent() * kPercent < GetTemplateAs<cBulletSubEffectTemplate>().GetChance());
    if (!m_Done)
        Hold();
}

void cBulletSubEffect::AfterStart()
{
    if (m_Done)
        return;
    if (!Prepare())
        m_Done = true;
    // Armed even when Prepare failed: Start already holds the effect, and the tick is what
    // releases it.
    Arm();
}

void cBulletSubEffect::Arm() { VisualTimerServer.AddTimer(kTickSlot, this, &cBulletSubEffect::Tick); }

bool cBulletSubEffect::Prepare()
{
    cEffectServer& server = GetServer();
    const cVec3o* source = ObjectCast<cVec3o>(server.GetParameter(TracerParameterName(eTracerSource)));
    const cVec3o* target = ObjectCast<cVec3o>(server.GetParameter(TracerParameterName(eTracerTarget)));
    const auto* weaponType = ObjectCast<cNamedObject>(server.GetParameter(TracerParameterName(eTracerWeaponType)));
    const auto* owner = ObjectCast<cNamedObject>(server.GetParameter(TracerParameterName(eTracerOwner)));
    const bool found[] = {source != nullptr, target != nullptr, weaponType != nullptr, owner != nullptr};
    for (int i = 0; i < eTracerParameterCount; ++i)
        if (!found[i])
            PostMissingParameter(TracerParameterName(i));
    if (!source || !target || !weaponType || !owner)
        return false;
    m_Start = source->GetVec();
    m_End = target->GetVec();
    // A shooter that no longer exists is no failure; the shot then keeps its exact target.
    if (cEntity* shooter = GetEffectHost().FindWorldEntity(owner->GetName()))
        Scatter(*shooter);
    if (!GetEffectHost().FindWeaponType(weaponType->GetName(), m_WeaponType))
    {
        PostError("'" + weaponType->GetName() + "' WeaponType not found.");
        return false;
    }
    return true;
}

void cBulletSubEffect::Scatter(cEntity& shooter)
{
    // A model radius of 3 gives a = 1: the sideways offsets span -0.5 to 0.5 and the vertical one
    // -1 to 1, before the lift by a.
    const float a = shooter.GetModelRadius() / kShooterSizeShare;
    const float dx = float(DrawEffectPercent() * kPercent * a - a / 2);
    const float dy = float(DrawEffectPercent() * kPercent * a - a / 2);
    float dz = float(2 * DrawEffectPercent() * kPercent * a - a);
    const float length = Length(m_End + tVec3<float>{0, 0, a} - m_Start);
    if (length == 0)
        return;
    // Limits the vertical offset but keeps its sign: at length 2, an offset of -0.8 becomes -0.5.
    if (std::fabs(dz) > length * kVerticalScatterShare)
        dz = std::copysign(length * kVerticalScatterShare, dz);
    m_End += tVec3<float>{dx, dy, a + dz};
}

uint32_t cBulletSubEffect::Tick(int)
{
    // Does nothing until Draw or a failed Prepare has set the flag.
    if (m_Done)
        Stop();
    return 0;
}

void cBulletSubEffect::Stop()
{
    VisualTimerServer.RemoveCallbacks(this);
    if (IsRunning())
        LetGo();
}

void cBulletSubEffect::Draw(cCamera*)
{
    if (m_Done)
        return;
    const tVec3<float> d = m_End - m_Start;
    // The direction below is divided by this shortened length, so start + u * length lands exactly
    // on the end. For a distance of 11, length is 10 and u is 1.1 long.
    const float length = Length(d) - 1;
    // Set before the length test, so a shot too short to draw also finishes.
    m_Done = true;
    if (length <= 0)
        return;
    const tVec3<float> u = {d.x / length, d.y / length, d.z / length};
    const auto& definition = GetTemplateAs<cBulletSubEffectTemplate>();
    // At length 10, a draw of 40 starts the streak at 5; with a base length of 1.5, a second draw
    // of 50 ends it at 6.875. The cap keeps it from passing the target.
    const float a = float(DrawEffectPercent() * kPercent * length + 1);
    const float b = std::min(float((DrawEffectPercent() * kPercent * 0.5 + 1) * definition.GetLength() + a), length);
    const tVec3<float> c1 = definition.GetColor1(), c2 = definition.GetColor2();
    const cEffectLineVertex first = {m_Start + u * a, TracerColour(0, c1)};
    const cEffectLineVertex middle = {m_Start + u * ((a + b) / 2), TracerColour(definition.GetAlpha(), (c1 + c2) * 0.5f)};
    const cEffectLineVertex last = {m_Start + u * b, TracerColour(0, c2)};
    cEffectHost& host = GetEffectHost();
    host.DrawLine(first, middle);
    host.DrawLine(middle, last);
}
