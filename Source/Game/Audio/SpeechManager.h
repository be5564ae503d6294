// cSpeechManager: the short voice lines units speak when something happens
// to them (selected, ordered, hit, tired, an enemy in sight ...).
//
// The speech kit "Messages/speechkit.txt" lists, per speaking actor, the
// recorded variants of each of the 53 speech types with a weight. A unit
// may speak when its type's repeat delay has passed, no conversation runs,
// the last speaker is silent and a draw passes the unit's SpeechProbability;
// then one variant is chosen by weight. The unit side is read through its
// reflected properties, the props' "Actor" and "SpeechProbability"; a
// squad's members come from the audio host.
//
// Speech is local to each player: its draws come from stream 0 and it
// changes nothing the simulation reads, so units may ask from their ticks.
#pragma once

#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <array>
#include <cstdint>
#include <memory>

class cEntity;
class cSoundEffect;

// The number of speech types; GetSpeechTypeKey names each.
inline constexpr int kSpeechTypes = 53;
// The type of a code that is no type's key ("tired").
inline constexpr int kUnknownSpeechType = 30;

// The type whose key is the code (exact bytes), kUnknownSpeechType for any other.
int ParseSpeechType(const CString& code);

// One recorded variant.
class cSpeechEntry
{
public:
    cSpeechEntry(const CString& fileName, int chance) : m_FileName(fileName), m_Chance(chance) {}
    // Hands its sound to the engine.
    ~cSpeechEntry();
    cSpeechEntry(const cSpeechEntry&) = delete;
    cSpeechEntry& operator=(const cSpeechEntry&) = delete;

    // Makes the sound on first use (when its file exists) and plays it.
    void Play();
    // Playing; a sound that has ended is handed to the engine.
    bool IsPlaying();

    const CString& GetFileName() const { return m_FileName; }
    int GetChance() const { return m_Chance; }
    cSoundEffect* GetSound() const { return m_Sound; }

private:
    CString m_FileName;
    int m_Chance;
    cSoundEffect* m_Sound = nullptr;
};

// The variants of one speech type for one actor.
class cSpeechList
{
public:
    explicit cSpeechList(int type) : m_Type(type) {}
    ~cSpeechList() { m_Entries.DeleteAll(); }
    cSpeechList(const cSpeechList&) = delete;
    cSpeechList& operator=(const cSpeechList&) = delete;

    void Add(cSpeechEntry* entry) { m_Entries.Add(entry); }
    // Draws 0 .. 100 x count and plays the first variant whose running sum
    // of chances exceeds the draw; nothing when none does. A disabled
    // manager draws the same but plays nothing.
    void PlayRandom(bool enabled);

    int GetType() const { return m_Type; }
    const tArray<cSpeechEntry*>& GetEntries() const { return m_Entries; }

private:
    int m_Type;
    tArray<cSpeechEntry*> m_Entries; // owned
};

// True while a variant of the list plays.
bool IsAnySpeechPlaying(cSpeechList& list);

// One speaking actor: its lists by speech type.
class cActor
{
public:
    explicit cActor(const CString& name) : m_Name(name) {}
    cActor(const cActor&) = delete;
    cActor& operator=(const cActor&) = delete;

    // Files one kit row's variant under its speech type.
    void AddVariant(int type, const CString& fileName, int chance);
    // Plays a variant of the type unless the actor is speaking already.
    void PlaySpeech(int type, bool enabled);
    bool IsAnySpeechPlaying();
    // The list of the type, or null (also for a number that is no type).
    cSpeechList* FindList(int type) const;

    const CString& GetName() const { return m_Name; }

private:
    // By speech type; null for a type the actor has no line of.
    std::array<std::unique_ptr<cSpeechList>, kSpeechTypes> m_Lists;
    CString m_Name;
};

class cSpeechManager
{
public:
    // Reads the kit. A kit that is missing or unreadable, or has no "ID",
    // "Actor" or "Chance" column, raises its error; in the editor form it is
    // told once and the manager has the actors of the rows read before the
    // fault.
    explicit cSpeechManager(const CString& kitFileName);
    virtual ~cSpeechManager();
    cSpeechManager(const cSpeechManager&) = delete;
    cSpeechManager& operator=(const cSpeechManager&) = delete;

    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual bool& EnabledRef() { return m_Enabled; }

    // A unit speaks a line of the type when it may.
    void PlaySpeech(int type, cEntity* unit);
    // One member of the squad, chosen at random among those with a line of
    // the type, speaks it.
    void PlaySquadSpeech(int type, cEntity* squad);
    // Every type may be spoken again at once.
    void ResetSpeechTimes();
    // A new world: the times, and no one spoke last.
    void Reset();
    // Opens every speech file once, so the first lines start without delay.
    void PreloadSpeeches();

    // The minimum GameTime between two lines of the type (cached): its
    // "delay_<key>" sound parameter, else "delay_default". Without either,
    // the first such type met raises the parameters' not-found error (told
    // once in the editor form); every such type repeats without delay.
    int GetSpeechDelay(int type);

    cActor* FindActor(const CString& name) const { return m_Actors.Find(name); }
    int GetActorCount() const { return m_Actors.GetCount(); }
    int GetLastSpoken(int type) const { return m_LastSpoken[type]; }
    const cActor* GetLastSpeaker() const { return m_LastSpeaker; }

private:
    void ReadKit(const CString& kitFileName);
    // One kit row; `folder` is the language's speech folder, lower-cased, with its "/".
    void AddRow(const CString& folder, const CString& id, const CString& actorCell, const CString& chanceCell);
    // The type's delay has not passed since it was last spoken.
    bool IsWaiting(int type, int now);
    void ReadSpeechDelay(int type);

    tHashMap<cActor*, CString> m_Actors; // owned
    bool m_Enabled = true;
    int m_LastSpoken[kSpeechTypes];
    cActor* m_LastSpeaker = nullptr;
    int m_Delays[kSpeechTypes];
    bool m_DefaultDelayMissing = false;
};
