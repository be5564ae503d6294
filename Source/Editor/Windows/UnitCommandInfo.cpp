/*
 * Publishes the selected unit's command figures as reflected properties, which the Info window
 * shows as a page. Update copies them from the unit on each call, so edits made to the page last
 * only until the next one.
 */
#include "Editor/Windows/UnitCommandInfo.h"

#include "Common/Reflection/Class.h"
#include "Editor/Windows/InfoGame.h"
#include "Game/AI/CommandTypeNames.h"
#include "Game/Entities/Unit.h"

IMPLEMENT_CLASS(cUnitCommandInfo);

void cUnitCommandInfo::DeclareClass(cClass1& c)
{
    using X = cUnitCommandInfo;
    c.AddProperty("ActualCommand", &X::GetActualCommand, &X::SetActualCommand);
    c.AddProperty("PendingCommand", &X::GetPendingCommand, &X::SetPendingCommand);
    c.AddProperty("CommandState", &X::GetCommandState, &X::SetCommandState);
    c.AddProperty("CommandSubState", &X::GetCommandSubState, &X::SetCommandSubState);
    c.AddProperty("IntParam", &X::GetIntParam, &X::SetIntParam);
    c.AddProperty("Waypoints", &X::GetWaypoints, &X::SetWaypoints);
}

bool cUnitCommandInfo::Update()
{
    cInfoSelection selection;
    // With no selection the last unit's figures stay.
    if (!GetInfoSelection(selection))
        return true;
    cUnit& unit = *selection.unit;
    SetName(unit.GetName());
    SetCommandState(unit.GetCommandState());
    SetCommandSubState(unit.GetCommandSubState());
    // Commands are shown by the name of their type, while the integer parameter below belongs to
    // the current command, not the pending one.
    SetActualCommand(GetCommandTypeName(unit.GetCommand().GetType()));
    SetPendingCommand(GetCommandTypeName(unit.GetPendingCommand().GetType()));
    SetIntParam(unit.GetCommand().GetIntParam());
    SetWaypoints(unit.GetWaypointCount());
    return true;
}
