// cSightServer: the world's record of who sees whom. For every unit it keeps
// a cUnitObserver listing the units of other sides that see it now. Every
// 200 ms of game logic it tests again the units whose position or facing
// changed (the units' two sight flags) and raises global events when a
// side first sees a unit (1), starts seeing it (2), loses it (3), and when
// one unit starts (4) or stops (5) seeing another.
//
// It is also the running world's sight as units ask it (iSight): the side
// and unit questions from its records, the line-of-sight tests through the
// core over the world the entity host shows.
//
// Every pass walks the world's squads and their members in order, so that
// every peer raises the same events in the same order; the observers are
// filed by unit identifier and walked in that order only when a unit leaves.
#pragma once

#include "Game/AI/WorldLineOfSight.h"
#include "Game/AI/UnitObserver.h"
#include "Game/App/World/WorldServices.h"
#include "Game/Entities/UnitServices.h"

#include <cstdint>
#include <map>
#include <memory>

class cEventHolder;
class cObject;
class cTimerServer;

class cSightServer : public cWorldPart, public iSight
{
public:
    // The global events a refresh raises.
    enum eSightEvent : int
    {
        eFirstSeen = 1,
        eSeenBySide = 2,
        eLostBySide = 3,
        eStartsSeeing = 4,
        eStopsSeeing = 5,
    };
    static constexpr int kUpdateSlot = 11;
    static constexpr int kNeutralSide = 3;
    static constexpr int kSpottedSpeech = 24;
    static constexpr const char* kSightGadget = "gfx/interface/ingame/gadgets/sight.tga";
    static constexpr float kSightGadgetTime = 1000.0f;

    // Registers the refresh on the timer server's slot 11 and hears of
    // entities leaving the world through `entityEvents` (may be null).
    explicit cSightServer(cEventHolder* entityEvents);
    cSightServer(cEventHolder* entityEvents, cTimerServer& timers);
    ~cSightServer() override;
    cSightServer(const cSightServer&) = delete;
    cSightServer& operator=(const cSightServer&) = delete;

    uint32_t Update(int slot);
    // A removed entity that is a unit: its observer goes, and it leaves
    // every other observer's seers and records.
    void OnEntityEvent(cObject* argument);
    void ForgetUnit(const cUnit& unit);

    // ------------------------------------------------ iSight
    // In reach of an active beacon that shows units; else its own side, or
    // some unit of the side sees it now.
    bool IsSeenBySide(const cUnit& unit, int side) const override;
    bool IsSeenByAnySide(const cUnit& unit) const override;
    // The observer is among the units seeing the other now.
    bool Sees(const cUnit& observer, const cUnit& other) const override;
    bool HasLineOfSightToPoint(const cEntity& entity, float x, float y, float z, int testMask,
                               float range) const override;
    bool HasLineOfSightBetween(const cEntity& entity, const cEntity& other, int testMask, float range) const override;

    // Whether the other could hit the unit (the other's line of fire,
    // cUnit::CanShootAt), computed when not kept; false when the other never
    // looked at the unit.
    bool HasSightRecord(const cUnit& unit, const cUnit& other) override;
    // Blank-separated: the observer's active flag, its four side counts,
    // its four seen-ever flags, the unit's position and orientation flags,
    // then the count of seers and each one's place in the world's member
    // order. Empty for a unit never refreshed.
    CString GetSavedSight(const cUnit& unit) const override;
    // Once a loaded game's units are in play: gives every unit the observer
    // and the sight flags the save kept, so that the loaded game sees what
    // the saved one did from its first tick. A damaged record is reported
    // and nothing is taken; every unit then counts as moved, as activation
    // left it, and the next update tests all.
    void RestoreSavedSight();
    // Null for a unit never refreshed.
    const cUnitObserver* FindObserver(const cUnit& unit) const;
    const cLineOfSightWorld& GetLineOfSightWorld() const { return m_LineOfSight; }

private:
    cUnitObserver& ObserverOf(cUnit& unit);
    void SeenByPass();
    void SeesPass();
    // The unit looks at the observer's unit and the records follow.
    void Observe(cUnitObserver& target, cUnit& unit);
    bool CanObserve(const cUnit& unit, const cUnit& target) const;
    bool IsInBeaconReach(const cUnit& unit) const;

    cTimerServer& m_Timers;
    cEventHolder* m_EntityEvents; // not owned
    cHostLineOfSightWorld m_LineOfSight;
    std::map<uint32_t, std::unique_ptr<cUnitObserver>> m_Observers;
    int m_LastTime = 0;
    bool m_HasRun = false;
};
