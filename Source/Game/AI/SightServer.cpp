/*
 * Keeps, for each unit, an observer listing the units that see it, and turns changes in those
 * lists into global events. An update runs two passes: first the others look at each unit that
 * moved, then each unit that moved or turned looks at the others. Both go through Observe, which
 * compares a fresh sight test with the list. The units' position and orientation flags drive this:
 * a clear flag asks for a test, and the second pass sets both. Questions about sides and units are
 * answered from the lists as last updated, and saving and loading carry lists and flags over by
 * each unit's place in member order.
 */
#include "Game/AI/SightServer.h"

#include "Common/Reflection/Event.h"
#include "Common/Reflection/NamedObjectCollection.h"
#include "Common/System/TimerServer.h"
#include "Game/Entities/EntityHost.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/SavedFields.h"
#include "Game/Entities/SquadSightMemo.h"
#include "Game/Entities/Unit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The unit's side; the side that never observes for anything else.
int SideOf(const cUnit& unit) { return unit.GetOwner(); }

// Asked of both the looker and the target, so a dead, disabled or hidden unit neither sees nor is
// seen.
bool TakesPartInSight(const cUnit& unit)
{
    const int status = unit.GetUnitStatus();
    return !(status & cUnit::eDead) && (status & cUnit::eEnabled) && !unit.GetHided();
}

// Visits squads in order and members in order, skipping empty places. The event order and the
// saved places both rest on this walk.
template <class tVisit>
void ForEachMember(const cEntityHost& host, tVisit&& visit)
{
    for (int i = 0; i < host.GetSquadCount(); ++i)
    {
        iSquad* squad = host.GetSquad(i);
        for (int j = 0; squad && j < squad->GetMemberCount(); ++j)
            if (cUnit* member = squad->GetMember(j))
                visit(*squad, *member);
    }
}
// An index into this list is the place by which a save names a seer, so writing and reading must
// both use it.
std::vector<cUnit*> MembersInOrder(const cEntityHost& host)
{
    std::vector<cUnit*> members;
    ForEachMember(host, [&](iSquad&, cUnit& unit) { members.push_back(&unit); });
    return members;
}

// One unit's kept sight as read back, applied only when every unit's is good.
struct cLoadedSight
{
    cUnit* unit = nullptr;
    cUnitObserver::cSavedState state;
    bool positionFlag = false;
    bool orientationFlag = false;
};

// Reads the fields in the order GetSavedSight writes them.
bool ReadLoadedSight(cSavedFieldReader& in, const std::vector<cUnit*>& members, cLoadedSight& loaded)
{
    const int memberCount = int(members.size());
    cUnitObserver::cSavedState& state = loaded.state;
    // Once a read fails, `good` stops the ones after it, so the reader is not moved past the first
    // bad field.
    bool good = in.Read(state.active);
    for (int& count : state.seenCounts)
        good = good && in.Read(count, 0, memberCount);
    for (size_t side = 0; side < state.seenEver.size(); ++side)
    {
        bool ever = false;
        good = good && in.Read(ever);
        state.seenEver[side] = ever;
    }
    int seerCount = 0;
    good = good && in.Read(loaded.positionFlag) && in.Read(loaded.orientationFlag) &&
           in.Read(seerCount, 0, memberCount);
    // With 12 members a place runs from 0 to 11. With no members the count above can only be 0, so
    // the upper bound of -1 is never used.
    for (int i = 0; good && i < seerCount; ++i)
    {
        int place = 0;
        good = in.Read(place, 0, memberCount - 1);
        if (good)
            state.seers.push_back(members[size_t(place)]);
    }
    // Text left over after the last seer also makes the record bad.
    return good && in.AtEnd();
}
} // namespace

cSightServer::cSightServer(cEventHolder* entityEvents) : cSightServer(entityEvents, GameLogicTimerServer) {}

cSightServer::cSightServer(cEventHolder* entityEvents, cTimerServer& timers)
    : m_Timers(timers), m_EntityEvents(entityEvents)
{
    // The timer and event lists hold this object's address, so the destructor must take both
    // entries out again.
    m_Timers.AddTimer(kUpdateSlot, this, &cSightServer::Update);
    if (m_EntityEvents)
        m_EntityEvents->AddEvent(MakeEvent(kNamedObjectEvent, this, &cSightServer::OnEntityEvent));
}

cSightServer::~cSightServer()
{
    NoteSquadSightChanged();
    m_Timers.RemoveCallbacks(this);
    if (m_EntityEvents)
        m_EntityEvents->RemoveEvent(kNamedObjectEvent, this);
}

