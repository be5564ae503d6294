// cConversation: one radio message of the message kit, a list of lines
// (cConversationEntry) shown one after another in the in-game message panel
// with the speaker's head, each voiced by its recorded speech when one was
// prepared and written to the conversation history.
//
// A conversation runs on the visual timer server (slot 12, every 100 ms):
// it waits out its start delay, then each line shows on its first tick and
// ends when its speech ends, or, without speech, after its text's time
// (3 s and 0.1 s per vowel). Outside play (editor, menus) a line is held,
// its speech paused, and shown again when play resumes; a paused game
// pauses the speech. Each line's end fires its finished event (key 0),
// which moves the conversation on; the last line's end fires the
// conversation's own finished event.
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/Root.h"
#include "Common/System/Array.h"
#include "Common/System/HashMap.h"
#include "Platform/Framework/String.h"

#include <cstdint>

class cSoundEffect;

class cConversationEntry : public cRoot
{
public:
    // The text columns of the message kit, one per language.
    static constexpr const char* kLanguageColumns[] = {"ENGLISH", "GERMAN", "FRENCH", "HUNGARIAN"};
    // The key of the finished event.
    static constexpr int kFinished = 0;
    // The visual timer slot of the tick (every 100 ms) and its step in ms.
    static constexpr int kTickSlot = 12;
    static constexpr int kTickMs = 100;

    // One language's text and how long it stays without speech.
    struct cTextEntry
    {
        CString text;
        int duration; // ms
    };

    // `texts` holds the four columns' cells, in kLanguageColumns' order.
    cConversationEntry(const CString& id, const CString& actor, const CString (&texts)[4]);
    // Ends its tick; hands its speech to the engine.
    ~cConversationEntry() override;
    cConversationEntry(const cConversationEntry&) = delete;
    cConversationEntry& operator=(const cConversationEntry&) = delete;

    // 3000 ms and 100 ms per A, E, I, O, U or Y (any case).
    static int GetTextDuration(const CString& text);

    // Starts the line: shown on its next tick.
    void Start();
    uint32_t Tick(int slot);
    // Writes the history line; unless the full-screen cover is up, plays
    // the speech and shows the panel.
    void Show();
    // Ends the tick; while shown also hides the panel and asks the speech to stop.
    void Stop();
    // Makes the speech sound when its file exists.
    void PrepareSpeech();

    // The text of the current text language (ENGLISH for any other).
    const cTextEntry& GetText() const;
    cEventHolder& GetFinishedEvent() { return m_Finished; }
    const CString& GetID() const { return m_ID; }
    const CString& GetActor() const { return m_Actor; }
    const CString& GetHeadModelFile() const { return m_HeadModelFile; }
    const CString& GetSpeechFile() const { return m_SpeechFile; }
    cSoundEffect* GetSpeech() const { return m_Speech; }
    int GetTimer() const { return m_Timer; }
    bool IsShowing() const { return m_Showing; }

    // "#c241,211,38,255#mm:ss - " + actor + ":#c183,166,70,255#  " + text.
    static CString MakeHistoryLine(int gameTime, const CString& actor, const CString& text);

private:
    // Still shown after this tick.
    bool GoesOn() const;
    void End();

    int m_Timer = -1;
    // Started and not stopped since: a stop from inside its own tick (a
    // listener of the history line) ends it there.
    bool m_Running = false;
    bool m_Showing = false;
    cTextEntry m_Texts[4];
    cEventHolder m_Finished;
    CString m_HeadModelFile;
    CString m_SpeechFile;
    CString m_ID;
    CString m_Actor;
    cSoundEffect* m_Speech = nullptr;
};

class cConversation : public cRoot
{
public:
    // The key of the finished event.
    static constexpr int kFinished = 0;

    explicit cConversation(const CString& id) : m_ID(id) {}
    // Stops and deletes its lines.
    ~cConversation() override;
    cConversation(const cConversation&) = delete;
    cConversation& operator=(const cConversation&) = delete;

    virtual void SetStartDelay(int steps) { m_StartDelay = steps; }
    virtual int& StartDelayRef() { return m_StartDelay; }

    // Its one line, replacing any earlier one.
    void SetEntry(cConversationEntry* entry);
    // Registers the tick that waits out the start delay.
    void Start();
    uint32_t Tick(int slot);
    // Bound to the finished event of the line at `index`: starts the next
    // line, or fires the conversation's finished event after the last one.
    void NextEntry(int index);
    // Ends the current line at once and moves on.
    void SkipEntry();
    // Stops every line and the tick; nothing moves on.
    void Stop();
    void PrepareSpeeches();

    const CString& GetID() const { return m_ID; }
    int GetCurrentIndex() const { return m_CurrentIndex; }
    const tArray<cConversationEntry*>& GetEntries() const { return m_Entries; }
    cEventHolder& GetFinishedEvent() { return m_Finished; }

private:
    void StartEntry(int index);
    static void DropBindings(cEventHolder& event);

    tArray<cConversationEntry*> m_Entries; // owned
    int m_CurrentIndex = 0;
    cEventHolder m_Finished;
    CString m_ID;
    int m_StartDelay = 0;
};
