// A small world of real squads for the squad script calls: squads of real
// units placed through an entity test host, listed as the running world's
// squads in the order they were added, each with its own script machine
// (ThisSquad), plus a unit's and the world's machines.
#pragma once

#include "Common/Math/Vector.h"
#include "Common/Reflection/Class.h"
#include "Common/Reflection/Property.h"
#include "Common/Script/ESVirtualMachine.h"
#include "Common/Script/SourceWriter.h"
#include "Common/Script/VMVariables.h"
#include "Common/System/TimerServer.h"
#include "Game/AI/SoundEventQueue.h"
#include "Game/AI/SquadDamageTable.h"
#include "Game/App/Flow/EventRegistry.h"
#include "Game/Entities/EntityTestHost.h"
#include "Game/Entities/Squad.h"
#include "Game/Entities/SquadTable.h"
#include "Game/Entities/Unit.h"
#include "Game/ScriptFunctions/SquadQueries.h"
#include "TestSupport/AITestWorld.h"
#include "TestSupport/StdString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Members side by side along X, 2 apart.
class cSquadCallLine : public iFormation
{
public:
    CString GetName() const override { return "Line"; }
    tVec2 GetMemberOffset(int index, float) const override { return {2.0f * float(index), 0.0f}; }
    float GetPositionDirection(int) const override { return 0.0f; }
    bool GetPositionFixedDirection(int) const override { return false; }
};

// The entity test host with the world's real queue of heard events (empty
// until the test adds to it), a real event registry and damage table for
// every squad, a squad table the test fills and the waypoints it lists.
class cSquadCallHost : public cEntityTestHost
{
public:
    iSoundEventQueue* GetSoundEventQueue() const override { return &sounds; }
    cObject* CreateSquadEventRegistry() override { return new cEventRegistry; }
    cObject* CreateSquadDamageTable() override { return new cSquadDamageTable; }
    cSquadTableManager* GetSquadTable() const override { return &squadTable; }
    void GetWaypoints(tArray<cEntity*>& out) const override
    {
        for (cEntity* waypoint : waypoints)
            out.Add(waypoint);
    }

    cTimerServer soundTimers{kGameLogicTimerKind};
    mutable cSoundEventQueue sounds{soundTimers};
    mutable cSquadTableManager squadTable;
    std::vector<cEntity*> waypoints;
};

// The squads ends with their members, as the editor ends them.
class cSquadCallScene : public cAITestScene
{
public:
    cSquadCallScene()
    {
        host.formation = &m_Line;
        m_UnitPrototype.reset(static_cast<cUnit*>(cUnit::GetStaticClass()->CreateObject()));
        m_SquadPrototype.reset(new cSquad);
        m_SquadPrototype->OnCreated();
    }
    ~cSquadCallScene() override
    {
        m_Squads.clear();
        host.squads.clear();
    }

    // A placed squad of the side with `members` units in a line from the position.
    cSquad& Add(const char* name, int side, const tVec3<float>& position, int members = 2)
    {
        auto* squad = new cSquad;
        squad->OnCreated();
        squad->SetPrototype(m_SquadPrototype.get());
        squad->OnLinked();
        squad->SetName(name);
        m_Squads.emplace_back(squad);
        host.squads.push_back(squad);
        squad->Reinit();
        for (int i = 0; i < members; ++i)
        {
            auto* unit = new cUnit;
            unit->OnCreated();
            unit->SetPrototype(m_UnitPrototype.get());
            unit->OnLinked();
            unit->SetName(CString(name) + "_" + std::to_string(i).c_str());
            unit->SetPos({position.x + 2.0f * float(i), position.y, position.z});
            squad->InsertMember(unit, -1);
            unit->SetSquad(squad);
        }
        squad->SetOwner(side);
        squad->RefreshMemberStatus();
        squad->Update(4);
        return *squad;
    }
    // Every member of the observer sees every member of the other.
    void Sees(const cSquad& observer, const cSquad& other)
    {
        for (int i = 0; i < observer.GetMemberCount(); ++i)
            for (int j = 0; j < other.GetMemberCount(); ++j)
                host.sight->sees.insert({observer.GetMember(i), other.GetMember(j)});
    }

    int GetSquadCount() const override { return int(m_Squads.size()); }
    cAISquad* GetSquad(int index) const override
    {
        return index >= 0 && index < GetSquadCount() ? m_Squads[size_t(index)].get() : nullptr;
    }
    cNamedObject* FindEntityByName(const CString& name) const override
    {
        for (cEntity* entity : host.world)
            if (entity->GetName() == name)
                return entity;
        return nullptr;
    }

    cSquadCallHost host;

private:
    cSquadCallLine m_Line;
    tEntityOf<cUnit> m_UnitPrototype;
    tEntityOf<cSquad> m_SquadPrototype;
    std::vector<tSquadOf> m_Squads;
};

inline cSGetByName* SquadNamed(const char* name)
{
    auto* node = new cSGetByName;
    node->SetSquadName(name);
    return node;
}

// Hands the node argument to the call's property of that name, as a file read does.
inline void AddNodeOf(cObject& call, const char* property, cObject* node)
{
    call.GetClass()->FindProperty(property)->SetObjectPtr(&call, node);
}

inline std::string PrintedForm(const cESDebug& node)
{
    cSourceWriter writer;
    node.WriteSource(writer);
    return Str(writer.GetText());
}

// The four squads of the tests: Alpha and Bravo of side 1, Charlie of side
// 2 and Delta civilians, with a machine running as Alpha_0 and one as the world.
class SquadCallTest : public testing::Test
{
protected:
    SquadCallTest()
        : alpha(scene.Add("Alpha", 1, {0, 0, 0})), bravo(scene.Add("Bravo", 1, {100, 0, 0})),
          charlie(scene.Add("Charlie", 2, {300, 0, 0})), delta(scene.Add("Delta", 3, {50, 0, 0}))
    {
        unitMachine.SetVariable("ThisUnit", alpha.GetMember(0), kVarKept);
    }

    cESContext SquadContext(cSquad& squad) { return cESContext(squad.GetMachine()); }
    cESContext UnitContext() { return cESContext(&unitMachine); }
    cESContext WorldContext() { return cESContext(&worldMachine); }

    cSquadCallScene scene;
    cSquad& alpha;
    cSquad& bravo;
    cSquad& charlie;
    cSquad& delta;
    cESVirtualMachine unitMachine;
    cESVirtualMachine worldMachine;
};
