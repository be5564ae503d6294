// cActiveMissionObjectives: the objectives of the running level, one list
// per world. Scripts add objectives by identifier (copied from the game's
// mission objective list) and complete, fail, reactivate or remove them;
// each finished objective is also noted in the game's list of finished
// objectives for the mission's results screen. Scripts end the mission by
// setting ForceCompleted or ForceFailed, which the next tick turns into a
// one-time event: key 0 completed, key 1 failed (completed wins when both
// are set).
//
// The list is shown as one formatted text in the world's message popups,
// redrawn when it changes; a just-completed objective blinks between full
// and quarter brightness every 300 ms for three seconds and then leaves the
// text. In a network game the text is never made.
#pragma once

#include "Common/Reflection/Event.h"
#include "Common/Reflection/Object.h"
#include "Common/Reflection/OwnedObjectArray.h"
#include "Game/App/Flow/MissionObjective.h"

#include <cstdint>

class cActiveMissionObjectives : public cObject
{
    DECLARE_CLASS(cActiveMissionObjectives, cObject);

public:
    // The mission-end event keys, fired with the parameter -1.
    enum : int
    {
        kMissionCompletedEvent = 0,
        kMissionFailedEvent = 1,
    };
    // The game-logic slot of the tick, ten times a second.
    static constexpr int kTickSlot = 12;

    // Registers the tick with the game-logic timer server.
    cActiveMissionObjectives();
    // Removes the tick and deletes the objectives.
    ~cActiveMissionObjectives() override;
    cActiveMissionObjectives(const cActiveMissionObjectives&) = delete;
    cActiveMissionObjectives& operator=(const cActiveMissionObjectives&) = delete;

    virtual bool GetForceCompleted() const { return m_ForceCompleted; }
    virtual void SetForceCompleted(bool value) { m_ForceCompleted = value; }
    // The "Objectives" array.
    virtual int GetCount() const { return m_Objectives.GetCount(); }
    virtual cMissionObjective* GetAt(int index) const { return m_Objectives.GetAt(index); }
    virtual void InsertAt(cMissionObjective* objective, int index) { m_Objectives.InsertAt(objective, index); }
    virtual void RemoveAt(int index) { m_Objectives.RemoveAt(index); }
    void SwapAt(int first, int second) { m_Objectives.SwapAt(first, second); }
    virtual bool GetForceFailed() const { return m_ForceFailed; }
    virtual void SetForceFailed(bool value) { m_ForceFailed = value; }
    virtual void SetChanged(bool value) { m_Changed = value; }
    virtual bool& GetChangedRef() { return m_Changed; }

    cEventHolder& GetEvents() { return m_Events; }

    // The first active objective of that identifier (exact bytes), or null.
    cMissionObjective* Find(const CString& id) const;
    // Adds a copy of the listed objective unless it is active already; an
    // identifier the mission objective list lacks throws the list's
    // cItemNotFoundException and changes nothing. Without a game's list
    // nothing is added: a line in the message log ("Objective <id> not
    // found", kind 8) says so.
    void Add(const CString& id);
    // Adding the objective first when it is not active, moves an objective
    // in progress to completed (or failed) and notes it as finished; one
    // already completed or failed stays as it is.
    void Complete(const CString& id);
    void Fail(const CString& id);
    // Adding the objective first when it is not active, puts it back in progress.
    void Reactivate(const CString& id);
    // Deletes the active objective, the last one taking its place.
    void Remove(const CString& id);
    // Builds the objectives text and shows it when it changed or blinks.
    void UpdateText();
    // The timer callback (during play): the text, then the mission-end event once.
    uint32_t Tick(int slot);

    // "ForceCompleted", "Objectives" (read into the existing objects), "ForceFailed".
    static void DeclareClass(cClass1& c);

private:
    // The active objective, added first when missing; null (with a
    // message-log line) when even that files none.
    cMissionObjective* FindOrAdd(const CString& id);
    // The active objective, added from the list when missing; null without
    // a list, and the list's error when it lacks the objective.
    cMissionObjective* FindOrAddListed(const CString& id);
    void Finish(const CString& id, int state);
    // The colour code of the objective's line; false when it is left out.
    static bool AppendLineColour(const cMissionObjective& objective, CString& text, bool& redraw);

    bool m_ForceCompleted = false;
    tOwnedObjectArray<cMissionObjective> m_Objectives;
    bool m_ForceFailed = false;
    cEventHolder m_Events;
    bool m_Changed = false;
};
