/*
 * Supplies the class-registry definitions for the classes the header declares.
 */
#include "SpeakerDoubles.h"

IMPLEMENT_CLASS(cTestSpeakerProps);
IMPLEMENT_CLASS(cTestSpeaker);
IMPLEMENT_CLASS(cTestSpeakingSquad);
