// cSquadCommandInfo: the Info window's page "Squad.CommandInfo": the
// selected squad's goal, its actual command and task list as command texts
// ("MOVE", "FIRE(Target)"), its AI settings and whether a member is firing.
// The page takes the squad's name.
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Editor/Windows/InfoObject.h"

class cAICommand;

class cSquadCommandInfo : public cInfoObject
{
    DECLARE_CLASS(cSquadCommandInfo, cInfoObject);

public:
    static constexpr bool kCreatedByName = true;
    static constexpr const char* kPageName = "Squad.CommandInfo";

    cSquadCommandInfo() { SetName(kPageName); }

    bool Update() override;
    // The command's type name, followed by "(", the target entity's name and
    // ")" for an entity target.
    static CString CommandText(const cAICommand& command);

    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(bool, Idle, false);
    VANTREL_ROW_FIELD(CString, Goal, CString());
    VANTREL_ROW_FIELD(CString, Command, CString());
    VANTREL_ROW_FIELD(CString, TaskList, CString());
    VANTREL_ROW_FIELD(bool, ForceTaskExecution, false);
    VANTREL_ROW_FIELD(CString, AIMode, CString());
    VANTREL_ROW_FIELD(CString, AggressionLevel, CString());
    VANTREL_ROW_FIELD(bool, GuardMode, false);
    VANTREL_ROW_FIELD(bool, AnyMemberFiring, false);
};
