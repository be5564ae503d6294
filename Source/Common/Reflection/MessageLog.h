// The message log: lines that game, script and loading code post for the
// user, each with a kind, handed to whoever observes the log (above all the
// editor's console). It is an event holder: observers bind to key 0 with a
// method taking a cObject*, which receives a cLogEventArg.
//
//     MessageLog.AddEvent(MakeEvent(kMessagePosted, this, &cConsole::OnMessage));
//     MessageLog.Post("EffectServer: 'x' not found.", kMessageDataWarning);
//
// The log also counts every line posted, observed or not, so that a caller
// can tell whether an operation produced any.
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/Object.h"
#include "Platform/Framework/String.h"

// Kinds of posted lines; observers decide how to show each.
enum : int
{
    kMessageInfo = 1,        // progress and information
    kMessageDataWarning = 2, // something in the data is wrong or missing
    kMessageScriptError = 8, // an event script failed
};

// The event key the log fires for every line.
inline constexpr int kMessagePosted = 0;

// One posted line as its observers receive it. Not creatable by name.
class cLogEventArg : public cObject
{
    DECLARE_CLASS(cLogEventArg, cObject);

public:
    cLogEventArg(const CString& text, int kind) : text(text), kind(kind) {}
    ~cLogEventArg() override;

    CString text;
    int kind;
};

class cMessageLog : public cEventHolder
{
public:
    void Post(const CString& text, int kind);
    // A printf-style line, formatted only when someone observes the log: a
    // line posted on every shot costs nothing while nobody reads it.
    void PostFormat(int kind, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Lines posted since the start.
    int GetMessageCount() const { return m_MessageCount; }

private:
    int m_MessageCount = 0;
};

extern cMessageLog MessageLog;
