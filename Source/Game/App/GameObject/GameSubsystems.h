// cGameSubsystems: what the game object, its world and the front-end screens
// ask of the subsystems that come after them: the intro movies, music and the
// sound wrapper, conversations and speech, effects and marks, formations,
// movements, movement sets and particles.
//
// The game's own are cSubsystems (Subsystems.h); tests put recorders here.
#pragma once

#include "Platform/Framework/String.h"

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
    // The music server and the sound wrapper are deleted as the game ends:
    // their timers must not play on into the next game.
    virtual void DeleteAudioServices() {}
    // The music server's files and sets, written back by the editor.
    virtual void SaveMusic(const char* serverFile) = 0;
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
    // Stops and releases the music at once.
    virtual void StopMusic() = 0;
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
