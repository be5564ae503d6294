// The names of the AI command types, as the AI log and the script debugger
// print them, and the script names the squad goals are called by.
#pragma once

#include "Platform/Framework/String.h"

// Command types run from 0 to kCommandTypeCount - 1; the last one has no name.
inline constexpr int kCommandTypeCount = 34;

// The name of a command type; the empty text for a type out of range.
CString GetCommandTypeName(int commandType);

// The pieces of the squad goals' script names: "Goal." + goal + ".Eval" or
// ".Exec", the event run before a goal, and the task run by every goal.
inline constexpr const char* kGoalScriptPrefix = "Goal.";
inline constexpr const char* kGoalEvalSuffix = ".Eval";
inline constexpr const char* kGoalExecSuffix = ".Exec";
inline constexpr const char* kBeforeGoalEvent = "Squad.Event.BeforeGoal";
inline constexpr const char* kRunTaskAllScript = "Goal.RunTask_All_A";