uint32_t cSightServer::Update(int)
{
    const cEntityHost& host = GetEntityHost();
    const int now = host.GetWorldGameTime();
    // Calls that come within one unit of game time of the last are dropped: after a run at 500,
    // 501 is skipped and 502 runs. The first call passes whatever the clock says.
    if (m_HasRun && now - m_LastTime <= 1)
        return 0;
    m_HasRun = true;
    m_LastTime = now;
    if (!host.IsGameRunning())
        return 0;
    // The active flag marks the observers that SeenByPass tests in this update, so the last
    // update's marks are cleared first.
    for (auto& entry : m_Observers)
        entry.second->SetActive(false);
    // This pass must come first: SeesPass sets the position flags, and units that moved would then
    // be skipped here.
    SeenByPass();
    SeesPass();
    NoteSquadSightChanged();
    return 0;
}

void cSightServer::SeenByPass()
{
    const cEntityHost& host = GetEntityHost();
    for (int i = 0; i < host.GetSquadCount(); ++i)
    {
        iSquad* squad = host.GetSquad(i);
        if (!squad || squad->GetOwnedEntity().GetOwner() == kNeutralSide)
            continue;
        const int side = squad->GetOwnedEntity().GetOwner();
        for (int j = 0; j < squad->GetMemberCount(); ++j)
        {
            cUnit* member = squad->GetMember(j);
            // Only a change of position counts here, since turning does not change who can see the
            // unit.
            if (!member || member->GetPositionFlag())
                continue;
            cUnitObserver& observer = ObserverOf(*member);
            ForEachMember(host, [&](iSquad& other, cUnit& unit) {
                if (other.GetOwnedEntity().GetOwner() != side)
                    Observe(observer, unit);
            });
            observer.SetActive(true);
        }
    }
}

// Lets each unit that moved or turned look at the units of other sides, then marks it as settled.
// Neutral units are passed over as lookers but remain targets, which is how their observers get
// filled.
void cSightServer::SeesPass()
{
    const cEntityHost& host = GetEntityHost();
    // Every unit's observer in member order, looked up at the first member
    // that looks around rather than once for each.
    std::vector<std::pair<cUnit*, cUnitObserver*>> targets;
    for (int i = 0; i < host.GetSquadCount(); ++i)
    {
        iSquad* squad = host.GetSquad(i);
        if (!squad || squad->GetOwnedEntity().GetOwner() == kNeutralSide)
            continue;
        for (int j = 0; j < squad->GetMemberCount(); ++j)
        {
            cUnit* member = squad->GetMember(j);
            if (!member || (member->GetPositionFlag() && member->GetOrientationFlag()))
                continue;
            if (targets.empty())
                ForEachMember(host, [&](iSquad&, cUnit& unit) { targets.emplace_back(&unit, &ObserverOf(unit)); });
            size_t next = 0;
            ForEachMember(host, [&](iSquad&, cUnit& unit) {
                // A kept pair is used only while it names the unit now at this place in the walk;
                // if the members have shifted, the observer is looked up by identifier instead.
                const bool listed = next < targets.size() && targets[next].first == &unit;
                cUnitObserver& target = listed ? *targets[next].second : ObserverOf(unit);
                ++next;
                if (SideOf(unit) != SideOf(*member))
                    Observe(target, *member);
            });
            // Set only after the unit has looked at everyone. It is not tested as a mover again
            // until a flag is cleared.
            member->SetPositionFlag(true);
            member->SetOrientationFlag(true);
        }
    }
}

// Neutral units never look. Side 1 sees neutral units only with shared sight, while side 2 sees
// them either way.
bool cSightServer::CanObserve(const cUnit& unit, const cUnit& target) const
{
    if (SideOf(unit) == kNeutralSide)
        return false;
    return GetEntityHost().GetSharedSight() || SideOf(unit) != 1 || SideOf(target) != kNeutralSide;
}

