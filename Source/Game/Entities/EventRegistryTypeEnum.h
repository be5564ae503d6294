// The kinds of entry in a squad's event registry, shared by the registry
// and the squad script calls that fill and test it.
#pragma once

#include "Common/Reflection/EnumAttribute.h"

// The kinds of registered events.
enum eEventRegistryType : int
{
    eRegistryUnused = 0,
    eRegistrySoundEventFire = 1,
    eRegistrySoundEventDamage = 2,
    eRegistrySoundEventImpact = 3,
    eRegistryTargetSquadSelected = 4,
    eRegistrySmsCrawl = 5,
    eRegistrySmsNormal = 6,
    eRegistrySmsRun = 7,
    eRegistryAttacker = 8,
    eRegistryAttackerExplosive = 9,
    eRegistryAttackerNonExplosive = 10,
    eRegistryHelpCalled = 11,
    eRegistryHelpRequestReceived = 12,
    eRegistryTurnedAround = 13,
    eRegistryWait = 14,
    eRegistryWantTurnAround = 15,
    eRegistryFightRecentlyStarted = 16,
    eRegistryHiding = 17,
    kEventRegistryTypeCount = 18,
};

// The registered event kinds for the "Type" property:
// "#0;0 - "UNUSED"|...#17;17 - "HIDING"|".
class EventRegistryTypeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
