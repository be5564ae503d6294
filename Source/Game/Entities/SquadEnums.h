// The enumerations of a squad's values: its status, its aggression level,
// its combat mode and why it helps another squad.
#pragma once

#include "Common/Reflection/EnumAttribute.h"

// "#0;0 - Idle|#2;2 - Mounted|#4;4 - Unmounting|#1;1 - Mounting|". The three
// lowest bits of the status hold the mount state; the higher bits summarise
// the members.
class cSquadStatusEnum : public cEnumAttribute
{
public:
    enum eSquadStatus : int
    {
        eIdle = 0,
        eMounting = 1,
        eMounted = 2,
        eUnmounting = 4,
        eMountMask = 7,
        eSomeMemberEnabled = 8,
        eAllMembersDead = 16,
        eSomeMemberDying = 32,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// "#0;0 - "AGGRESSIVE"|#1;1 - "DEFENSIVE"|#2;2 - "CAUTIOUS"|".
class cAggressionLevelEnum : public cEnumAttribute
{
public:
    enum eAggressionLevel : int
    {
        eAggressive = 0,
        eDefensive = 1,
        eCautious = 2,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// "#1;1 - "Assault"|#2;2 - "Fire at will, Hold Position"|...".
class cAIModeEnum : public cEnumAttribute
{
public:
    enum eAIMode : int
    {
        eAssault = 1,
        eFireAtWillHold = 2,
        eFireAtWillChase = 3,
        eReturnFireHold = 4,
        eReturnFireChase = 5,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// "#0;0 - "Fight"|#1;1 - "Enemy Detected"|#2;2 - "Damage Taken"|".
class cHelpReasonEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
