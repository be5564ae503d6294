/*
 * Plays the game's music from named sets of songs, one server at a time, driven by a timer that
 * calls Update. Requests such as ChangeSet, PlayStyleSong and FadeOut only start a song or a fade;
 * the later updates move the volumes, swap the songs and go on to the next entry of the set. Two
 * slots carry the work: the current song with its set, and the next song, which starts silent and
 * takes over in Swap. The server state decides which branch an update takes, and the fade counter
 * how far a change has come. The settings are an object of their own, with their own file, owned
 * by the server and replaceable while music plays.
 */
#include "Game/Audio/MusicServer.h"

#include "Common/Reflection/Attribute.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/DataObjectFile.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundFlags.h"
#include "Common/System/ExitCleanup.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/TimerServer.h"
#include "Game/Audio/AudioHost.h"

#include <cmath>
#include <iterator>
#include <memory>

namespace
{
constexpr const char* kServerStateLabels[] = {"STOPPED", "PLAYING", "CHANGING", "PAUSED", "STOPPING"};
constexpr const char* kChangingStyleLabels[] = {"IMMEDIATE", "CROSSFADE", "FADEOUTFADEIN"};
constexpr float kFullMusicVolume = 100.0f;
constexpr float kMinFadeSteps = 1.0f;
// The longest fade in steps. The fade counter is a float that drops by one
// a step; above 2^24 a step no longer changes it, and the music would stay
// CHANGING for good: a player's FadeSpeed of 1e8 would hold the main menu's
// quit forever.
constexpr float kMostFadeSteps = 16777216.0f;

// Null until Instance or Load makes a server, and null again after DeleteInstance, so a pointer a
// caller keeps does not outlive either a reload or a deletion.
cMusicServer* s_MusicServer = nullptr;
bool s_MusicCleanupAdded = false;

// One entry on the exit clean-up list deletes whichever server is the singleton then.
void AddMusicServerCleanup()
{
    if (!s_MusicCleanupAdded)
        AddExitCleanup(&cMusicServer::DeleteInstance);
    s_MusicCleanupAdded = true;
}

// `percent` of the master volume, in whole percents.
int ShareOf(int percent, int master) { return percent * master / 100; }
} // namespace

IMPLEMENT_CLASS(cMusicServerSettings);
IMPLEMENT_CLASS(cMusicServer);

CString eServerStateEnum::GetText() const
{
    return MakeNumberedEnumText(kServerStateLabels, static_cast<int>(std::size(kServerStateLabels)), false);
}

// Fade-to-stop has no label here although the update knows it as a style; ChangeSet refuses it
// too.
CString eChangingStyleEnum::GetText() const
{
    return MakeNumberedEnumText(kChangingStyleLabels, static_cast<int>(std::size(kChangingStyleLabels)), false);
}

// Builds the choices from the sets the server holds now. With one set named Battle the text is
// "None;None|#Battle;Battle|".
CString cMusicSetsEnum::GetText() const
{
    CString text = "None;None|";
    // Existing, not Instance: asking for the list must not create a server.
    if (const cMusicServer* server = cMusicServer::Existing())
    {
        for (int i = 0; i < server->GetMusicSetCount(); ++i)
        {
            const CString name = server->GetMusicSet(i)->GetName();
            text += "#" + name + ";" + name + "|";
        }
    }
    return text;
}

// ------------------------------------------------------------------ cMusicServerSettings

void cMusicServerSettings::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("MusicServerSettings"));
    c.AddProperty("NoSound", &cMusicServerSettings::GetNoSound, &cMusicServerSettings::SetNoSound);
    // The range is only an attribute of the property. The setter stores what it is given, and
    // GetMasterPercent does the clamping.
    c.AddProperty("MasterMusicVolume", &cMusicServerSettings::GetMasterMusicVolume,
                  &cMusicServerSettings::SetMasterMusicVolume)
        .SetAttribute(kAttrRange, new cMinMaxAttribute(0.0f, kFullMusicVolume));
    c.AddProperty("FadeSpeed", &cMusicServerSettings::GetFadeSpeed, &cMusicServerSettings::SetFadeSpeed);
}

