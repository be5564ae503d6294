/*
 * Forwards the properties of the small world calls to the world script host or, for music, to the
 * music server. Both are looked up at every call and may be absent, and the statements run here
 * answer true either way. The delay works differently: it counts its own evaluations and remembers
 * which play start that count belongs to. All delays compare that number with one shared counter,
 * so advancing the counter restarts them all.
 */
#include "Game/ScriptFunctions/MessageCalls.h"

#include "Common/Reflection/EditorAttribute.h"
#include "Common/Script/NodeProperties.h"
#include "Common/Script/SourceWriter.h"
#include "Game/Audio/MusicServer.h"
#include "Game/Audio/MusicSet.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "Game/ScriptFunctions/WorldScriptHost.h"

#include <climits>

IMPLEMENT_CLASS(cSPlaySound);
IMPLEMENT_CLASS(cESIsPlayerControlEnabled);
IMPLEMENT_CLASS(cESSetWatchedName);
IMPLEMENT_CLASS(cESStartSong);
IMPLEMENT_CLASS(cESStartStyleSong);
IMPLEMENT_CLASS(cESIsMessageQueueEmpty);
IMPLEMENT_CLASS(cESAddStartingMissionObjectives);
IMPLEMENT_CLASS(cESSayMessage);
IMPLEMENT_CLASS(cSDelay);

namespace
{
// Counts the worlds that started play; a delay's count belongs to one of them.
int g_PlayStarts = 0;

// An empty name still prints, as a bare pair of quotes.
void WriteQuotedName(cSourceWriter& writer, const CString& name)
{
    writer.Write("\"");
    writer.Write(name);
    writer.Write("\"");
}
} // namespace

// Touches no delay node. Each one sees the changed number at its next evaluation and clears its
// own count there, so no list of nodes is needed.
void RestartScriptDelays() { ++g_PlayStarts; }

void cSPlaySound::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Sound.Play");
    c.AddProperty("Filename", &cSPlaySound::GetFilename, &cSPlaySound::SetFilename)
        .SetAttribute(kAttrEditor, new cFileSelectorAttribute);
}

// ---------------------------------------------------------------- the world

bool cESIsPlayerControlEnabled::Evaluate(cESContext*)
{
    const cWorldScriptHost* host = GetWorldScriptHost();
    return host && host->IsPlayerControlEnabled();
}

void cESIsPlayerControlEnabled::DeclareClass(cClass1& c) { SetScriptName(c, "World.IsPlayerControlEnabled"); }

bool cESSetWatchedName::Execute(cESContext*)
{
    if (cWorldScriptHost* host = GetWorldScriptHost())
        host->SetWatchedName(m_WatchedName);
    return true;
}

void cESSetWatchedName::WriteParameters(cSourceWriter& writer) const { WriteQuotedName(writer, m_WatchedName); }

void cESSetWatchedName::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Music.SetWatchedName");
    SetLabelProperty(c, "WatchedName");
    c.AddProperty("WatchedName", &cESSetWatchedName::GetWatchedName, &cESSetWatchedName::SetWatchedName)
        .SetAttribute(kAttrEnum, new SquadNamesEnum);
}

bool cESAddStartingMissionObjectives::Execute(cESContext*)
{
    if (cWorldScriptHost* host = GetWorldScriptHost())
        host->AddStartingObjectives();
    return true;
}

void cESAddStartingMissionObjectives::DeclareClass(cClass1& c)
{
    SetScriptName(c, "MissionObjectives.AddStarting");
}

// ---------------------------------------------------------------- music

bool cESStartSong::Execute(cESContext*)
{
    // Without a server the request is dropped, not kept for a server that comes later.
    if (cMusicServer* music = cMusicServer::Existing())
        music->ChangeSet(m_SongSetName, eChangingStyleEnum::eImmediate);
    return true;
}

void cESStartSong::WriteParameters(cSourceWriter& writer) const { WriteQuotedName(writer, m_SongSetName); }

void cESStartSong::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Music.StartSet");
    c.AddProperty("SongSetName", &cESStartSong::GetSongSetName, &cESStartSong::SetSongSetName)
        .SetAttribute(kAttrEnum, new cMusicSetsEnum);
}

