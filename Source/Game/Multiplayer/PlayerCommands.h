// What the player commands do: the AI command each stands for, the checks a
// command from another peer must pass, and its execution on the squads.
//
// A player command replaces whatever its squad was doing: the task list is
// emptied, the current command ended and the new order queued as an AI
// command issued by the user. Formation and movement-style commands only
// set the squad's formation or style. A command whose squad is gone does
// nothing; one aimed at an entity that is gone gives the squad its type
// with an empty target.
#pragma once

#include <cstdint>

class cAICommand;
class cCommand;
class cCommandExecutor;

namespace PlayerCommands
{
// The movement styles: 0 the squad's own, 1 crawl, 2 normal, 3 fast.
inline constexpr int kHighestMovementStyle = 3;

// Fills `out` with the AI command the player command stands for.
void BuildAICommand(const cCommand& command, cCommandExecutor& executor, cAICommand& out);

// Why the command cannot be run as it stands (a type, style or formation
// out of range, a number that is not finite), or null when it can.
const char* Refusal(const cCommand& command, int formationCount);

// Runs the command on its squad (nothing when the squad is gone).
void Execute(const cCommand& command, cCommandExecutor& executor);
} // namespace PlayerCommands
