// cSubsystems: the game's subsystems as cGameSubsystems asks for them: the
// intro movies on the main window, the music server and the sound wrapper,
// the conversation table and the speech manager, the effect servers, the
// marks and the particle systems.
#pragma once

#include "Game/App/GameObject/GameSubsystems.h"

#include <memory>

class cSubsystems : public cGameSubsystems
{
public:
    cSubsystems();
    ~cSubsystems() override;

    void PlayMovie(const char* file, int flags) override;
    void LoadMusic(const char* serverFile, const char* settingsFile, const char* soundSettingsFile) override;
    void ListAudioServices(cNamedObjectCollection& services) override;
    void SaveAudioSettings(const char* musicSettingsFile, const char* soundSettingsFile) override;
    void DeleteAudioServices() override;
    void SaveMusic(const char* serverFile) override;
    void StopMusic() override;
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
