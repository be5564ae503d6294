#include "Game/Audio/SpeechManager.h"

#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundFlags.h"
#include "Common/Sound/SpeechTypeKeys.h"
#include "Common/System/DataErrors.h"
#include "Common/System/Exception.h"
#include "Common/System/File.h"
#include "Common/System/FileFinder.h"
#include "Common/System/FloatConversion.h"
#include "Common/System/InfAnalyzer/InfFileCache.h"
#include "Common/System/Random.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TabTable.h"
#include "Game/Audio/AudioHost.h"
#include "Game/Audio/AudioNames.h"
#include "Game/Audio/Messages.h"
#include "Game/Audio/RndSelect.h"
#include "Game/Entities/Entity.h"
#include "Game/Entities/EntityCompanions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

namespace
{
constexpr const char* kSpeechGroup = "Speech";
constexpr const char* kSpeechFolder = "sounds/speeches";
constexpr const char* kSpeechFileMask = "\\*.mp2";
// Kit ids this short (or shorter) are no variants.
constexpr int kShortestSpeechId = 3;
// A variant's weight: 100 when the kit gives none. The weighted draw walks
// a running sum of the weights, so a negative weight would take from the
// variants before it and let a later one be chosen out of its share; the
// cap keeps a cell of any number of digits, and so each list's sum, in
// range.
constexpr int kDefaultSpeechChance = 100;
constexpr int kMaxSpeechChance = 10000;
// Seconds of the sound parameters to GameTime steps (10 ms).
constexpr float kDelayStepsPerSecond = 100.0f;
constexpr int kNotSpoken = -1;
constexpr int kDelayUnread = -1;
// The sound parameter of the types without a delay of their own.
constexpr const char* kDefaultDelayParameter = "delay_default";

bool IsSpeechSoundOn() { return !*cSoundEngine::Instance().GetSoundOff(); }

// A draw of stream 0 from 0 to 99.
int DrawSpeechPercent() { return cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 99); }

// A unit's speech property: its props' reflected value of that name.
const cProperty* FindSpeakerProperty(const cEntity& unit, const char* name, const cObject*& props)
{
    props = unit.GetProps();
    return props ? props->GetClass()->FindProperty(name) : nullptr;
}

CString GetSpeakerActor(const cEntity& unit)
{
    const cObject* props = nullptr;
    const cProperty* property = FindSpeakerProperty(unit, "Actor", props);
    return property ? property->GetString(props) : CString();
}

// The unit's SpeechProbability in percent; 0 without one or for no number.
float GetSpeakerProbability(const cEntity& unit)
{
    const cObject* props = nullptr;
    const cProperty* property = FindSpeakerProperty(unit, "SpeechProbability", props);
    const float probability = property ? property->GetFloat(props) : 0.0f;
    return std::isnan(probability) ? 0.0f : probability;
}

// The SpeechProbability as a whole percent from 0 to 100.
int GetSpeakerPercent(const cEntity& unit)
{
    return int(std::clamp(GetSpeakerProbability(unit), 0.0f, 100.0f));
}

// The types' keys with their lengths, made once: every kit row names a type.
struct cSpeechTypeKey
{
    CString text;
    int length = 0;
};

const std::array<cSpeechTypeKey, kSpeechTypes>& SpeechManagerTypeKeys()
{
    static const std::array<cSpeechTypeKey, kSpeechTypes> keys = [] {
        std::array<cSpeechTypeKey, kSpeechTypes> made;
        for (int type = 0; type < kSpeechTypes; ++type)
        {
            made[size_t(type)].text = GetSpeechTypeKey(type);
            made[size_t(type)].length = made[size_t(type)].text.GetLength();
        }
        return made;
    }();
    return keys;
}

