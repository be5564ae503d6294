// The kinds of the world's global events, shared by the queue that keeps
// them and the script condition that asks for one.
#pragma once

#include "Common/Reflection/EnumAttribute.h"

// The event types; each has its own bucket in the queue.
enum eGEQEventType : int
{
    eGEQSquadCommand = 0,
    eGEQEnemyBecomeKnown = 1,
    eGEQEnemyAppeared = 2,
    eGEQEnemyDisappeared = 3,
    eGEQEnemySeenBy = 4,
    eGEQEnemyUnseenBy = 5,
    eGEQUnitUnderAttack = 6,
    eGEQSquadUnderAttack = 7,
    eGEQUnitDamaged = 8,
    eGEQUnitDestroyed = 9,
    eGEQMineDetected = 10,
    eGEQMineDestroyed = 11,
    kGEQEventTypeCount = 12,
};

// The event types for the script condition that asks for one:
// "#0;0 - "SQUAD_COMMAND"|...#11;11 - "MINE_DESTROYED"|".
class cGEQEventTypesEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
