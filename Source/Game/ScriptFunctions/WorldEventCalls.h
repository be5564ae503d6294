// The calls that tie scripts to world-wide state: whether a global event of
// a kind happened (and which entities it is about), and handing the squads
// to the player or taking them away around scripted scenes.
//
//     if GEQ.IsEvent("UNIT_DESTROYED") then Squad.SetCommand(..., Target:GEQEntity, ...)
//     World.EnablePlayerControl(Enabled:FALSE)
#pragma once

#include "Common/Script/ESDebug.h"

// The group of the conditions over the global event queue; abstract.
class cGEQCond : public cESCondition
{
    DECLARE_CLASS(cGEQCond, cESCondition);

public:
    ~cGEQCond() override = 0;

    static void DeclareClass(cClass1& c);
};

// "GEQ.IsEvent": the queue holds an event of type Event; the oldest one's
// entities are published as "GEQEntity" and "GEQOtherEntity". An Event
// outside the twelve types (-1 after construction) is false.
class cGEQIsEvent : public cGEQCond
{
    DECLARE_CLASS(cGEQIsEvent, cGEQCond);

public:
    bool Evaluate(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual int GetEvent() const { return m_Event; }
    virtual void SetEvent(int event) { m_Event = event; }

    static void DeclareClass(cClass1& c);

private:
    int m_Event = -1;
};

// "World.EnablePlayerControl": gives the squads back to the player (true)
// or takes them away (false). Either way the sides no player commands stop
// their attacks, soldiers stop or idle, and squads keep or regain their idle
// turning.
class cMEnablePlayerControl : public cESProcedure
{
    DECLARE_CLASS(cMEnablePlayerControl, cESProcedure);

public:
    bool Execute(cESContext* context) override;
    void WriteParameters(cSourceWriter& writer) const override;

    virtual bool GetEnabled() const { return m_Enabled; }
    virtual void SetEnabled(bool enabled) { m_Enabled = enabled; }

    static void DeclareClass(cClass1& c);

private:
    bool m_Enabled = true;
};
