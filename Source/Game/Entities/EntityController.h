// cEntityController: the base of everything a controlled entity carries and
// steps at a fixed rate (movers, the turret controller, body dynamics).
//
// Nothing ticks itself: the owner keeps its controllers in a list and
// forwards its own life-cycle calls, and its one game-logic callback steps
// them all 40 times a second (ControlledEntity.h). Controllers are only ever
// built by their owner's code, never by name from a data file.
#pragma once

#include "Common/Reflection/Object.h"

class cControlledEntity;

class cEntityController : public cObject
{
    DECLARE_CLASS(cEntityController, cObject);

public:
    // The owner is not owned and never changes.
    explicit cEntityController(cControlledEntity* owner) : m_Owner(owner) {}

    // Once per activation of an owner initialised in a running game, before OnActivate.
    virtual void Init() {}
    virtual void Reset() {}
    // After the owner's callback is registered.
    virtual void OnActivate() {}
    // Before the owner's callbacks are removed.
    virtual void OnDeactivate() {}
    // One step; every controller treats a call as 1/40 s.
    virtual void Update() {}
    // Once per drawn frame.
    virtual void OnDraw() {}

    cControlledEntity* GetOwner() const { return m_Owner; }

private:
    cControlledEntity* m_Owner; // not owned
};
