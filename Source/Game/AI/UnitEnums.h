// The enumerations of unit values that squads, units and the script calls
// share: the movement styles and the unit kinds.
#pragma once

#include "Common/Reflection/EnumAttribute.h"

// "#-1;-1 - Default|#2;2 - Normal|#1;1 - Crawl|#3;3 - Fast|#0;0 - Squad|".
class cMovementStyleEnum : public cEnumAttribute
{
public:
    enum eMovementStyle : int
    {
        eDefault = -1,
        eSquad = 0, // follow the squad's style
        eCrawl = 1,
        eNormal = 2,
        eFast = 3,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// "#1;1 - Soldier|#2;2 - Tank|#3;3 - Helicopter|#4;4 - Truck|".
class cUnitTypeEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};