bool cESStartStyleSong::Execute(cESContext*)
{
    if (cMusicServer* music = cMusicServer::Existing())
        music->PlayStyleSong(m_Style, eChangingStyleEnum::eImmediate);
    return true;
}

void cESStartStyleSong::WriteParameters(cSourceWriter& writer) const
{
    // SetStyle takes any number, so the range is tested before the style's name is looked up. A
    // style outside 0 to kTypeCount - 1 prints nothing.
    if (m_Style >= 0 && m_Style < cMusicTypesEnum::kTypeCount)
        writer.Write(GetEnumPropertyText(this, "Style"));
}

void cESStartStyleSong::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Music.StartStyleSong");
    c.AddProperty("Style", &cESStartStyleSong::GetStyle, &cESStartStyleSong::SetStyle)
        .SetAttribute(kAttrEnum, new cMusicTypesEnum);
}

// ---------------------------------------------------------------- conversations

bool cESIsMessageQueueEmpty::Evaluate(cESContext*)
{
    const cWorldScriptHost* host = GetWorldScriptHost();
    // No host counts as an empty queue, the opposite of the player control condition, so an event
    // waiting for conversations to end is not held up.
    return !host || host->IsMessageQueueEmpty();
}

void cESIsMessageQueueEmpty::DeclareClass(cClass1& c) { SetScriptName(c, "Message.IsQueueEmpty"); }

bool cESSayMessage::Execute(cESContext*)
{
    // The delay is handed over in tenths of a second, just as the property holds it.
    if (cWorldScriptHost* host = GetWorldScriptHost())
        host->SayMessage(m_MessageID, m_DelayTime);
    return true;
}

void cESSayMessage::SetMessageID(const CString& id)
{
    m_MessageID = id;
    cWorldScriptHost* host = GetWorldScriptHost();
    // Preparing happens when the property is set, not when the statement runs. If there is no host
    // at that moment the ID is still kept, but Execute does not make up for the preparing.
    if (host && !id.IsEmpty())
        host->PrepareMessage(id);
}

void cESSayMessage::WriteParameters(cSourceWriter& writer) const
{
    CString text;
    // Tenths become seconds in the text only: a delay of 15 prints as "1.5 sec".
    text.Format("ID: %s, Delay: %.1f sec", m_MessageID.GetString(), double(m_DelayTime) * 0.1);
    writer.Write(text);
}

void cESSayMessage::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Message.Say");
    SetLabelProperty(c, "MessageID");
    c.AddProperty("MessageID", &cESSayMessage::GetMessageID, &cESSayMessage::SetMessageID);
    c.AddProperty("DelayTime", &cESSayMessage::GetDelayTime, &cESSayMessage::SetDelayTime);
}

// ---------------------------------------------------------------- delay

bool cSDelay::Evaluate(cESContext*)
{
    // Has to come before the comparison below, or a delay that ran out in an earlier world would
    // answer true at once. Both numbers begin at 0, so a new node evaluated before any restart
    // simply starts from its count of 0.
    if (m_PlayStart != g_PlayStarts)
    {
        m_PlayStart = g_PlayStarts;
        m_Count = 0;
    }
    // With a delay of 2 the count goes from 0 to 1 to 2 over two false answers; the third
    // evaluation answers true and leaves the count alone, so later ones do too. A delay of 0 is
    // true at once. The test is for equality because "at least" would make a negative delay true
    // immediately. The unit is evaluations, whatever the property is called.
    if (m_Count == m_DelayInSec)
        return true;
    // A negative delay is never reached; the count stops short of overflowing.
    if (m_Count < INT_MAX)
        ++m_Count;
    return false;
}

void cSDelay::WriteParameters(cSourceWriter& writer) const
{
    CString text;
    text.Format("%d", m_DelayInSec);
    writer.Write(text);
}

void cSDelay::DeclareClass(cClass1& c)
{
    SetScriptName(c, "Script.Delay");
    c.AddProperty("DelayInSec", &cSDelay::GetDelayInSec, &cSDelay::SetDelayInSec);
}
