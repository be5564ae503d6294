// cDualSoundEvent: a heard event of two parts, each a centre and a radius.
// When it sounds it tells every squad of the world inside either part
// (the squad runs its "Squad.Event.SoundEvent").
#pragma once

#include "Game/AI/SoundEvent.h"

class cDualSoundEvent : public cSoundEvent
{
    DECLARE_CLASS(cDualSoundEvent, cSoundEvent);

public:
    static constexpr bool kCreatedByName = false;

    cDualSoundEvent() = default;
    // The first part is the event's own Position and Range.
    cDualSoundEvent(const tVec3<float>& position, float range, const tVec3<float>& secondPosition,
                    float secondRange, int type, cEntity* entity)
        : cSoundEvent(position, range, type, entity), m_SecondPosition(secondPosition), m_SecondRange(secondRange)
    {
    }

    tVec3<float> GetSecondPosition() const { return m_SecondPosition; }
    float GetSecondRange() const { return m_SecondRange; }

    // The point lies strictly inside one of the two parts.
    bool IsInEitherPart(const tVec3<float>& point) const;
    // Every squad of the world inside either part hears it, in the world's squad order.
    void Update() override;
    // The first part's circles, then the second part's.
    void DebugDraw(iDebugCircleSink& sink) const override;

    static void DeclareClass(cClass1& c);

private:
    tVec3<float> m_SecondPosition;
    float m_SecondRange = 0.0f;
};