void cMusicServerSettings::SetNoSound(bool value)
{
    m_NoSound = value;
    // Settings that are not the server's own, such as ones still being read from a file, must not
    // change the volume of the songs playing.
    cMusicServer* server = cMusicServer::Existing();
    if (server && server->GetSettings() == this)
        server->ApplyVolume(value);
}

void cMusicServerSettings::SetMasterMusicVolume(float value)
{
    m_MasterMusicVolume = value;
    // Muted music stays silent whatever the volume; settings being read
    // are applied once they are the server's.
    cMusicServer* server = cMusicServer::Existing();
    if (server && server->GetSettings() == this)
        server->ApplyVolume(m_NoSound);
}

// Gives a whole percent from 0 to 100 for whatever value was stored: 79.9 gives 79, -5 gives 0,
// 250 gives 100, and a value that is not a number counts as full volume.
int cMusicServerSettings::GetMasterPercent() const
{
    if (std::isnan(m_MasterMusicVolume))
        return int(kFullMusicVolume);
    return TruncateToInt32(std::fmin(std::fmax(m_MasterMusicVolume, 0.0f), kFullMusicVolume));
}

float cMusicServerSettings::GetFadeSteps() const
{
    // At least one step, since UpdateChanging divides by the fade's length. Zero, negative,
    // infinite and not-a-number speeds all become 1; the upper limit is applied in BeginFade.
    return std::isfinite(m_FadeSpeed) && m_FadeSpeed >= kMinFadeSteps ? m_FadeSpeed : kMinFadeSteps;
}

// ------------------------------------------------------------------ singleton, files

void cMusicServer::DeclareClass(cClass1& c)
{
    c.SetAttribute(kAttrDisplayName, new cNameAttribute("Music Server"));
    // The properties that describe the playing state, and the settings, carry the not-stored
    // attribute; the music files and sets below do not. The settings are written by SaveSettings
    // instead.
    c.AddProperty("DirectPlay", &cMusicServer::GetDirectPlay, &cMusicServer::SetDirectPlay)
        .SetAttribute(kAttrEnum, new cMusicSetsEnum)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("ChangingStyle", &cMusicServer::GetChangingStyle, &cMusicServer::SetChangingStyle)
        .SetAttribute(kAttrEnum, new eChangingStyleEnum)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("ServerState", &cMusicServer::GetServerState, &cMusicServer::SetServerState)
        .SetAttribute(kAttrEnum, new eServerStateEnum)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("CurrentSongName", &cMusicServer::GetCurrentSongName, &cMusicServer::SetCurrentSongName)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("NextSongName", &cMusicServer::GetNextSongName, &cMusicServer::SetNextSongName)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("Settings", &cMusicServer::GetSettings, &cMusicServer::SetSettings)
        .SetAttribute(kAttrEmbedded, new cAttribute)
        .SetAttribute(kAttrNotStored, new cAttribute);
    c.AddProperty("MusicFiles", &cMusicServer::GetMusicFileCount, &cMusicServer::GetMusicFile,
                  &cMusicServer::InsertMusicFile, &cMusicServer::RemoveMusicFile, &cMusicServer::SwapMusicFiles)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cMusicFile::GetStaticClass()));
    c.AddProperty("MusicSets", &cMusicServer::GetMusicSetCount, &cMusicServer::GetMusicSet,
                  &cMusicServer::InsertMusicSet, &cMusicServer::RemoveMusicSet, &cMusicServer::SwapMusicSets)
        .SetAttribute(kAttrRequiredClass, new cClassAttribute(cMusicSet::GetStaticClass()));
}

cMusicServer::cMusicServer() : m_Settings(new cMusicServerSettings)
{
    SetName(kName);
    // From here on the timer drives the server; without these calls a fade would never advance and
    // no following song would start.
    VisualTimerServer.AddTimer(kUpdateSlot, this, &cMusicServer::Update);
}

cMusicServer::~cMusicServer()
{
    // The timer lets go first, so no update can reach a server whose songs and settings are
    // already gone.
    VisualTimerServer.RemoveCallbacks(this);
    DropSong(m_CurrentSong, true);
    DropSong(m_NextSong, true);
    m_Settings->Destruct();
}

cMusicServer* cMusicServer::Instance()
{
    if (!s_MusicServer)
    {
        s_MusicServer = new cMusicServer;
        AddMusicServerCleanup();
    }
    return s_MusicServer;
}

