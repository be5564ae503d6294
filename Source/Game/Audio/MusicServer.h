// cMusicServer: the game's music, one music set at a time.
//
// Screens, music areas, the world's fighting state and scripts ask for a
// set by name (ChangeSet); the change happens at once, as a cross-fade, or
// as a fade-out followed by a fade-in. An update on the visual timer server
// (every 33 ms, so it runs in the menus, the editor and a paused game)
// advances the play list, hands a song that has passed 90 % over to the next
// entry, runs the fades, pauses the music while the editor is open and
// resumes it after. Every song is a streamed sound effect in the volume group
// "Music".
//
// The server is a reflected singleton whose content (files and sets) is
// read from "Inf\Gamelogic\MusicServer.inf"; its user settings (mute, master
// volume, fade length) are a second object kept in "Inf\MusicSettings.inf".
//
//     cMusicServer::Load("Inf\\Gamelogic\\MusicServer.inf");
//     cMusicServer::Instance()->ChangeSet("mainmenu", eChangingStyleEnum::eCrossFade);
#pragma once

#include "Game/Audio/MusicSet.h"

#include <cstdint>

class cSoundEffect;

// The server states: "#0;0 - STOPPED|...".
class eServerStateEnum : public cEnumAttribute
{
public:
    enum : int
    {
        eStopped = 0,
        ePlaying = 1,
        eChanging = 2,
        ePaused = 3,
        eStopping = 4,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// How a change of song is made: "#0;0 - IMMEDIATE|...". A fade to stop runs
// with the value 4, which has no text.
class eChangingStyleEnum : public cEnumAttribute
{
public:
    enum : int
    {
        eImmediate = 0,
        eCrossFade = 1,
        eFadeOutFadeIn = 2,
        eFadeToStop = 4,
    };
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

// "None;None|" and then "#name;name|" for every set of the server.
class cMusicSetsEnum : public cEnumAttribute
{
public:
    using cEnumAttribute::GetText;
    CString GetText() const override;
};

class cMusicServerSettings : public cObject
{
    DECLARE_CLASS(cMusicServerSettings, cObject);

public:
    static constexpr const char* kSectionName = "MusicServerSettings";

    virtual bool GetNoSound() const { return m_NoSound; }
    // Stores the switch; the settings of the server apply it to the songs.
    virtual void SetNoSound(bool value);
    virtual float GetMasterMusicVolume() const { return m_MasterMusicVolume; }
    virtual void SetMasterMusicVolume(float value);
    virtual float GetFadeSpeed() const { return m_FadeSpeed; }
    virtual void SetFadeSpeed(float value) { m_FadeSpeed = value; }

    // The master volume in percent: 0..100, 100 for a value that is no number.
    int GetMasterPercent() const;
    // The fade length in update steps: at least 1, 1 for a value that is no number.
    float GetFadeSteps() const;

    static void DeclareClass(cClass1& c);

private:
    bool m_NoSound = false;
    float m_MasterMusicVolume = 100.0f;
    float m_FadeSpeed = 1.0f;
};

class cMusicServer : public cNamedObject
{
    DECLARE_CLASS(cMusicServer, cNamedObject);

public:
    static constexpr const char* kName = "Music Server";
    static constexpr const char* kGroup = "Music";
    static constexpr const char* kNoSet = "None";
    // The visual timer slot of the update (every 33 ms).
    static constexpr int kUpdateSlot = 30;
    // A song that has played this much (percent) hands over to the next entry.
    static constexpr float kHandOverPercent = 90.0f;

    // Registers the update; empty content, default settings.
    cMusicServer();
    // Removes the update and stops and discards both songs.
    ~cMusicServer() override;
    cMusicServer(const cMusicServer&) = delete;
    cMusicServer& operator=(const cMusicServer&) = delete;

    // The singleton, made on first use (deleted by the exit clean-up list).
    static cMusicServer* Instance();
    // The singleton when there is one.
    static cMusicServer* Existing();
    static void DeleteInstance();

    // Replaces the singleton with the server read from the file's first
    // section. A missing file changes nothing. A file that cannot be read
    // whole, or holds no server, throws cFileException naming it; in the
    // editor form it is told once instead and kept from being written over,
    // and the server read (what of it could be read), else the current one,
    // stays.
    static void Load(const CString& fileName);
    // Replaces the settings with those of the file when it exists. The file
    // is the player's: one that is broken is told in a box, the settings
    // stay as they are and the file is kept from being written over.
    void LoadSettings(const CString& fileName);
    // Writes the server (its files and sets) and the settings, each unless
    // its file could not be read in this run.
    void Save(const CString& fileName);
    void SaveSettings(const CString& fileName);

