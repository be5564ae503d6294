// The same encounter, run again with the memory laid out differently and
// with the fog of war switched off, must leave every observer and the
// global event sequence exactly as before: the sight server feeds the
// scripts on every peer, and the fog is a local view only.
//
// Two squads a side close in over 600 refreshes, past a beacon that shows
// units; one unit hides for a while, two die.
#include "Common/Reflection/Class.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/FOWManager.h"
#include "Game/AI/SightServer.h"
#include "Game/Entities/FOWBeacon.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadProps.h"
#include "Game/Entities/UnitCompanions.h"
#include "FogTestWorld.h"
#include "SightTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
constexpr int kEncounterTicks = 600;
// Snapshots fall on ticks 49, 99 and so on up to 599. The last refresh is among them because 600
// is a multiple of 50.
constexpr int kSnapshotEvery = 50;

struct cEncounterRun
{
    bool scatterMemory = false;
    bool fogDisabled = false;
};

// One squad's line: where it starts and how it moves each refresh.
struct cSquadPlan
{
    const char* name;
    int side;
    int members;
    float x, y, stepX;
};

// The order fixes the squad numbers Member takes, A being 0 and D 3. A and C start 55 apart in x
// and close by 0.16 a refresh, so they pass each other near tick 344; B and D close by 0.14 and
// pass near tick 393.
const cSquadPlan kPlans[] = {
    {"A", 1, 3, 5.0f, 12.0f, 0.08f},
    {"B", 1, 2, 5.0f, 40.0f, 0.07f},
    {"C", 2, 3, 60.0f, 20.0f, -0.08f},
    {"D", 2, 2, 60.0f, 48.0f, -0.07f},
};

class cEncounter
{
public:
    explicit cEncounter(const cEncounterRun& run) : m_Run(run)
    {
        m_Host.SetParameters({{"unit_seen", "1"}});
        m_Host.localSide = 1;
        m_Host.worldGameTime = 100;
        m_Prototype.reset(static_cast<cUnit*>(cClass::FindClass("cUnit")->CreateObject()));
        ObjectCast<cUnitProps>(m_Prototype->GetProps())->SetLOSAngle(400.0f);
        m_Server = std::make_unique<cSightServer>(nullptr, m_GameLogic);
        m_Host.server = m_Server.get();
        m_Fog.disabled = run.fogDisabled;
        m_Fog.sight = m_Server.get();
        m_FogManager = std::make_unique<cFOWManager>(m_Fog, m_Visual);
        m_FogManager->SetupForPlay();
        for (const cSquadPlan& plan : kPlans)
            AddSquad(plan);
        m_Beacon.reset(static_cast<cFOWBeacon*>(cClass::FindClass("cFOWBeacon")->CreateObject()));
        m_Beacon->SetPos({32, 30, 0});
        m_Beacon->SetRange(8.0f);
        m_Beacon->SetShowUnits(true);
        m_Host.markers.Add(m_Beacon.get());
        m_Fog.beacons.push_back(m_Beacon.get());
    }
    ~cEncounter()
    {
        // The fog manager goes before the sight server it draws on, and the host lets go of the
        // beacon and the server before they are destroyed. Squads are held by plain pointers, so
        // they are destructed by hand, and before the units that are their members.
        m_FogManager.reset();
        m_Host.markers.Clear();
        m_Host.server = nullptr;
        m_Server.reset();
        m_Host.squads.clear();
        for (cSquad* squad : m_Fog.squads)
            squad->Destruct();
        m_Units.clear();
    }
    // The server and the fog manager are built on members of this object, so a copy would share
    // the first object's timers and fog world.
    cEncounter(const cEncounter&) = delete;
    cEncounter& operator=(const cEncounter&) = delete;