cMusicServer* cMusicServer::Existing() { return s_MusicServer; }

void cMusicServer::DeleteInstance()
{
    delete s_MusicServer;
    s_MusicServer = nullptr;
}

void cMusicServer::Load(const CString& fileName)
{
    // The new server is read completely before the old one goes: a read that gives nothing leaves
    // the present server and its music as they were.
    std::unique_ptr<cMusicServer> server = ReadDataObject<cMusicServer>(fileName);
    if (!server)
        return;
    DeleteInstance();
    s_MusicServer = server.release();
    AddMusicServerCleanup();
}

void cMusicServer::LoadSettings(const CString& fileName)
{
    std::unique_ptr<cMusicServerSettings> settings =
        ReadPlayersObject<cMusicServerSettings>(fileName, "the music settings");
    if (!settings)
        return;
    // SetSettings only exchanges the object. The songs playing get the new volume, or silence,
    // from the ApplyVolume call after it.
    SetSettings(settings.release());
    ApplyVolume(m_Settings->GetNoSound());
}

void cMusicServer::Save(const CString& fileName) { WriteDataObjectFile(*this, fileName, GetName(), true); }

void cMusicServer::SaveSettings(const CString& fileName)
{
    WriteDataObjectFile(*m_Settings, fileName, cMusicServerSettings::kSectionName, true);
}

// Takes ownership of the object passed and ends the previous one. Null is replaced by default
// settings, because the other methods use m_Settings without checking it.
void cMusicServer::SetSettings(cMusicServerSettings* settings)
{
    // Setting the same object again must not destroy the one still in use.
    if (settings == m_Settings)
        return;
    m_Settings->Destruct();
    m_Settings = settings ? settings : new cMusicServerSettings;
}

void cMusicServer::SetDirectPlay(const CString& setName)
{
    m_DirectPlay = setName;
    // Only the state changes here; the songs keep their slots, and the next update asks them to
    // stop.
    if (setName == kNoSet)
        m_ServerState = eServerStateEnum::eStopped;
    else
        ChangeSet(setName, eChangingStyleEnum::eImmediate);
}

void cMusicServer::RemoveMusicSet(int index)
{
    // Both set pointers are cleared before the entry leaves the list. If the current set goes
    // while playing, the next update finds no set and turns to STOPPED, and the one after it asks
    // the song to stop.
    const cMusicSet* set = m_Sets.GetAt(index);
    if (set && set == m_CurrentSet)
        m_CurrentSet = nullptr;
    if (set && set == m_NextSet)
        m_NextSet = nullptr;
    m_Sets.RemoveAt(index);
}

// ------------------------------------------------------------------ lookups

cMusicSet* cMusicServer::FindSet(const CString& name) const
{
    for (cMusicSet* set : m_Sets)
    {
        if (set->GetName() == name)
            return set;
    }
    return nullptr;
}

// Gives the first file with that ID, or an empty string if there is none; the callers take an
// empty name to mean that there is no song to start.
CString cMusicServer::FindFileName(int fileID) const
{
    for (const cMusicFile* file : m_Files)
    {
        if (file->GetFileID() == fileID)
            return file->GetFileName();
    }
    return CString();
}

CString cMusicServer::CurrentFileNameOf(const cMusicSet& set) const
{
    return FindFileName(set.GetCurrentFileID());
}

bool cMusicServer::IsSetActive(const CString& setName) const
{
    // During a change both the outgoing and the incoming set count as active. In the paused and
    // stopped states neither does.
    const bool changing = m_ServerState == eServerStateEnum::eChanging;
    if ((m_ServerState == eServerStateEnum::ePlaying || changing) && m_CurrentSet &&
        m_CurrentSet->GetName() == setName)
        return true;
    return changing && m_NextSet && m_NextSet->GetName() == setName;
}

CString cMusicServer::GetCurrentSetName() const { return m_CurrentSet ? m_CurrentSet->GetName() : CString(); }

// ------------------------------------------------------------------ songs

void cMusicServer::DropSong(cSoundEffect*& slot, bool stop)
{
    if (!slot)
        return;
    // Without `stop` the effect is handed over without being asked to stop. Either way the slot
    // ends up null, so the server no longer touches that effect.
    if (stop)
        slot->RequestStop();
    HandOverEffect(slot);
    slot = nullptr;
}

