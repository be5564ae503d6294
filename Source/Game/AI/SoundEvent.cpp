/*
 * Gives a sound event its geometry test, its texts, its debug drawing and its property
 * registration. A listener's query goes through IsHeardBy, which filters by type and then asks
 * IsInRange. GetDisplayText and GetDebugColour both turn the type number into something readable
 * and both cope with numbers outside the enum. DebugDraw reaches the device only through the sink
 * it is given, and cCameraDebugCircles is the sink that draws through a camera.
 */
#include "Game/AI/SoundEvent.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Win32/GfxApi.h"
#include "Game/Entities/Entity.h"

#include <iterator>

IMPLEMENT_CLASS(cSoundEvent);

namespace
{
// Both tables are indexed by eType, so their order must follow the enum. The second has no entry
// for eAll, which therefore shows as "Unknown".
const char* const kSoundEventTypeLabels[] = {"FIRE", "MOVEMENT", "IMPACT", "DAMAGE", "SHOUT", "ALL"};
const char* const kSoundEventDisplayTexts[] = {"Fire", "Move", "Impact", "Damage", "Shout"};

constexpr uint32_t kHalfOpaqueRed = 0x80FF0000;
constexpr uint32_t kHalfOpaqueYellow = 0x80FFFF00;
constexpr uint32_t kHalfOpaqueGreen = 0x8000FF00;
constexpr uint32_t kHalfOpaqueWhite = 0x80FFFFFF;
// The circles float this far above the event's position.
constexpr float kSoundEventDrawLift = 1.0f;

cAttribute* SoundEventReadOnly() { return new cAttribute; }
} // namespace

void cCameraDebugCircles::DrawCircle(const tVec3<float>& centre, float radius, int axis, uint32_t colour)
{
    // A normal along x would leave the device's circle no width (it spans
    // the circle from x crossed with the normal), so the x-ward circle leans
    // a little towards y, as the waypoints' and blasts' debug circles do.
    tVec3<float> normal = axis == 0 ? tVec3<float>{0.9f, 0.1f, 0.0f}
                                    : tVec3<float>{0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f};
    cGfxApi::DrawCircle(normal, centre, m_Camera, radius, colour, 0);
}

CString SoundEventTypeEnum::GetText() const
{
    return MakeNumberedEnumText(kSoundEventTypeLabels, int(std::size(kSoundEventTypeLabels)), true);
}

bool cSoundEvent::IsInRange(const tVec3<float>& point) const
{
    // Squared lengths are compared, which spares a square root. With range 5, an offset of (3, 4,
    // 0) gives 25 < 25 and is not heard. A range of 0 reaches nobody, not even a listener on the
    // spot.
    const tVec3<float> d = point - m_Position;
    return d.x * d.x + d.y * d.y + d.z * d.z < m_Range * m_Range;
}

bool cSoundEvent::IsHeardBy(const tVec3<float>& point, int type) const
{
    return (type == eAll || type == m_Type) && IsInRange(point);
}

CString cSoundEvent::GetDisplayText() const
{
    // SetType accepts any int, so the index is checked at both ends before the table is read.
    CString text = m_Type >= 0 && m_Type < int(std::size(kSoundEventDisplayTexts)) ? kSoundEventDisplayTexts[m_Type]
                                                                                    : "Unknown";
    // The entity is dereferenced here, so it must still be alive. The event does not own it.
    if (m_Entity)
        text += "(" + m_Entity->GetName() + ")";
    return text;
}

uint32_t cSoundEvent::GetDebugColour(int type)
{
    // Movement and shout have no case of their own and share white with unknown types.
    switch (type)
    {
    case eFire: return kHalfOpaqueRed;
    case eImpact: return kHalfOpaqueYellow;
    case eDamage: return kHalfOpaqueGreen;
    default: return kHalfOpaqueWhite;
    }
}

void cSoundEvent::DebugDraw(iDebugCircleSink& sink) const
{
    const tVec3<float> centre{m_Position.x, m_Position.y, m_Position.z + kSoundEventDrawLift};
    for (int axis = 0; axis < 3; ++axis)
        sink.DrawCircle(centre, m_Range, axis, GetDebugColour(m_Type));
}

cObject* cSoundEvent::GetEntityObject() const { return m_Entity; }

void cSoundEvent::SetEntityObject(cObject* entity) { m_Entity = ObjectCast<cEntity>(entity); }

void cSoundEvent::DeclareClass(cClass1& c)
{
    // Each property gets a fresh read-only attribute object of its own.
    c.AddProperty("Position", &cSoundEvent::GetPosition, &cSoundEvent::SetPosition)
        .SetAttribute(kAttrReadOnly, SoundEventReadOnly());
    c.AddProperty("Range", &cSoundEvent::GetRange, &cSoundEvent::SetRange)
        .SetAttribute(kAttrReadOnly, SoundEventReadOnly());
    c.AddProperty("Type", &cSoundEvent::GetType, &cSoundEvent::SetType)
        .SetAttribute(kAttrEnum, new SoundEventTypeEnum)
        .SetAttribute(kAttrReadOnly, SoundEventReadOnly());
    // The entity is a bare pointer into the world, so it is marked as not stored.
    c.AddProperty("Entity", &cSoundEvent::GetEntityObject, &cSoundEvent::SetEntityObject)
        .SetAttribute(kAttrReadOnly, SoundEventReadOnly())
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
}
