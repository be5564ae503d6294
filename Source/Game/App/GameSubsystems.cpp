#include "Game/App/GameSubsystems.h"

#include "Game/App/StandInWorldServices.h"

void cStandInSubsystems::LoadConversationState(const CString& file) { ReadEmptySideFile(file); }

void cStandInSubsystems::SaveConversationState(const CString& file) { WriteEmptySideFile(file); }
