// The small world calls of level scripts: music sets and styles, the
// watched hero, spoken conversations and their queue, the player's control
// of the squads, the starting mission objectives, and a delay counted in
// evaluations.
//
//     Message.Say(ID: Intro1, Delay: 1.5 sec)
//     If Script.Delay(30) Then MissionObjectives.AddStarting()
//
// The world parts go through the installed world script host; without one
// the statements change nothing and the conditions answer false (the queue
// of conversations counts as empty).
#pragma once

#include "Common/Script/ESConditions.h"
#include "Common/Script/ESDebug.h"

// "Sound.Play": plays nothing; false.
class cSPlaySound : public cESProcedure
{
    DECLARE_CLASS(cSPlaySound, cESProcedure);

public:
    bool Execute(cESContext*) override { return false; }
    void WriteParameters(cSourceWriter&) const override {}

    virtual CString GetFilename() const { return m_Filename; }
    virtual void SetFilename(const CString& name) { m_Filename = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_Filename;
};

// "World.IsPlayerControlEnabled": the player commands the squads.
class cESIsPlayerControlEnabled : public cESCondition
{
    DECLARE_CLASS(cESIsPlayerControlEnabled, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Music.SetWatchedName": the hero whose fate the music follows.
class cESSetWatchedName : public cESProcedure
{
    DECLARE_CLASS(cESSetWatchedName, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetWatchedName() const { return m_WatchedName; }
    virtual void SetWatchedName(const CString& name) { m_WatchedName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_WatchedName;
};

// "Music.StartSet": asks the music server for the set at once. True.
class cESStartSong : public cESProcedure
{
    DECLARE_CLASS(cESStartSong, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetSongSetName() const { return m_SongSetName; }
    virtual void SetSongSetName(const CString& name) { m_SongSetName = name; }

    static void DeclareClass(cClass1& c);

private:
    CString m_SongSetName;
};

// "Music.StartStyleSong": a song of the style within the playing set. True.
class cESStartStyleSong : public cESProcedure
{
    DECLARE_CLASS(cESStartStyleSong, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetStyle() const { return m_Style; }
    virtual void SetStyle(int style) { m_Style = style; }

    static void DeclareClass(cClass1& c);

private:
    int m_Style = 0;
};

// "Message.IsQueueEmpty": no conversation plays or waits (this peer's own clock).
class cESIsMessageQueueEmpty : public cESCondition
{
    DECLARE_CLASS(cESIsMessageQueueEmpty, cESCondition);

public:
    bool Evaluate(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "MissionObjectives.AddStarting": the level's starting objectives become active. True.
class cESAddStartingMissionObjectives : public cESProcedure
{
    DECLARE_CLASS(cESAddStartingMissionObjectives, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    static void DeclareClass(cClass1& c);
};

// "Message.Say": queues the conversation to start DelayTime tenths of a
// second after its turn comes. Naming a conversation prepares its voices.
class cESSayMessage : public cESProcedure
{
    DECLARE_CLASS(cESSayMessage, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual CString GetMessageID() const { return m_MessageID; }
    virtual void SetMessageID(const CString& id);
    virtual int GetDelayTime() const { return m_DelayTime; }
    virtual void SetDelayTime(int tenths) { m_DelayTime = tenths; }

    static void DeclareClass(cClass1& c);

private:
    CString m_MessageID;
    int m_DelayTime = 0;
};

// "Script.Delay": false on its first DelayInSec evaluations, true after.
// The count is the node's, shared by every machine running its event, and
// starts again when a world starts play.
class cSDelay : public cESCScript
{
    DECLARE_CLASS(cSDelay, cESCScript);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetDelayInSec() const { return m_DelayInSec; }
    virtual void SetDelayInSec(int count) { m_DelayInSec = count; }

    static void DeclareClass(cClass1& c);

private:
    int m_DelayInSec = 0;
    int m_Count = 0;
    int m_PlayStart = 0; // the play start the count belongs to
};

// A world starts play: every "Script.Delay" counts from 0 again.
void RestartScriptDelays();