    // Switches to the named set; true when a song was started. Refused for an
    // unknown set, a set of lower priority than the current or the coming
    // one, or that very set.
    bool ChangeSet(const CString& setName, int changingStyle);
    // Within the current set, changes to the next entry of the music type.
    void PlayStyleSong(int musicType, int changingStyle);
    // Ends the music: eFadeToStop over `steps` update steps (0: FadeSpeed),
    // any other style at once. No fade lasts more than 2^24 steps.
    void FadeOut(int changingStyle, int steps);
    // Stops and releases both songs at once; the server is idle (STOPPED).
    void Stop();
    bool IsSetActive(const CString& setName) const;
    CString GetCurrentSetName() const;
    // Muted: both songs at 0; otherwise both at the master volume.
    void ApplyVolume(bool muted);
    // The FileName of the first file of that identifier, or the empty text.
    CString FindFileName(int fileID) const;
    // The visual timer callback.
    uint32_t Update(int slot);

    // Properties.
    virtual CString GetDirectPlay() const { return m_DirectPlay; }
    virtual void SetDirectPlay(const CString& setName);
    virtual int GetChangingStyle() const { return m_ChangingStyle; }
    virtual void SetChangingStyle(int style) { m_ChangingStyle = style; }
    virtual int GetServerState() const { return m_ServerState; }
    virtual void SetServerState(int state) { m_ServerState = state; }
    virtual cMusicSet* GetCurrentSet() const { return m_CurrentSet; }
    virtual void SetCurrentSet(cMusicSet* set) { m_CurrentSet = set; }
    virtual cMusicSet* GetNextSet() const { return m_NextSet; }
    virtual void SetNextSet(cMusicSet* set) { m_NextSet = set; }
    virtual CString GetCurrentSongName() const { return m_CurrentSongName; }
    virtual void SetCurrentSongName(const CString& name) { m_CurrentSongName = name; }
    virtual CString GetNextSongName() const { return m_NextSongName; }
    virtual void SetNextSongName(const CString& name) { m_NextSongName = name; }
    virtual cMusicServerSettings* GetSettings() const { return m_Settings; }
    // Ends the settings it replaces; null gives default settings.
    virtual void SetSettings(cMusicServerSettings* settings);
    virtual int GetMusicFileCount() const { return m_Files.GetCount(); }
    virtual cMusicFile* GetMusicFile(int index) const { return m_Files.GetAt(index); }
    virtual void InsertMusicFile(cMusicFile* file, int index) { m_Files.InsertAt(file, index); }
    virtual void RemoveMusicFile(int index) { m_Files.RemoveAt(index); }
    void SwapMusicFiles(int first, int second) { m_Files.SwapAt(first, second); }
    virtual int GetMusicSetCount() const { return m_Sets.GetCount(); }
    virtual cMusicSet* GetMusicSet(int index) const { return m_Sets.GetAt(index); }
    virtual void InsertMusicSet(cMusicSet* set, int index) { m_Sets.InsertAt(set, index); }
    // A set in use stops being current or coming before it goes.
    virtual void RemoveMusicSet(int index);
    void SwapMusicSets(int first, int second) { m_Sets.SwapAt(first, second); }

    cSoundEffect* GetCurrentSong() const { return m_CurrentSong; }
    cSoundEffect* GetNextSong() const { return m_NextSong; }
    float GetFadeCounter() const { return m_FadeCounter; }
    // The steps of the fade under way (FadeSpeed, or a fade-out's own length):
    // screens that darken with a fade-out read it with the counter.
    float GetFadeLength() const { return m_FadeLength; }
    bool IsFadeOutPhase() const { return m_FadeOutPhase; }

    static void DeclareClass(cClass1& c);

private:
    cMusicSet* FindSet(const CString& name) const;
    CString CurrentFileNameOf(const cMusicSet& set) const;
    // Starts a new song in the slot: `volume` percent, -1 for the master volume.
    void StartSong(const CString& fileName, cSoundEffect*& slot, int volume);
    // Hands a song to the sound engine, with a stop request when asked.
    static void DropSong(cSoundEffect*& slot, bool stop);
    void SetSongVolume(cSoundEffect* song, int volume);
    void BeginFade(int style, float steps);
    void StopAll();
    void Swap();
    // PLAYING, the current song at the volume unless muted.
    void EndFade(int volume);

    void ApplyEditorPause();
    void UpdatePlaying();
    void UpdateChanging();
    void PlayNextEntry();

    CString m_DirectPlay;
    int m_ChangingStyle = eChangingStyleEnum::eImmediate;
    int m_ServerState = eServerStateEnum::eStopped;
    cMusicSet* m_CurrentSet = nullptr; // one of m_Sets
    cMusicSet* m_NextSet = nullptr;    // one of m_Sets
    CString m_CurrentSongName;
    CString m_NextSongName;
    cMusicServerSettings* m_Settings; // owned
    tOwnedObjectArray<cMusicFile> m_Files;
    tOwnedObjectArray<cMusicSet> m_Sets;
    float m_FadeCounter = 0.0f;
    float m_FadeLength = 1.0f;
    bool m_FadeOutPhase = false;
    cSoundEffect* m_CurrentSong = nullptr; // handed to the engine when dropped
    cSoundEffect* m_NextSong = nullptr;
};
