/*
 * Gives the three doubles their reflection classes, through which tests create them.
 */
#include "Game/App/Gui/AudioAppDoubles.h"

IMPLEMENT_CLASS(cAppSpeakerProps);
IMPLEMENT_CLASS(cAppSpeaker);
IMPLEMENT_CLASS(cAppSquad);
