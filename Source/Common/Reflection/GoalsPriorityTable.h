// The goals priority table: for each squad goal, by name, its priority under
// the aggressive, defensive and cautious attitudes. The squad AI keeps a
// pointer to it; designers add rows in the editor, and a missing file is an
// empty table rather than an error.
#pragma once

#include "Common/Reflection/GameTable.h"
#include "Common/Reflection/NamedObject.h"

class cGoalsPriority : public cNamedObject
{
    DECLARE_CLASS(cGoalsPriority, cNamedObject);

public:
    CString GetTableKey() const { return GetName(); }
    static void DeclareClass(cClass1& c);

    VANTREL_ROW_FIELD(int, Agressive, 0);
    VANTREL_ROW_FIELD(int, Defensive, 0);
    VANTREL_ROW_FIELD(int, Cautious, 0);
};

class cGoalsPriorityTable : public tGameTable<cGoalsPriority, CString>
{
public:
    static constexpr const char* kFileName = "Inf\\Gamelogic\\GoalsPriorityTable.inf";

    cGoalsPriorityTable() : tGameTable(false, false) {}

    // A new row named "new element" followed by the row count before it was
    // added; returns the new row count.
    int AddRow() override;
};
