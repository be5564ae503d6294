// Starting a level from the front end: the level is loaded and play
// begins. A level that cannot be loaded is a fault of the data: the screen
// that asked is put back as it was, then the error goes on to whoever
// started the level (the shell's box); in the editor form the designer is
// told once instead and the screen that asked stays usable.
//
// OpenBriefing is the way the front end hands a level on: the briefing
// diary shows it and its way on starts the level (a level without a diary
// entry starts at once).
#pragma once

#include "Platform/Framework/String.h"

#include <functional>

class cGame;

// Loads the level and starts play with the game view shown; false (told
// once, editor form) when the level could not be loaded. `beforePlay` runs
// on the loaded world before play starts (a network game places its
// squads); `ifNotLoaded` puts the caller's screens back before the level's
// error goes on or is told.
bool StartLevelPlay(const CString& level, const std::function<void()>& beforePlay = {},
                    const std::function<void()>& ifNotLoaded = {});

// The briefing of the level; its way back activates `returnScreen`.
bool OpenBriefing(const CString& returnScreen, const CString& level);

// The game made one of a single player before a level of his starts: the
// local side is his (2), whatever side a network game before it left there,
// no network game runs, and the campaign flag is 1 for a campaign's mission
// and 0 for any other level.
void MakeSinglePlayerGame(cGame& game, int campaignFlag);
