// cUnitCommandInfo: the Info window's page "Unit Commands": the selected
// unit's current and pending command, its command state and its waypoints.
// It takes the unit's name, so the window's caption names the unit, and
// rebuilds the grid on every tick.
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Editor/Windows/InfoObject.h"

class cUnitCommandInfo : public cInfoObject
{
    DECLARE_CLASS(cUnitCommandInfo, cInfoObject);

public:
    static constexpr const char* kPageName = "Unit Commands";

    cUnitCommandInfo() { SetName(kPageName); }

    bool Update() override;

    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(CString, ActualCommand, CString());
    VANTREL_ROW_FIELD(CString, PendingCommand, CString());
    VANTREL_ROW_FIELD(int, CommandState, 0);
    VANTREL_ROW_FIELD(int, CommandSubState, 0);
    VANTREL_ROW_FIELD(int, IntParam, 0);
    VANTREL_ROW_FIELD(int, Waypoints, 0);
};
