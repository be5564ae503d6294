// The names of the AI command types, as scripts, skill lists, the editor, the
// AI log and the script debugger use them, and the script names the squad
// goals are called by.
#pragma once

#include "Platform/Framework/String.h"

// Command types run from 0 to kCommandTypeCount - 1; the last one,
// kNoCommandType, has no name and stands for a name that is no command type.
inline constexpr int kCommandTypeCount = 34;
inline constexpr int kNoCommandType = kCommandTypeCount - 1;

// The name of a command type; the empty text for a type out of range.
CString GetCommandTypeName(int commandType);
// Every name in value order joined by "|", without a bar after the last:
// "EMPTY|MOVE|...|PLAYANIM|TURN_AROUND".
CString GetCommandTypeNames();
// The command type whose name is exactly the text (case counts);
// kNoCommandType when there is none.
int ParseCommandType(const CString& name);
// Whether the value is a command type with a name (0 to kNoCommandType - 1);
// per-type tables are indexed only by such values.
inline constexpr bool IsNamedCommandType(int commandType) { return commandType >= 0 && commandType < kNoCommandType; }

// The pieces of the squad goals' script names: "Goal." + goal + ".Eval" or
// ".Exec", the event run before a goal, and the task run by every goal.
inline constexpr const char* kGoalScriptPrefix = "Goal.";
inline constexpr const char* kGoalEvalSuffix = ".Eval";
inline constexpr const char* kGoalExecSuffix = ".Exec";
inline constexpr const char* kBeforeGoalEvent = "Squad.Event.BeforeGoal";
inline constexpr const char* kRunTaskAllScript = "Goal.RunTask_All_A";