void cMusicServer::SetSongVolume(cSoundEffect* song, int volume)
{
    if (song)
        song->SetVolume(volume);
}

void cMusicServer::StartSong(const CString& fileName, cSoundEffect*& slot, int volume)
{
    // A song still in the slot is asked to stop before its pointer is replaced.
    DropSong(slot, true);
    slot = new cSoundEffect(fileName, 100, kSoundFlagStreamed, 0, kGroup);
    // Mute wins over the requested volume. Otherwise -1 stands for the master volume, and any
    // other value is used as it is, such as 0 for a song that is to be faded in.
    if (m_Settings->GetNoSound())
        slot->SetVolume(0);
    else
        slot->SetVolume(volume == -1 ? m_Settings->GetMasterPercent() : volume);
    slot->Play();
}

void cMusicServer::ApplyVolume(bool muted)
{
    const int volume = muted ? 0 : m_Settings->GetMasterPercent();
    SetSongVolume(m_CurrentSong, volume);
    SetSongVolume(m_NextSong, volume);
}

void cMusicServer::BeginFade(int style, float steps)
{
    m_ServerState = eServerStateEnum::eChanging;
    m_ChangingStyle = style;
    // Length and counter start equal, so every fade begins at 100 percent, even one that replaces
    // a fade under way.
    m_FadeLength = std::fmin(steps, kMostFadeSteps);
    m_FadeCounter = m_FadeLength;
    m_FadeOutPhase = true;
}

void cMusicServer::StopAll()
{
    DropSong(m_CurrentSong, false);
    DropSong(m_NextSong, false);
    m_CurrentSet = nullptr;
    m_NextSet = nullptr;
    m_CurrentSongName.Empty();
    m_NextSongName.Empty();
    m_ServerState = eServerStateEnum::eStopped;
}

void cMusicServer::Swap()
{
    DropSong(m_CurrentSong, false);
    m_CurrentSong = m_NextSong;
    // A change within one set, from PlayStyleSong or UpdatePlaying, leaves m_NextSet null; the
    // current set then stays. Clearing it here would make the next update stop the music.
    if (m_NextSet)
        m_CurrentSet = m_NextSet;
    m_NextSong = nullptr;
    m_NextSet = nullptr;
    m_CurrentSongName = m_NextSongName;
    m_NextSongName.Empty();
}

void cMusicServer::EndFade(int volume)
{
    // The song that took over plays on at the master volume, not at its
    // last fade step (which leaves a one-step fade silent).
    m_ServerState = eServerStateEnum::ePlaying;
    // Muted songs are left at zero; ApplyVolume raises them when the mute is lifted.
    if (!m_Settings->GetNoSound())
        SetSongVolume(m_CurrentSong, volume);
}

// ------------------------------------------------------------------ requests

bool cMusicServer::ChangeSet(const CString& setName, int changingStyle)
{
    cMusicSet* set = FindSet(setName);
    if (!set)
        return false;
    const bool known = changingStyle == eChangingStyleEnum::eImmediate ||
                       changingStyle == eChangingStyleEnum::eCrossFade ||
                       changingStyle == eChangingStyleEnum::eFadeOutFadeIn;
    // A set is refused if the current or the incoming one has a higher priority or the same name.
    // Equal priority passes: against a set of priority 5, a request of priority 5 is taken and one
    // of 4 is not.
    for (const cMusicSet* held : {m_CurrentSet, m_NextSet})
    {
        if (held && (held->GetPriority() > set->GetPriority() || held->GetName() == setName))
            return false;
    }
    // An unknown style is refused before it could change a fade under way.
    if (!known)
        return false;
    // With no song to fade from, a crossfade becomes an immediate start at full volume.
    if (changingStyle == eChangingStyleEnum::eCrossFade && !m_CurrentSong)
        changingStyle = eChangingStyleEnum::eImmediate;
    m_ChangingStyle = changingStyle;

    if (changingStyle == eChangingStyleEnum::eImmediate)
    {
        DropSong(m_CurrentSong, false);
        // Cleared before the file name is known. If the first entry has no file, the request fails
        // with no current set, and a server that was playing stops at its next update.
        m_CurrentSet = nullptr;
        set->SelectFirstEntry();
        m_CurrentSongName = CurrentFileNameOf(*set);
        if (m_CurrentSongName.IsEmpty())
            return false;
        StartSong(m_CurrentSongName, m_CurrentSong, -1);
        m_CurrentSet = set;
        m_ServerState = eServerStateEnum::ePlaying;
        return true;
    }

    DropSong(m_NextSong, false);
    m_NextSet = nullptr;
    set->SelectFirstEntry();
    m_NextSongName = CurrentFileNameOf(*set);
    if (m_NextSongName.IsEmpty())
        return false;
    // Starts at volume 0 and runs unheard until the fade raises it. For fade-out-fade-in that is
    // only after the old song has faded out completely.
    StartSong(m_NextSongName, m_NextSong, 0);
    m_NextSet = set;
    BeginFade(changingStyle, m_Settings->GetFadeSteps());
    return true;
}

