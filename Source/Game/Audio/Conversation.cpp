#include "Game/Audio/Conversation.h"

#include "Common/Sound/SoundEffect.h"
#include "Common/Sound/SoundFlags.h"
#include "Common/System/File.h"
#include "Common/System/LanguageServer.h"
#include "Common/System/StringUtils.h"
#include "Common/System/TimerServer.h"
#include "Game/Audio/AudioHost.h"
#include "Game/Audio/AudioNames.h"
#include "Game/Audio/InGameMessages.h"

#include <cstring>

namespace
{
constexpr int kBaseTextMs = 3000;
constexpr int kMsPerVowel = 100;
constexpr const char* kCountedLetters = "AEIOUY";
constexpr const char* kHeadFolder = "messages/heads/";
constexpr const char* kVoiceFolder = "messages/speeches";
constexpr const char* kVoiceGroup = "Speech";
constexpr const char* kHistoryTimeColour = "#c241,211,38,255#";
constexpr const char* kHistoryTextColour = ":#c183,166,70,255#  ";
// GameTime steps (10 ms) per minute and per second.
constexpr int kStepsPerMinute = 6000;
constexpr int kStepsPerSecond = 100;
constexpr int kEnglishColumn = 0;

cInGameMessages* ConversationPanel() { return GetAudioHost().GetMessagePanel(); }
} // namespace

// ------------------------------------------------------------------ cConversationEntry

cConversationEntry::cConversationEntry(const CString& id, const CString& actor, const CString (&texts)[4])
    : m_ID(id), m_Actor(actor)
{
    for (int i = 0; i < 4; ++i)
        m_Texts[i] = {texts[i], GetTextDuration(texts[i])};
    // A refused name leaves its file path empty, but the line is still built and keeps its texts.
    if (IsSafeDataName(actor, "Message actor"))
        m_HeadModelFile = ToLower(kHeadFolder + actor + ".bmod");
    if (IsSafeDataName(id, "Message"))
        m_SpeechFile = ToLower(MakeLanguageFolder(kVoiceFolder) + "/" + id + ".mp2");
}

cConversationEntry::~cConversationEntry()
{
    VisualTimerServer.RemoveCallbacks(this);
    if (m_Speech)
        HandOverEffect(m_Speech);
}

int cConversationEntry::GetTextDuration(const CString& text)
{
    const CString upper = ToUpper(text);
    int vowels = 0;
    for (int i = 0; i < upper.GetLength(); ++i)
    {
        // strchr also matches the terminator of the letter list, so a zero character must be ruled
        // out first.
        if (upper[i] != '\0' && std::strchr(kCountedLetters, upper[i]))
            ++vowels;
    }
    // "Move out" has four counted letters (O, E, O, U) and gets 3000 + 4 * 100 = 3400 ms.
    return kBaseTextMs + kMsPerVowel * vowels;
}

const cConversationEntry::cTextEntry& cConversationEntry::GetText() const
{
    const CString language = GetLanguageName();
    for (int i = 0; i < 4; ++i)
    {
        if (language == kLanguageColumns[i])
            return m_Texts[i];
    }
    return m_Texts[kEnglishColumn];
}

CString cConversationEntry::MakeHistoryLine(int gameTime, const CString& actor, const CString& text)
{
    CString line;
    // A gameTime of 12345 gives 12345 / 6000 = 2 minutes and 123 % 60 = 3 seconds, written
    // "02:03"; minutes run on past 59.
    line.Format("%s%02d:%02d - ", kHistoryTimeColour, gameTime / kStepsPerMinute,
                gameTime / kStepsPerSecond % 60);
    return line + actor + kHistoryTextColour + text;
}

void cConversationEntry::PrepareSpeech()
{
    // An effect made earlier is kept, so repeated calls create no second one.
    if (!m_Speech && !m_SpeechFile.IsEmpty() && FileExists(m_SpeechFile, ePathOrigin::eOutside))
        m_Speech = new cSoundEffect(m_SpeechFile, 100, kSoundFlagStreamed, 0, kVoiceGroup);
}

void cConversationEntry::Start()
{
    // -1 means not shown yet; the first tick in play sees it and calls Show.
    m_Timer = -1;
    m_Running = true;
    VisualTimerServer.AddTimer(kTickSlot, this, &cConversationEntry::Tick);
}

void cConversationEntry::Show()
{
    cAudioHost& host = GetAudioHost();
    const CString& text = GetText().text;
    host.AddConversationLine(MakeHistoryLine(host.GetGameTime(), m_Actor, text));
    // A Stop made while the history line was added has cleared m_Running; going on would open the
    // panel for a line that has no tick left to close it.
    if (!m_Running)
        return;
    // Shown before the panel is: a head its loader refuses raises out of the
    // panel, and the line must still end and hide it.
    m_Showing = true;
    if (host.IsCoverShown())
        return;
    if (m_Speech)
        m_Speech->Play();
    if (cInGameMessages* panel = ConversationPanel())
        panel->Show(m_HeadModelFile, text);
}