// The index of a column of the kit: a kit that lacks one fails as the
// table's own lookup of a cell does, rather than giving every variant the
// same weight or naming no speech at all.
int RequiredKitColumn(const cTabTable& kit, const char* name)
{
    int column = -1;
    if (!kit.FindColumn(name, column))
        throw cItemNotFoundException(name);
    return column;
}

// The type whose key is exactly the `length` bytes at `code`.
int SpeechTypeOfBytes(const char* code, int length)
{
    const std::array<cSpeechTypeKey, kSpeechTypes>& keys = SpeechManagerTypeKeys();
    for (int type = 0; type < kSpeechTypes; ++type)
    {
        const cSpeechTypeKey& key = keys[size_t(type)];
        if (key.length == length && std::memcmp(key.text.GetString(), code, size_t(length)) == 0)
            return type;
    }
    return kUnknownSpeechType;
}

// Whether a byte of a kit id is blank (spaces and control bytes).
bool IsKitBlank(char ch) { return static_cast<unsigned char>(ch) <= ' '; }

// "<folder><actor>/<id>.mp2", the actor and id lower-cased, made in one piece.
CString SpeechFileName(const CString& folder, const CString& actor, const CString& id)
{
    constexpr char kExtension[] = ".mp2";
    const int length = folder.GetLength() + actor.GetLength() + 1 + id.GetLength() + int(sizeof kExtension) - 1;
    CString name;
    char* out = name.GetBufferSetLength(length);
    const auto put = [&out](const CString& text, bool lower) {
        const char* from = text.GetString();
        for (const char* end = from + text.GetLength(); from != end; ++from)
            *out++ = lower && *from >= 'A' && *from <= 'Z' ? char(*from - 'A' + 'a') : *from;
    };
    put(folder, false);
    put(actor, true);
    *out++ = '/';
    put(id, true);
    std::memcpy(out, kExtension, sizeof kExtension - 1);
    return name;
}
} // namespace

int ParseSpeechType(const CString& code) { return SpeechTypeOfBytes(code.GetString(), code.GetLength()); }

// ------------------------------------------------------------------ cSpeechEntry

cSpeechEntry::~cSpeechEntry()
{
    if (m_Sound)
        HandOverEffect(m_Sound);
}

void cSpeechEntry::Play()
{
    if (!m_Sound && FileExists(m_FileName, ePathOrigin::eOutside))
        m_Sound = new cSoundEffect(m_FileName, 100, kSoundFlagStreamed, 0, kSpeechGroup);
    if (!m_Sound)
        return;
    m_Sound->SetVolume(100);
    m_Sound->Play();
}

bool cSpeechEntry::IsPlaying()
{
    if (!m_Sound)
        return false;
    if (IsSpeechSoundOn() && m_Sound->IsPlaying())
        return true;
    HandOverEffect(m_Sound);
    m_Sound = nullptr;
    return false;
}

// ------------------------------------------------------------------ cSpeechList, cActor

void cSpeechList::PlayRandom(bool enabled)
{
    const int r = cRandom::Instance()->Random(cRandom::eNotSynchronized, 0, 100 * m_Entries.count);
    int64_t sum = 0;
    for (cSpeechEntry* entry : m_Entries)
    {
        sum += entry->GetChance();
        if (sum > r)
        {
            if (enabled)
                entry->Play();
            return;
        }
    }
}

bool IsAnySpeechPlaying(cSpeechList& list)
{
    for (cSpeechEntry* entry : list.GetEntries())
    {
        if (entry->IsPlaying())
            return true;
    }
    return false;
}

void cActor::AddVariant(int type, const CString& fileName, int chance)
{
    if (type < 0 || type >= kSpeechTypes)
        return;
    std::unique_ptr<cSpeechList>& list = m_Lists[size_t(type)];
    if (!list)
        list = std::make_unique<cSpeechList>(type);
    list->Add(new cSpeechEntry(fileName, chance));
}

cSpeechList* cActor::FindList(int type) const
{
    return type >= 0 && type < kSpeechTypes ? m_Lists[size_t(type)].get() : nullptr;
}