void cMusicServer::PlayStyleSong(int musicType, int changingStyle)
{
    // Without a current set, or without an entry of that type in it, the music goes on unchanged.
    if (!m_CurrentSet || !m_CurrentSet->NextEntryOfType(musicType))
        return;
    m_NextSongName = CurrentFileNameOf(*m_CurrentSet);
    if (m_NextSongName.IsEmpty())
        return;
    StartSong(m_NextSongName, m_NextSong, 0);
    BeginFade(changingStyle, m_Settings->GetFadeSteps());
}

void cMusicServer::Stop() { StopAll(); }

void cMusicServer::FadeOut(int changingStyle, int steps)
{
    const int style =
        changingStyle == eChangingStyleEnum::eFadeToStop ? eChangingStyleEnum::eFadeToStop : eChangingStyleEnum::eImmediate;
    // Nothing is there to fade, so everything is cleared at once, including a song waiting in the
    // next slot.
    if (!m_CurrentSong)
    {
        StopAll();
        return;
    }
    // A fade of its own length lasts that long and leaves the player's FadeSpeed alone.
    BeginFade(style, steps != 0 ? float(steps) : m_Settings->GetFadeSteps());
}

// ------------------------------------------------------------------ update

uint32_t cMusicServer::Update(int)
{
    // Comes first because it can change the state that the switch then reads.
    ApplyEditorPause();
    switch (m_ServerState)
    {
    case eServerStateEnum::eStopped:
        // Reaches songs still in their slots after a stop that changed only the state, as
        // SetDirectPlay does. StopAll empties the slots, leaving nothing to do here.
        for (cSoundEffect* song : {m_CurrentSong, m_NextSong})
        {
            if (song && song->IsPlaying())
                song->RequestStop();
        }
        break;
    case eServerStateEnum::ePaused:
        for (cSoundEffect* song : {m_CurrentSong, m_NextSong})
        {
            if (song && song->IsPlaying())
                song->Pause();
        }
        break;
    case eServerStateEnum::ePlaying:
        UpdatePlaying();
        break;
    case eServerStateEnum::eChanging:
        UpdateChanging();
        break;
    default:
        break;
    }
    return 0;
}

// Ties the paused state to the editor: any running state becomes PAUSED while the game is being
// edited, and the first update outside editing returns to PLAYING and resumes both songs. A pause
// set in another way therefore lasts only until the next update outside the editor.
void cMusicServer::ApplyEditorPause()
{
    if (GetAudioHost().GetGameState() == cAudioHost::eEditing)
    {
        if (m_ServerState != eServerStateEnum::eStopped && m_ServerState != eServerStateEnum::ePaused)
            m_ServerState = eServerStateEnum::ePaused;
        return;
    }
    if (m_ServerState != eServerStateEnum::ePaused)
        return;
    m_ServerState = eServerStateEnum::ePlaying;
    for (cSoundEffect* song : {m_CurrentSong, m_NextSong})
    {
        if (song)
            song->Resume();
    }
}