    // The whole run as text: the events in order, and the observers every
    // kSnapshotEvery refreshes and at the end.
    std::string Play()
    {
        std::string text;
        for (int tick = 0; tick < kEncounterTicks; ++tick)
        {
            Step(tick);
            // The units move first, then time advances by 20, then the server and the fog update,
            // so both work with the same positions and the same time. The first update runs at
            // time 120.
            m_Host.worldGameTime += 20;
            m_Server->Update(cSightServer::kUpdateSlot);
            m_Fog.time = m_Host.worldGameTime;
            m_FogManager->Update(0);
            // Taken after the fog's update, so an event the fog raised would show up in the text
            // too.
            text += TakeEvents();
            if (tick % kSnapshotEvery == kSnapshotEvery - 1)
                text += Observers();
        }
        return text;
    }

    const std::set<int>& GetEventKinds() const { return m_EventKinds; }

private:
    void AddSquad(const cSquadPlan& plan)
    {
        auto* squad = static_cast<cSquad*>(cClass::FindClass("cSquad")->CreateObject());
        squad->SetName(plan.name);
        squad->SetOwner(plan.side);
        auto* props = ObjectCast<cSquadProps>(squad->GetProps());
        props->SetRangeOfVision(20.0f);
        props->SetSixthSenseRange(0.0f);
        for (int i = 0; i < plan.members; ++i)
        {
            Scatter();
            auto& unit = m_Units.emplace_back(static_cast<cUnit*>(m_Prototype->Clone(&cEntity::kShareCompanions)));
            unit->SetName((std::string(plan.name) + std::to_string(i)).c_str());
            unit->SetOwner(plan.side);
            squad->JoinMember(*unit);
            m_Fog.entities.push_back(unit.get());
        }
        squad->RefreshMemberStatus();
        m_Host.squads.push_back(squad);
        m_Fog.squads.push_back(squad);
        // Kept in step with m_Fog.squads: Step pairs entry s of one with entry s of the other.
        m_Plans.push_back(&plan);
    }
    // Memory taken between the units in the scattered run, so that they lie
    // at other addresses and in another address order.
    void Scatter()
    {
        if (!m_Run.scatterMemory)
            return;
        // The remainder is taken before the sum, so the blocks are 64, 161 and then 258 bytes.
        // From the third call on the oldest block is freed, which leaves gaps that later
        // allocations may fill.
        m_Padding.push_back(std::make_unique<char[]>(64 + 97 * m_Padding.size() % 700));
        if (m_Padding.size() % 3 == 0)
            m_Padding.erase(m_Padding.begin());
    }

    cUnit& Member(int squad, int index) { return *m_Fog.squads[size_t(squad)]->GetMember(index); }

    void Step(int tick)
    {
        for (size_t s = 0; s < m_Fog.squads.size(); ++s)
        {
            const cSquadPlan& plan = *m_Plans[s];
            cSquad& squad = *m_Fog.squads[s];
            // The wobble rises from 0 to 1.95 over 40 ticks, then falls from 2.0 to 0.05 over the
            // next 40. Positions are worked out from the tick instead of being added up, so
            // rounding errors do not build up.
            const float wobble = (tick / 40) % 2 == 0 ? 0.05f * float(tick % 40) : 2.0f - 0.05f * float(tick % 40);
            for (int i = 0; i < squad.GetMemberCount(); ++i)
                squad.GetMember(i)->SetPos({plan.x + plan.stepX * float(tick), plan.y + 2.0f * float(i) + wobble, 0});
            squad.SetPos(squad.GetMember(0)->GetPos());
        }
        // The single changes come after the moves and before the server's update of the same tick.
        // C1 is hidden for ticks 280 to 379, while A and C pass each other.
        if (tick == 280)
            Member(2, 1).Hide();
        if (tick == 380)
            Member(2, 1).Show();
        if (tick == 350)
            Member(0, 2).ModifyStatus(cUnit::eDead, 0);
        if (tick == 420)
            Member(3, 0).ModifyStatus(cUnit::eDead, 0);
        if (tick == 500)
            m_Beacon->SetEnabled(false);
    }

