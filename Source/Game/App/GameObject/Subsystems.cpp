/*
 * Forwards each game request to the audio, speech, effect, mark or particle code that does the
 * work. The conversation table and the speech manager are owned here and stay null until
 * LoadConversations and LoadSpeech make them, so calls on them before that do nothing. The rest is
 * reached through shared instances, which this object does not own. For music and sound,
 * Existing() serves reads, saves and the stop, with a neutral answer when it gives null, while
 * loads and changes go through Instance().
 */
#include "Game/App/GameObject/Subsystems.h"

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/App/Shell/MainFrame.h"
#include "Game/App/Shell/MoviePlayer.h"
#include "Game/Audio/Conversation.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/SoundWrapper.h"
#include "Game/Audio/SpeechManager.h"
#include "Game/Effects/DirtMarkSubEffect.h"
#include "Game/Effects/EffectServerCollection.h"
#include "Game/Effects/MarkEffectServer.h"
#include "Game/Effects/ParticleSystemCollection.h"
#include "Game/Effects/SoundSubEffect.h"

#include <algorithm>

cSubsystems::cSubsystems() = default;

// Defined here, where the includes give the full cMessages and cSpeechManager that the unique_ptr
// members need for deletion. The speech manager goes first, as members are destroyed in reverse
// order of declaration.
cSubsystems::~cSubsystems() = default;

void cSubsystems::PlayMovie(const char* file, int flags)
{
    MoviePlayer.Play(file, GetMainFrame(), static_cast<DWORD>(flags));
}

// ------------------------------------------------------------------ music and sound wrapper

void cSubsystems::LoadMusic(const char* serverFile, const char* settingsFile, const char* soundSettingsFile)
{
    // The server file comes before the settings, so that they are applied to the loaded server.
    cMusicServer::Load(serverFile);
    cMusicServer::Instance()->LoadSettings(settingsFile);
    cSoundWrapper::Instance()->LoadSettings(soundSettingsFile);
}

void cSubsystems::ListAudioServices(cNamedObjectCollection& services)
{
    services.AddObject(cMusicServer::Instance());
    services.AddObject(cSoundWrapper::Instance());
}

void cSubsystems::SaveAudioSettings(const char* musicSettingsFile, const char* soundSettingsFile)
{
    // The try covers both saves: a cException from either ends in a warning in the log and never
    // reaches the caller. A service that Existing() does not give is left out.
    try
    {
        if (cMusicServer* server = cMusicServer::Existing())
            server->SaveSettings(musicSettingsFile);
        if (cSoundWrapper* wrapper = cSoundWrapper::Existing())
            wrapper->SaveSettings(soundSettingsFile);
    }
    catch (const cException& error)
    {
        WarningLog.Printf("The music and sound settings are not saved: %s", error.GetMessage().GetString());
    }
}

void cSubsystems::DeleteAudioServices()
{
    // SaveAudioSettings has to run before this, as it writes only services that still exist.
    cMusicServer::DeleteInstance();
    cSoundWrapper::DeleteInstance();
}

void cSubsystems::SaveMusic(const char* serverFile) { cMusicServer::Instance()->Save(serverFile); }

bool cSubsystems::IsMusicSetActive(const CString& set) const
{
    const cMusicServer* server = cMusicServer::Existing();
    return server && server->IsSetActive(set);
}

bool cSubsystems::ChangeMusicSet(const CString& set, int style, int)
{
    return cMusicServer::Instance()->ChangeSet(set, style);
}

CString cSubsystems::GetMusicName() const
{
    const cMusicServer* server = cMusicServer::Existing();
    return server ? server->GetCurrentSongName() : CString();
}

CString cSubsystems::GetMusicSetName() const
{
    const cMusicServer* server = cMusicServer::Existing();
    return server ? server->GetCurrentSetName() : CString();
}

int cSubsystems::GetMusicState() const
{
    const cMusicServer* server = cMusicServer::Existing();
    // No server counts as stopped, so callers need no separate test for it.
    return server ? server->GetServerState() : eMusicStopped;
}

void cSubsystems::FadeOutMusic(int style, int steps) { cMusicServer::Instance()->FadeOut(style, steps); }

