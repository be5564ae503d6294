// cMissionObjectiveState, the names of an objective's states as scripts
// and the objective table give them: "#0;FAILED|#1;COMPLETED|#2;INPROGRESS|".
#pragma once

#include "Common/Reflection/EnumAttribute.h"

class cMissionObjectiveState : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
    // The state the name stands for (0 failed, 1 completed, 2 in
    // progress, compared exactly); -1 for any other text.
    static int StateOf(const CString& name);
};
