// How the screens hand a player command to the game: in a network game it
// goes to every peer and runs on the turn that carries it; alone, it runs
// at once on the running world. A test may take the commands instead.
#pragma once

#include <functional>

class cCommand;

namespace CommandSubmit
{
// Takes the caller's reference to the command.
void Submit(cCommand* command);
// While set, every submitted command goes to the hook (which keeps no
// reference) instead of the game; null gives them back to the game.
void SetHook(std::function<void(const cCommand&)> hook);
} // namespace CommandSubmit