void cSubsystems::StopMusic()
{
    if (cMusicServer* server = cMusicServer::Existing())
        server->Stop();
}

// The part of the fade still to run, from 0 to 1: a counter of 25 in a length of 100 gives 0.25,
// and a counter of 150 is limited to 1.
float cSubsystems::GetMusicFadeLeft() const
{
    const cMusicServer* server = cMusicServer::Existing();
    // Written as a negated comparison so that a length of zero, below zero or not a number returns
    // 0 before the division.
    if (!server || !(server->GetFadeLength() > 0.0f))
        return 0.0f;
    return std::clamp(server->GetFadeCounter() / server->GetFadeLength(), 0.0f, 1.0f);
}

void cSubsystems::SetMusicMasterVolume(float percent)
{
    // Without a settings object the volume is dropped; it is not kept for settings loaded later.
    if (cMusicServerSettings* settings = cMusicServer::Instance()->GetSettings())
        settings->SetMasterMusicVolume(percent);
}

void cSubsystems::SetSoundMasterVolume(int percent)
{
    if (cSoundWrapperSettings* settings = cSoundWrapper::Instance()->GetSettings())
        settings->SetMasterVolume(percent);
}

// ------------------------------------------------------------------ conversations and speech

void cSubsystems::LoadConversations(const char* file) { m_Messages = std::make_unique<cMessages>(file); }

void cSubsystems::LoadSpeech(const char* file, bool preload)
{
    // The new manager is built before the old one is deleted, so if its constructor throws, the
    // old one stays in place.
    m_SpeechManager = std::make_unique<cSpeechManager>(file);
    if (preload)
        m_SpeechManager->PreloadSpeeches();
}

void cSubsystems::StopConversations()
{
    if (m_Messages)
        m_Messages->StopConversations();
}

void cSubsystems::ClearActiveConversations()
{
    if (m_Messages)
        m_Messages->SilenceAll();
}

void cSubsystems::NotifyCovered()
{
    // The length test guards index 0: with an empty queue there is no entry to skip.
    if (m_Messages && m_Messages->GetQueueLength() > 0)
        m_Messages->GetQueued(0)->SkipEntry();
}

void cSubsystems::LoadConversationState(const CString& file)
{
    if (m_Messages)
        m_Messages->LoadQueue(file);
}

void cSubsystems::SaveConversationState(const CString& file)
{
    if (m_Messages)
        m_Messages->SaveQueue(file);
}

void cSubsystems::ResetSpeech()
{
    if (m_SpeechManager)
        m_SpeechManager->Reset();
}

void cSubsystems::ResetSpeechTimes()
{
    if (m_SpeechManager)
        m_SpeechManager->ResetSpeechTimes();
}

void cSubsystems::LoadEffects(const char* file, bool preloadSounds)
{
    cEffectServerCollection& effects = cEffectServerCollection::Instance();
    effects.Load(file);
    if (preloadSounds)
        effects.PreloadAll();
}

void cSubsystems::SaveEffects(const char* file)
{
    cEffectServerCollection& effects = cEffectServerCollection::Instance();
    // A read-only collection is left unwritten without an error or a log line.
    if (!effects.GetReadOnly())
        effects.Save(file);
}

void cSubsystems::ClearLiveEffects()
{
    // The live effects are released first, because ending them can leave particles playing out,
    // which the next call then removes.
    cEffectServerCollection::Instance().ReleaseAllLive();
    // What the ended effects left to play out would go on over the next world.
    cParticleSystemCollection::Instance().DestroyPlayingOut();
}

void cSubsystems::ClearEffectSources()
{
    cSoundSubEffect::ClearRetriggerTable();
    cDirtMarkSubEffect::ResetNames();
}

void cSubsystems::DeleteLiveMarks() { cMarkEffectServer::Instance().DeleteAll(); }

void cSubsystems::LoadParticles(const char* folder) { cParticleSystemCollection::Instance().LoadAll(folder); }

void cSubsystems::StartParticleUpdate() { cParticleSystemCollection::Instance().StartUpdates(); }

void cSubsystems::StopParticleUpdate() { cParticleSystemCollection::Instance().StopUpdates(); }