uint32_t cConversationEntry::Tick(int)
{
    const cAudioHost& host = GetAudioHost();
    if (!m_Running)
        return kTimerRemove;
    if (host.GetGameState() != cAudioHost::ePlaying)
    {
        if (m_Speech)
            m_Speech->Pause();
        // Marks the line as not shown, so the next tick in play calls Show again, which also
        // writes its history line again and restarts the text time at 0.
        m_Timer = -1;
        return 0;
    }
    if (m_Timer == -1)
    {
        // Counted as shown first: an error out of Show leaves a line that
        // goes on without being shown again at every tick.
        m_Timer = 0;
        Show();
        if (!m_Running)
            return kTimerRemove;
    }
    // Returns before m_Timer advances, so paused time does not use up the text's duration.
    if (host.IsGamePaused())
    {
        if (m_Speech)
            m_Speech->Pause();
        return 0;
    }
    if (m_Speech)
    {
        m_Speech->Resume();
        if (m_Speech->GetPaused())
            m_Speech->Play();
    }
    else
        m_Timer += kTickMs;
    if (GoesOn())
        return 0;
    End();
    return kTimerRemove;
}

bool cConversationEntry::GoesOn() const
{
    const bool speaking = !m_Speech || (!*cSoundEngine::Instance().GetSoundOff() && m_Speech->IsPlaying());
    // Without speech the timer reads 100 after the first tick, so a 3000 ms text still holds at
    // tick 30 and ends at tick 31. With speech the timer stays 0 and the sound alone decides;
    // switching sound off ends the line.
    return speaking && m_Timer <= GetText().duration;
}

void cConversationEntry::End()
{
    // Stopping comes first, so listeners of the event find this line no longer running and no
    // longer marked as shown.
    Stop();
    m_Finished.Fire(kFinished, -1);
}

void cConversationEntry::Stop()
{
    // A line not shown yet may still wait for its first tick: that goes too.
    m_Running = false;
    VisualTimerServer.RemoveCallbacks(this);
    if (!m_Showing)
        return;
    // No longer shown, so a later stop leaves the panel of another line alone.
    m_Showing = false;
    if (cInGameMessages* panel = ConversationPanel())
        panel->Hide();
    if (m_Speech && !*cSoundEngine::Instance().GetSoundOff() && (m_Speech->IsPlaying() || m_Speech->GetPaused()))
        m_Speech->RequestStop();
}

// ------------------------------------------------------------------ cConversation

cConversation::~cConversation()
{
    // Must come before the deletion, because Stop walks the lines to end their ticks and drop
    // their bindings.
    Stop();
    m_Entries.DeleteAll();
}

void cConversation::SetEntry(cConversationEntry* entry)
{
    m_Entries.DeleteAll();
    m_Entries.Add(entry);
}

void cConversation::Start() { VisualTimerServer.AddTimer(cConversationEntry::kTickSlot, this, &cConversation::Tick); }

uint32_t cConversation::Tick(int)
{
    // The count is lowered before it is tested: a delay of 3 lets three ticks pass and starts on
    // the fourth, and a delay of 0 starts on the first.
    if (--m_StartDelay >= 0)
        return 0;
    StartEntry(0);
    return kTimerRemoveTarget;
}

void cConversation::StartEntry(int index)
{
    // Set even when it lies past the last line, which makes later calls of SkipEntry and NextEntry
    // return at once. A conversation without lines comes here with 0 and finishes immediately.
    m_CurrentIndex = index;
    if (index >= m_Entries.count)
    {
        m_Finished.Fire(kFinished, -1);
        return;
    }
    cConversationEntry* entry = m_Entries[index];
    // The binding carries the line's index: a late or repeated end of
    // another line moves nothing on.
    entry->GetFinishedEvent().AddEvent(
        MakeEvent(cConversationEntry::kFinished, this, &cConversation::NextEntry, index));
    entry->Start();
}

void cConversation::DropBindings(cEventHolder& event)
{
    event.RemoveEventsOfKey(kFinished);
    event.Purge();
}

void cConversation::NextEntry(int index)
{
    if (index != m_CurrentIndex || index < 0 || index >= m_Entries.count)
        return;
    // StartEntry adds a binding each time it starts a line, so the old one is dropped here to keep
    // a restarted line from firing twice.
    DropBindings(m_Entries[index]->GetFinishedEvent());
    StartEntry(index + 1);
}

void cConversation::SkipEntry()
{
    if (m_CurrentIndex < 0 || m_CurrentIndex >= m_Entries.count)
        return;
    cConversationEntry* entry = m_Entries[m_CurrentIndex];
    entry->Stop();
    DropBindings(entry->GetFinishedEvent());
    NextEntry(m_CurrentIndex);
}

void cConversation::Stop()
{
    for (cConversationEntry* entry : m_Entries)
    {
        entry->Stop();
        DropBindings(entry->GetFinishedEvent());
    }
    VisualTimerServer.RemoveCallbacks(this);
}

void cConversation::PrepareSpeeches()
{
    for (cConversationEntry* entry : m_Entries)
        entry->PrepareSpeech();
}