void cMusicServer::UpdatePlaying()
{
    if (!m_CurrentSet)
    {
        m_ServerState = eServerStateEnum::eStopped;
        return;
    }
    // The song has ended, or there is none: the following entry starts at full volume, without a
    // fade.
    if (!m_CurrentSong || !m_CurrentSong->IsPlaying())
    {
        PlayNextEntry();
        return;
    }
    if (m_CurrentSong->GetPlayPercent() <= kHandOverPercent)
        return;
    // Read before NextEntry moves the set on, as the style of the change belongs to the entry that
    // is ending. Without an entry it is a crossfade.
    const cMusicSetEntry* ending = m_CurrentSet->GetCurrentEntry();
    const int style = ending ? ending->GetChangingStyle() : eChangingStyleEnum::eCrossFade;
    // With no entry to follow, the song plays to its end; PlayNextEntry then asks again and stops
    // the server if there is still none.
    if (!m_CurrentSet->NextEntry())
        return;
    m_NextSongName = CurrentFileNameOf(*m_CurrentSet);
    if (m_NextSongName.IsEmpty())
        return;
    StartSong(m_NextSongName, m_NextSong, 0);
    BeginFade(style, m_Settings->GetFadeSteps());
}

// Needs a current set, which UpdatePlaying checks before calling. If no entry follows, or its file
// is unknown, the song, its name and the set are cleared and the server stops.
void cMusicServer::PlayNextEntry()
{
    if (m_CurrentSet->NextEntry())
    {
        m_CurrentSongName = CurrentFileNameOf(*m_CurrentSet);
        if (!m_CurrentSongName.IsEmpty())
        {
            StartSong(m_CurrentSongName, m_CurrentSong, -1);
            return;
        }
    }
    m_CurrentSongName.Empty();
    DropSong(m_CurrentSong, false);
    m_CurrentSet = nullptr;
    m_ServerState = eServerStateEnum::eStopped;
}

void cMusicServer::UpdateChanging()
{
    const int master = m_Settings->GetMasterPercent();
    const bool muted = m_Settings->GetNoSound();
    // The part of the fade still left, in percent. A length of 4 gives 100, 75, 50 and 25 over
    // four updates; the fourth brings the counter to 0 and ends the fade.
    const int x = TruncateToInt32(m_FadeCounter / m_FadeLength * 100.0f);
    // Needs no counter: the waiting song takes over in the first update, at the master volume.
    if (m_ChangingStyle == eChangingStyleEnum::eImmediate)
    {
        Swap();
        EndFade(master);
        return;
    }
    // Mute skips only the volumes. The counter below still runs, so a muted change ends after as
    // many updates as an audible one.
    if (!muted)
    {
        switch (m_ChangingStyle)
        {
        case eChangingStyleEnum::eCrossFade:
            // The two shares add up to about the master volume: with x at 25 and a master of 80,
            // the old song gets 20 and the new one 60.
            SetSongVolume(m_CurrentSong, ShareOf(x, master));
            SetSongVolume(m_NextSong, ShareOf(100 - x, master));
            break;
        case eChangingStyleEnum::eFadeOutFadeIn:
            // The current slot holds the old song in the first phase and the new one after the
            // swap, so one line serves both: x falls from 100 in each phase, and the second phase
            // turns it into a rise from 0.
            SetSongVolume(m_CurrentSong, ShareOf(m_FadeOutPhase ? x : 100 - x, master));
            break;
        case eChangingStyleEnum::eFadeToStop:
            SetSongVolume(m_CurrentSong, ShareOf(x, master));
            break;
        default:
            break;
        }
    }
    m_FadeCounter -= 1.0f;
    if (m_FadeCounter > 0.0f)
        return;
    switch (m_ChangingStyle)
    {
    case eChangingStyleEnum::eCrossFade:
        Swap();
        EndFade(master);
        break;
    case eChangingStyleEnum::eFadeOutFadeIn:
        if (m_FadeOutPhase)
        {
            // Halfway point: the new song moves into the current slot and the counter starts over,
            // so this style takes twice the fade length, 8 updates for a length of 4.
            Swap();
            m_FadeCounter = m_FadeLength;
            m_FadeOutPhase = false;
        }
        else
            EndFade(master);
        break;
    case eChangingStyleEnum::eFadeToStop:
        // Clears the sets and names as well as the songs, so nothing follows the fade.
        StopAll();
        break;
    default:
        // A style without a fade (from data, or an editor's direct write)
        // ends the change as an immediate one once the counter runs out.
        Swap();
        EndFade(master);
        break;
    }
}
