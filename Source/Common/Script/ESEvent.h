// cESEvent: a named list of statements, the unit of script that machines
// attach by name and run.
//
// Its type decides when it runs: Procedure (1) and Global (8) events run in
// the machines' periodic passes, Event (4) events only when raised by name,
// Subroutine (2) events only when called. A disabled event does not run, and
// a refresh rate r (1 to 10) lets it run only on the first r of every ten
// calls. The refresh counter belongs to the event, not to a machine: every
// machine that attaches the event advances the same counter, and it is
// neither stored nor reset.
//
// Events belong to the game's or the level's event collection
// (ESGlobalEvents.h); machines only refer to them.
#pragma once

#include "Common/Reflection/NamedObject.h"
#include "Common/Script/ESDebug.h"

// Event type bits.
enum : int
{
    kEventProcedure = 1,
    kEventSubroutine = 2,
    kEventEvent = 4,
    kEventGlobal = 8,
};

// The event's collection.
enum : int
{
    kGameEventCollection = 0,
    kLevelEventCollection = 1,
};

class cESEvent : public cNamedObject
{
    DECLARE_CLASS(cESEvent, cNamedObject);

public:
    cESEvent() = default;
    // Machines holding the event look their events up again.
    ~cESEvent() override;

    virtual int GetType() const { return m_Type; }
    virtual void SetType(int type) { m_Type = type; }
    virtual bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }
    virtual int GetRefreshRate() const { return m_RefreshRate; }
    virtual void SetRefreshRate(int rate) { m_RefreshRate = rate; }
    tESNodeList<cESProcedure>& GetProcedures() { return m_Procedures; }

    // Resets every statement.
    virtual void Reset();
    // Runs the statements once, in order, with the frame (a fresh one when
    // null) naming this event; nothing when disabled or thinned out by the
    // refresh rate. A break ends the run early.
    virtual void Run(cESContext* context, cESCallFrame* frame);
    // The statements' script text, each on its own line.
    CString GetSourceText(bool flag) const;

    virtual void SetCollectionKind(int kind) { m_CollectionKind = kind; }
    virtual int GetCollectionKind() const { return m_CollectionKind; }

    // A game event leaves the game's collection and is deleted; a level
    // event stays (its collection deletes it).
    void Destruct() override;
    // A game event enters the game's collection.
    void OnLinked() override;

    // "Enabled", "Type", "RefreshRate", "Procedures".
    static void DeclareClass(cClass1& c);

private:
    // True when this call is thinned out by the refresh rate.
    bool SkipsThisCall();

    int m_Type = kEventProcedure;
    bool m_Enabled = true;
    int m_RefreshRate = 0;
    tESNodeList<cESProcedure> m_Procedures;
    int m_CollectionKind = kGameEventCollection;
    int m_RefreshCounter = 0;
};

// The name under which machines attach an event: the name cut before its
// first line break or "/" ("Attack/first wave" is attached as Attack).
CString GetEventKeyName(const CString& name);

// Counts every change that can leave a machine's events dangling: an event
// deleted, or a collection that gains or loses events. A machine compares it
// with the value it last looked its events up at.
unsigned GetEventGeneration();
void AdvanceEventGeneration();
