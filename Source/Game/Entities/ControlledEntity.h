// cControlledEntity: the entity that carries controllers (EntityController.h)
// attached by name. It forwards its life-cycle steps (initialisation, reset,
// activation, deactivation, drawing) to each of them in the order they were
// added and, while active, steps them from one callback on the game-logic
// timer server's 25 ms slot. Every vulnerable entity, and through it every
// unit, squad, trap and structure, is one.
//
// The controllers are not owned: the class that makes a controller deletes it.
#pragma once

#include "Common/System/ArrayMap.h"
#include "Game/Entities/Entity.h"

#include <cstdint>

class cEntityController;

class cControlledEntity : public cEntity
{
    DECLARE_CLASS(cControlledEntity, cEntity);

public:
    // The game-logic slot that steps the controllers (25 ms: 40 calls a
    // second of game time).
    static constexpr int kControllerSlot = 4;

    void InitControllers() override;
    void ResetControllers() override;
    // Registers UpdateControllers (once, however often it is called), then
    // activates each controller.
    void Activate() override;
    // Deactivates each controller, then drops every game-logic callback of
    // this entity (those of subclasses too).
    void Deactivate() override;
    // The name label as the root draws it, then each controller's drawing.
    void Draw() override;

    // The timer callback: one step of each controller; stays registered.
    virtual uint32_t UpdateControllers(int slot);
    // Appends the controller under the name; a name given twice is entered twice.
    virtual void AddController(const CString& name, cEntityController* controller);

protected:
    // Every entry of `old` now holds `replacement` (null leaves the place
    // empty): a class that deletes a controller takes it out first.
    void ReplaceController(const cEntityController* old, cEntityController* replacement);

private:
    // Calls the operation on each controller in index order, reading the
    // count again after each call; empty places are passed over.
    template <class tOperation>
    void ForEachController(tOperation operation);

    tArrayMap<cEntityController*, CString> m_Controllers; // not owned
};
