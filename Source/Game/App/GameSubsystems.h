// cGameSubsystems: what the game object and its world ask of the subsystems
// that come after them: the option settings, the intro movies, music and the
// sound wrapper, conversations and speech, effects and marks, formations,
// movements, movement sets and particles.
//
// Each will stand behind this interface when it lands; until then
// cStandInSubsystems plays the intro movies and loads nothing else, keeps
// the little state the game and the world read back (the music set
// playing), and writes and reads empty side files for the world's saves.
// Tests put recorders here.
#pragma once

#include "Platform/Framework/String.h"

class cGameSubsystems
{
public:
    virtual ~cGameSubsystems() = default;

    // Option settings ("inf/options.inf"): the landscape detail level and the
    // difficulty level.
    virtual void LoadOptions(const char* file) = 0;
    virtual int GetLandscapeDetail() const = 0;
    virtual int GetDifficultyLevel() const = 0;

    // Plays one intro movie on the main window until it ends or is skipped.
    virtual void PlayMovie(const char* file, int flags) = 0;

    // Music server and sound wrapper.
    virtual void LoadMusic(const char* serverFile, const char* settingsFile, const char* soundSettingsFile) = 0;
    // Whether the set is playing or queued.
    virtual bool IsMusicSetActive(const CString& set) const = 0;
    virtual void ChangeMusicSet(const CString& set, int style, int duration) = 0;
    virtual CString GetMusicName() const = 0;
    virtual CString GetMusicSetName() const = 0;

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

    // Effects ("Inf\Effects\EffectServer.inf") and the marks they leave.
    virtual void LoadEffects(const char* file, bool preloadSounds) = 0;
    virtual void ClearLiveEffects() = 0;
    // The effects' map of sources is emptied when play starts.
    virtual void ClearEffectSources() = 0;
    virtual void DeleteLiveMarks() = 0;

    // The tables and collections the start-up loads.
    virtual void LoadFormations(const char* file) = 0;
    virtual void LoadMovements(const char* folder) = 0;
    virtual void LoadMovementSets(const char* file) = 0;
    virtual void LoadParticles(const char* folder) = 0;
    // The particle systems' update on the visual timer server, while a level is played.
    virtual void StartParticleUpdate() = 0;
    virtual void StopParticleUpdate() = 0;

};

class cStandInSubsystems : public cGameSubsystems
{
public:
    void LoadOptions(const char*) override {}
    int GetLandscapeDetail() const override { return landscapeDetail; }
    int GetDifficultyLevel() const override { return 0; }
    void PlayMovie(const char* file, int flags) override;
    void LoadMusic(const char*, const char*, const char*) override {}
    bool IsMusicSetActive(const CString& set) const override { return musicSet == set; }
    void ChangeMusicSet(const CString& set, int, int) override { musicSet = set; }
    CString GetMusicName() const override { return CString(); }
    CString GetMusicSetName() const override { return musicSet; }
    void LoadConversations(const char*) override {}
    void LoadSpeech(const char*, bool) override {}
    void StopConversations() override {}
    void ClearActiveConversations() override {}
    void NotifyCovered() override {}
    void LoadConversationState(const CString& file) override;
    void SaveConversationState(const CString& file) override;
    void ResetSpeech() override {}
    void ResetSpeechTimes() override {}
    void LoadEffects(const char*, bool) override {}
    void ClearLiveEffects() override {}
    void ClearEffectSources() override {}
    void DeleteLiveMarks() override {}
    void LoadFormations(const char*) override {}
    void LoadMovements(const char*) override {}
    void LoadMovementSets(const char*) override {}
    void LoadParticles(const char*) override {}
    void StartParticleUpdate() override { particlesUpdating = true; }
    void StopParticleUpdate() override { particlesUpdating = false; }

    // The options' default landscape detail.
    int landscapeDetail = 2;
    CString musicSet;
    bool particlesUpdating = false;
};
