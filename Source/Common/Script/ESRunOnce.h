// "Script.RunOnce": a block that runs once per game. The global variable
// named by its RunID marks it as run (and is saved with a save game); until
// it exists, the block waits Delay calls and runs on the next one.
//
// The designer's Delay is never changed by a run: the countdown is runtime
// state, armed whenever Delay is set (so by reading the event), so saving
// after test play keeps what the designer chose.
#pragma once

#include "Common/Script/ESScript.h"

class cESCRunOnce : public cESScript
{
    DECLARE_CLASS(cESCRunOnce, cESScript);

public:
    // RunID "GENID" and a number made of the millisecond clock and a
    // counter of the run-once statements made so far.
    cESCRunOnce();

    bool Run(cESContext* context, cESCallFrame* frame) override;
    // "Script.RunOnce  (Delay: <Delay / 10> s)", then the statements between
    // a "{" line and a "}" line when there are any.
    void WriteSource(cSourceWriter& writer) const override;

    tESNodeList<cESProcedure>& GetProcedures() { return m_Procedures; }
    virtual int GetDelay() const { return m_Delay; }
    virtual void SetDelay(int delay);
    virtual CString GetRunID() const { return m_RunID; }
    virtual void SetRunID(const CString& id);
    // Whether the RunID was given (read from a file, set by the editor)
    // rather than made by the constructor.
    bool HasGivenRunID() const { return m_RunIDGiven; }

    // "Procedures", "Delay", "RunID".
    static void DeclareClass(cClass1& c);

private:
    tESNodeList<cESProcedure> m_Procedures;
    int m_Delay = -1;
    int m_Countdown = -1;
    CString m_RunID;
    bool m_RunIDGiven = false;
};

// Gives every run-once statement of the tree whose file gave it no RunID
// one made from the event's name and the statement's place in the tree, so
// that every peer of a network game, and every later load, agrees on it.
void GiveRunOnceIds(cObject* root, const CString& eventName);