bool cActor::IsAnySpeechPlaying()
{
    for (const std::unique_ptr<cSpeechList>& list : m_Lists)
    {
        if (list && ::IsAnySpeechPlaying(*list))
            return true;
    }
    return false;
}

void cActor::PlaySpeech(int type, bool enabled)
{
    if (IsAnySpeechPlaying())
        return;
    if (cSpeechList* list = FindList(type))
        list->PlayRandom(enabled);
}

// ------------------------------------------------------------------ cSpeechManager

cSpeechManager::cSpeechManager(const CString& kitFileName)
{
    ResetSpeechTimes();
    std::fill(std::begin(m_Delays), std::end(m_Delays), kDelayUnread);
    ReadKit(kitFileName);
}

cSpeechManager::~cSpeechManager() { m_Actors.DeleteAll(); }

void cSpeechManager::ReadKit(const CString& kitFileName)
{
    // Every variant lies in the language's speech folder: named once for the whole kit.
    const CString folder = ToLower(MakeLanguageFolder(kSpeechFolder)) + "/";
    int columns[3] = {-1, -1, -1};
    ForEachTableRow(kitFileName, [&](const cTabTable& kit, int index) {
        if (index == 0)
        {
            columns[0] = RequiredKitColumn(kit, "ID");
            columns[1] = RequiredKitColumn(kit, "Actor");
            columns[2] = RequiredKitColumn(kit, "Chance");
        }
        const cTabTable::cRow& row = *kit.GetRow(index);
        AddRow(folder, row.GetCellAt(columns[0]), row.GetCellAt(columns[1]), row.GetCellAt(columns[2]));
    });
}

void cSpeechManager::AddRow(const CString& folder, const CString& id, const CString& actorCell,
                            const CString& chanceCell)
{
    if (id.GetLength() <= kShortestSpeechId)
        return;
    // Both cells name the variant's file: one that would lead out of the
    // speech folder is left out.
    if (!IsSafeDataName(actorCell, "Speech kit actor") || !IsSafeDataName(id, "Speech kit ID"))
        return;
    // The actor's key is the id before its "_", blanks trimmed; an id
    // without one, or starting with it, files its variant under the empty key.
    const int underscore = id.Find('_');
    int first = 0;
    int last = std::max(underscore, 0);
    while (first < last && IsKitBlank(id[first]))
        ++first;
    while (last > first && IsKitBlank(id[last - 1]))
        --last;
    // Kits name the actor's folder after its key: the cell then serves as the key, uncopied.
    const bool keyIsCell = actorCell.GetLength() == last - first &&
                           std::memcmp(actorCell.GetString(), id.GetString() + first, size_t(last - first)) == 0;
    const CString actorKey = keyIsCell ? actorCell : id.Mid(first, last - first);
    // The type's code runs from after the "_" to before the variant's last character.
    const int type = SpeechTypeOfBytes(id.GetString() + underscore + 1, std::max(0, id.GetLength() - underscore - 2));
    const int chance = int(std::clamp(std::strtol(chanceCell.GetString(), nullptr, 10), 0L, long(kMaxSpeechChance)));
    cActor* actor = m_Actors.Find(actorKey);
    if (!actor)
    {
        actor = new cActor(actorKey);
        m_Actors.Add(actorKey, actor);
    }
    actor->AddVariant(type, SpeechFileName(folder, actorCell, id), chance == 0 ? kDefaultSpeechChance : chance);
}

void cSpeechManager::ResetSpeechTimes() { std::fill(std::begin(m_LastSpoken), std::end(m_LastSpoken), kNotSpoken); }

void cSpeechManager::Reset()
{
    ResetSpeechTimes();
    // The last speaker answered for a unit of the world being left: a line
    // of that unit still sounding must not hold the new world's units silent.
    m_LastSpeaker = nullptr;
}

