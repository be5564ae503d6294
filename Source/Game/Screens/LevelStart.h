// Starting a level from the front end: the level is loaded and play
// begins, or, when the level cannot be loaded, the message box names it
// and the screen that asked stays usable.
//
// OpenBriefing is the way the front end hands a level on: the briefing
// diary shows it and its way on starts the level (a level without a diary
// entry starts at once).
#pragma once

#include "Platform/Framework/String.h"

#include <functional>

// Loads the level and starts play with the game view shown; false (after
// the message box) when the level could not be loaded. `beforePlay` runs
// on the loaded world before play starts (a network game places its squads).
bool StartLevelPlay(const CString& level, const std::function<void()>& beforePlay = {});

// The briefing of the level; its way back activates `returnScreen`.
bool OpenBriefing(const CString& returnScreen, const CString& level);
