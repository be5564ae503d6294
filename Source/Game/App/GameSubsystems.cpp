/*
 * Passes the game's requests on to the music server, sound wrapper, conversations, speech,
 * effects, marks and particles. Conversation and speech calls work on two member objects that only
 * LoadConversations and LoadSpeech fill, and without them those calls return quietly. Everything
 * else acts on instances shared by the whole program, so a change made here is seen by their other
 * users. Music queries use Existing() and fall back to false, an empty name, stopped or 0 when
 * there is no server.
 */
#include "Game/App/GameSubsystems.h"

#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/Exception.h"
#include "Common/System/LogChannel.h"
#include "Game/App/MainFrame.h"
#include "Game/App/MoviePlayer.h"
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

cStandInSubsystems::cStandInSubsystems() = default;

cStandInSubsystems::~cStandInSubsystems() = default;

void cStandInSubsystems::PlayMovie(const char* file, int flags)
{
    // The cast keeps the flag bits as they are, so -1 arrives as all 32 bits set.
    MoviePlayer.Play(file, GetMainFrame(), static_cast<DWORD>(flags));
}

// ------------------------------------------------------------------ music and sound wrapper

void cStandInSubsystems::LoadMusic(const char* serverFile, const char* settingsFile, const char* soundSettingsFile)
{
    // Load runs before Instance() is asked for the server, so the settings land on what the server
    // file set up.
    cMusicServer::Load(serverFile);
    cMusicServer::Instance()->LoadSettings(settingsFile);
    cSoundWrapper::Instance()->LoadSettings(soundSettingsFile);
}

void cStandInSubsystems::ListAudioServices(cNamedObjectCollection& services)
{
    services.AddObject(cMusicServer::Instance());
    services.AddObject(cSoundWrapper::Instance());
}

void cStandInSubsystems::SaveAudioSettings(const char* musicSettingsFile, const char* soundSettingsFile)
{
    // A failed save is only logged, so the caller carries on. The music settings are written
    // first, and a cException there also skips the sound settings.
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

bool cStandInSubsystems::IsMusicSetActive(const CString& set) const
{
    const cMusicServer* server = cMusicServer::Existing();
    return server && server->IsSetActive(set);
}

bool cStandInSubsystems::ChangeMusicSet(const CString& set, int style, int)
{
    // Only the set and the style reach the server, and its own result is returned.
    return cMusicServer::Instance()->ChangeSet(set, style);
}

CString cStandInSubsystems::GetMusicName() const
{
    const cMusicServer* server = cMusicServer::Existing();
    return server ? server->GetCurrentSongName() : CString();
}

CString cStandInSubsystems::GetMusicSetName() const
{
    const cMusicServer* server = cMusicServer::Existing();
    return server ? server->GetCurrentSetName() : CString();
}

int cStandInSubsystems::GetMusicState() const
{
    const cMusicServer* server = cMusicServer::Existing();
    return server ? server->GetServerState() : eMusicStopped;
}

void cStandInSubsystems::FadeOutMusic(int style, int steps) { cMusicServer::Instance()->FadeOut(style, steps); }

float cStandInSubsystems::GetMusicFadeLeft() const
{
    const cMusicServer* server = cMusicServer::Existing();
    // Guards the division below: a length that is zero, negative or not a number means no fade is
    // running, and the answer is 0.
    if (!server || !(server->GetFadeLength() > 0.0f))
        return 0.0f;
    // With a length of 40, a counter of 10 gives 0.25 and one of 0 gives 0; the clamp holds a
    // counter outside the length within 0 to 1.
    return std::clamp(server->GetFadeCounter() / server->GetFadeLength(), 0.0f, 1.0f);
}

void cStandInSubsystems::SetMusicMasterVolume(float percent)
{
    if (cMusicServerSettings* settings = cMusicServer::Instance()->GetSettings())
        settings->SetMasterMusicVolume(percent);
}

void cStandInSubsystems::SetSoundMasterVolume(int percent)
{
    // The percentage is handed over without a range check here, and a wrapper with no settings
    // ignores the call.
    if (cSoundWrapperSettings* settings = cSoundWrapper::Instance()->GetSettings())
        settings->SetMasterVolume(percent);
}

// ------------------------------------------------------------------ conversations and speech

void cStandInSubsystems::LoadConversations(const char* file) { m_Messages = std::make_unique<cMessages>(file); }

void cStandInSubsystems::LoadSpeech(const char* file, bool preload)
{
    m_SpeechManager = std::make_unique<cSpeechManager>(file);
    // Preloading works on the manager just stored, so if it throws, the new manager stays in use.
    if (preload)
        m_SpeechManager->PreloadSpeeches();
}

void cStandInSubsystems::StopConversations()
{
    if (m_Messages)
        m_Messages->StopConversations();
}

void cStandInSubsystems::ClearActiveConversations()
{
    if (m_Messages)
        m_Messages->SilenceAll();
}

void cStandInSubsystems::NotifyCovered()
{
    // Only the entry at the front of the queue is skipped; those behind it are untouched. The
    // length is tested first because an empty queue has no index 0.
    if (m_Messages && m_Messages->GetQueueLength() > 0)
        m_Messages->GetQueued(0)->SkipEntry();
}

void cStandInSubsystems::LoadConversationState(const CString& file)
{
    if (m_Messages)
        m_Messages->LoadQueue(file);
}

void cStandInSubsystems::SaveConversationState(const CString& file)
{
    if (m_Messages)
        m_Messages->SaveQueue(file);
}

void cStandInSubsystems::ResetSpeech()
{
    if (m_SpeechManager)
        m_SpeechManager->Reset();
}

void cStandInSubsystems::ResetSpeechTimes()
{
    if (m_SpeechManager)
        m_SpeechManager->ResetSpeechTimes();
}

void cStandInSubsystems::LoadEffects(const char* file, bool preloadSounds)
{
    cEffectServerCollection& effects = cEffectServerCollection::Instance();
    // Loading precedes the preload, which goes through the servers the collection then holds.
    effects.Load(file);
    if (preloadSounds)
        effects.PreloadAll();
}

void cStandInSubsystems::SaveEffects(const char* file)
{
    cEffectServerCollection& effects = cEffectServerCollection::Instance();
    // The read-only state is the collection's own, and when it is set the call ends with the file
    // untouched.
    if (!effects.GetReadOnly())
        effects.Save(file);
}

void cStandInSubsystems::ClearLiveEffects()
{
    // Order matters: releasing live effects can leave particles playing out, and destroying those
    // first would miss the ones this release adds.
    cEffectServerCollection::Instance().ReleaseAllLive();
    // What the ended effects left to play out would go on over the next world.
    cParticleSystemCollection::Instance().DestroyPlayingOut();
}

void cStandInSubsystems::ClearEffectSources()
{
    cSoundSubEffect::ClearRetriggerTable();
    cDirtMarkSubEffect::ResetNames();
}

void cStandInSubsystems::DeleteLiveMarks() { cMarkEffectServer::Instance().DeleteAll(); }

void cStandInSubsystems::LoadParticles(const char* folder) { cParticleSystemCollection::Instance().LoadAll(folder); }

void cStandInSubsystems::StartParticleUpdate() { cParticleSystemCollection::Instance().StartUpdates(); }

void cStandInSubsystems::StopParticleUpdate() { cParticleSystemCollection::Instance().StopUpdates(); }