    static std::string NameOf(const cObject* object)
    {
        // The cast is unchecked, so the object must be an entity or null; null gives "-".
        const auto* entity = static_cast<const cEntity*>(object);
        return entity ? entity->GetName().GetString() : "-";
    }

    std::string TakeEvents()
    {
        std::string text;
        for (const auto& event : m_Host.entityEvents)
        {
            m_EventKinds.insert(event.type);
            // One event reads like "1:A0>C1;". Names stand in for addresses, which differ between
            // the runs being compared.
            text += std::to_string(event.type) + ":" + NameOf(event.entity) + ">" + NameOf(event.other) + ";";
        }
        m_Host.entityEvents.clear();
        return text;
    }

    // Every unit in identifier order: its counts and flags per side, its
    // seers in order, and what each side sees of it.
    std::string Observers()
    {
        std::vector<const cUnit*> units;
        for (const auto& unit : m_Units)
            units.push_back(unit.get());
        // Sorted by identifier, since an order by address would change with the memory layout. The
        // seers below are left in the server's order, so that a change in that order fails the
        // comparison.
        std::sort(units.begin(), units.end(), [](const cUnit* a, const cUnit* b) { return a->GetID() < b->GetID(); });
        std::string text = "\n";
        for (const cUnit* unit : units)
        {
            text += NameOf(unit) + "[";
            // A unit without an observer gets no counts or seers, but still the sides that see it.
            // With an observer the text can read "A0[0-0-2+0- C0 C1|2]": side 2 has a count of 2
            // and has seen the unit.
            if (const cUnitObserver* observer = m_Server->FindObserver(*unit))
            {
                for (int side = 0; side < 4; ++side)
                    text += std::to_string(observer->GetSeenCount(side)) + (observer->WasEverSeenBy(side) ? "+" : "-");
                for (const cUnit* seer : observer->GetSeers())
                    text += " " + NameOf(seer);
            }
            text += std::string("|") + (m_Server->IsSeenBySide(*unit, 1) ? "1" : "") +
                    (m_Server->IsSeenBySide(*unit, 2) ? "2" : "") + "]";
        }
        return text + "\n";
    }

    cEncounterRun m_Run;
    cSightTestHost m_Host;
    // Both timer servers are declared before the sight server and the fog manager that are built
    // on them, and so outlive them.
    cTimerServer m_GameLogic{kGameLogicTimerKind};
    cTimerServer m_Visual{kVisualTimerKind};
    std::unique_ptr<cSightServer> m_Server;
    cTestFogWorld m_Fog;
    std::unique_ptr<cFOWManager> m_FogManager;
    tEntityOf<cUnit> m_Prototype;
    tEntityOf<cFOWBeacon> m_Beacon;
    std::vector<const cSquadPlan*> m_Plans;
    std::vector<std::unique_ptr<char[]>> m_Padding;
    std::vector<tEntityOf<cUnit>> m_Units;
    std::set<int> m_EventKinds;
};

struct cEncounterResult
{
    std::string text;
    std::set<int> eventKinds;
};

cEncounterResult PlayEncounter(const cEncounterRun& run)
{
    // The encounter ends with this function, so two runs in one test do not exist at the same
    // time.
    cEncounter encounter(run);
    cEncounterResult result;
    result.text = encounter.Play();
    result.eventKinds = encounter.GetEventKinds();
    return result;
}
} // namespace

TEST(SightLockStep, TheEncounterIsTheSameWhereverTheUnitsLieInMemory)
{
    const cEncounterResult first = PlayEncounter({});
    // Without this check, two runs in which nothing happened would also compare as equal.
    EXPECT_EQ(first.eventKinds, (std::set<int>{1, 2, 3, 4, 5})) << "the encounter raises every kind";
    EXPECT_EQ(first.text, PlayEncounter({.scatterMemory = true}).text);
}

TEST(SightLockStep, TheFogOfWarChangesNothingOfTheSimulation)
{
    EXPECT_EQ(PlayEncounter({}).text, PlayEncounter({.fogDisabled = true}).text);
}
