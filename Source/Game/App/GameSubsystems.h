// cGameSubsystems: what the game object, its world and the front-end screens
// ask of the subsystems that come after them: the intro movies, music and the
// sound wrapper, conversations and speech, effects and marks, formations,
// movements, movement sets and particles.
//
// Each will stand behind this interface when it lands; until then
// cStandInSubsystems plays the intro movies and loads nothing else but the
// audio and the effects: the music server, the sound wrapper, the conversation
// table, the speech manager and the effect servers are the real ones. Tests put
// recorders here.
#pragma once

#include "Platform/Framework/String.h"

#include <memory>

class cMessages;
class cNamedObjectCollection;
class cSpeechManager;

class cGameSubsystems
{
public:
    virtual ~cGameSubsystems() = default;

    // Plays one intro movie on the main window until it ends or is skipped.
    virtual void PlayMovie(const char* file, int flags) = 0;

    // Music server and sound wrapper.
    virtual void LoadMusic(const char* serverFile, const char* settingsFile, const char* soundSettingsFile) = 0;
    // Both services enter the game's collection of named services.
    virtual void ListAudioServices(cNamedObjectCollection&) {}
    // The player's music and sound settings, written at exit.
    virtual void SaveAudioSettings(const char*, const char*) {}
    // Whether the set is playing or queued.
    virtual bool IsMusicSetActive(const CString& set) const = 0;
    // True when the music switched to the set.
    virtual bool ChangeMusicSet(const CString& set, int style, int duration) = 0;
    virtual CString GetMusicName() const = 0;
    virtual CString GetMusicSetName() const = 0;
    // The music server's state.
    enum eMusicState : int
    {
        eMusicStopped = 0,
        eMusicPlaying = 1,
        eMusicChanging = 2,
        eMusicStopping = 4,
    };
    virtual int GetMusicState() const = 0;
    // Fades the music out in a style (4: to a stop) over `steps` update
    // steps (0: the music settings' own length).
    virtual void FadeOutMusic(int style, int steps) = 0;
    // The part of the music's fade still to go, 1 at its start to 0 at its
    // end; 0 when no fade runs or the fade has no length.
    virtual float GetMusicFadeLeft() const { return 0.0f; }
    // The music settings' master volume (percent, 100 leaves the "Music"
    // group as it is) and the sound wrapper's master volume.
    virtual void SetMusicMasterVolume(float percent) = 0;
    virtual void SetSoundMasterVolume(int percent) = 0;

    // Conversations ("Messages/messagekit.txt") and speech ("Messages/speechkit.txt").
    virtual void LoadConversations(const char* file) = 0;
    virtual void LoadSpeech(const char* file, bool preload) = 0;
    virtual void StopConversations() = 0;
    virtual void ClearActiveConversations() = 0;
    // An active conversation hears that the full-screen cover is up.
    virtual void NotifyCovered() = 0;
    // The conversations' state in a save game's ".messages" file.
    virtual void LoadConversationState(const CString& file) = 0;
    virtual void SaveConversationState(const CString& file) = 0;
    // A new world: the speech manager starts afresh; a world installed: every
    // kind of speech may play again at once.
    virtual void ResetSpeech() = 0;
    virtual void ResetSpeechTimes() = 0;
    // The conversation table and the speech manager, once loaded.
    virtual cMessages* GetMessages() const { return nullptr; }
    virtual cSpeechManager* GetSpeechManager() const { return nullptr; }

    // Effects ("Inf\Effects\EffectServer.inf") and the marks they leave.
    virtual void LoadEffects(const char* file, bool preloadSounds) = 0;
    // Writes the effects back, unless their file was write-protected.
    virtual void SaveEffects(const char* file) = 0;
    virtual void ClearLiveEffects() = 0;
    // The effects' map of sources is emptied when play starts.
    virtual void ClearEffectSources() = 0;
    virtual void DeleteLiveMarks() = 0;

    // The tables and collections the start-up loads.
    virtual void LoadParticles(const char* folder) = 0;
    // The particle systems' update on the visual timer server, while a level is played.
    virtual void StartParticleUpdate() = 0;
    virtual void StopParticleUpdate() = 0;

};

class cStandInSubsystems : public cGameSubsystems
{
public:
    cStandInSubsystems();
    ~cStandInSubsystems() override;

    void PlayMovie(const char* file, int flags) override;
    void LoadMusic(const char* serverFile, const char* settingsFile, const char* soundSettingsFile) override;
    void ListAudioServices(cNamedObjectCollection& services) override;
    void SaveAudioSettings(const char* musicSettingsFile, const char* soundSettingsFile) override;
    bool IsMusicSetActive(const CString& set) const override;
    bool ChangeMusicSet(const CString& set, int style, int duration) override;
    CString GetMusicName() const override;
    CString GetMusicSetName() const override;
    int GetMusicState() const override;
    void FadeOutMusic(int style, int steps) override;
    float GetMusicFadeLeft() const override;
    void SetMusicMasterVolume(float percent) override;
    void SetSoundMasterVolume(int percent) override;
    void LoadConversations(const char* file) override;
    void LoadSpeech(const char* file, bool preload) override;
    void StopConversations() override;
    void ClearActiveConversations() override;
    void NotifyCovered() override;
    void LoadConversationState(const CString& file) override;
    void SaveConversationState(const CString& file) override;
    void ResetSpeech() override;
    void ResetSpeechTimes() override;
    cMessages* GetMessages() const override { return m_Messages.get(); }
    cSpeechManager* GetSpeechManager() const override { return m_SpeechManager.get(); }
    // The effect-server collection's.
    void LoadEffects(const char* file, bool preloadSounds) override;
    void SaveEffects(const char* file) override;
    // The live effect servers, and the particles they left to play out.
    void ClearLiveEffects() override;
    // The sound groups' retrigger times and the dirt marks' numbering.
    void ClearEffectSources() override;
    // The mark server's marks.
    void DeleteLiveMarks() override;
    // The particle collection's.
    void LoadParticles(const char* folder) override;
    void StartParticleUpdate() override;
    void StopParticleUpdate() override;

private:
    std::unique_ptr<cMessages> m_Messages;
    std::unique_ptr<cSpeechManager> m_SpeechManager;
};