int cSpeechManager::GetSpeechDelay(int type)
{
    if (m_Delays[type] == kDelayUnread)
        ReadSpeechDelay(type);
    return m_Delays[type];
}

void cSpeechManager::ReadSpeechDelay(int type)
{
    const cAudioHost& host = GetAudioHost();
    const CString key = GetSpeechTypeKey(type);
    float seconds = 0.0f;
    if (!host.GetSoundParameter("delay_" + key, seconds))
    {
        GetAudioHost().PrintToConsole("SoundDelay Not found in SoundParameters.inf : " + key);
        if (!host.GetSoundParameter(kDefaultDelayParameter, seconds))
        {
            // The default stands in for every type without a delay of its
            // own: the parameters' not-found error is raised at its first
            // meeting (told once in the editor form); the types after it
            // repeat without delay.
            m_Delays[type] = 0;
            if (!std::exchange(m_DefaultDelayMissing, true))
                cDataErrors::Raise(
                    cItemNotFoundException(CString("Global parameter ") + kDefaultDelayParameter + " not found"));
            return;
        }
    }
    // A delay that is no number or negative is none; a huge one waits for ever.
    const float steps = seconds * kDelayStepsPerSecond;
    m_Delays[type] = std::isnan(steps) || steps <= 0.0f ? 0
                     : steps >= float(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : TruncateToInt32(steps);
}

bool cSpeechManager::IsWaiting(int type, int now)
{
    const int last = m_LastSpoken[type];
    return last != kNotSpoken && int64_t(last) + GetSpeechDelay(type) >= int64_t(now);
}

void cSpeechManager::PlaySpeech(int type, cEntity* unit)
{
    if (type < 0 || type >= kSpeechTypes)
        return;
    const cAudioHost& host = GetAudioHost();
    const int now = host.GetGameTime();
    if (IsWaiting(type, now) || !unit)
        return;
    if (const cMessages* messages = host.GetMessages(); messages && messages->IsPlaying())
        return;
    if (m_LastSpeaker && m_LastSpeaker->IsAnySpeechPlaying())
        return;
    m_LastSpeaker = m_Actors.Find(GetSpeakerActor(*unit));
    if (!m_LastSpeaker)
        return;
    if (float(DrawSpeechPercent()) < GetSpeakerProbability(*unit))
    {
        m_LastSpeaker->PlaySpeech(type, m_Enabled);
        m_LastSpoken[type] = now;
    }
}

void cSpeechManager::PlaySquadSpeech(int type, cEntity* squad)
{
    if (type < 0 || type >= kSpeechTypes || !squad || IsWaiting(type, GetAudioHost().GetGameTime()))
        return;
    tArray<cEntity*> members;
    GetAudioHost().GetSquadMembers(*squad, members);
    cRndSelect select(cRandom::eNotSynchronized);
    cEntity* chosen = nullptr;
    for (cEntity* member : members)
    {
        if (!select.Offer(1))
            continue;
        const cActor* actor = m_Actors.Find(GetSpeakerActor(*member));
        if (actor && actor->FindList(type))
            chosen = member;
    }
    if (chosen && DrawSpeechPercent() < GetSpeakerPercent(*chosen))
        PlaySpeech(type, chosen);
}

void cSpeechManager::PreloadSpeeches()
{
    tArray<CString> folders;
    ListSubfolders(kSpeechFolder, folders);
    for (const CString& folder : folders)
    {
        cFileFinder finder(folder, kSpeechFileMask);
        CString name;
        while (finder.Next(name))
        {
            // Opened once and handed back at once: the first line then finds
            // its file's folder listed and its bytes in the system's cache.
            // The folder is named inside the data tree: sound files open nothing outside it.
            HandOverEffect(new cSoundEffect(folder + "\\" + name, 100, kSoundFlagStreamed, 0, kSpeechGroup));
        }
    }
}
