/*
 * Declares the three priorities of a goal row as properties and lets the table grow by one default
 * row at a time.
 */
#include "Common/Reflection/GoalsPriorityTable.h"

#include "Common/Reflection/Class.h"

namespace
{
// New rows are named this followed by their position.
constexpr const char* kNewRowName = "new element";
} // namespace

IMPLEMENT_CLASS(cGoalsPriority);

void cGoalsPriority::DeclareClass(cClass1& c)
{
    c.AddProperty("Agressive", &cGoalsPriority::GetAgressive, &cGoalsPriority::SetAgressive);
    c.AddProperty("Defensive", &cGoalsPriority::GetDefensive, &cGoalsPriority::SetDefensive);
    c.AddProperty("Cautious", &cGoalsPriority::GetCautious, &cGoalsPriority::SetCautious);
}

int cGoalsPriorityTable::AddRow()
{
    CString name;
    name.Format("%s%d", kNewRowName, GetRowCount());
    auto* row = static_cast<cGoalsPriority*>(cGoalsPriority::GetStaticClass()->CreateObject());
    // The name must be set before AddRowObject, which files the row under the key it has then.
    row->SetName(name);
    AddRowObject(row);
    return GetRowCount();
}
