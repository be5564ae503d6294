/*
 * Passes the entity's life cycle on to its controllers. Between Activate and Deactivate a game
 * logic timer calls UpdateControllers, which steps them.
 */
#include "Game/Entities/ControlledEntity.h"

#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityController.h"

IMPLEMENT_CLASS(cControlledEntity);

template <class tOperation>
void cControlledEntity::ForEachController(tOperation operation)
{
    // Walking by index and rereading the count keeps the loop valid if an operation adds a
    // controller; null rows are skipped.
    for (int i = 0; i < m_Controllers.rows.count; ++i)
        if (cEntityController* controller = m_Controllers.rows[i])
            operation(*controller);
}

void cControlledEntity::InitControllers()
{
    ForEachController([](cEntityController& controller) { controller.Init(); });
}

void cControlledEntity::ResetControllers()
{
    ForEachController([](cEntityController& controller) { controller.Reset(); });
}

void cControlledEntity::Activate()
{
    cEntity::Activate();
    // Activating an active entity again must not step its controllers twice a tick.
    if (!GameLogicTimerServer.HasCallback(this, &cControlledEntity::UpdateControllers))
        GameLogicTimerServer.AddTimer(kControllerSlot, this, &cControlledEntity::UpdateControllers);
    // Only the timer is guarded above, so controllers hear OnActivate again on a repeated
    // activation.
    ForEachController([](cEntityController& controller) { controller.OnActivate(); });
}

void cControlledEntity::Deactivate()
{
    // Reverses the order of Activate: controllers are told first, then the callbacks go, and the
    // base deactivates last.
    ForEachController([](cEntityController& controller) { controller.OnDeactivate(); });
    GameLogicTimerServer.RemoveCallbacks(this);
    cEntity::Deactivate();
}

void cControlledEntity::Draw()
{
    cEntity::Draw();
    ForEachController([](cEntityController& controller) { controller.OnDraw(); });
}

uint32_t cControlledEntity::UpdateControllers(int)
{
    ForEachController([](cEntityController& controller) { controller.Update(); });
    return 0;
}

void cControlledEntity::AddController(const CString& name, cEntityController* controller)
{
    m_Controllers.Add(name, controller);
}


// Swaps the pointer in place, so the replacement keeps the old one's turn in the walk. Neither
// controller is deleted here, and a null replacement leaves a row that the walk skips.
void cControlledEntity::ReplaceController(const cEntityController* old, cEntityController* replacement)
{
    for (cEntityController*& controller : m_Controllers.rows)
        if (controller == old)
            controller = replacement;
}
