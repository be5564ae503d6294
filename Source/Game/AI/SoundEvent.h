// cSoundEvent: something a unit can hear for a short while (a shot, a step,
// an impact, a cry of pain, a shout), made by whoever caused it and kept by
// the world's cSoundEventQueue until its next clearing.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/EnumAttribute.h"
#include "Common/Reflection/Object.h"

#include <cstdint>

class cCamera;
class cEntity;

// Draws a debug circle around a centre, in the plane across one axis
// (0 x, 1 y, 2 z), in a colour 0xAARRGGBB.
class iDebugCircleSink
{
public:
    virtual ~iDebugCircleSink() = default;
    virtual void DrawCircle(const tVec3<float>& centre, float radius, int axis, uint32_t colour) = 0;
};

// The debug circles drawn on the device through a camera, blended over what
// is already there by their alpha.
class cCameraDebugCircles : public iDebugCircleSink
{
public:
    explicit cCameraDebugCircles(cCamera& camera) : m_Camera(camera) {}
    void DrawCircle(const tVec3<float>& centre, float radius, int axis, uint32_t colour) override;

private:
    cCamera& m_Camera;
};

// The kinds of heard event: "#0;0 - "FIRE"|…|#5;5 - "ALL"|".
class SoundEventTypeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cSoundEvent : public cObject
{
    DECLARE_CLASS(cSoundEvent, cObject);

public:
    // The types; ALL is only asked for, it matches every type.
    enum eType : int
    {
        eFire,
        eMovement,
        eImpact,
        eDamage,
        eShout,
        eAll,
    };
    static constexpr bool kCreatedByName = false;

    cSoundEvent() = default;
    cSoundEvent(const tVec3<float>& position, float range, int type, cEntity* entity)
        : m_Position(position), m_Range(range), m_Type(type), m_Entity(entity)
    {
    }

    virtual tVec3<float> GetPosition() const { return m_Position; }
    virtual void SetPosition(const tVec3<float>& position) { m_Position = position; }
    virtual float GetRange() const { return m_Range; }
    virtual void SetRange(float range) { m_Range = range; }
    virtual int GetType() const { return m_Type; }
    virtual void SetType(int type) { m_Type = type; }
    virtual cEntity* GetEntity() const { return m_Entity; }
    virtual void SetEntity(cEntity* entity) { m_Entity = entity; }
    // Runs once when the event is queued; a plain event does nothing.
    virtual void Update() {}
    // Three circles of radius Range, one across each axis, 1 above Position,
    // in the type's colour at half opacity.
    virtual void DebugDraw(iDebugCircleSink& sink) const;

    // Strictly closer than Range.
    bool IsInRange(const tVec3<float>& point) const;
    // The listener hears the event: within range and of the type (or ALL).
    bool IsHeardBy(const tVec3<float>& point, int type) const;
    // "Fire", "Move", … ("Unknown"), then "(" the entity's name ")" when it has one.
    CString GetDisplayText() const;
    // The debug colour of a type.
    static uint32_t GetDebugColour(int type);

    static void DeclareClass(cClass1& c);

private:
    cObject* GetEntityObject() const;
    void SetEntityObject(cObject* entity);

    tVec3<float> m_Position;
    float m_Range = 0.0f;
    int m_Type = eFire;
    cEntity* m_Entity = nullptr; // not owned
};
