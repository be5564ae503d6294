#include "Game/App/GameSubsystems.h"

#include "Game/App/MainFrame.h"
#include "Game/App/MoviePlayer.h"
#include "Game/App/StandInWorldServices.h"
#include "Game/Effects/DirtMarkSubEffect.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/SoundSubEffect.h"

void cStandInSubsystems::PlayMovie(const char* file, int flags)
{
    MoviePlayer.Play(file, GetMainFrame(), static_cast<DWORD>(flags));
}

void cStandInSubsystems::LoadConversationState(const CString& file) { ReadEmptySideFile(file); }

void cStandInSubsystems::SaveConversationState(const CString& file) { WriteEmptySideFile(file); }

void cStandInSubsystems::LoadEffects(const char* file, bool preloadSounds)
{
    cEffectServerCollection& effects = cEffectServerCollection::Instance();
    effects.Load(file);
    if (preloadSounds)
        effects.PreloadAll();
}

void cStandInSubsystems::SaveEffects(const char* file)
{
    cEffectServerCollection& effects = cEffectServerCollection::Instance();
    if (!effects.GetReadOnly())
        effects.Save(file);
}

void cStandInSubsystems::ClearLiveEffects() { cEffectServerCollection::Instance().ReleaseAllLive(); }

void cStandInSubsystems::ClearEffectSources()
{
    cSoundSubEffect::ClearRetriggerTable();
    cDirtMarkSubEffect::ResetNames();
}