// Compares what the unit sees now with whether it is listed, and acts only on a difference. If two
// units of a side spot a new target, the first raises eFirstSeen, eSeenBySide and eStartsSeeing,
// the second only eStartsSeeing. When both lose it, each raises eStopsSeeing and the last also
// eLostBySide.
void cSightServer::Observe(cUnitObserver& observer, cUnit& unit)
{
    cUnit& target = observer.GetUnit();
    if (!CanObserve(unit, target))
        return;
    const bool sees = TakesPartInSight(unit) && TakesPartInSight(target) && unit.SeesEntity(target);
    // Done whatever the outcome: the kept line-of-fire answer is out of date once either unit has
    // moved, and the record itself shows HasSightRecord that this unit has looked.
    observer.FindOrMakeRecord(unit).Invalidate();
    const bool listed = observer.IsSeenBy(unit);
    const int side = SideOf(unit);
    cEntityHost& host = GetEntityHost();
    if (sees && !listed)
    {
        // Both this question and the count below are asked before AddSeer, while they still
        // describe the time before this sighting.
        if (!observer.WasEverSeenBy(side))
        {
            host.PostEntityEvent(eFirstSeen, target, nullptr);
            // The speech depends on the local side and so differs between peers; the events around
            // it do not.
            if (side == host.GetLocalSide() && SideOf(target) != kNeutralSide)
                host.PlaySpeech(kSpottedSpeech, unit);
        }
        if (observer.GetSeenCount(side) == 0)
        {
            host.PostEntityEvent(eSeenBySide, target, nullptr);
            unit.AddGadget(kSightGadget, kSightGadgetTime, 0);
        }
        observer.AddSeer(unit, side);
        host.PostEntityEvent(eStartsSeeing, target, &unit);
    }
    else if (!sees && listed)
    {
        // The number left counts the seers of this side only, so another side may still see the
        // target when eLostBySide goes out.
        const int left = observer.RemoveSeer(unit, side);
        host.PostEntityEvent(eStopsSeeing, target, &unit);
        if (left == 0)
            host.PostEntityEvent(eLostBySide, target, nullptr);
    }
}

// Makes the observer on first use. If the identifier now belongs to another unit object, the old
// observer is replaced and its list goes with it.
cUnitObserver& cSightServer::ObserverOf(cUnit& unit)
{
    std::unique_ptr<cUnitObserver>& observer = m_Observers[unit.GetID()];
    if (!observer || &observer->GetUnit() != &unit)
        observer = std::make_unique<cUnitObserver>(unit);
    return *observer;
}

const cUnitObserver* cSightServer::FindObserver(const cUnit& unit) const
{
    const auto found = m_Observers.find(unit.GetID());
    // An observer filed under the same identifier for another unit object counts as none, and
    // unlike ObserverOf nothing is made.
    return found != m_Observers.end() && &found->second->GetUnit() == &unit ? found->second.get() : nullptr;
}

void cSightServer::OnEntityEvent(cObject* argument)
{
    const auto* event = ObjectCast<cNamedObjectEventArg>(argument);
    if (!event || event->kind != eNamedObjectRemoved)
        return;
    if (const cUnit* unit = ObjectCast<cUnit>(event->object))
        ForgetUnit(*unit);
}

// Removes the unit both as a target and as a seer. It reads the unit's identifier and side, so the
// unit must still exist. The units it was seeing get eLostBySide if it was the side's last seer,
// but no eStopsSeeing.
void cSightServer::ForgetUnit(const cUnit& unit)
{
    NoteSquadSightChanged();
    // Checked first, so that an observer now held by another unit under this identifier is not
    // erased.
    if (FindObserver(unit))
        m_Observers.erase(unit.GetID());
    cEntityHost& host = GetEntityHost();
    for (auto& entry : m_Observers)
    {
        cUnitObserver& observer = *entry.second;
        observer.ForgetRecord(unit);
        if (observer.IsSeenBy(unit) && observer.RemoveSeer(unit, SideOf(unit)) == 0)
            host.PostEntityEvent(eLostBySide, observer.GetUnit(), nullptr);
    }
}

// The beacon's side is not asked, so a unit in reach counts as seen by every side. The limit
// itself is outside: with a range of 50, a unit exactly 50 away is not in reach.
bool cSightServer::IsInBeaconReach(const cUnit& unit) const
{
    for (cEntity* marker : GetEntityHost().GetFOWBeacons())
    {
        const auto* beacon = ObjectCast<cFOWBeacon>(marker);
        if (beacon && beacon->GetActive() && beacon->GetShowUnits() &&
            Length(unit.GetPos() - beacon->GetPos()) < beacon->GetRange())
            return true;
    }
    return false;
}

bool cSightServer::IsSeenBySide(const cUnit& unit, int side) const
{
    // The observer first: the beacons' reach walks every beacon of the world.
    const cUnitObserver* observer = FindObserver(unit);
    // The own side is answered only once the unit has an observer; before that, only a beacon can
    // make it seen.
    if (observer && (SideOf(unit) == side || observer->GetSeenCount(side) >= 1))
        return true;
    return IsInBeaconReach(unit);
}

