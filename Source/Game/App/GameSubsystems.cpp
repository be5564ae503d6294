#include "Game/App/GameSubsystems.h"

#include "Game/App/MainFrame.h"
#include "Game/App/MoviePlayer.h"
#include "Game/App/StandInWorldServices.h"

void cStandInSubsystems::PlayMovie(const char* file, int flags)
{
    MoviePlayer.Play(file, GetMainFrame(), static_cast<DWORD>(flags));
}

void cStandInSubsystems::LoadConversationState(const CString& file) { ReadEmptySideFile(file); }

void cStandInSubsystems::SaveConversationState(const CString& file) { WriteEmptySideFile(file); }