// Asks whether a side has ever seen the unit, not whether one sees it now, and leaves the beacons
// out.
bool cSightServer::IsSeenByAnySide(const cUnit& unit) const
{
    const cUnitObserver* observer = FindObserver(unit);
    if (!observer)
        return false;
    for (int side = 0; side < cUnitObserver::kSideCount; ++side)
        if (observer->WasEverSeenBy(side))
            return true;
    return false;
}

bool cSightServer::Sees(const cUnit& observer, const cUnit& other) const
{
    // The list belongs to the unit being looked at, so the other's observer is searched for this
    // one. No new sight test is made.
    const cUnitObserver* record = FindObserver(other);
    return record && record->IsSeenBy(observer);
}

bool cSightServer::HasLineOfSightToPoint(const cEntity& entity, float x, float y, float z, int testMask,
                                         float range) const
{
    // The leading colons pick the free function; without them the name would find this method. The
    // cast is needed because that function takes an entity it may change.
    return ::HasLineOfSightToPoint(m_LineOfSight, const_cast<cEntity&>(entity), {x, y, z}, testMask, range, 0.0f);
}

bool cSightServer::HasLineOfSightBetween(const cEntity& entity, const cEntity& other, int testMask, float range) const
{
    return ::HasLineOfSightBetween(m_LineOfSight, const_cast<cEntity&>(entity), const_cast<cEntity&>(other), testMask,
                                   range, 0.0f);
}

bool cSightServer::HasSightRecord(const cUnit& unit, const cUnit& other)
{
    const auto found = m_Observers.find(unit.GetID());
    if (found == m_Observers.end())
        return false;
    // Finding the observer does not make a record, so a pair that never went through Observe
    // answers false.
    cCachedSightTest* record = found->second->FindRecord(other);
    return record && record->Get(m_LineOfSight.GetSubjects());
}

// The order of fields must match ReadLoadedSight, and a change to one needs the same change in the
// other.
CString cSightServer::GetSavedSight(const cUnit& unit) const
{
    const cUnitObserver* observer = FindObserver(unit);
    if (!observer)
        return {};
    const cUnitObserver::cSavedState state = observer->GetSavedState();
    const std::vector<cUnit*> members = MembersInOrder(GetEntityHost());
    cSavedFieldWriter out;
    out.Add(state.active);
    for (const int count : state.seenCounts)
        out.Add(count);
    for (const bool ever : state.seenEver)
        out.Add(ever);
    auto& self = const_cast<cUnit&>(unit);
    out.Add(bool(self.GetPositionFlag()));
    out.Add(bool(self.GetOrientationFlag()));
    out.Add(int(state.seers.size()));
    // The third member is written as 2. A seer no longer among 12 members would be written as 12,
    // which the reader refuses.
    for (const cUnit* seer : state.seers)
        out.Add(int(std::find(members.begin(), members.end(), seer) - members.begin()));
    return out.GetText();
}

// Works in two rounds, reading every record before applying any, so one bad record leaves all
// observers and flags as they were. Units without saved text are left alone.
void cSightServer::RestoreSavedSight()
{
    const std::vector<cUnit*> members = MembersInOrder(GetEntityHost());
    std::vector<std::pair<cUnit*, CString>> texts;
    for (cUnit* unit : members)
        if (CString text = unit->TakeLoadedSight(); !text.IsEmpty())
            texts.emplace_back(unit, text);
    std::vector<cLoadedSight> loaded;
    for (const auto& [unit, text] : texts)
    {
        cSavedFieldReader in(text);
        // This reference is used only within its own turn, since the next emplace_back may move
        // the entries.
        cLoadedSight& entry = loaded.emplace_back();
        entry.unit = unit;
        if (!ReadLoadedSight(in, members, entry))
        {
            WarnSavedFieldNotRead(unit->GetName(), "sight", in.GetFault());
            return;
        }
    }
    for (const cLoadedSight& entry : loaded)
    {
        // The flags come back with the list: a unit saved as settled is not tested again as a
        // mover, and one saved with a clear flag is tested at the next update.
        ObserverOf(*entry.unit).RestoreSavedState(entry.state);
        entry.unit->SetPositionFlag(entry.positionFlag);
        entry.unit->SetOrientationFlag(entry.orientationFlag);
    }
    NoteSquadSightChanged();
}
